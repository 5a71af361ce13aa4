#pragma once
// The server's lock table: incremental named locks per job. A lock on a node conflicts with another
// job's lock on the same node, on an ancestor or on a descendant.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace fenrik::emu {

// Namespace (empty for shared "%" names), variable name, then the subscripts as texts.
using LockKey = std::vector<std::string>;

class LockTable {
public:
    // Takes one more level of every key for the job, all or none; waits up to timeout seconds
    // (negative: until granted or cancel becomes true). Returns whether they were taken.
    bool Acquire(int job, const std::vector<LockKey>& keys, double timeout,
                 const std::atomic<bool>* cancel = nullptr);
    // Drops one level of the key; unknown keys are ignored.
    void Release(int job, const LockKey& key);
    void ReleaseAll(int job);
    int Count(int job, const LockKey& key) const;
    // Readable names ("^BLOB(7)") of the job's locks, for listings.
    std::vector<std::string> Held(int job) const;

private:
    struct Entry {
        LockKey key;
        int job;
        int count;
    };
    bool Free(int job, const LockKey& key) const;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Entry> entries_;
};

} // namespace fenrik::emu
