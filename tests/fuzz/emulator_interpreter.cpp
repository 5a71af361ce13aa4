// The emulator's parser and interpreter on arbitrary request texts: server errors are fine,
// crashes, hangs and other exceptions are not. A watchdog interrupts endless loops.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "emulator/Interpreter.h"

using namespace fenrik::emu;

namespace {

struct Watchdog {
    std::mutex m;
    std::condition_variable cv;
    std::atomic<bool>* target = nullptr;
    std::chrono::steady_clock::time_point deadline;
    std::thread thread{[this] { Run(); }};

    void Run() {
        std::unique_lock lock(m);
        for (;;) {
            cv.wait_for(lock, std::chrono::milliseconds(10));
            if (target && std::chrono::steady_clock::now() > deadline)
                target->store(true);
        }
    }
    void Arm(std::atomic<bool>* t) {
        std::lock_guard lock(m);
        target = t;
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    }
    void Disarm() {
        std::lock_guard lock(m);
        target = nullptr;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Watchdog* dog = [] {
        auto* d = new Watchdog;
        d->thread.detach();
        return d;
    }();
    static Runtime rt({"USER"});
    std::string text(reinterpret_cast<const char*>(data), size);
    // First line: commands; the rest: an expression.
    std::size_t nl = text.find('\n');
    std::string commands = text.substr(0, nl);
    std::string expression = nl == std::string::npos ? "1" : text.substr(nl + 1);
    Interp in(rt, 1, "USER");
    dog->Arm(&in.Cancelled());
    try {
        in.Execute(commands);
    } catch (const ServerError&) {
    }
    try {
        in.Evaluate(expression);
    } catch (const ServerError&) {
    }
    try {
        in.SetVariable(expression, Value(commands));
    } catch (const ServerError&) {
    }
    dog->Disarm();
    // Globals outlive the job: clear them so inputs stay independent and memory flat.
    for (const std::string& ns : rt.store.Namespaces())
        for (const std::string& name : rt.store.GlobalNames(ns))
            rt.store.Kill(ns, name, {});
    return 0;
}
