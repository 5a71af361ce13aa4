/*
 * Keeps the locks of all jobs as counted entries in one list behind one mutex. Acquire waits until
 * no other job's key overlaps a requested one, then records the keys before it lets go of the
 * mutex. Release and ReleaseAll lower or drop entries and wake the waiters, which then test their
 * whole key set again from the start.
 */
#include "emulator/Locks.h"

#include <algorithm>
#include <chrono>

namespace fenrik::emu {

namespace {

// Compares just the leading parts both keys have, so {"", "A", "1"} overlaps {"", "A"} and {"",
// "A", "1", "x"} but not {"", "A", "2"}.
bool Overlap(const LockKey& a, const LockKey& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

// The caller must hold mutex_. A job's own entries do not block it, so it can lock a node again or
// lock one below it.
bool LockTable::Free(int job, const LockKey& key) const {
    for (const Entry& e : entries_)
        if (e.job != job && Overlap(e.key, key))
            return false;
    return true;
}

bool LockTable::Acquire(int job, const std::vector<LockKey>& keys, double timeout,
                        const std::atomic<bool>* cancel) {
    std::unique_lock lock(mutex_);
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<long long>(std::clamp(timeout, 0.0, 1e7) * 1000));
    for (;;) {
        bool all = true;
        for (const LockKey& k : keys)
            if (!Free(job, k)) {
                all = false;
                break;
            }
        if (all)
            break;
        if (cancel && cancel->load())
            return false;
        if (timeout >= 0) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            changed_.wait_until(lock, deadline);
        } else {
            // Without a time limit the wait is cut into pieces of 200 ms, so that cancel is looked
            // at again even when no lock is released.
            changed_.wait_for(lock, std::chrono::milliseconds(200));
        }
    }
    // The mutex is held since the last test, so nobody can take a key in between. A key listed
    // twice gains two levels.
    for (const LockKey& k : keys) {
        bool found = false;
        for (Entry& e : entries_)
            if (e.job == job && e.key == k) {
                ++e.count;
                found = true;
                break;
            }
        if (!found)
            entries_.push_back({k, job, 1});
    }
    return true;
}

void LockTable::Release(int job, const LockKey& key) {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->job == job && it->key == key) {
            if (--it->count <= 0)
                entries_.erase(it);
            changed_.notify_all();
            return;
        }
}

void LockTable::ReleaseAll(int job) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [job](const Entry& e) { return e.job == job; });
    changed_.notify_all();
}

int LockTable::Count(int job, const LockKey& key) const {
    std::lock_guard lock(mutex_);
    for (const Entry& e : entries_)
        if (e.job == job && e.key == key)
            return e.count;
    return 0;
}

std::vector<std::string> LockTable::Held(int job) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Entry& e : entries_) {
        if (e.job != job || e.key.size() < 2)
            continue;
        std::string s = e.key[1];
        if (e.key.size() > 2) {
            s += '(';
            for (std::size_t i = 2; i < e.key.size(); ++i) {
                if (i > 2)
                    s += ',';
                s += e.key[i];
            }
            s += ')';
        }
        out.push_back(s);
    }
    return out;
}

} // namespace fenrik::emu
