// The storage dialog's rules over a data node.

#include "classeditor/StorageEditing.h"

#include "classeditor/StorageStrings.h"
#include "classmodel/Strings.h"
#include "platform/Text.h"

namespace fenrik {

namespace {

// Puts commas between the Value texts in collection order and escapes nothing: A and B give "A,B",
// an empty collection gives an empty text. Item names play no part.
std::string JoinValues(const TStorageDataDefinition& node) {
    std::string joined;
    for (int i = 0; i < node.Values.Count(); ++i) {
        if (i)
            joined += ',';
        joined += node.Values.GetItem(i).Value;
    }
    return joined;
}

} // namespace

TStoragePickers StoragePickers(const std::vector<std::string>& propertyLines) {
    TStoragePickers pickers;
    for (const std::string& line : propertyLines) {
        // Without "=" the search gives npos: the name is then the whole line, and the kind must be
        // set empty separately, because npos + 1 wraps to 0 and would take the whole line as the
        // kind.
        const std::size_t eq = line.find('=');
        const std::string name = line.substr(0, eq);
        const std::string kind = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (kind.empty() || kind == text::kCollectionList || kind == text::kCollectionCharacterStream) {
            pickers.One.push_back(name);
            pickers.Several.push_back(name);
        } else if (kind == text::kCollectionArray) {
            pickers.Array.push_back(name);
        }
    }
    return pickers;
}

std::vector<std::string> PropertyNames(const std::vector<std::string>& propertyLines) {
    std::vector<std::string> names;
    for (const std::string& line : propertyLines)
        names.push_back(line.substr(0, line.find('=')));
    return names;
}

std::string StorageGlobalReference(const std::string& dataLocation, const TStorageDataDefinition& node) {
    if (dataLocation.empty())
        return {};
    std::string reference =
        node.Subscript.empty() ? dataLocation + "(ID)" : dataLocation + "(ID," + node.Subscript + ")";
    // A location with subscripts of its own now has ")(" in the middle. "^G(1)" with subscript "x"
    // reads "^G(1)(ID,x)" here and becomes "^G(1,ID,x)=". An unknown structure leaves the text
    // ending in "=".
    reference = ReplaceAll(reference, ")(", ",") + "=";
    if (node.Structure == text::kStructureNode || node.Structure == text::kStructureSubnode)
        reference += node.Attribute;
    else if (node.Structure == text::kStructureListnode)
        reference += "$lb(" + JoinValues(node) + ")";
    return reference;
}

// The structure decides which field is read: Attribute for a node or subnode, the joined Values
// for a listnode. Another structure gives an empty text.
std::string DataNodeListValue(const TStorageDataDefinition& node) {
    if (node.Structure == text::kStructureNode || node.Structure == text::kStructureSubnode)
        return node.Attribute;
    if (node.Structure == text::kStructureListnode)
        return "$LB(" + JoinValues(node) + ")";
    return {};
}

// Writes the field that belongs to the choice and leaves the other as it was, so Attribute and
// Values are to be read by Structure.
void StoreDataNode(TStorageDataDefinition& node, const TDataNodeValues& values) {
    node.Name = values.Name;
    node.Subscript = values.Subscript;
    switch (values.Choice) {
    case TDataNodeChoice::One:
        node.Structure = text::kStructureNode;
        node.Attribute = values.One;
        break;
    case TDataNodeChoice::Array:
        node.Structure = text::kStructureSubnode;
        node.Attribute = values.Array;
        break;
    case TDataNodeChoice::Several:
        node.Structure = text::kStructureListnode;
        // Without this, values of an earlier choice would stay in front and the names "1", "2"
        // would occur twice.
        node.Values.Clear();
        for (std::size_t i = 0; i < values.Several.size(); ++i) {
            TStorageDataValueDefinition& value = node.Values.Add();
            value.Name = std::to_string(i + 1);
            value.Value = values.Several[i];
        }
        break;
    }
}

} // namespace fenrik
