// The class commands over a scripted server: what a save sends and in which order with the
// designer's and the life cycle's steps (golden logs), new classes and members, deletion, Delete
// classes, Save As, the close questions and Refresh.

#include "classeditor/ClassCommands.h"
#include "../classmodel/Fixtures.h"
#include "ExplorerFixture.h"
#include "classeditor/CompileOptions.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Seam fakes that write what they are asked into the server's transcript, so one log shows the
// order of the designer's, the life cycle's and the server's steps.
class LoggingLifeCycle : public TDocumentLifeCycle {
public:
    explicit LoggingLifeCycle(std::string& log) : log_(log) {}
    bool DocumentEvent(TDocumentEvent event, const std::string& name, TDocumentType) override {
        // Indexed by the numeric value of the event, so the names must stay in the order of the
        // enum TDocumentEvent.
        static const char* const names[] = {"PostRead", "PreRead",    "PreSave",
                                            "PostSave", "PostModify", "PostClose"};
        log_ += std::string("# ") + names[static_cast<int>(event)] + " " + name + "\n";
        // The line is written before the answer is given, so a refused event still appears in the
        // log.
        return !(event == TDocumentEvent::PreSave && denySave) &&
               !(event == TDocumentEvent::PostModify && denyModify);
    }
    bool LockDocument(const std::string& name, TDocumentType) override {
        log_ += "# lock " + name + "\n";
        // The request is logged even when it is refused; a "# lock" without a later "# unlock" is
        // therefore what a refusal looks like.
        return !lockedByOther;
    }
    void UnlockDocument(const std::string& name, TDocumentType) override {
        log_ += "# unlock " + name + "\n";
    }
    // A "# stamp" line marks a save that went through; tests look for it, or for its absence.
    void DocumentSaved(const std::string& name, TDocumentType) override { log_ += "# stamp " + name + "\n"; }
    bool denySave = false;
    bool denyModify = false;
    bool lockedByOther = false;

private:
    std::string& log_;
};

class LoggingDesigner : public TClassDesigner {
public:
    explicit LoggingDesigner(std::string& log) : log_(log) {}
    void LoadClassDesign() override { log_ += "# designer: load design\n"; }
    void SaveDesignToClass() override { log_ += "# designer: design into class\n"; }
    void DeleteControl(const std::string& name) override {
        log_ += "# designer: delete control " + name + "\n";
    }
    bool CheckEventHandlersBeforeSave() override {
        log_ += "# designer: check handlers\n";
        // False means that the user cancelled the check, and the save must stop there.
        return !cancelCheck;
    }
    void GenerateFormMembers(TCacheClass& cls, bool events) override {
        log_ += std::string("# designer: generate members") + (events ? " with events" : "") + "\n";
        cls.AddMethod("Initialization").Code.push_back(" d ..Init()");
    }
    void Undo() override { log_ += "# designer: undo\n"; }
    bool cancelCheck = false;

private:
    std::string& log_;
};

// The status texts go into the log too.
class LoggingHost : public FakeHost {
public:
    explicit LoggingHost(std::string& log) : log_(log) {}
    void SetStatusPanelText(TStatusField panel, const std::string& text) override {
        // The base class still stores the text, so tests can read host.status as well as the log.
        FakeHost::SetStatusPanelText(panel, text);
        log_ += "# status " + text + "\n";
    }

private:
    std::string& log_;
};

class ScriptedWindow : public TClassCommandsWindow {
public:
    TModalResult NewClassDialog(std::string& name, std::string& super) override {
        name = newName;
        super = newSuper;
        return TModalResult::mrOk;
    }
    std::optional<std::vector<std::string>> OpenServerFiles(const std::string&, const std::string&,
                                                            const std::string&,
                                                            const std::string& fileName) override {
        // Keeps the file name the command proposes; the dialog's other texts are not looked at
        // here.
        suggested = fileName;
        return chosen;
    }
    TModalResult OverwritePrompt(const std::string& message) override {
        prompts.push_back(message);
        // Running out of answers counts as Cancel, so a question the test did not foresee ends the
        // command instead of deleting something.
        if (answers.empty())
            return TModalResult::mrCancel;
        const TModalResult r = answers.front();
        answers.pop_front();
        return r;
    }
    void AddMessage(const std::string& line) override { messages.push_back(line); }

    std::string newName, newSuper, suggested;
    std::optional<std::vector<std::string>> chosen;
    std::deque<TModalResult> answers;
    std::vector<std::string> prompts, messages;
};

class ClassCommandsTest : public ::testing::Test {
protected:
    // The host, the life cycle and the designer all write into the server's transcript, so one
    // text holds the steps of all four in their real order.
    ClassCommandsTest() : host(server.transcript), lifeCycle(server.transcript), designer(server.transcript) {
        AnswerDictionaryWrites(server);
        host.server = &server;
        explorer.SetLifeCycle(&lifeCycle);
        explorer.SetDesigner(&designer);
        explorer.SetPages(&pages);
        commands.SetWindow(&window);
    }

    // A loaded class with a node, as selecting it leaves it.
    TCacheClass& Loaded(const std::string& name, const std::vector<std::string>& properties = {},
                        const std::vector<std::string>& methods = {}) {
        TCacheClass& cls = AddLoadedClass(explorer, name, properties, methods);
        cls.OldName = name;
        explorer.RebuildClassNode(
            explorer.AddClassTreeNode(nullptr, &cls, imgClass, TClassNodeKind::Class, {}));
        return cls;
    }
    // Without a caption the class name is used, which fits a class node; for a member pass its
    // kind and its caption. A failed ASSERT leaves only this helper, not the test that called it.
    void Select(const std::string& className, TClassNodeKind kind = TClassNodeKind::Class,
                const std::string& caption = {}) {
        TClassTreeNode* node =
            explorer.FindClassTreeNode(kind, className, nullptr, caption.empty() ? className : caption);
        ASSERT_NE(node, nullptr);
        explorer.SelectNode(node);
    }
    // The texts of the messages and questions shown, in order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& s : dialogs.shown)
            texts.push_back(s.text);
        return texts;
    }
    std::vector<std::string> Captions(const TClassTreeNode* folder) const {
        std::vector<std::string> captions;
        // A null folder gives an empty list instead of a crash, so the comparison fails with a
        // readable message.
        for (int i = 0; folder && i < folder->Count(); ++i)
            captions.push_back(folder->Child(i)->Text());
        return captions;
    }

    // Declared first because host, lifeCycle and designer are built with a reference to its
    // transcript.
    ScriptedRequests server;
    ScriptedDialogs dialogs;
    LoggingHost host;
    TClassExplorer explorer{host};
    LoggingLifeCycle lifeCycle;
    LoggingDesigner designer;
    FakePages pages;
    ScriptedWindow window;
    TClassCommands commands{host, explorer};
};

// ---- Save --------------------------------------------------------------------------------------

TEST_F(ClassCommandsTest, SaveRefusesWhatMustNotBeWrittenAndSendsNothing) {
    TCacheClass& plain = Loaded("User.Plain");
    TCacheClass& system = Loaded("%Library.Sys");
    system.System = true;
    // Marked modified so that the refusal can only come from the System flag, not from the class
    // having no changes.
    system.Modified = true;

    EXPECT_FALSE(commands.SaveClass("User.Plain", true)) << "an unmodified class is not saved";
    EXPECT_FALSE(plain.Modified);
    try {
        commands.SaveClass("%Library.Sys", true);
        // Reached only if the call did not throw.
        ADD_FAILURE() << "a system class was saved";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Can't save system classes!");
    }
    try {
        commands.SaveClass("User.Nowhere", true);
        ADD_FAILURE() << "an unknown class was saved";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Class 'User.Nowhere' not found!");
    }
    // All three refusals come before the first request and before any step of the life cycle or
    // the designer.
    EXPECT_EQ(server.transcript, "");
}

TEST_F(ClassCommandsTest, SavingAFormClassRunsItsStepsInOrder) {
    TCacheClass& cls = Loaded("App.Form1", {"Button1"}, {"Button1Click"});
    cls.Methods[0].Code.push_back(" q");
    cls.Properties[0].Type = "%Library.TMButton";
    cls.Super = "%Library.TMFormClass";
    cls.Description = "Orders";
    // Being a form with a design is what brings the designer's steps into the save.
    cls.IsForm = cls.HasDesign = true;
    cls.Design = "object Form1: TForm1\r\nend\r\n";
    Select("App.Form1");
    // Goes through the real change path, which logs PostModify; the transcript is cleared further
    // down so that the golden log starts with the save.
    commands.SetClassModified(cls, true);
    server.AnswerPattern(R"(%ExistsId)", "1");
    server.AnswerPattern(R"(^CClassAppaForm1\.Description$)", "Orders");
    // The server still has a method the model deleted.
    server.Answer("MemberNames_$lb(MethodName)", ListOf({"Button1Click", "Gone", ""}));
    server.Answer("MemberNames_$lb(PropertyName)", ListOf({"Button1", ""}));
    server.transcript.clear();
    server.AnswerPattern(R"(^CacheConnectSaving$)", "1");

    EXPECT_TRUE(commands.SaveClass("App.Form1", true));
    EXPECT_FALSE(cls.Modified);
    // SaveClass leaves the text of its last step in the status panel; it is tbSaveClick that ends
    // with "Ready".
    EXPECT_EQ(host.status, "Removing previous class definition...");
    EXPECT_EQ(host.progressShown, host.progressHidden);
    ExpectGolden("save_form_class.log", server.transcript);
}

TEST_F(ClassCommandsTest, SavingAnotherClassWritesItWholeAndReleasesItsOwnLock) {
    TCacheClass& cls = Loaded("User.Person", {"Name"}, {"Age"});
    // Persistence, a required property, a parameter and a line of code give the full write
    // something to send for each.
    cls.Persistent = true;
    cls.Properties[0].Required = true;
    cls.Properties[0].Parameters = {"MAXLEN=80"};
    cls.Methods[0].Code.push_back(" q 1");
    Select("User.Person");
    commands.SetClassModified(cls, true);
    server.AnswerPattern(R"(%ExistsId)", "1");
    server.AnswerPattern(R"(^CacheConnectSaving$)", "1");
    // Drops what selecting and marking the class logged, so that the golden file holds the save
    // alone.
    server.transcript.clear();

    EXPECT_TRUE(commands.SaveClass("User.Person", true));
    EXPECT_FALSE(cls.Modified);
    ExpectGolden("save_full_class.log", server.transcript);
}

// The order of the steps matters: the handler check comes before the design is written into the
// class, and PreSave after it. A cancelled check therefore leaves the class untouched by the
// designer, while a refused PreSave comes when the design is already in the class.
TEST_F(ClassCommandsTest, ACancelledCheckOrARefusedPreSaveStopsBeforeTheServer) {
    struct Case {
        const char* name;
        bool cancelCheck;
        bool denySave;
        const char* log;
    };
    const Case cases[] = {
        {"handler check cancelled", true, false, "# designer: load design\n# designer: check handlers\n"},
        {"PreSave refused", false, true,
         "# designer: load design\n# designer: check handlers\n# designer: design into class\n"
         "# PreSave App.Form1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCacheClass& cls = Loaded("App.Form1");
        cls.IsForm = cls.HasDesign = true;
        cls.Design = "object Form1: TForm1\r\nend\r\n";
        // Set directly rather than through SetClassModified, so no PostModify line gets into the
        // expected log.
        cls.Modified = true;
        host.currentClass = "App.Form1";
        designer.cancelCheck = c.cancelCheck;
        lifeCycle.denySave = c.denySave;
        server.transcript.clear();

        EXPECT_FALSE(commands.SaveClass("App.Form1", true));
        // A stopped save keeps the mark, so the changes still count as unsaved.
        EXPECT_TRUE(cls.Modified);
        EXPECT_EQ(server.transcript, c.log);
        // The next case registers a class of the same name, so this one has to go first.
        explorer.RemoveClassFromModel(cls);
    }
}

TEST_F(ClassCommandsTest, AFailedSaveLeavesTheClassModifiedAndUnstamped) {
    TCacheClass& cls = Loaded("User.Person", {"Name"});
    cls.Modified = true;
    // Takes away a prepared answer from AnswerDictionaryWrites, so this test's own answers decide
    // how the save ends.
    server.answers.erase("CacheConnectClosing");
    server.Answer("$$GetVersion^%apiOBJ()", "Cache Objects Version 5.0 Build 1");
    server.AnswerPattern(R"(^##class\(%Dictionary.ClassDefinition\).%ExistsId)", "1");
    // "0" reports the failed save, and the text of the error is then asked for.
    server.AnswerPattern(R"(^CacheConnectSaving$)", "0");
    server.AnswerPattern(R"(GetErrorText)", "ERROR #5802: Datatype validation failed");
    // Answers whatever the specific patterns above do not cover. If it won over them, the "0"
    // would be lost and the save would not fail.
    server.AnswerPattern(R"(.)", "1");

    // The error reaches the caller, but only after the gauge has been hidden; neither the modified
    // mark nor the stamp may change.
    EXPECT_THROW(commands.SaveClass("User.Person", true), ETarvelUserError);
    EXPECT_TRUE(cls.Modified);
    EXPECT_EQ(host.progressShown, host.progressHidden) << "the gauge is hidden again";
    EXPECT_EQ(server.transcript.find("# stamp"), std::string::npos);
}

// Which classes Save and Save All write: the "PreSave" lines of the log.
std::vector<std::string> PreSaves(const std::string& log) {
    std::vector<std::string> names;
    // The prefix "# PreSave " has 10 characters, so the rest of the line from there on is the
    // class name.
    for (const std::string& line : SplitLines(log))
        if (line.starts_with("# PreSave "))
            names.push_back(line.substr(10));
    return names;
}

TEST_F(ClassCommandsTest, SaveAppliesThePageFirstAndSaveAllWritesOnlyModifiedShownOwnClasses) {
    server.AnswerPattern(R"(%ExistsId)", "1");
    server.AnswerPattern(R"(^CacheConnectSaving$)", "1");
    TCacheClass& a = Loaded("User.A", {"Name"});
    TCacheClass& sys = Loaded("%Library.Sys");
    TCacheClass& b = Loaded("User.B");
    TCacheClass& hidden = AddLoadedClass(explorer, "User.Hidden"); // filtered out: no node
    Loaded("User.Clean");
    // All four are marked, so what Save All leaves out is left out for another reason: sys is a
    // system class and hidden has no node. User.Clean is the one without a mark.
    for (TCacheClass* cls : {&a, &sys, &b, &hidden})
        cls->Modified = true;
    sys.System = true;
    Select("User.A");
    // The page has edits that are not in the model yet. They must be applied before the save, or
    // the server would get the class without them.
    pages.modified = true;
    server.transcript.clear();

    commands.tbSaveClick();
    EXPECT_EQ(pages.applied, std::vector<std::string>{"User.A"}) << "the page's edits go into the save";
    EXPECT_EQ(PreSaves(server.transcript), std::vector<std::string>{"User.A"});
    EXPECT_EQ(host.status, "Ready");

    // The first save cleared the mark, so it is set again for Save All.
    a.Modified = true;
    server.transcript.clear();
    commands.tbSaveAllClick();
    // The system class is passed over quietly here, although SaveClass called on it directly
    // throws.
    EXPECT_EQ(PreSaves(server.transcript), (std::vector<std::string>{"User.A", "User.B"}));
    // What was not written must keep its mark, or the changes would look saved.
    EXPECT_TRUE(hidden.Modified);
    EXPECT_TRUE(sys.Modified);
    EXPECT_EQ(explorer.ClassTree().Selected(), explorer.ClassNode("User.A")) << "the selection comes back";
}

// In the second case the No for User.A has already been given when User.B is answered with Cancel.
// Because nothing is carried out until the last question, User.A keeps its lock and its mark.
TEST_F(ClassCommandsTest, CloseQuestionsAreAllAskedBeforeAnyIsCarriedOut) {
    struct Case {
        const char* name;
        std::vector<TModalResult> answers;
        bool closes;
        const char* log; // what reached the life cycle (no server write: the saves are refused)
        bool firstModified, secondModified;
    };
    const Case cases[] = {
        {"No to both",
         {TModalResult::mrNo, TModalResult::mrNo},
         true,
         "# unlock User.A\n# unlock User.B\n",
         false,
         false},
        {"Cancel on the second", {TModalResult::mrNo, TModalResult::mrCancel}, false, "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCacheClass& a = Loaded("User.A");
        // Unmodified and placed between the two others, to show that no question is asked about
        // it.
        Loaded("User.Clean");
        TCacheClass& b = Loaded("User.B");
        a.Modified = b.Modified = true;
        dialogs.shown.clear();
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        server.transcript.clear();

        EXPECT_EQ(commands.QuerySaveChangedClasses(), c.closes);
        EXPECT_EQ(Shown(),
                  (std::vector<std::string>{"Class 'User.A' was changed. Do\r\nyou want to save changes?",
                                            "Class 'User.B' was changed. Do\r\nyou want to save changes?"}));
        EXPECT_EQ(server.transcript, c.log);
        // Answering No drops the mark along with the lock; the log shows the unlock and no save.
        EXPECT_EQ(a.Modified, c.firstModified);
        EXPECT_EQ(b.Modified, c.secondModified);
        explorer.ClearClassModel();
    }
}

// ---- New members -------------------------------------------------------------------------------

TEST_F(ClassCommandsTest, NewMembersTakeTheFirstFreeNumber) {
    TCacheClass& cls = Loaded("User.Person");
    Select("User.Person");
    commands.miNewPropertyClick();
    // The second call finds NewProperty1 taken and goes on to 2. The class is already modified by
    // then, so no second PostModify is logged.
    commands.miNewPropertyClick();
    TClassTreeNode* folder =
        explorer.FindClassTreeNode(TClassNodeKind::Properties, "User.Person", nullptr, "Properties");
    EXPECT_EQ(Captions(folder), (std::vector<std::string>{"NewProperty1", "NewProperty2"}));
    EXPECT_EQ(cls.Properties[0].Type, "%Library.String");
    EXPECT_TRUE(cls.Modified);
    EXPECT_EQ(explorer.ClassTree().Selected()->Text(), "NewProperty2");
    EXPECT_EQ(server.transcript, "# PostModify User.Person\n") << "the lock is taken once";

    // Frees the number 1 while 2 stays in use, so the next property must fill the gap and not
    // become NewProperty3.
    ASSERT_TRUE(commands.DeleteMember(folder->Child(0)));
    commands.Newproperti1Click();
    // The property added last is shown first again, as its name takes the place of the deleted
    // one.
    EXPECT_EQ(Captions(folder), (std::vector<std::string>{"NewProperty1", "NewProperty2"}));
    // Deleting is an undo step of its own, as is each addition.
    EXPECT_EQ(cls.Undo.Count(), 4) << "added, added, deleted, added";

    commands.kmAddNewMethodClick();
    EXPECT_EQ(cls.Methods[0].Name, "NewMethod1");
}

TEST_F(ClassCommandsTest, NewParameterAndQueryHaveNoFolderInThisTree) {
    Loaded("User.Person");
    Select("User.Person");
    // The commands are member function pointers, so both can be run by the same loop.
    struct Case {
        void (TClassCommands::*command)();
        const char* message;
    };
    // The class node built by Loaded() has no folder of either name, so each command ends in an
    // error that names the folder it looked for.
    const Case cases[] = {
        {&TClassCommands::miNewParameterClick, "Can't find node 'Parameters'"},
        {&TClassCommands::miNewQueryClick, "Can't find node 'Queries'"},
    };
    for (const Case& c : cases) {
        try {
            (commands.*c.command)();
            ADD_FAILURE() << c.message;
        } catch (const ETarvelUserError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(ClassCommandsTest, RenamingARowToATakenNameIsRefused) {
    TCacheClass& cls = Loaded("User.Person", {"Name", "Age"});
    // The edit passes only the kind and the two names, so the class has to come from the current
    // one.
    host.currentClass = "User.Person";
    // The check comes before the change: after the error the property is still called "Age".
    EXPECT_THROW(commands.PropsViewEdited(TClassNodeKind::Property, "Age", "Name"), ETarvelUserError);
    EXPECT_EQ(cls.Properties[1].Name, "Age");
    commands.PropsViewEdited(TClassNodeKind::Property, "Age", "Years");
    EXPECT_EQ(cls.Properties[1].Name, "Years");
    // The model and the tree must change together, or later lookups by caption would miss the
    // renamed row.
    EXPECT_NE(explorer.FindClassTreeNode(TClassNodeKind::Property, "User.Person", nullptr, "Years"), nullptr);
    EXPECT_TRUE(cls.Modified);
}

// ---- Delete ------------------------------------------------------------------------------------

TEST_F(ClassCommandsTest, DeletingAFormPropertyDeletesItsControlAndUndoBringsOnlyThePropertyBack) {
    TCacheClass& cls = Loaded("App.Form1", {"Button1"});
    // With a design, the property stands for a control on the form, so deleting it involves the
    // designer.
    cls.HasDesign = true;
    Select("App.Form1", TClassNodeKind::Property, "Button1");
    dialogs.answers = {TModalResult::mrYes};
    server.transcript.clear();

    commands.tbDeleteClick();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Are you sure you want to delete property \"Button1\"?"});
    // The control goes first, then the design is written into the class, and only then is
    // PostModify raised for the property's removal.
    EXPECT_EQ(cls.Properties.size(), 0u);
    EXPECT_EQ(server.transcript,
              "# designer: delete control Button1\n# designer: design into class\n# PostModify App.Form1\n");

    server.transcript.clear();
    // Undo works on the model and the tree alone; neither the designer nor the life cycle hears of
    // it.
    commands.miUndoClick();
    ASSERT_EQ(cls.Properties.size(), 1u);
    EXPECT_EQ(cls.Properties[0].Name, "Button1");
    EXPECT_EQ(server.transcript, "") << "the control does not come back";
    EXPECT_NE(explorer.FindClassTreeNode(TClassNodeKind::Property, "App.Form1", nullptr, "Button1"), nullptr);
}

TEST_F(ClassCommandsTest, DeletingAClassDeletesItOnTheServerOnlyUnderItsLock) {
    struct Case {
        const char* name;
        bool modified;
        bool lockedByOther;
        const char* log;
        bool gone;
    };
    // A modified class already holds its lock, so the second case deletes without asking for one,
    // yet still unlocks at the end. In the third case the lock is refused, so neither the deletion
    // nor an unlock may follow.
    const Case cases[] = {
        {"free", false, false,
         "# lock User.Gone\nx d Delete^%apiOBJ(\"User.Gone\")\n# unlock User.Gone\n# status Ready\n", true},
        {"held by this session", true, false,
         "x d Delete^%apiOBJ(\"User.Gone\")\n# unlock User.Gone\n# status Ready\n", true},
        {"held by another user", false, true, "# lock User.Gone\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCacheClass& cls = Loaded("User.Gone");
        cls.Modified = c.modified;
        lifeCycle.lockedByOther = c.lockedByOther;
        Select("User.Gone");
        dialogs.shown.clear();
        dialogs.answers = {TModalResult::mrYes};
        server.transcript.clear();

        commands.tbDeleteClick();
        EXPECT_EQ(server.transcript, c.log);
        EXPECT_EQ(explorer.FindRegisteredClass("User.Gone") == nullptr, c.gone);
        if (!c.gone) {
            EXPECT_EQ(Shown().back(),
                      "Can not edit class \"User.Gone\" - it is being edited by another user.");
            // Only the refused case leaves the class in the model; without clearing it the name
            // would stay registered.
            explorer.ClearClassModel();
        }
    }
}

TEST_F(ClassCommandsTest, AClassDeleteTheServerRefusesStillReleasesTheLockAndKeepsTheClass) {
    // Both ways of holding the lock are tried, since the unlock must follow the failed deletion
    // whether the lock was taken just now or earlier.
    for (bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "held by this session" : "free");
        TCacheClass& cls = Loaded("User.Gone");
        cls.Modified = modified;
        Select("User.Gone");
        dialogs.answers = {TModalResult::mrYes};
        server.transcript.clear();
        // Makes the server reject the delete command, so it throws in the middle of the work under
        // the lock.
        server.refuse = "d Delete^%apiOBJ";
        EXPECT_THROW(commands.tbDeleteClick(), EMConnectError);
        server.refuse.clear();
        // The unlock still comes after the failed command, but "# status Ready" does not, because
        // the error leaves the command early.
        EXPECT_EQ(server.transcript, std::string(modified ? "" : "# lock User.Gone\n") +
                                         "x d Delete^%apiOBJ(\"User.Gone\")\n# unlock User.Gone\n");
        EXPECT_NE(explorer.FindRegisteredClass("User.Gone"), nullptr) << "the class is still on the server";
        explorer.ClearClassModel();
    }
}

TEST_F(ClassCommandsTest, DeleteClassesAsksPerClassUnlessYesToAll) {
    using R = TModalResult;
    struct Case {
        const char* name;
        std::vector<R> answers;
        std::vector<std::string> deleted;
    };
    // One "Yes to All" serves all three classes. A plain Yes or No counts for one class only, and
    // Cancel keeps what is already deleted but stops the rest.
    const Case cases[] = {
        {"Yes to All on the first", {R::mrOk}, {"A.One", "A.Cls.Two", "A.Three"}},
        {"No on the second", {R::mrYes, R::mrNo, R::mrYes}, {"A.One", "A.Three"}},
        {"Cancel on the second", {R::mrYes, R::mrCancel}, {"A.One"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Names with and without an extension, and in either case of letters. Only the ending is
        // removed: "A.Cls.Two.CLS" becomes "A.Cls.Two", with its inner "Cls" kept.
        window.chosen = std::vector<std::string>{"A.One.cls", "A.Cls.Two.CLS", "A.Three"};
        window.answers.assign(c.answers.begin(), c.answers.end());
        window.prompts.clear();
        server.sent.clear();
        server.AnswerPattern(R"(^##class\(%Dictionary.ClassDefinition\).%ExistsId)", "1");

        commands.mmiDeleteClassesClick();
        std::vector<std::string> deleted;
        // The text before the name has 27 characters and the closing quote and bracket 2 more,
        // hence 29. For "A.One" the request is 34 long, which leaves 34 - 29 = 5 characters for
        // the name.
        for (const std::string& s : server.sent)
            if (s.starts_with("terminal d Delete^%apiOBJ(\""))
                deleted.push_back(s.substr(27, s.size() - 29));
        EXPECT_EQ(deleted, c.deleted);
        // The extension is already gone when the question is put.
        EXPECT_EQ(window.prompts.front(), "Are you sure you want to delete class \"A.One\"?");
    }
}

TEST_F(ClassCommandsTest, DeleteClassesSkipsWhatTheServerLacksAndWhatAnotherUserHolds) {
    window.chosen = std::vector<std::string>{"A.Missing", "A.Held"};
    window.answers = {TModalResult::mrOk};
    // The two classes fail for different reasons: A.Missing is not on the server and is skipped
    // without a word, while A.Held is there but its lock is refused, which gives a message.
    server.Answer("##class(%Dictionary.ClassDefinition).%ExistsId(\"A.Missing\")", "0");
    server.Answer("##class(%Dictionary.ClassDefinition).%ExistsId(\"A.Held\")", "1");
    lifeCycle.lockedByOther = true;

    commands.mmiDeleteClassesClick();
    // Deletions are sent as terminal commands, so none of these may appear.
    for (const std::string& s : server.sent)
        EXPECT_FALSE(s.starts_with("terminal")) << s;
    EXPECT_EQ(window.messages, std::vector<std::string>{
                                   "Can not edit class \"A.Held\" - it is being edited by another user."});
}

// ---- Save As -----------------------------------------------------------------------------------

TEST_F(ClassCommandsTest, CopyClassOntoItselfOrFromAnUnknownClassChangesNothing) {
    Loaded("User.Person", {"Name"});
    std::string error;
    // Copying a class onto itself is refused with a reason in error, not by an exception.
    EXPECT_FALSE(commands.CopyClass("User.Person", "User.Person", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(commands.CopyClass("User.Nobody", "User.Other", error));
    EXPECT_EQ(server.transcript, "");
    // The failed copies must not leave a half-made "User.Other" in the list.
    EXPECT_EQ(explorer.Classes().ClassList.size(), 1u);
}

TEST_F(ClassCommandsTest, CopyClassWritesTheCopyAndAnswersByTheSave) {
    Loaded("User.Person", {"Name"}, {"Age"});
    // The target name is free on the server.
    server.AnswerPattern(R"(%ExistsId)", "0");
    server.AnswerPattern(R"(^CacheConnectSaving$)", "1");
    std::string error;
    EXPECT_TRUE(commands.CopyClass("User.Person", "User.Copy", error)) << error;
    TCacheClass* copy = explorer.FindRegisteredClass("User.Copy");
    ASSERT_NE(copy, nullptr);
    // The result is true only for a copy that was saved, so it must not be left marked as
    // modified.
    EXPECT_FALSE(copy->Modified);
    EXPECT_EQ(copy->Methods[0].Name, "Age");
    EXPECT_EQ(server.transcript.find("Delete^%apiOBJ(\"User.Copy\")"), std::string::npos)
        << "the target is not deleted first";
    // The stamp is taken under the new name, which shows that the save of the copy went through.
    EXPECT_NE(server.transcript.find("# stamp User.Copy"), std::string::npos);
}

// ---- New class ---------------------------------------------------------------------------------

TEST_F(ClassCommandsTest, NewClassWithAMissingSuperLeavesNothingBehind) {
    struct Case {
        const char* super;
        std::vector<std::string> messages;
    };
    // A missing form super class gives two messages: first that the form cannot be made, then the
    // same refusal as for an ordinary class.
    const Case cases[] = {
        {"User.Nope", {"Super class \"User.Nope\" not found. Class will not be created."}},
        {"%Library.TMFormClass",
         {"Unable to create form. Tarvel controls library is not installed.",
          "Super class \"%Library.TMFormClass\" not found. Class will not be created."}},
    };
    // Empty answers to these reads mean that the server does not know the super class either.
    server.AnswerPattern(R"(^CClass)", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.super);
        window.newName = "User.Student";
        window.newSuper = c.super;
        dialogs.shown.clear();
        server.sent.clear();

        commands.miNewClassClick();
        EXPECT_EQ(Shown(), c.messages);
        EXPECT_EQ(explorer.FindRegisteredClass("User.Student"), nullptr);
        EXPECT_EQ(explorer.ClassNode("User.Student"), nullptr);
        // Neither the new class nor the super class that was looked for may stay in the list.
        EXPECT_TRUE(explorer.Classes().ClassList.empty());
        for (const std::string& s : server.sent)
            EXPECT_TRUE(s.starts_with("get") || s.starts_with("exec s CClass")) << "only reads: " << s;
    }
}

TEST_F(ClassCommandsTest, NewClassOfALoadedFormStartsWithItsDesignAndIsAFormClass) {
    TCacheClass& base = Loaded("User.BaseForm");
    base.HasDesign = true;
    base.Design = "object BaseForm: TForm1\r\nend\r\n";
    // The super class has to be known as a form class; the new class is then entered as one too.
    explorer.Classes().AddFormClassName("User.BaseForm");
    window.newName = "User.Derived";
    window.newSuper = "User.BaseForm";
    host.versionNumber = 5.0;

    commands.miNewClassClick();
    TCacheClass* cls = explorer.FindRegisteredClass("User.Derived");
    ASSERT_NE(cls, nullptr);
    // The design is taken over as it stands, with the base form's name still in it.
    EXPECT_EQ(cls->Design, base.Design);
    EXPECT_TRUE(cls->HasDesign);
    EXPECT_TRUE(explorer.Classes().IsFormClassName("User.Derived"));
    EXPECT_TRUE(cls->Modified);
    EXPECT_FALSE(cls->TimeCreated.empty());
    // The history gets the new class's package as a pattern, "User.*", not the class name.
    EXPECT_EQ(host.history, std::vector<std::string>{"User.*"});
    EXPECT_EQ(explorer.ClassTree().Selected(), explorer.ClassNode("User.Derived"));
    // The name is taken now, so creating it a second time is an error.
    EXPECT_THROW(commands.CreateClass("User.Derived", "", true), ETarvelUserError);
}

// ---- Refresh -----------------------------------------------------------------------------------

TEST_F(ClassCommandsTest, RefreshAnsweredNoReleasesTheLockAndReadsTheClassAgain) {
    // "Edited" exists only in the model, so its disappearance shows that the edits were dropped.
    TCacheClass& cls = Loaded("User.Gone", {"Edited"});
    Select("User.Gone");
    cls.Modified = true;
    dialogs.answers = {TModalResult::mrNo};
    server.AnswerPattern(R"(^CClass)", "");
    server.transcript.clear();

    // The server no longer has it: the read fails after the lock went and the edits were dropped.
    EXPECT_THROW(commands.miRefreshClassClick(), ECacheObjectError);
    EXPECT_EQ(Shown(),
              std::vector<std::string>{"Class 'User.Gone' was changed. Do\r\nyou want to save changes?"});
    // The unlock line with its line break has 19 characters, and the 3 after it begin the next
    // life cycle event. This proves that the lock is released before anything is read.
    EXPECT_EQ(server.transcript.substr(0, 22), "# unlock User.Gone\n# P");
    EXPECT_FALSE(cls.Modified);
    EXPECT_EQ(cls.Properties.size(), 0u);
}

// Cancel returns before the lock or the model is touched, so the log stays empty and the edited
// property remains.
TEST_F(ClassCommandsTest, RefreshCancelledChangesNothing) {
    TCacheClass& cls = Loaded("User.Kept", {"Edited"});
    Select("User.Kept");
    cls.Modified = true;
    dialogs.answers = {TModalResult::mrCancel};
    server.transcript.clear();
    commands.miRefreshClassClick();
    EXPECT_TRUE(cls.Modified);
    EXPECT_EQ(cls.Properties.size(), 1u);
    EXPECT_EQ(server.transcript, "");
}

// ---- Compile options ---------------------------------------------------------------------------

TEST(CompileOptionsTest, TheSettingTicksExactlyItsCodesAndTheBoxesWriteThemInTableOrder) {
    // Lists the boxes a setting ticks, separated by commas and in the order of the table, so that
    // one text comparison shows both missing and extra ticks.
    auto ticked = [](const std::string& setting) {
        std::string boxes;
        const std::vector<bool> flags = CompileFlagsOfText(setting);
        for (int i = 0; i < kCompileFlagCount; ++i)
            if (flags[static_cast<std::size_t>(i)])
                boxes +=
                    std::string(boxes.empty() ? "" : ",") + CompileFlags()[static_cast<std::size_t>(i)].box;
        return boxes;
    };
    struct Case {
        std::string setting;
        std::string boxes;
    };
    const Case cases[] = {
        {"u", "cbu"}, {"o2", "cbo2"}, {"kro2", "cbk,cbr,cbo2"}, {"", ""}, {"cuko1o3", "cbk,cbu,cbo1,cbo3"},
    };
    // Writing back follows the table and not the order of the setting. "cuko1o3" comes back as
    // "kuo1o3": its "c" ticks no box and is lost, and "k" stands before "u" in the table.
    for (const Case& c : cases) {
        EXPECT_EQ(ticked(c.setting), c.boxes) << c.setting;
        EXPECT_EQ(CompileOptionsText(CompileFlagsOfText(c.setting)),
                  c.setting == "cuko1o3" ? "kuo1o3" : c.setting)
            << "read and written back: " << c.setting;
    }
    std::vector<bool> chosen(kCompileFlagCount, false);
    // The numbers are positions in CompileFlags(), so inserting a row before them would change
    // what is ticked here.
    chosen[6] = chosen[10] = chosen[16] = true; // k, r, o2
    EXPECT_EQ(CompileOptionsText(chosen), "kro2");
    EXPECT_STREQ(CompileFlags()[16].caption,
                 "Optimize calls within this class, no incremental compile support");
}

} // namespace
