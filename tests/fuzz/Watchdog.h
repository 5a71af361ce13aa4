#pragma once
// Interrupts an emulator job that runs past a short deadline, as a client that gave up would: the
// fuzz targets of the emulator judge crashes and hangs of the code that does not notice, not
// requests that are merely slow.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace fenrik::test {

struct Watchdog {
    std::mutex m;
    std::condition_variable cv;
    std::atomic<bool>* target = nullptr;
    std::chrono::steady_clock::time_point deadline;
    std::thread thread{[this] { Run(); }};

    // One for the whole fuzz run: its thread is never joined.
    static Watchdog& Instance() {
        static Watchdog* dog = [] {
            auto* d = new Watchdog;
            d->thread.detach();
            return d;
        }();
        return *dog;
    }

    void Run() {
        std::unique_lock lock(m);
        for (;;) {
            cv.wait_for(lock, std::chrono::milliseconds(10));
            if (target && std::chrono::steady_clock::now() > deadline)
                target->store(true);
        }
    }
    void Arm(std::atomic<bool>* t, std::chrono::milliseconds after = std::chrono::milliseconds(30)) {
        std::lock_guard lock(m);
        target = t;
        deadline = std::chrono::steady_clock::now() + after;
    }
    void Disarm() {
        std::lock_guard lock(m);
        target = nullptr;
    }
};

} // namespace fenrik::test
