// The class tree's node rules: the search walk, re-synchronising a class node with its members
// after a paste or an undo, the one sort order, and adding members by the family rule.

#include "ExplorerFixture.h"
#include "classeditor/Strings.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using K = TClassNodeKind;

// Checks the class tree against small class models held in memory, comparing mostly text: the
// tree's outline, a node's class, caption and kind, or a folder's captions in order. The fixture
// loads two classes and builds the tree; a test then changes the model directly, calls a sync, a
// sort or an add, and looks at nodes and records again. Model and tree are separate, so an edit of
// a class reaches its nodes through a sync. Tests that need other classes or two trees side by
// side make their own host and explorer.
class ClassTreeTest : public ::testing::Test {
protected:
    // Both classes own a Button1, so a caption alone does not identify a node and the class name
    // has to decide. The classes go in before the build, which makes the nodes from them.
    ClassTreeTest() {
        AddLoadedClass(explorer, "User.A", {"Button1", "Edit1"}, {"Button1Click"});
        AddLoadedClass(explorer, "User.B", {"Button1"}, {"Run"});
        explorer.BuildClassTree();
    }
    TClassTreeNode* Find(K kind, const std::string& cls, const TClassTreeNode* start,
                         const std::string& caption) {
        return explorer.FindClassTreeNode(kind, cls, start, caption);
    }
    // Where a node is: its class, its caption and its kind.
    static std::string Where(const TClassTreeNode* node) {
        if (!node)
            return "none";
        // Needs a node whose data has a class, since the class is dereferenced. The property of
        // User.B reads User.B/Button1/2, with 2 as the number of the property kind.
        return NodeClass(node->Data())->Name + "/" + node->Text() + "/" +
               std::to_string(KindNumber(NodeKind(node)));
    }

    // Declared before the explorer, which is constructed with it, so the host is made first and
    // destroyed last.
    FakeHost host;
    TClassExplorer explorer{host};
};

TEST_F(ClassTreeTest, FindClassTreeNodeWalk) {
    TClassTreeNode* aProps = Find(K::Properties, "User.A", nullptr, text::kPropertiesFolder);
    TClassTreeNode* bButton = Find(K::Property, "User.B", nullptr, "Button1");
    // Set before the table runs, so both rows that look up this Button1 meet an inherited node;
    // the flag must not hide it from the search.
    bButton->Data()->Inherited = true;
    const struct {
        const char* name;
        K kind;
        const char* cls;
        TClassTreeNode* start;
        const char* caption;
        std::string found;
    } cases[] = {
        {"any kind by caption", K::Any, "User.A", nullptr, "Button1Click", "User.A/Button1Click/3"},
        {"any kind: the first of the class", K::Any, "User.A", nullptr, "", "User.A/User.A/1"},
        {"empty class name takes the first of the kind", K::Property, "", nullptr, "Edit1", "User.A/Edit1/2"},
        {"member of the second class", K::Property, "User.B", nullptr, "Button1", "User.B/Button1/2"},
        {"after a start node", K::Property, "User.A", aProps, "Edit1", "User.A/Edit1/2"},
        {"stops at the other class once the class was passed", K::Property, "User.A", nullptr, "Missing",
         "none"},
        {"class kind skips other classes' subtrees", K::Class, "User.B", nullptr, "User.B",
         "User.B/User.B/1"},
        {"inherited nodes are found", K::Property, "User.B", nullptr, "Button1", "User.B/Button1/2"},
        {"folder of a class", K::Methods, "User.B", nullptr, text::kMethodsFolder, "User.B/Methods/12"},
        {"no such kind in the tree", K::Parameters, "User.A", nullptr, text::kParametersFolder, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Where(Find(c.kind, c.cls, c.start, c.caption)), c.found);
    }
}

TEST_F(ClassTreeTest, SyncBringsMemberNodesInLineWithTheClass) {
    TCacheClass& a = *explorer.FindRegisteredClass("User.A");
    TClassTreeNode* classNode = explorer.ClassNode("User.A");
    TClassTreeNode* props = Find(K::Properties, "User.A", nullptr, text::kPropertiesFolder);
    TClassTreeNode* methods = Find(K::Methods, "User.A", nullptr, text::kMethodsFolder);
    // Inherited nodes stay, unless they name a generated continuation (1 to 100) of the designer.
    auto inherited = [&](TClassTreeNode* folder, K kind, const char* caption, int image) {
        // The node gets a kind, a class and the inherited mark but no member record, so no member
        // of User.A stands behind it.
        TClassTreeNode* node =
            explorer.ClassTree().AddChild(folder, caption, std::make_unique<TClassNodeData>(), image);
        node->Data()->Kind = kind;
        node->Data()->Class = &a;
        node->Data()->Inherited = true;
    };
    // 3 and 100 lie within the range and must go; 101 is just past its end and the bare name has
    // no number, so those two stay.
    for (const char* n : {"NotebookPage3", "NotebookPage100", "NotebookPage101", "NotebookPage"})
        inherited(props, K::Property, n, 11);
    for (const char* n : {"DesignDefinition2", "Initialization1", "DesignDefinition"})
        inherited(methods, K::Method, n, 9);
    // The paste replaced Edit1's record, removed Button1Click and added two members.
    a.DeleteProperty("Edit1");
    // Same name, new record: the node's caption stays right and only its pointer is out of date.
    // The reference serves to compare addresses after the sync, so the record must not move when
    // Label1 is added.
    TCacheProperty& edit = a.AddProperty("Edit1");
    a.DeleteMethod("Button1Click");
    a.AddProperty("Label1");
    a.AddMethod("OnCreate");

    // Only User.A is synced. Its folders come out sorted, Methods before Properties, while User.B
    // keeps the build order with Properties first. Edit1 keeps image 11 although its record is
    // new; the newcomers Label1 and OnCreate get image 5.
    explorer.SyncClassNodeMembers(classNode);
    // The class's levels in the tree's one order, the added members among the others.
    EXPECT_EQ(Outline(explorer.ClassTree()), "User.A [0]\n"
                                             "  Methods [2]\n"
                                             "    DesignDefinition [9]\n"
                                             "    OnCreate [5]\n"
                                             "  Properties [1]\n"
                                             "    Button1 [11]\n"
                                             "    Edit1 [11]\n"
                                             "    Label1 [5]\n"
                                             "    NotebookPage [11]\n"
                                             "    NotebookPage101 [11]\n"
                                             "User.B [0]\n"
                                             "  Properties [1]\n"
                                             "    Button1 [11]\n"
                                             "  Methods [2]\n"
                                             "    Run [9]\n");
    // Every node points at the live record of its name.
    EXPECT_EQ(NodeProperty(Find(K::Property, "User.A", nullptr, "Edit1")->Data()), &edit);
    for (const TClassTreeNode* n = explorer.ClassTree().First(); n; n = TClassTree::Next(n)) {
        if (const TCacheProperty* p = NodeProperty(n->Data())) {
            EXPECT_EQ(p->Name, n->Text());
        }
        if (const TCacheMethod* m = NodeMethod(n->Data())) {
            EXPECT_EQ(m->Name, n->Text());
        }
    }
    // A second sync changes nothing.
    const std::string before = Outline(explorer.ClassTree());
    explorer.SyncClassNodeMembers(classNode);
    EXPECT_EQ(Outline(explorer.ClassTree()), before);

    // Members replaced in their order and a few added: the same nodes, pointing at the new records.
    TCacheClass& b = *explorer.FindRegisteredClass("User.B");
    // Remembered to show that the sync reuses this very node instead of making an equal one.
    TClassTreeNode* bButton = Find(K::Property, "User.B", nullptr, "Button1");
    b.DeleteProperty("Button1");
    TCacheProperty& fresh = b.AddProperty("Button1");
    b.AddProperty("Extra");
    // The same name a second time must not give a second node: the folder ends with Button1 and
    // one Extra, a count of 2.
    b.AddProperty("Extra");
    explorer.SyncClassNodeMembers(explorer.ClassNode("User.B"));
    EXPECT_EQ(Find(K::Property, "User.B", nullptr, "Button1"), bButton);
    EXPECT_EQ(NodeProperty(bButton->Data()), &fresh);
    TClassTreeNode* extra = Find(K::Property, "User.B", nullptr, "Extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->ImageIndex(), 5);
    EXPECT_EQ(bButton->Parent()->Count(), 2);
}

// Told which member changed, the sync looks at that member's node alone and leaves the tree as
// the sync of every member does.
TEST(ClassTreeSyncOne, LeavesTheTreeAsTheWholeSyncDoes) {
    // One explorer with its own host and the same starting tree each time. User.B has an Edit1
    // too, so the rows that change User.A's Edit1 also cover a name present in two classes.
    struct Tree {
        Tree() {
            AddLoadedClass(explorer, "User.A", {"Button1", "Edit1"}, {"Button1Click"});
            AddLoadedClass(explorer, "User.B", {"Edit1"}, {"Run"});
            explorer.BuildClassTree();
            cls = explorer.FindRegisteredClass("User.A");
            // An inherited node the class itself has no member for.
            TClassTreeNode* props =
                explorer.FindClassTreeNode(K::Properties, "User.A", nullptr, text::kPropertiesFolder);
            TClassTreeNode* node =
                explorer.ClassTree().AddChild(props, "Extra", std::make_unique<TClassNodeData>(), 11);
            node->Data()->Kind = K::Property;
            node->Data()->Class = cls;
            node->Data()->Inherited = true;
            // Extra was appended behind the other properties; sorting puts the levels in order
            // before a row changes anything.
            explorer.ClassTree().SortTreeView();
        }
        FakeHost host;
        TClassExplorer explorer{host};
        TCacheClass* cls = nullptr;
    };
    // The change edits only the model; kind and name are what the single sync is told about it.
    // The last row edits nothing, so there the sync gets a name with neither a member nor a node.
    const struct {
        const char* what;
        K kind;
        const char* name;
        std::function<void(TCacheClass&)> change;
    } cases[] = {
        {"a property added", K::Property, "Label1", [](TCacheClass& c) { c.AddProperty("Label1"); }},
        {"a property deleted", K::Property, "Edit1", [](TCacheClass& c) { c.DeleteProperty("Edit1"); }},
        {"a property replaced by a new record", K::Property, "Edit1",
         [](TCacheClass& c) {
             c.DeleteProperty("Edit1");
             c.AddProperty("Edit1");
         }},
        {"a method added", K::Method, "OnCreate", [](TCacheClass& c) { c.AddMethod("OnCreate"); }},
        {"a method deleted", K::Method, "Button1Click",
         [](TCacheClass& c) { c.DeleteMethod("Button1Click"); }},
        {"an own member named like an inherited node", K::Property, "Extra",
         [](TCacheClass& c) { c.AddProperty("Extra"); }},
        {"a member the class never had", K::Property, "Missing", [](TCacheClass&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh pair for each row, so one row's edit does not carry over into the next. Both
        // trees get the same edit and differ only in the sync that follows.
        Tree one, all;
        c.change(*one.cls);
        c.change(*all.cls);
        one.explorer.SyncClassNodeMember(one.explorer.ClassNode("User.A"), c.kind, c.name);
        all.explorer.SyncClassNodeMembers(all.explorer.ClassNode("User.A"));
        EXPECT_EQ(Outline(one.explorer.ClassTree()), Outline(all.explorer.ClassTree()));
        // Every own node points at the live record of its name.
        for (const TClassTreeNode* n = one.explorer.ClassTree().First(); n; n = TClassTree::Next(n)) {
            if (n->Data() && n->Data()->Inherited)
                continue;
            if (const TCacheProperty* p = NodeProperty(n->Data())) {
                // Compares addresses, because after Edit1 is deleted and added again the name
                // would match even with the old record. The class comes from the node, so User.B's
                // nodes are checked against User.B.
                EXPECT_EQ(p, NodeClass(n->Data())->FindProperty(n->Text()));
            }
            if (const TCacheMethod* m = NodeMethod(n->Data())) {
                EXPECT_EQ(m, NodeClass(n->Data())->FindMethod(n->Text()));
            }
        }
    }
}

TEST_F(ClassTreeTest, SortIsCaseInsensitiveWithNodesWithoutARecordFirst) {
    TClassTree& tree = explorer.ClassTree();
    tree.Clear();
    TClassTreeNode* root = tree.AddChild(nullptr, "root", std::make_unique<TClassNodeData>(), 0);
    for (const char* caption :
         {"beta", "Alpha", "\xE1\xE5\xF2\xE0", "\xC0\xCB\xDC\xD4\xC0", "alpha", "Gamma"})
        tree.AddChild(root, caption, std::make_unique<TClassNodeData>(), 0);
    // Null data makes this the node without a record. By caption it would follow Gamma, so its
    // first place in the result comes from the missing record.
    tree.AddChild(root, "zeta", nullptr, 0);
    // With case ignored, beta comes before Gamma, although the capital G has the lower byte value.
    // Alpha was added before alpha, and the sort leaves them that way round.
    tree.SortTreeView();
    std::string order;
    for (int i = 0; i < root->Count(); ++i)
        order += root->Child(i)->Text() + "|";
    // Equal captions keep their order; Cyrillic follows Latin in the code page, by its own case.
    EXPECT_EQ(order, "zeta|Alpha|alpha|beta|Gamma|\xC0\xCB\xDC\xD4\xC0|\xE1\xE5\xF2\xE0|");
}

// A node put at its place stands where a sort after adding it last would put it; the tree knows
// which levels are in order, and the nodes that sort equal to a caption stand together.
TEST_F(ClassTreeTest, InsertedNodesTakeTheSortsPlace) {
    TClassTree& tree = explorer.ClassTree();
    tree.Clear();
    // Two parallel levels receive the same nodes: this one through InsertChild, the other through
    // AddChild followed by a sort of that level.
    TClassTreeNode* placed = tree.AddChild(nullptr, "placed", std::make_unique<TClassNodeData>(), 0);
    TClassTreeNode* sorted = tree.AddChild(nullptr, "sorted", std::make_unique<TClassNodeData>(), 0);
    const struct {
        const char* caption;
        bool record;
    } adds[] = {{"beta", true},     {"Alpha", true}, {"zeta", false},
                {"alpha", true},    {"ALPHA", true}, {"\xE1\xE5\xF2\xE0", true},
                {"\xC1\xC5", true}, {"Beta", true},  {"", true},
                {"a", false},       {"Gamma", true}, {"alpha", true}};
    auto order = [](const TClassTreeNode* n) {
        std::string s;
        for (int i = 0; i < n->Count(); ++i)
            s += n->Child(i)->Text() + (n->Child(i)->Data() ? "|" : "*|");
        return s;
    };
    for (const auto& a : adds) {
        SCOPED_TRACE(a.caption);
        ASSERT_TRUE(placed->Ordered());
        // Called once for each level, because a node owns its data and one unique_ptr cannot go
        // into both.
        auto record = [&] { return a.record ? std::make_unique<TClassNodeData>() : nullptr; };
        tree.InsertChild(placed, a.caption, record(), 0);
        tree.AddChild(sorted, a.caption, record(), 0);
        // Sorting after each addition, not once at the end, compares the two levels at every size
        // from 1 to 12 nodes.
        tree.SortBelow(sorted);
        EXPECT_EQ(order(placed), order(sorted));
        for (int i = 0; i < placed->Count(); ++i)
            EXPECT_EQ(placed->Child(i)->Index(), i);
    }
    // The result is a half-open range of positions, last not included. Here it spans 4 nodes,
    // those whose captions equal aLPHA without regard to case, in the order they were inserted.
    const auto [first, last] = tree.RecordsCaptioned(placed, "aLPHA");
    std::string equal;
    for (int i = first; i < last; ++i)
        equal += placed->Child(i)->Text() + "|";
    EXPECT_EQ(equal, "Alpha|alpha|ALPHA|alpha|");
    EXPECT_EQ(tree.RecordsCaptioned(placed, "delta").first, tree.RecordsCaptioned(placed, "delta").second);
    // Positions hold after a deletion and an insertion before nodes whose position was read.
    tree.Delete(placed->Child(1));
    tree.InsertChild(placed, "b", std::make_unique<TClassNodeData>(), 0);
    for (int i = 0; i < placed->Count(); ++i) {
        EXPECT_EQ(placed->Child(i)->Index(), i);
        EXPECT_EQ(placed->Child(i)->NextSibling(), i + 1 < placed->Count() ? placed->Child(i + 1) : nullptr);
    }

    // Out of order: a node added before its place, a caption changed; sorting and emptying mend it.
    tree.DeleteChildren(sorted);
    EXPECT_TRUE(sorted->Ordered());
    tree.AddChild(sorted, "omega", std::make_unique<TClassNodeData>(), 0);
    EXPECT_TRUE(sorted->Ordered());
    // A single child was still in order; delta is appended behind omega, where it does not belong,
    // and that ends the order.
    tree.AddChild(sorted, "delta", std::make_unique<TClassNodeData>(), 0);
    EXPECT_FALSE(sorted->Ordered());
    tree.SortBelow(sorted);
    EXPECT_TRUE(sorted->Ordered());
    // Child 0 is delta after the sort. Renamed to zz it stands before omega, so the level is out
    // of order although no node moved.
    tree.SetText(sorted->Child(0), "zz");
    EXPECT_FALSE(sorted->Ordered());
}

// A folder not in the tree's order (a class rebuilt without a sort): the member's node is found
// wherever it stands, and a newcomer puts the folder in order, as the whole sync does.
TEST(ClassTreeSyncOne, FolderOutOfOrder) {
    FakeHost host;
    TClassExplorer explorer{host};
    // The build keeps the order in which the members were added, Name, Code, Age. The test depends
    // on that unsorted folder, so the assertion on Ordered below stops it otherwise.
    TCacheClass& cls = AddLoadedClass(explorer, "User.A", {"Name", "Code", "Age"}, {});
    explorer.BuildClassTree();
    TClassTreeNode* classNode = explorer.ClassNode("User.A");
    TClassTreeNode* props =
        explorer.FindClassTreeNode(K::Properties, "User.A", nullptr, text::kPropertiesFolder);
    ASSERT_FALSE(props->Ordered());
    auto captions = [&] {
        std::string s;
        for (int i = 0; i < props->Count(); ++i)
            s += props->Child(i)->Text() + "|";
        return s;
    };
    cls.DeleteProperty("Age");
    // Only the node of Age goes. A removal does not sort, so Name stays before Code.
    explorer.SyncClassNodeMember(classNode, K::Property, "Age");
    EXPECT_EQ(captions(), "Name|Code|");
    cls.AddProperty("Birth");
    // A new node needs a place and this folder has no order to find one in, so the whole folder is
    // sorted: Name, Code becomes Birth, Code, Name.
    explorer.SyncClassNodeMember(classNode, K::Property, "Birth");
    EXPECT_EQ(captions(), "Birth|Code|Name|");
    EXPECT_TRUE(props->Ordered());
}

TEST_F(ClassTreeTest, AddMembersByTheFamilyRule) {
    TCacheClass& a = *explorer.FindRegisteredClass("User.A");
    // Set before the method is added below, whose record takes over the language of its class.
    a.Language = "basic";
    TClassTreeNode* first = explorer.AddProperty(a, "", false);
    TClassTreeNode* second = explorer.AddProperty(a, "", true);
    EXPECT_EQ(first->Text(), "NewProperty1");
    EXPECT_EQ(second->Text(), "NewProperty2");
    EXPECT_EQ(first->ImageIndex(), 5);
    // Each of the two additions leaves one undo step.
    EXPECT_EQ(a.Undo.Count(), 2);
    TClassTreeNode* method = explorer.AddMethod(a, "DoIt", false);
    EXPECT_EQ(NodeMethod(method->Data())->Language, "basic");
    EXPECT_EQ(method->Parent()->Text(), "Methods");

    a.DeleteProperty("NewProperty1");
    // The member was removed from the model directly; the sync takes its node away too. Number 1
    // is then free and is used again, although NewProperty2 still exists.
    explorer.SyncClassNodeMembers(explorer.ClassNode("User.A"));
    EXPECT_EQ(explorer.AddProperty(a, "", false)->Text(), "NewProperty1");

    // The duplicate method row relies on DoIt, added above. The last two rows are refused because
    // the tree of User.A has no folder for such members.
    const struct {
        const char* name;
        std::function<void()> add;
        const char* message;
    } refusals[] = {
        {"duplicate property", [&] { explorer.AddProperty(a, "Edit1", false); },
         "Property with the same name already exists!"},
        {"duplicate method", [&] { explorer.AddMethod(a, "DoIt", false); },
         "Method with the same name already exists!"},
        {"no parameters folder", [&] { explorer.AddParameter(a, "", false); },
         "Can't find node 'Parameters'"},
        {"no queries folder", [&] { explorer.AddQuery(a, "", false); }, "Can't find node 'Queries'"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        // Taken anew for each row, so the check after the catch shows that a refused call left no
        // property behind.
        const int properties = a.Properties.Count();
        try {
            r.add();
            // Reached only when the call did not throw. An exception of an unrelated type is not
            // caught here and fails the test through the framework.
            ADD_FAILURE() << "not refused";
        } catch (const ETarvelUserError& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
        EXPECT_EQ(a.Properties.Count(), properties);
    }
}

} // namespace
