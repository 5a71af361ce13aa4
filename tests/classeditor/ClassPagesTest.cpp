// The applies of the class pages over a class model, without widgets: names checked first, then
// the class's edit lock, then the writes; what a page leaves alone; the dispatch by node kind.

#include "classeditor/ClassPages.h"
#include "ExplorerFixture.h"
#include "classeditor/PageStrings.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using K = TClassNodeKind;

// Pages whose controls are plain values: Show* keeps what was shown, Read* gives what the test set.
class ValuePages : public TClassPageEditor {
public:
    using TClassPageEditor::TClassPageEditor;
    // Show stores the values in the same field that Read returns, so a test imitates typing by
    // changing that field between showing the page and applying it.
    void ShowClassValues(const TClassPageValues& v, const THierarchyNode& h) override {
        cls = v;
        hierarchy = h;
        ++shows;
    }
    TClassPageValues ReadClassValues() const override { return cls; }
    void ShowPropertyValues(const TPropertyPageValues& v) override {
        property = v;
        ++shows;
    }
    TPropertyPageValues ReadPropertyValues() const override { return property; }
    void ShowMethodValues(const TMethodPageValues& v, TMethodHighlighter h) override {
        method = v;
        highlighter = h;
        ++shows;
    }
    TMethodPageValues ReadMethodValues() const override { return method; }
    void ShowParameterValues(const TParameterPageValues& v) override {
        parameter = v;
        ++shows;
    }
    TParameterPageValues ReadParameterValues() const override { return parameter; }
    void ShowQueryValues(const TQueryPageValues& v) override {
        query = v;
        ++shows;
    }
    TQueryPageValues ReadQueryValues() const override { return query; }
    void ShowParameterError(const std::string& message) override { errors.push_back(message); }

    TClassPageValues cls;
    THierarchyNode hierarchy;
    TPropertyPageValues property;
    TMethodPageValues method;
    // Starts as Keep, so a test that expects Cache or Basic sees a value that a show has really
    // set.
    TMethodHighlighter highlighter = TMethodHighlighter::Keep;
    TParameterPageValues parameter;
    TQueryPageValues query;
    std::vector<std::string> errors;
    // Goes up with each Show*Values call, which lets a test tell a refilled page from one left
    // alone.
    int shows = 0;
};

// A life cycle whose PostModify (the class's edit lock) may be refused.
class LockLifeCycle : public TDocumentLifeCycle {
public:
    // The name is recorded before the answer is given, so a refused PostModify is listed in
    // modified too. Other events are accepted even while refuse is set.
    bool DocumentEvent(TDocumentEvent event, const std::string& name, TDocumentType) override {
        if (event == TDocumentEvent::PostModify)
            modified.push_back(name);
        return !(event == TDocumentEvent::PostModify && refuse);
    }
    bool refuse = false;
    std::vector<std::string> modified;
};

// Logs renames and saves in one list, so a test can check their order as well as their number.
// CanRenameControl is not logged, which is why a refused rename leaves calls empty.
class RenamingDesigner : public TClassDesigner {
public:
    void RenameControl(const std::string& o, const std::string& n) override {
        calls.push_back("control " + o + ">" + n);
    }
    void RenameEventHandler(const std::string& o, const std::string& n) override {
        calls.push_back("handler " + o + ">" + n);
    }
    bool CanRenameControl(const std::string&, const std::string&) override { return allow; }
    void SaveDesignToClass() override { calls.push_back("save design"); }
    bool allow = true;
    std::vector<std::string> calls;
};

class ClassPages : public ::testing::Test {
protected:
    void SetUp() override {
        explorer.SetLifeCycle(&life);
        explorer.SetDesigner(&designer);
        explorer.SetPages(&pages);
        TCacheClass& form = AddLoadedClass(explorer, "User.Form1", {"Edit1"}, {"Button1Click"});
        form.HasDesign = true;
        // Being listed as a form class is separate from the HasDesign flag; the entry gives the
        // class rename a name to carry over.
        explorer.Classes().AddFormClassName("User.Form1");
        AddLoadedClass(explorer, "User.Other");
        // The tree is built after both classes are loaded, so that Node can find their nodes.
        explorer.BuildClassTree();
    }
    // Looks the class up by its original name on each call, so it must not be used once a test has
    // renamed the class.
    TCacheClass& Form() { return *explorer.FindRegisteredClass("User.Form1"); }
    TClassTreeNode* Node(K kind, const std::string& caption, const std::string& cls = "User.Form1") {
        return explorer.FindClassTreeNode(kind, cls, nullptr, caption);
    }
    // Shows the node's page, as selecting it does.
    TClassTreeNode* Show(K kind, const std::string& caption) {
        TClassTreeNode* node = Node(kind, caption);
        explorer.SetCurrentClassNode(node);
        pages.ShowNodePage(node);
        return node;
    }

    // Members are constructed in the order of declaration: the explorer needs the host, and the
    // pages need both, so this order must be kept.
    FakeHost host;
    TClassExplorer explorer{host};
    LockLifeCycle life;
    RenamingDesigner designer;
    ValuePages pages{host, explorer};
};

TEST_F(ClassPages, ClassRenameChecksNamesThenKeepsTheFormClassUnderItsNewName) {
    TClassTreeNode* node = Show(K::Class, "User.Form1");
    // The pointer is taken before the rename, because Form() would not find the class under its
    // new name. It also lets the test show that the object itself stays the same.
    TCacheClass* form = &Form();
    EXPECT_EQ(pages.cls.Name, "User.Form1");

    // One name fails on its form, as a part begins with a digit; the other clashes with the class
    // that SetUp loaded.
    const struct {
        const char* name;
        const char* error;
    } refused[] = {
        {"User.1Form", "\"User.1Form\" is not valid Cache' class name"},
        {"User.Other", "Class with the same name is already exist!"},
    };
    for (const auto& r : refused) {
        pages.cls.Name = r.name;
        // A second changed field would reveal a partial write: it must not reach the class while
        // the name is refused.
        pages.cls.Description = "changed";
        pages.SetModifiedFlag(true);
        try {
            explorer.ApplyNodePage(node);
            ADD_FAILURE() << r.name;
        } catch (const ETarvelUserError& e) {
            EXPECT_EQ(std::string(e.what()), r.error);
        }
        // After a refused name the page stays modified, so the typed values are still pending and
        // can be corrected and applied again.
        EXPECT_TRUE(pages.PageModified());
        EXPECT_EQ(form->Description, "");
        EXPECT_FALSE(form->Modified);
        EXPECT_EQ(form->Undo.Count(), 0);
    }
    // The names are checked before the lock is requested, so neither refused attempt asked for
    // one.
    EXPECT_TRUE(life.modified.empty());

    pages.cls.Name = "User.Form2";
    explorer.ApplyNodePage(node);
    EXPECT_EQ(explorer.Classes().FormClassNames, (std::vector<std::string>{"User.Form2"}));
    EXPECT_EQ(explorer.FindRegisteredClass("User.Form2"), form);
    EXPECT_EQ(form->Description, "changed");
    EXPECT_EQ(node->Text(), "User.Form2");
    EXPECT_EQ(node->ImageIndex(), imgModifiedClass);
    // The lock is requested under the old name, since PostModify comes before the writes that
    // rename the class.
    EXPECT_EQ(life.modified, (std::vector<std::string>{"User.Form1"}));
    EXPECT_EQ(host.currentClass, "User.Form2");
    EXPECT_FALSE(pages.PageModified());
}

TEST_F(ClassPages, ClassTypeChangesOnlyWhenTheUserChoseOne) {
    TClassTreeNode* node = Show(K::Class, "User.Form1");
    // Set after the page was shown, so the page does not know of it. The flag survives the apply
    // because ClassTypeChanged is false and the class type is left alone, while the Datatype check
    // is written regardless.
    Form().Persistent = true;
    pages.cls.Checks[1] = true; // Datatype
    pages.SetModifiedFlag(true);
    explorer.ApplyNodePage(node);
    EXPECT_TRUE(Form().Persistent);
    EXPECT_TRUE(Form().Datatype);
    EXPECT_FALSE(Form().Serial);

    // A chosen type replaces the old one: serial goes on and persistent goes off. The modified
    // flag is not set again, as ApplyNodePage writes without it; the menu command is what looks at
    // the flag.
    pages.cls.ClassType = 1; // serial, chosen
    pages.cls.ClassTypeChanged = true;
    pages.cls.Checks[1] = false;
    explorer.ApplyNodePage(node);
    EXPECT_TRUE(Form().Serial);
    EXPECT_FALSE(Form().Persistent);
    EXPECT_FALSE(Form().Datatype);

    // The type and the Datatype check are written independently, so a class can end up both
    // persistent and a datatype.
    pages.cls.ClassType = 2;
    pages.cls.Checks[1] = true;
    explorer.ApplyNodePage(node);
    EXPECT_TRUE(Form().Persistent);
    EXPECT_TRUE(Form().Datatype);
}

TEST_F(ClassPages, PropertyTypeShownWithThePackageFromVersionFour) {
    // The property's own class supplies the package: "P.Person" gives "P", and with P.Address
    // loaded the type "Address" is shown as "P.Address". Under version 3 it stays "Address".
    TCacheProperty& p = Form().AddProperty("Home");
    p.ClassName = "P.Person";
    p.Type = "Address";
    TCacheClass& address = AddLoadedClass(explorer, "P.Address");
    (void)address;
    for (const auto& [major, shown] : {std::pair{5, "P.Address"}, std::pair{3, "Address"}}) {
        // The same pages object serves both rounds, so the version has to be read from the host on
        // each call rather than remembered.
        host.major = major;
        EXPECT_EQ(pages.PropertyPageValues(p).Type, shown) << major;
    }
}

TEST_F(ClassPages, PropertyRenameGoesThroughTheDesignerAndADuplicateChangesNothing) {
    Form().AddProperty("Edit2");
    TClassTreeNode* node = Show(K::Property, "Edit1");
    EXPECT_TRUE(pages.errors.empty());

    pages.property.Name = "Edit2";
    pages.SetModifiedFlag(true);
    EXPECT_THROW(explorer.ApplyNodePage(node), ETarvelUserError);
    // The duplicate is found before the designer is told anything, so no control is renamed for a
    // change that then fails.
    EXPECT_TRUE(designer.calls.empty());
    EXPECT_FALSE(Form().Modified);

    pages.property.Name = "EditName";
    // A parameter row is stored in the property as one "name=value" line, here "MAXLEN=9".
    pages.property.Parameters = {{"MAXLEN", "9", 1, nullptr}};
    explorer.ApplyNodePage(node);
    // The control is renamed first and the design saved after it, so the saved design holds the
    // new name.
    EXPECT_EQ(designer.calls, (std::vector<std::string>{"control Edit1>EditName", "save design"}));
    EXPECT_EQ(Form().Properties[0].Name, "EditName");
    EXPECT_EQ(Form().Properties[0].Parameters, (TStringList{"MAXLEN=9"}));
    EXPECT_EQ(node->Text(), "EditName");
    EXPECT_EQ(node->ImageIndex(), imgNewMember);
    // The rename and the new parameter make up one undo entry, filed under the name the property
    // had before the apply.
    EXPECT_EQ(Form().Undo.Count(), 1);
    EXPECT_EQ(Form().Undo.GetEntryName(0), "Edit1");
}

// A refusal by the designer is not an exception: the apply returns before the edit lock is
// requested, and the page shows the old name again.
TEST_F(ClassPages, RenameTheDesignerRefusesWritesNothing) {
    TClassTreeNode* node = Show(K::Method, "Button1Click");
    designer.allow = false;
    pages.method.Name = "Button2Click";
    pages.SetModifiedFlag(true);
    explorer.ApplyNodePage(node);
    EXPECT_EQ(Form().Methods[0].Name, "Button1Click");
    EXPECT_TRUE(designer.calls.empty());
    EXPECT_FALSE(Form().Modified);
    EXPECT_TRUE(life.modified.empty());
    EXPECT_EQ(pages.method.Name, "Button1Click");
}

TEST_F(ClassPages, RefusedLockWritesNothingAndRefillsThePage) {
    TClassTreeNode* node = Show(K::Method, "Button1Click");
    EXPECT_EQ(pages.highlighter, TMethodHighlighter::Cache);
    life.refuse = true;
    pages.method.Code = " w 1";
    pages.SetModifiedFlag(true);
    // Taken after the first show, so the comparison below counts just the refill caused by the
    // refused lock.
    const int shows = pages.shows;
    explorer.ApplyNodePage(node);
    EXPECT_TRUE(Form().Methods[0].Code.empty());
    EXPECT_FALSE(Form().Modified);
    EXPECT_EQ(Form().Undo.Count(), 0);
    EXPECT_EQ(pages.shows, shows + 1);
    EXPECT_EQ(pages.method.Code, "");
    // The typed code has been replaced by the model's, so nothing is pending any more, unlike
    // after an invalid name, where the page keeps its values.
    EXPECT_FALSE(pages.PageModified());
}

TEST_F(ClassPages, MethodApplyKeepsBothCopiesApartAndForeignValues) {
    TCacheMethod& m = Form().Methods[0];
    // Set before the page is shown, so that the page is filled with these values and the apply has
    // to hand them back unchanged.
    m.Language = "basic";
    m.CodeMode = "expression";
    TClassTreeNode* node = Show(K::Method, "Button1Click");
    EXPECT_EQ(pages.highlighter, TMethodHighlighter::Basic);
    EXPECT_EQ(pages.method.Prototype, "User.Form1.Button1Click()");
    // The page holds two copies of each of these settings. They get opposite values here, so a
    // mix-up would show: the check box goes to ClassMethod and the list entry to ClassMethodItem,
    // and likewise for WebMethod.
    pages.method.ClassMethod = true; // the check box
    pages.method.Checks[2] = false;  // the list's Class Method
    pages.method.WebMethod = false;
    pages.method.WebMethodItem = true;
    pages.method.Code = "line 1\r\nline 2";
    // The menu command takes no node and works on the tree's selection, so the node must be
    // selected as well as shown.
    explorer.ClassTree().SetSelected(node);
    pages.SetModifiedFlag(true);
    pages.miApplyChangesClick();
    EXPECT_TRUE(m.ClassMethod);
    EXPECT_FALSE(m.ClassMethodItem);
    EXPECT_FALSE(m.WebMethod);
    EXPECT_TRUE(m.WebMethodItem);
    EXPECT_EQ(m.Language, "basic");
    EXPECT_EQ(m.CodeMode, "expression");
    // The editor's single text is split at CR LF into one list entry per line.
    EXPECT_EQ(m.Code, (TStringList{"line 1", "line 2"}));
    EXPECT_EQ(node->ImageIndex(), imgNewMember);
    // Changing a member marks its class node as modified too, not just the member's own node.
    EXPECT_EQ(explorer.ClassNode("User.Form1")->ImageIndex(), imgModifiedClass);
}

TEST_F(ClassPages, ApplyChangesWithNothingPendingDoesNothing) {
    Show(K::Class, "User.Form1");
    explorer.ClassTree().SetSelected(Node(K::Class, "User.Form1"));
    // The field is changed without setting the modified flag, so the command sees nothing pending
    // and does not even request the lock.
    pages.cls.Description = "not applied";
    pages.miApplyChangesClick();
    EXPECT_EQ(Form().Description, "");
    EXPECT_FALSE(Form().Modified);
    EXPECT_TRUE(life.modified.empty());
}

TEST_F(ClassPages, ParameterAndQueryPagesBelowAndFrom42) {
    TCacheParameter& prm = Form().AddParameter("P1");
    prm.SequenceNumber = 7;
    Form().AddParameter("P2");
    TCacheQuery& q = Form().AddQuery("Q1");
    q.SqlName = "Old";
    q.Parameters = {"ROWSPEC=a:%String"};

    // Below 4.2 the sequence number and the SQL name are left alone, although the page carries new
    // values for them; the name and the flags are still written.
    host.versionNumber = 4.1;
    TParameterPageValues pv = pages.ParameterPageValues(prm);
    pv.SequenceNumber = "9";
    pv.Flags = "LIST,EDIT";
    pv.Name = "P2";
    EXPECT_THROW(pages.ApplyParameterPage(Form(), prm, pv), ETarvelUserError);
    pv.Name = "p2"; // another letter case is another name
    EXPECT_TRUE(pages.ApplyParameterPage(Form(), prm, pv));
    EXPECT_EQ(prm.Name, "p2");
    EXPECT_EQ(prm.Flags, "LIST,EDIT");
    // The page said "9", but the model keeps its 7 under version 4.1.
    EXPECT_EQ(prm.SequenceNumber, 7);

    TQueryPageValues qv = pages.QueryPageValues(q);
    // The row specification is read out of the query's parameter lines; an entry that is absent,
    // such as CONTAINID here, is shown as empty.
    EXPECT_EQ(qv.RowSpec, "a:%String");
    EXPECT_EQ(qv.ContainId, "");
    qv.SqlName = "New";
    EXPECT_TRUE(pages.ApplyQueryPage(Form(), q, qv));
    EXPECT_EQ(q.Parameters, (TStringList{"ROWSPEC=a:%String", "CONTAINID="}));
    EXPECT_EQ(q.SqlName, "Old");
    EXPECT_TRUE(pages.ApplyQueryPage(Form(), q, pages.QueryPageValues(q)));
    EXPECT_EQ(q.Parameters, (TStringList{"ROWSPEC=a:%String"}));

    host.versionNumber = 5.0;
    qv.SqlName = "New";
    // Text that is not a number is stored as 0 once the sequence number is written at all.
    pv.SequenceNumber = "x";
    EXPECT_TRUE(pages.ApplyQueryPage(Form(), q, qv));
    // The page's name is now the parameter's own name, "p2"; the duplicate check must not count
    // the parameter against itself.
    EXPECT_TRUE(pages.ApplyParameterPage(Form(), prm, pv));
    EXPECT_EQ(q.SqlName, "New");
    EXPECT_EQ(prm.SequenceNumber, 0);
}

TEST_F(ClassPages, HierarchyShowsLoadedSubclasses) {
    // The superclass is given by its short name and still has to match User.Form1. It is set
    // before the show, because the hierarchy is handed over when the page is shown.
    explorer.FindRegisteredClass("User.Other")->Super = "Form1";
    Show(K::Class, "User.Form1");
    ASSERT_EQ(pages.hierarchy.Children.size(), 1u);
    EXPECT_EQ(pages.hierarchy.Children[0].Caption, "User.Other");
}

} // namespace
