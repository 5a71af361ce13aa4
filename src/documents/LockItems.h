#pragma once
// The documents that are read-only in this run of the program: locked by another user, mapped
// from another namespace, opened read-only by the hook routine, or locked by the user on the
// status bar's lock panel. A document is read-only exactly while the list holds a record of its
// type and name.

#include "documents/DocumentTypes.h"

#include <string>
#include <vector>

namespace fenrik {

struct TLockItem {
    TDocumentType DocType = TDocumentType::None;
    std::string Name; // class name, routine name with its type, CSP address, project name
    int LockKind = 1; // 1 read-only; 2 locked by version control (nothing records it)
    std::string Text;
};

class TLockItemsList {
public:
    // Appends the record and returns its index; -1, adding nothing, when a record of the same type,
    // name and lock kind is there.
    int Add(TDocumentType type, const std::string& name, int lockKind, const std::string& text);
    // Deletes every record of the type and name, whatever its lock kind. Always -1.
    int Remove(TDocumentType type, const std::string& name);
    // The first record of the type and name, else -1. Names compare exactly.
    int IndexOf(TDocumentType type, const std::string& name) const;
    int IndexOfId(TDocumentType type, const std::string& name, int lockKind) const;

    int Count() const { return static_cast<int>(items_.size()); }
    const TLockItem& Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }

private:
    std::vector<TLockItem> items_;
};

} // namespace fenrik
