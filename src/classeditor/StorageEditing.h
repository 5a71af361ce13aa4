#pragma once
// What the storage dialog shows of a storage's data nodes and how it reads them back: the global
// reference of a node, the pickers filled from the property list by collection kind, and the
// value texts of the node list.

#include "classmodel/Storage.h"

#include <string>
#include <vector>

namespace fenrik {

// The names offered for one property, for an array property, and for several properties.
struct TStoragePickers {
    std::vector<std::string> One, Array, Several;
};
// From "name=kind" lines: single values, lists and character streams go to One and Several,
// arrays to Array, binary streams nowhere.
TStoragePickers StoragePickers(const std::vector<std::string>& propertyLines);

// The names before "=" of "name=kind" lines, in order.
std::vector<std::string> PropertyNames(const std::vector<std::string>& propertyLines);

// Where a data node's values go in the data global: "^G(ID,sub)=$lb(A,B)", empty without a data
// location.
std::string StorageGlobalReference(const std::string& dataLocation, const TStorageDataDefinition& node);

// The Value column of the data node list.
std::string DataNodeListValue(const TStorageDataDefinition& node);

// How the data node page was left: one property, an array property or the checked properties in
// list order.
enum class TDataNodeChoice { One, Array, Several };
struct TDataNodeValues {
    std::string Name, Subscript;
    TDataNodeChoice Choice = TDataNodeChoice::One;
    std::string One, Array;
    std::vector<std::string> Several;
};
void StoreDataNode(TStorageDataDefinition& node, const TDataNodeValues& values);

// Renames the items "1", "2", ... in list order (invalid conditions, access variables).
template <typename Collection> void RenumberItems(Collection& items) {
    for (int i = 0; i < items.Count(); ++i)
        items.GetItem(i).Name = std::to_string(i + 1);
}

} // namespace fenrik
