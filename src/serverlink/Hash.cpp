/*
 * Finds, adds, renames and deletes text keys whose values sit in an array kept by the derived
 * class. A lookup hashes the key, picks one of 128 buckets and yields an item index, and the array
 * is reached through that index. Deleted indexes go to spare_, which AllocIndex draws on before
 * the array grows. Delete and Rename may compact the array at their end, so an index obtained
 * before them can be stale afterwards.
 */
#include "serverlink/Hash.h"

#include "platform/Text.h"
#include "serverlink/Strings.h"

namespace fenrik {

EHashFindError::EHashFindError(const std::string& key) : EHashError(Format(text::kHashKeyNotFound, {key})) {}

THash::THash() : buckets_(BucketCount) {}

std::uint32_t THash::HashOfKey(const std::string& key) {
    std::uint32_t h = 0x12345670u;
    for (unsigned char c : key) {
        h = (h << 4) + c;
        // The top four bits are lost at the next shift, so they are first folded into bits 4 to 7.
        // Key "A": 0x23456700 + 0x41 = 0x23456741, g >> 24 = 0x20, result 0x23456761, bucket 0x61
        // = 97. "a" ends in the same hash, which is why FindKey compares the keys as well.
        const std::uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h |= g >> 24;
    }
    return h;
}

THash::TFound THash::FindKey(const std::string& key) const {
    const std::uint32_t h = HashOfKey(key);
    const int bucket = static_cast<int>(h & BucketMask);
    const auto& records = buckets_[bucket];
    // The stored hash rules out most records of a long bucket without comparing their keys.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].hash == h && records[i].key == key)
            return {bucket, static_cast<int>(i)};
    return {bucket, -1};
}

int THash::FindIndex(const std::string& key) const {
    const TFound f = FindKey(key);
    return f.position < 0 ? -1 : buckets_[f.bucket][f.position].index;
}

bool THash::Exists(const std::string& key) const {
    return FindKey(key).position >= 0;
}

// A fresh index is one past the array and reserves nothing: the caller must grow the array before
// asking again.
int THash::AllocIndex() {
    if (!spare_.empty()) {
        const int index = spare_.back();
        spare_.pop_back();
        return index;
    }
    return ItemHigh() + 1;
}

// Does not look for a duplicate: the key must be known to be absent.
void THash::AddKey(const std::string& key, int index) {
    const std::uint32_t h = HashOfKey(key);
    buckets_[h & BucketMask].push_back({h, index, key});
}

void THash::RemoveRecord(const TFound& found) {
    // Order inside a bucket does not matter: the last record fills the hole.
    auto& records = buckets_[found.bucket];
    // The guard avoids moving a record onto itself.
    if (static_cast<std::size_t>(found.position) + 1 != records.size())
        records[found.position] = std::move(records.back());
    records.pop_back();
}

void THash::SetKeyIndex(const std::string& key, int index) {
    const TFound f = FindKey(key);
    if (f.position < 0) {
        AddKey(key, index);
        return;
    }
    TKeyRecord& record = buckets_[f.bucket][f.position];
    // The key's former item is dropped and its slot freed: renaming a (index 0) to an existing b
    // (index 1) empties slot 1 and leaves b at 0.
    ClearItemAt(record.index);
    spare_.push_back(record.index);
    record.index = index;
}

void THash::Delete(const std::string& key) {
    const TFound f = FindKey(key);
    if (f.position < 0)
        throw EHashFindError(key);
    const int index = buckets_[f.bucket][f.position].index;
    ClearItemAt(index);
    spare_.push_back(index);
    RemoveRecord(f);
    MaybeCompact();
}

void THash::Rename(const std::string& oldKey, const std::string& newKey) {
    const TFound f = FindKey(oldKey);
    if (f.position < 0)
        throw EHashFindError(oldKey);
    if (oldKey == newKey)
        return;
    // The old record goes first, so the new key can never drop the item being renamed.
    const int index = buckets_[f.bucket][f.position].index;
    RemoveRecord(f);
    SetKeyIndex(newKey, index);
    MaybeCompact();
}

void THash::Clear() {
    ClearItems();
    spare_.clear();
    for (auto& records : buckets_)
        records.clear();
}

void THash::MaybeCompact() {
    const int spare = static_cast<int>(spare_.size());
    // Waiting for 100 spare slots keeps the pass over all records rare.
    if (AllowCompact && spare >= 100 && spare < 2 * ItemHigh())
        Compact();
}

void THash::Compact() {
    const int high = ItemHigh();
    std::vector<bool> used(high + 1, true);
    for (int index : spare_)
        if (index >= 0 && index <= high)
            used[index] = false;
    std::vector<int> map(high + 1);
    for (int k = 0; k <= high; ++k)
        map[k] = k;

    // Move the highest used items down into the lowest free slots.
    int j = 0;
    // With indexes 0 to 4, of which 1 and 3 are spare, item 4 moves to 1, TrimItems(3) keeps 0 to
    // 2, and the record holding 4 is changed to 1.
    int i = high;
    while (j < i) {
        if (!used[j]) {
            while (i > j && !used[i])
                --i;
            if (j < i) {
                MoveItem(i, j);
                used[j] = true;
                used[i] = false;
                map[i] = j;
            }
        }
        ++j;
    }

    int last = high;
    while (last >= 0 && !used[last])
        --last;
    TrimItems(last + 1);
    spare_.clear();

    for (auto& records : buckets_)
        for (auto& record : records)
            if (record.index >= 0 && record.index <= high)
                record.index = map[record.index];
}

int TIntegerHash::GetItem(const std::string& key) const {
    const int index = FindIndex(key);
    if (index < 0)
        throw EHashFindError(key);
    return items_[index];
}

void TIntegerHash::SetItem(const std::string& key, int value) {
    const int existing = FindIndex(key);
    if (existing >= 0) {
        items_[existing] = value;
        return;
    }
    const int index = AllocIndex();
    if (index >= static_cast<int>(items_.size()))
        items_.resize(index + 1);
    items_[index] = value;
    AddKey(key, index);
}

} // namespace fenrik
