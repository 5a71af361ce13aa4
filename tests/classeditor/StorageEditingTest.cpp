// The storage dialog's rules: the global reference of a data node, the pickers by collection kind,
// storing a data node and the numbering of conditions.

#include "classeditor/StorageEditing.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// Each row fills one data node and compares the whole reference text. ID goes before the node's
// own subscript, and a location that already has subscripts is extended inside its parentheses, so
// ^X(1) with subscript 2 gives ^X(1,ID,2). An empty structure leaves the right side blank although
// Age is set, and an empty location gives an empty text.
TEST(StorageEditing, GlobalReference) {
    struct Row {
        std::string location, subscript, structure, attribute;
        std::vector<std::string> values;
        std::string expected;
    } rows[] = {
        {"^Sample.PersonD", "", "listnode", "", {"Name", "SSN"}, "^Sample.PersonD(ID)=$lb(Name,SSN)"},
        {"^Sample.PersonD", "1", "listnode", "", {"Name"}, "^Sample.PersonD(ID,1)=$lb(Name)"},
        {"^X(1)", "2", "node", "Age", {}, "^X(1,ID,2)=Age"},
        {"^X", "", "subnode", "Kids", {}, "^X(ID)=Kids"},
        {"^X", "", "", "Age", {}, "^X(ID)="},
        {"", "1", "node", "Age", {}, ""},
    };
    for (const Row& r : rows) {
        TStorageDataDefinitions nodes;
        TStorageDataDefinition& node = nodes.Add();
        node.Subscript = r.subscript;
        node.Structure = r.structure;
        node.Attribute = r.attribute;
        for (const std::string& v : r.values)
            node.Values.Add().Value = v;
        EXPECT_EQ(StorageGlobalReference(r.location, node), r.expected) << r.location << " " << r.subscript;
    }
}

// Kids=array goes to the array picker alone and Photo=binarystream to none of the three; the other
// names keep their input order.
TEST(StorageEditing, PickersByCollectionKind) {
    const TStoragePickers p =
        StoragePickers({"Name=", "Tags=list", "Notes=characterstream", "Kids=array", "Photo=binarystream"});
    EXPECT_EQ(p.One, (std::vector<std::string>{"Name", "Tags", "Notes"}));
    EXPECT_EQ(p.Several, p.One);
    EXPECT_EQ(p.Array, (std::vector<std::string>{"Kids"}));
}

TEST(StorageEditing, StoringANodeNumbersItsValuesInListOrder) {
    TStorageDataDefinitions nodes;
    TStorageDataDefinition& node = nodes.Add();
    // The names are positions counted from 1 in the list as given: SSN gets 1 because it comes
    // first, not by sorting.
    StoreDataNode(node, {"Data", "2", TDataNodeChoice::Several, "", "", {"SSN", "Name"}});
    EXPECT_EQ(node.Structure, "listnode");
    ASSERT_EQ(node.Values.Count(), 2);
    EXPECT_EQ(node.Values.GetItem(0).Name, "1");
    EXPECT_EQ(node.Values.GetItem(0).Value, "SSN");
    EXPECT_EQ(node.Values.GetItem(1).Name, "2");
    EXPECT_EQ(DataNodeListValue(node), "$LB(SSN,Name)");
    // The node still comes from a list choice with two values; after this store its text must come
    // from Kids alone.
    StoreDataNode(node, {"Data", "", TDataNodeChoice::Array, "Name", "Kids", {}});
    EXPECT_EQ(node.Structure, "subnode");
    EXPECT_EQ(node.Attribute, "Kids");
    EXPECT_EQ(DataNodeListValue(node), "Kids");
}

TEST(StorageEditing, RenumberAfterADelete) {
    TSQLMapSubscriptDefinitions subscripts;
    TSQLMapSubscriptDefinition& s = subscripts.Add();
    for (const char* name : {"1", "2", "3"})
        s.InvalidConditions.Add().Name = name;
    // Deleting the first of 1, 2, 3 leaves 2 and 3, which the renumbering turns back into 1 and 2.
    s.InvalidConditions.Delete(0);
    RenumberItems(s.InvalidConditions);
    EXPECT_EQ(s.InvalidConditions.GetItem(0).Name, "1");
    EXPECT_EQ(s.InvalidConditions.GetItem(1).Name, "2");
}

} // namespace
