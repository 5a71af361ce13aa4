#pragma once
// A map from text keys to items kept in a dense array: keys live in a fixed number of buckets,
// each key record points at its item by index, the indexes of deleted items are reused, and
// the items are compacted now and then so they can still be addressed by index.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace fenrik {

class EHashError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EHashFindError : public EHashError {
public:
    explicit EHashFindError(const std::string& key);
};

class THash {
public:
    static constexpr int BucketBits = 7;
    static constexpr int BucketCount = 1 << BucketBits;
    static constexpr std::uint32_t BucketMask = BucketCount - 1;

    THash();
    virtual ~THash() = default;
    THash(const THash&) = delete;
    THash& operator=(const THash&) = delete;

    bool Exists(const std::string& key) const;
    // Both raise EHashFindError when the (old) key is absent; the map is then unchanged.
    void Delete(const std::string& key);
    void Rename(const std::string& oldKey, const std::string& newKey);
    void Clear();

    // The highest item index in use by the item store, -1 when it is empty.
    virtual int ItemHigh() const = 0;

    bool AllowCompact = true;

    static std::uint32_t HashOfKey(const std::string& key);

protected:
    // The item store.
    virtual void ClearItemAt(int index) = 0;
    virtual void MoveItem(int from, int to) = 0;
    virtual void TrimItems(int count) = 0;
    virtual void ClearItems() = 0;

    // The item index of the key, or -1.
    int FindIndex(const std::string& key) const;
    int AllocIndex();
    void AddKey(const std::string& key, int index);

private:
    struct TKeyRecord {
        std::uint32_t hash;
        int index;
        std::string key;
    };
    struct TFound {
        int bucket;
        int position; // -1 when absent
    };

    TFound FindKey(const std::string& key) const;
    void RemoveRecord(const TFound& found);
    void SetKeyIndex(const std::string& key, int index);
    void MaybeCompact();
    void Compact();

    std::vector<std::vector<TKeyRecord>> buckets_;
    std::vector<int> spare_;
};

class TIntegerHash : public THash {
public:
    ~TIntegerHash() override = default;

    int GetItem(const std::string& key) const;
    void SetItem(const std::string& key, int value);

    int ItemHigh() const override { return static_cast<int>(items_.size()) - 1; }

protected:
    void ClearItemAt(int index) override { items_[index] = 0; }
    void MoveItem(int from, int to) override { items_[to] = items_[from]; }
    void TrimItems(int count) override { items_.resize(count); }
    void ClearItems() override { items_.clear(); }

private:
    std::vector<int> items_;
};

} // namespace fenrik
