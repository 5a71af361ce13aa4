// The designer as the class editor and the class tree see it: loading and writing back the design
// of the current class, the edit lock on the first change, handler methods created and shown, and
// the handler check before a save.
#include "designer/DesignerHosting.h"
#include "classeditor/ExplorerFixture.h"
#include "designer/EventMethods.h"
#include "platform/Errors.h"
#include "platform/UserDialogs.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Tests compare saved text with this character for character, so the CRLF ends and two-space steps
// matter. Edit1Change and Button1Enter name methods the fixture class does not have; the handler
// check builds on that.
const char* const kDesign = "object DesignForm: TDesignForm\r\n"
                            "  Caption = 'Demo'\r\n"
                            "  object Edit1: CEdit\r\n"
                            "    Left = 64\r\n"
                            "    Top = 16\r\n"
                            "    Width = 153\r\n"
                            "    Height = 21\r\n"
                            "    TabOrder = 0\r\n"
                            "    OnChange = Edit1Change\r\n"
                            "  end\r\n"
                            "  object Button1: CButton\r\n"
                            "    Left = 64\r\n"
                            "    Top = 56\r\n"
                            "    Width = 75\r\n"
                            "    Height = 25\r\n"
                            "    TabOrder = 1\r\n"
                            "    OnClick = Button1Click\r\n"
                            "    OnEnter = Button1Enter\r\n"
                            "  end\r\n"
                            "end\r\n";

// Plays the edit lock: PostModify asks for it, and a false return denies it.
class LockLifeCycle : public TDocumentLifeCycle {
public:
    bool DocumentEvent(TDocumentEvent event, const std::string& name, TDocumentType) override {
        // The name is recorded before the answer is given, so a refused request is listed too.
        if (event == TDocumentEvent::PostModify)
            locks.push_back(name);
        return !(event == TDocumentEvent::PostModify && refuse);
    }
    bool refuse = false;
    std::vector<std::string> locks;
};

class DesignerHostingTest : public ::testing::Test {
protected:
    // The life cycle and the designer are attached before the node is selected, because selecting
    // a class is what loads its design; no test has to load it first.
    DesignerHostingTest() {
        explorer.SetLifeCycle(&lifeCycle);
        explorer.SetDesigner(&hosting);
        TCacheClass& c = AddLoadedClass(explorer, "User.DemoForm", {"Edit1", "Button1"}, {"Button1Click"});
        c.HasDesign = true;
        c.Design = kDesign;
        // Index 0 is Button1Click, the only method the class is given. Its " w 1" between the
        // markers makes it a handler with user code, which the check before a save must keep.
        TCacheMethod& click = c.Methods[0];
        click.FormalSpec = "Args:%String";
        click.Code = {" ;Beginning of user code", " w 1", " ;End of user code"};
        // Points into the explorer's model, so changes made through the hosting are seen here.
        // Tests go on using it after adding further classes, so the class must keep its address.
        cls = &c;
        explorer.BuildClassTree();
        explorer.SelectNode(explorer.ClassNode("User.DemoForm"));
        // Set after the selection, so that a later MethodCode page can only come from showing a
        // handler.
        host.editorPage = TEditorPage::Design;
    }
    std::string MethodNames() const {
        std::string out;
        for (const TCacheMethod& m : cls->Methods)
            out += m.Name + " ";
        return out;
    }
    // Declaration order counts from here on: the explorer is built from the host, and the hosting
    // from both. Destruction runs in reverse, so the life cycle outlives the explorer that was
    // given it.
    ScriptedDialogs dialogs;
    FakeHost host;
    LockLifeCycle lifeCycle;
    TClassExplorer explorer{host};
    TDesignerHosting hosting{host, explorer};
    TCacheClass* cls = nullptr;
};

} // namespace

TEST_F(DesignerHostingTest, TheCurrentClassesDesignIsLoadedAndWrittenBackOnlyWhenChanged) {
    EXPECT_EQ(hosting.Designer().SaveDesign(), kDesign);
    EXPECT_NE(hosting.Designer().FindObject("Button1"), nullptr);
    // Nothing has changed yet, so this must neither mark the class modified nor ask for the lock.
    hosting.SaveDesignToClass();
    EXPECT_FALSE(cls->Modified);
    EXPECT_TRUE(lifeCycle.locks.empty());

    TFormDesigner& d = hosting.Designer();
    d.Select(d.FindObject("Button1"));
    d.MoveSelection(8, 0);
    // The lock is asked for by the change itself, before any write back: Left goes from 64 to 72
    // and one request is recorded.
    EXPECT_EQ(lifeCycle.locks, std::vector<std::string>{"User.DemoForm"});
    EXPECT_TRUE(cls->Modified);
    hosting.SaveDesignToClass();
    EXPECT_NE(cls->Design.find("    Left = 72\r\n    Top = 56"), std::string::npos);
    EXPECT_FALSE(hosting.DesignModified());
    // Left becomes 80. The write back reset the designer's modified flag, but that must not lead
    // to a second lock request.
    d.MoveSelection(8, 0);
    EXPECT_EQ(lifeCycle.locks.size(), 1u); // the lock is taken once
}

TEST_F(DesignerHostingTest, ChangesNotWrittenYetGoIntoTheirClassWhenAnotherClassIsOpened) {
    TFormDesigner& d = hosting.Designer();
    d.Select(d.FindObject("Button1"));
    d.MoveSelection(8, 0);
    TCacheClass& other = AddLoadedClass(explorer, "User.OtherForm");
    other.HasDesign = true;
    explorer.BuildClassTree();
    // No SaveDesignToClass is called in this test, so the moved button can reach cls->Design only
    // through this change of class.
    explorer.SelectNode(explorer.ClassNode("User.OtherForm"));
    EXPECT_EQ(d.FindObject("Button1"), nullptr); // an empty surface for the other class
    EXPECT_NE(cls->Design.find("    Left = 72\r\n    Top = 56"), std::string::npos);
}

TEST_F(DesignerHostingTest, WithoutACurrentClassTheDesignCannotLoad) {
    explorer.RemoveClassFromModel(*cls);
    try {
        hosting.LoadClassDesign();
        // Reached only if the load did not throw; without it a silent return would pass the test.
        ADD_FAILURE();
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Cannnot load design because of null active class!");
    }
}

TEST_F(DesignerHostingTest, ARefusedLockRefusesTheFirstChange) {
    // Refused only now, after the fixture has loaded the design, so the insert is the first change
    // to ask for the lock.
    lifeCycle.refuse = true;
    TFormDesigner& d = hosting.Designer();
    EXPECT_EQ(d.Insert("CButton", d.Root(), {0, 0, 0, 0}), nullptr);
    EXPECT_FALSE(cls->Modified);
    // Button2 is the name a new button would get, Button1 being taken. A refused insert must leave
    // neither the property nor any trace in the design text.
    EXPECT_EQ(cls->FindProperty("Button2"), nullptr);
    EXPECT_EQ(d.SaveDesign(), kDesign);
}

TEST_F(DesignerHostingTest, AnInsertedControlsPropertyAppearsInTheTree) {
    TFormDesigner& d = hosting.Designer();
    d.Insert("CButton", d.Root(), {150, 100, 0, 0});
    EXPECT_NE(explorer.FindClassTreeNode(TClassNodeKind::Property, "User.DemoForm", nullptr, "Button2"),
              nullptr);
    // Undo has to take back the class property and its tree node along with the control.
    d.Undo();
    EXPECT_EQ(explorer.FindClassTreeNode(TClassNodeKind::Property, "User.DemoForm", nullptr, "Button2"),
              nullptr);
}

TEST_F(DesignerHostingTest, ADoubleClickedEventGetsItsHandlerShownAtItsFirstUserCodeLine) {
    TFormDesigner& d = hosting.Designer();
    // The name is the control's name plus the event's without its "On": Button1 and OnExit give
    // Button1Exit.
    EXPECT_EQ(d.CreateEventHandler(d.FindObject("Button1"), "OnExit"), "Button1Exit");
    const TCacheMethod* m = cls->FindMethod("Button1Exit");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->FormalSpec, "Args:%String");
    EXPECT_EQ(m->Code,
              (TStringList{" ; Args format: $lb(Sender)", " n Sender",
                           " s Sender=##class(%TMPersistent).GetObjOref($lg(Args,1))",
                           " ;Beginning of user code", " ;End of user code", " s Args=$lb(Sender)", " q"}));
    EXPECT_EQ(EventMethodState(*m), hsEmpty);
    EXPECT_NE(explorer.FindClassTreeNode(TClassNodeKind::Method, "User.DemoForm", nullptr, "Button1Exit"),
              nullptr);
    EXPECT_EQ(host.editorPage, TEditorPage::MethodCode);
    EXPECT_EQ(UserCodeCaret(m->Code), std::make_pair(5, 2));
    // Offered for the events of its signature; a method written by hand without the header is not.
    d.Select(d.FindObject("Edit1"));
    EXPECT_EQ(d.CompatibleMethods("OnEnter"), std::vector<std::string>{"Button1Exit"});
    // OnKeyPress passes Sender and Key, so the argument list in Button1Exit's first line,
    // $lb(Sender), does not match.
    EXPECT_TRUE(d.CompatibleMethods("OnKeyPress").empty());
}

TEST_F(DesignerHostingTest, TheHandlerCheckBeforeASaveGoesByEachHandlersState) {
    // Button1Click has code (state 2), Button1Enter is empty (state 0), Edit1Change is missing (1).
    TCacheMethod& enter = cls->AddMethod("Button1Enter");
    enter.FormalSpec = "Args:%String";
    // The older spelling of the start marker counts as well, so this handler is empty and not
    // merely unmarked.
    enter.Code = {" ;Begining of user code", " ;End of user code"};
    struct Case {
        TModalResult answer;
        bool saved;
        // Whether Edit1 still names Edit1Change afterwards. It is compared only when the save goes
        // on, so the value in the Cancel row is not used.
        bool changeBound;
    } cases[] = {{TModalResult::mrCancel, false, true},
                 {TModalResult::mrNo, true, true},
                 {TModalResult::mrYes, true, false}};
    for (const Case& c : cases) {
        // Each round starts from the full design, since the round before may have dropped
        // references from it.
        cls->Design = kDesign;
        // A round that went on to save has removed the empty handler, so it is put back. It gets
        // no FormalSpec this time; the markers alone make it empty.
        if (!cls->FindMethod("Button1Enter"))
            cls->AddMethod("Button1Enter").Code = {" ;Begining of user code", " ;End of user code"};
        // Writing cls->Design directly does not reach the designer, so the text is loaded again
        // before the check.
        hosting.LoadClassDesign();
        dialogs.shown.clear();
        dialogs.answers = {c.answer};
        EXPECT_EQ(hosting.CheckEventHandlersBeforeSave(), c.saved);
        // One question for three handlers: the one with code is kept and the empty one removed
        // without asking. Only the missing one needs an answer.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text,
                  "Referenced method Edit1Change does not exist. Remove the reference?");
        EXPECT_EQ(dialogs.shown[0].buttons, static_cast<unsigned>(mbYes | mbNo | mbCancel));
        EXPECT_NE(cls->FindMethod("Button1Click"), nullptr);
        if (!c.saved)
            continue;
        EXPECT_EQ(cls->FindMethod("Button1Enter"), nullptr);
        EXPECT_EQ(cls->Design.find("Button1Enter"), std::string::npos);
        // No keeps the reference to the missing method and still saves; Yes removes it.
        EXPECT_EQ(cls->Design.find("OnChange = Edit1Change") != std::string::npos, c.changeBound);
        EXPECT_EQ(hosting.CodeDesignerClass, nullptr);
    }
}

TEST_F(DesignerHostingTest, TheClassEditorsRenamesAndDeletionsReachTheDesign) {
    // Names are compared without regard to case, so edit1 clashes with Edit1.
    EXPECT_FALSE(hosting.CanRenameControl("Button1", "edit1"));
    EXPECT_FALSE(hosting.CanRenameControl("Button1", "my_btn"));
    EXPECT_TRUE(hosting.CanRenameControl("Button1", "OkButton"));
    // The underscore that bars my_btn is no obstacle here, because a property that is not a
    // control on the design is not held to the control name rules.
    EXPECT_TRUE(hosting.CanRenameControl("NotAControl", "x_y"));
    // The property is renamed first and the design told afterwards, so RenameControl has to find
    // the control by its old name while the class already holds the new one.
    cls->FindProperty("Button1")->Name = "OkButton";
    hosting.RenameControl("Button1", "OkButton");
    EXPECT_NE(cls->Design.find("object OkButton: CButton"), std::string::npos);
    hosting.RenameEventHandler("Button1Click", "OkClick");
    EXPECT_NE(hosting.Designer().SaveDesign().find("OnClick = OkClick"), std::string::npos);
    hosting.DeleteControl("Edit1");
    EXPECT_EQ(hosting.Designer().FindObject("Edit1"), nullptr);
}

namespace {

// Answers the form-class test and records what it was asked.
class FormTestServer : public NoServer {
public:
    std::string Execute(const std::string& c) override {
        sent.push_back(c);
        return {};
    }
    // Reads are marked "get " and share one list with the commands, so the order between the two
    // kinds can be checked too.
    std::string GetValue(const std::string& e) override {
        sent.push_back("get " + e);
        // With isForm answered "1", isWebForm is not read, which is why the expected list ends
        // after one read.
        return e == "isForm" ? "1" : "0";
    }
    std::vector<std::string> sent;
};

} // namespace

TEST_F(DesignerHostingTest, PropertyHelpAsksTheFormTestEveryTimeAndReadsADescriptionOnceAKey) {
    FormTestServer server;
    host.server = &server;
    host.startClass = "User.DemoForm";
    TCacheClass& button = AddLoadedClass(explorer, "%Library.TMButton", {"Caption"});
    button.Super = "%Library.TMPersistent";
    button.Properties[0].Description = "The text on the button.";
    TCacheClass& base = AddLoadedClass(explorer, "%Library.TMPersistent", {"Hint"});
    base.Properties[0].Description = "The hint.";

    // What a single call sends: both tests are executed first, then the result is read.
    const std::vector<std::string> test = {"s "
                                           "isForm=##class(%Library.TarvProject).IsExistEtalonClass(\"User."
                                           "DemoForm\",\"%Library.TMFormClass\",.filtr)"
                                           "    k filtr",
                                           "s "
                                           "isWebForm=##class(%Library.TarvProject).IsExistEtalonClass("
                                           "\"User.DemoForm\",\"%Library.TMCSPpage\",.filtr)"
                                           "    k filtr",
                                           "get isForm"};
    // With false as the last argument no help comes back, yet the form test is still sent in full.
    EXPECT_FALSE(hosting.ObjectInspectorActivePropertyChanged("CButton", "Caption", false));
    EXPECT_EQ(server.sent, test);

    auto help = hosting.ObjectInspectorActivePropertyChanged("CButton", "Caption", true);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->Text, "The text on the button.");
    // The same key again changes nothing; a property of the super class is found there.
    EXPECT_FALSE(hosting.ObjectInspectorActivePropertyChanged("CButton", "Caption", true));
    // TMButton has only Caption, so Hint is found by following Super to TMPersistent.
    help = hosting.ObjectInspectorActivePropertyChanged("CButton", "Hint", true);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->Text, "The hint.");
    // Four calls of three requests make twelve. The repeated key saved none of them, and reading
    // the descriptions added none, as both classes were already loaded.
    EXPECT_EQ(server.sent.size(), 4 * test.size());
}

namespace {

// An editor window as the designer sees one: something that can be closed.
class EditorWindow : public QObject {
    Q_OBJECT
public:
    int closed = 0;
public slots:
    // A slot can be called through Qt's meta-object system on a plain QObject. That takes
    // Q_OBJECT, and for a class declared in a .cpp file the moc output included at the end.
    bool close() {
        ++closed;
        return true;
    }
};

} // namespace

TEST_F(DesignerHostingTest, OpenEditorWindowsAreClosedOnceAndGoneOnesSkipped) {
    EditorWindow collection, menu;
    auto* gone = new EditorWindow;
    hosting.AddEditorWindow(&collection);
    hosting.AddEditorWindow(gone);
    hosting.AddEditorWindow(&menu);
    // Deleted while still registered and between two live windows: the hosting must notice that it
    // is gone and still reach the menu window after it.
    delete gone;
    hosting.CloseEditorWindows();
    EXPECT_EQ(collection.closed, 1);
    EXPECT_EQ(menu.closed, 1);
    hosting.CloseEditorWindows();
    EXPECT_EQ(collection.closed, 1) << "a closed window is forgotten";
}

#include "DesignerHostingTest.moc"
