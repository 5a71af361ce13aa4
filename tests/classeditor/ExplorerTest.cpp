// What the class tree shows (the "ClassExplorer" settings, the open project, the class filter) and
// what leaving and selecting a node does, without a window and without a server.

#include "ExplorerFixture.h"
#include "classeditor/Strings.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using K = TClassNodeKind;

// Checks which classes the tree shows and what selecting or leaving a node sets off, with fakes in
// place of the window. The first test runs a table against TClassVisibility alone. The others
// share a fixture whose explorer is wired to a host, life cycle, pages and view that record what
// they are asked; a test selects nodes or changes the filter and then reads those records. The
// recorded lists grow during a test, except for the view's rows, so an expected list covers
// earlier selections too unless it was cleared.
TEST(ClassVisibility, SettingsProjectAndFilter) {
    struct Class {
        const char* name;
        bool system, datatype;
    };
    // The flags run datatype, system in a row but system, datatype in the nested Class, which is
    // easy to mix up when adding one. With the Project setting on and an open project that has
    // classes, membership alone decides. Otherwise a system datatype follows the Datatype setting,
    // another system class follows System, and an active filter must match as well.
    const struct {
        const char* name;
        bool datatype, system, project, projectOpen;
        std::vector<std::string> projectClasses;
        const char* filter; // nullptr: filter off
        Class cls;
        bool visible;
    } cases[] = {
        {"plain class", true, false, false, false, {}, nullptr, {"User.A", false, false}, true},
        {"system class, System off",
         true,
         false,
         false,
         false,
         {},
         nullptr,
         {"%Library.Persistent", true, false},
         false},
        {"system class, System on",
         true,
         true,
         false,
         false,
         {},
         nullptr,
         {"%Library.Persistent", true, false},
         true},
        {"non-system datatype, Datatype off",
         false,
         false,
         false,
         false,
         {},
         nullptr,
         {"User.T", false, true},
         true},
        {"system datatype, System off, Datatype on",
         true,
         false,
         false,
         false,
         {},
         nullptr,
         {"%Library.String", true, true},
         true},
        {"system datatype, System on, Datatype off",
         false,
         true,
         false,
         false,
         {},
         nullptr,
         {"%Library.String", true, true},
         false},
        {"project with classes: member",
         true,
         false,
         true,
         true,
         {"User.A"},
         nullptr,
         {"User.A", false, false},
         true},
        {"project with classes: not a member",
         true,
         false,
         true,
         true,
         {"User.B"},
         nullptr,
         {"User.A", false, false},
         false},
        {"project with classes: nothing else tested",
         false,
         false,
         true,
         true,
         {"%Library.String"},
         "User.*",
         {"%Library.String", true, true},
         true},
        {"project without classes falls back",
         true,
         false,
         true,
         true,
         {},
         nullptr,
         {"%Library.Integer", true, true},
         true},
        {"project without classes falls back to System",
         true,
         false,
         true,
         true,
         {},
         nullptr,
         {"%Library.Persistent", true, false},
         false},
        {"Project setting off",
         true,
         false,
         false,
         true,
         {"User.B"},
         nullptr,
         {"User.A", false, false},
         true},
        {"first of two package masks",
         true,
         false,
         false,
         false,
         {},
         "Sample.*;User.*",
         {"Sample.P", false, false},
         true},
        {"second of two package masks",
         true,
         false,
         false,
         false,
         {},
         "Sample.*;User.*",
         {"User.A", false, false},
         true},
        {"neither package", true, false, false, false, {}, "Sample.*;User.*", {"App.A", false, false}, false},
        {"masks ignore case", true, false, false, false, {}, "user.?", {"User.A", false, false}, true},
        {"filter does not show a hidden class",
         true,
         false,
         false,
         false,
         {},
         "%*",
         {"%Library.Persistent", true, false},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TClassVisibility v;
        v.Datatype = c.datatype;
        v.System = c.system;
        v.Project = c.project;
        v.ProjectOpen = c.projectOpen;
        v.ProjectClasses = c.projectClasses;
        // A null filter in the row means off; SetFilter then gets an empty text instead of the
        // null pointer.
        v.FilterActive = c.filter != nullptr;
        v.SetFilter(c.filter ? c.filter : "");
        TCacheClass cls;
        cls.SetClassName(c.cls.name);
        cls.System = c.cls.system;
        cls.Datatype = c.cls.datatype;
        EXPECT_EQ(v.Visible(cls), c.visible);
    }
}

class ExplorerTest : public ::testing::Test {
protected:
    // The fakes are attached before a class is added or the tree is built. The classes differ in
    // content: User.Form1 has a property and a method, Sample.Person one property, App.Orders no
    // members.
    ExplorerTest() {
        explorer.SetLifeCycle(&life);
        explorer.SetPages(&pages);
        explorer.SetView(&view);
        AddLoadedClass(explorer, "User.Form1", {"Edit1"}, {"Button1Click"});
        AddLoadedClass(explorer, "Sample.Person", {"Name"});
        AddLoadedClass(explorer, "App.Orders");
        explorer.BuildClassTree();
    }
    std::vector<std::string> Roots() const {
        // Captions of the top level in tree order, so one comparison checks both which classes
        // show and how they are sorted.
        std::vector<std::string> names;
        for (int i = 0; i < explorer.ClassTree().RootCount(); ++i)
            names.push_back(explorer.ClassTree().RootAt(i)->Text());
        return names;
    }
    TClassTreeNode* Node(K kind, const std::string& cls, const std::string& caption) {
        return explorer.FindClassTreeNode(kind, cls, nullptr, caption);
    }

    // The explorer is declared last because it is given the host and pointers to the fakes: it is
    // destroyed first, while they still exist.
    ScriptedDialogs dialogs;
    FakeHost host;
    FakeLifeCycle life;
    FakePages pages;
    RecordingView view;
    TClassExplorer explorer{host};
};

TEST_F(ExplorerTest, FilterShowsItsPackagesAndAFilterMatchingNothingTurnsItselfOff) {
    // Neither mask of the filter below matches App.Orders, so the current class is one that
    // disappears.
    explorer.SelectNode(Node(K::Class, "App.Orders", "App.Orders"));
    EXPECT_EQ(host.currentClass, "App.Orders");

    host.filter.SetFilter("Sample.*;User.*");
    host.filter.SetActive(true); // fires the apply handler
    EXPECT_EQ(Roots(), (std::vector<std::string>{"Sample.Person", "User.Form1"}));
    EXPECT_EQ(host.history.back(), "Sample.*;User.*");
    // The current class went with its node; the first node is selected and current now.
    EXPECT_EQ(explorer.ClassTree().Selected(), explorer.ClassTree().First());
    EXPECT_EQ(host.currentClass, "Sample.Person");

    // The filter is still active, so the new expression applies at once, without another
    // SetActive. It matches no class: one message appears, the filter goes off and all three
    // classes return.
    host.filter.SetFilter("Nothing.*");
    // Fatal on a wrong count, because the next line reads the first message. The count of 1 also
    // shows that the earlier filter, which found classes, gave no message.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "No classes found for current filter expression.");
    EXPECT_FALSE(host.filter.Active());
    EXPECT_EQ(Roots(), (std::vector<std::string>{"App.Orders", "Sample.Person", "User.Form1"}));
    EXPECT_EQ(explorer.ClassPagesShown(), std::optional<bool>(true));
}

TEST_F(ExplorerTest, RefilteringTheCurrentClassAwayEmptiesTheCurrentClass) {
    // A member is selected, not the class node; its class is the current one all the same and has
    // to be given up when the filter hides it.
    explorer.SelectNode(Node(K::Property, "User.Form1", "Edit1"));
    // Drops what the selection recorded, so the list below holds only the changes made by the
    // filter.
    host.currentHistory.clear();
    host.filter.SetFilter("Sample.*");
    host.filter.SetActive(true);
    // The class went with its node before the first node became current.
    EXPECT_EQ(host.currentHistory, (std::vector<std::string>{"", "Sample.Person"}));
    EXPECT_EQ(explorer.FindClassTreeNode(K::Class, "User.Form1", nullptr, ""), nullptr);
    EXPECT_EQ(explorer.CurrentClassNode(), explorer.ClassNode("Sample.Person"));
}

TEST_F(ExplorerTest, SelectionShowsTheKindPagesAndFillsFolderLists) {
    explorer.SelectNode(Node(K::Class, "User.Form1", "User.Form1"));
    explorer.SelectNode(Node(K::Properties, "User.Form1", text::kPropertiesFolder));
    explorer.SelectNode(Node(K::Method, "User.Form1", "Button1Click"));
    explorer.SelectNode(Node(K::Methods, "User.Form1", text::kMethodsFolder));
    // One tag for each selection in turn: 0 for the class, 10 for its Properties folder, 2 for the
    // method, 11 for the Methods folder.
    EXPECT_EQ(host.tags, (std::vector<int>{0, 10, 2, 11}));
    EXPECT_TRUE(host.designVisible);
    // The "Basic" page of a member kind becomes current when the kind changes.
    EXPECT_EQ(host.basicPages, (std::vector<int>{2}));
    // The view keeps only its latest fill, so this is the list of the Methods folder; the one for
    // Properties was overwritten.
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.folder, K::Methods);
    EXPECT_EQ(view.rows[0].Caption, "Button1Click");
    // Of the four selections the class and the method went to the pages; the two folders filled
    // the view instead.
    EXPECT_EQ(pages.shown, (std::vector<std::string>{"User.Form1", "Button1Click"}));
    // A loaded class is checked against the server whenever its node is selected.
    explorer.SelectNode(Node(K::Class, "User.Form1", "User.Form1"));
    // Two entries for five selections: the first and the last picked the class node, and selecting
    // a folder or method of the class does not check it.
    EXPECT_EQ(life.checked, (std::vector<std::string>{"User.Form1", "User.Form1"}));
}

TEST_F(ExplorerTest, LeavingAChangedPageAsksAndMayRefuse) {
    TClassTreeNode* edit = Node(K::Property, "User.Form1", "Edit1");
    TClassTreeNode* click = Node(K::Method, "User.Form1", "Button1Click");
    explorer.SelectNode(edit);
    // The answers are what the dialogs reply, and messages counts everything shown. In the last
    // row the question is switched off, so its one message is the error of the failed apply.
    const struct {
        const char* name;
        bool saveChanges;
        std::vector<TModalResult> answers;
        const char* failApply;
        bool moved;
        std::vector<std::string> applied;
        std::size_t messages;
    } cases[] = {
        {"cancel keeps the old node", true, {TModalResult::mrCancel}, "", false, {}, 1},
        {"yes applies", true, {TModalResult::mrYes}, "", true, {"Edit1"}, 1},
        {"no drops the edits", true, {TModalResult::mrNo}, "", true, {}, 1},
        {"without the question the page is applied", false, {}, "", true, {"Edit1"}, 0},
        {"a failed apply is shown and keeps the node",
         false,
         {},
         "Property with the same name already exists!",
         false,
         {"Edit1"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the selection back from the previous row. No edits are pending at this point, so
        // nothing stands in the way of the move.
        explorer.SelectNode(edit);
        ASSERT_EQ(explorer.ClassTree().Selected(), edit);
        host.settings.SetValue(text::kSaveChangesValue, c.saveChanges);
        pages.modified = true;
        pages.failApply = c.failApply;
        // The records are cleared after the way back, so the expectations cover only what the move
        // to the method causes.
        pages.applied.clear();
        dialogs.shown.clear();
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        const bool moved = explorer.SelectNode(click);
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(explorer.ClassTree().Selected(), c.moved ? click : edit);
        EXPECT_EQ(explorer.PageNode(), c.moved ? click : edit);
        EXPECT_EQ(pages.applied, c.applied);
        EXPECT_EQ(dialogs.shown.size(), c.messages);
        if (c.saveChanges) {
            EXPECT_EQ(dialogs.shown.at(0).text, "Save changes you made?");
        }
        // FakePages clears the flag only when an apply succeeds. After a cancel or a failed apply
        // it would still be set, and the next row's first selection would be a move away from a
        // changed page.
        pages.modified = false;
        pages.failApply.clear();
    }
}

TEST_F(ExplorerTest, SystemClassesAreLeftWithoutAQuestion) {
    explorer.FindRegisteredClass("User.Form1")->System = true;
    explorer.SelectNode(Node(K::Property, "User.Form1", "Edit1"));
    pages.modified = true;
    EXPECT_TRUE(explorer.SelectNode(Node(K::Class, "App.Orders", "App.Orders")));
    // Both checks are needed: with the question switched on a dialog would appear, and with it off
    // the page would be applied. For a system class neither happens and the move still succeeds.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(pages.applied.empty());
}

TEST_F(ExplorerTest, DoubleClickOnAListRowSelectsItsNode) {
    explorer.SelectNode(Node(K::Properties, "User.Form1", text::kPropertiesFolder));
    ASSERT_EQ(view.rows.size(), 1u);
    // The row goes back just as the view received it. User.Form1 has one property, so this row
    // stands for Edit1.
    explorer.PropsViewDblClick(view.rows[0]);
    EXPECT_EQ(explorer.ClassTree().Selected(), Node(K::Property, "User.Form1", "Edit1"));
}

TEST_F(ExplorerTest, ListSummaries) {
    TCacheClass& cls = *explorer.FindRegisteredClass("App.Orders");
    TCacheProperty& name = cls.AddProperty("Name");
    name.Type = "%String";
    name.Parameters = {"MAXLEN=50", "TRUNCATE=1"};
    cls.AddProperty("Plain").Type = "%Integer";
    cls.AddMethod("Total").FormalSpec = "day:%Date,*sum:%Integer";
    // The members were added to the model only. The rows are asked for by folder node, so the
    // class node is rebuilt first.
    explorer.RebuildClassNode(explorer.ClassNode("App.Orders"));
    auto rows = explorer.MemberListRows(Node(K::Properties, "App.Orders", text::kPropertiesFolder));
    ASSERT_EQ(rows.size(), 2u);
    // The type, then the parameters joined by commas in parentheses. Plain has no parameters, so
    // its summary is the bare type.
    EXPECT_EQ(rows[0].Summary, "%String(MAXLEN=50,TRUNCATE=1)");
    EXPECT_EQ(rows[1].Summary, "%Integer");
    EXPECT_EQ(rows[0].Image, 11);
    rows = explorer.MemberListRows(Node(K::Methods, "App.Orders", text::kMethodsFolder));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Summary, "day:%Date,*sum:%Integer");
    // An empty folder gives an empty list.
    explorer.SelectNode(Node(K::Properties, "Sample.Person", text::kPropertiesFolder));
    // The selection above put one row into the view, so an empty list at the end shows that it was
    // filled again with nothing.
    explorer.FindRegisteredClass("Sample.Person")->DeleteProperty("Name");
    explorer.SyncClassNodeMembers(explorer.ClassNode("Sample.Person"));
    explorer.SelectNode(Node(K::Properties, "Sample.Person", text::kPropertiesFolder));
    EXPECT_TRUE(view.rows.empty());
}

TEST_F(ExplorerTest, HideInheritedAddsInheritedFoldersOnlyForClassesWithSupers) {
    TCacheClass& form = *explorer.FindRegisteredClass("User.Form1");
    // Set after the tree was built, so the menu and the command have to go by the class as it is
    // now.
    form.Super = "%Library.TMFormClass";
    explorer.SelectNode(explorer.ClassNode("User.Form1"));
    EXPECT_TRUE(explorer.PopupMenu2Popup().HideInherited);
    explorer.HideInheritedClick();
    TClassTreeNode* props = Node(K::Properties, "User.Form1", text::kPropertiesFolder);
    // Edit1 and the added Inherited folder make 2. Fatal otherwise, because the next lines read
    // the second child.
    ASSERT_EQ(props->Count(), 2);
    EXPECT_EQ(props->Child(1)->Text(), "Inherited");
    EXPECT_EQ(props->Child(1)->ImageIndex(), 6);
    EXPECT_EQ(NodeKind(props->Child(1)), K::InheritedProperties);
    EXPECT_FALSE(explorer.PopupMenu2Popup().HideInherited);
    // Again: the old folders go, new ones come.
    explorer.HideInheritedClick();
    // If the old Inherited folder stayed beside the new one, the count would be 3.
    EXPECT_EQ(props->Count(), 2);
    // The folder's list shows the inherited folder's row.
    explorer.SelectNode(props);
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.rows[1].Summary, "Double click to see inherited items");

    // A class without super classes only loses inherited content.
    explorer.SelectNode(explorer.ClassNode("App.Orders"));
    EXPECT_FALSE(explorer.PopupMenu2Popup().HideInherited);
    explorer.HideInheritedClick();
    // App.Orders has neither members nor a super class, so no Inherited folder appears and its
    // folder stays empty.
    EXPECT_EQ(Node(K::Properties, "App.Orders", text::kPropertiesFolder)->Count(), 0);
}

} // namespace
