/*
 * A linear list of read-only records in which type, name and lock kind together are unique, while
 * lookup and removal by document ignore the kind.
 */
#include "documents/LockItems.h"

#include <algorithm>

namespace fenrik {

int TLockItemsList::Add(TDocumentType type, const std::string& name, int lockKind, const std::string& text) {
    // The same document may stand twice under different kinds: adding kind 1, then 2, to an empty
    // list returns 0, then 1; kind 1 again returns -1.
    if (IndexOfId(type, name, lockKind) >= 0)
        return -1;
    items_.push_back({type, name, lockKind, text});
    return Count() - 1;
}

int TLockItemsList::Remove(TDocumentType type, const std::string& name) {
    // Later records move down, so indexes obtained earlier no longer hold.
    std::erase_if(items_, [&](const TLockItem& item) { return item.DocType == type && item.Name == name; });
    return -1;
}

int TLockItemsList::IndexOf(TDocumentType type, const std::string& name) const {
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const TLockItem& item) {
        return item.DocType == type && item.Name == name;
    });
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TLockItemsList::IndexOfId(TDocumentType type, const std::string& name, int lockKind) const {
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const TLockItem& item) {
        return item.DocType == type && item.Name == name && item.LockKind == lockKind;
    });
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

} // namespace fenrik
