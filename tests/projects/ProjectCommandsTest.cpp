// The project commands over a scripted host and the fake server: New, Open, Close, Save and Delete
// with their questions and document events, the items, pictures and string tables of the page.

#include "ProjectFixture.h"
#include "ProjectServer.h"
#include "designer/PictureFixtures.h"
#include "documents/DocumentLifeCycle.h"

#include "designer/MetafileFixtures.h"
#include "platform/Errors.h"
#include "projects/ProjectManager.h"
#include "support/FeatureHostStub.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Plays the window for TProjectManager: the test sets the fields that decide its answers, and the
// calls coming back are logged in the lists below for comparison. It must outlive the manager made
// over it, so the tests declare it first.
class Host : public TProjectHost, public FeatureHostStub {
public:
    ProjectServer fake;
    // Declared after fake so that the connection is destroyed before the server it uses.
    TMConnect cc;
    bool classMode = false;
    // Events read like "PostModify PRJ New project", so both their kind and the project name are
    // compared.
    std::vector<std::string> events, saved, pages;
    // One element is used up by each file dialog, and its strings are the names chosen in it.
    std::deque<std::optional<std::vector<std::string>>> files;
    std::vector<TServerDialogSpec> dialogs;
    bool tabShown = false;
    // Around the class saves of the project.
    std::vector<std::string> classSteps;
    bool classesShown = false;
    // The class whose save raises; empty lets all saves succeed.
    std::string failingClass;

    Host() { fake.Connect(cc); }

    TMConnect& ProjectConnection() override { return cc; }
    bool ServerClassInstalled() const override { return classMode; }
    // Decided by the name alone: User.Form1 and User.SalesForm are form classes, while User.Main,
    // User.Order and User.Person are not.
    bool IsFormClass(const std::string& c) const override { return c.find("Form") != std::string::npos; }
    bool ProjectDocumentEvent(TDocumentEvent e, const std::string& name) override {
        events.push_back(DocumentEventName(e) + " PRJ " + name);
        return true;
    }
    std::optional<std::vector<std::string>> ChooseServerFiles(const TServerDialogSpec& spec) override {
        dialogs.push_back(spec);
        // There is no check for an empty queue, and front() on one is undefined, so a test must
        // queue a choice before each command that opens the dialog.
        auto f = files.front();
        files.pop_front();
        return f;
    }
    void SaveProjectClass(const std::string& c) override {
        saved.push_back(c);
        // The window's class save makes the class the current one.
        classSteps.push_back("save " + c);
        // Changed before the possible throw, so even a refused save leaves another class current
        // and the caller has something to restore.
        none_ = c;
        if (c == failingClass)
            throw ETarvelUserError("refused");
    }
    bool BeginClassTreeUpdate() override {
        // A refused update leaves no step, and the result tells the caller whether an
        // EndClassTreeUpdate is due.
        if (classesShown)
            classSteps.push_back("begin");
        return classesShown;
    }
    void EndClassTreeUpdate() override { classSteps.push_back("end"); }
    void MakeClassCurrent(const std::string& c) override {
        classSteps.push_back("current " + c);
        none_ = c;
    }
    void ShowClassBasicPage() override { pages.push_back("Basic"); }
    void ShowProjectTab(bool visible) override { tabShown = visible; }
    TDocuments& Documents() override { return documents; }
    TDocuments documents;
    void ActivateLeftPage(TLeftPage page) override {
        pages.push_back(page == TLeftPage::Project ? "Project" : "other");
    }
    TUserDialogs& Dialogs() const override { return UserDialogs(); }
    const std::string& CurrentClassName() const override { return none_; }

    // Saves the full project under the name, as a stored project to open.
    void Store(const std::string& name) {
        TTarvelProject p(name, TProjectStorageMode::Global);
        p.SetConnection(&cc);
        p.SetServerVersion(5);
        FillFullProject(p);
        p.Save(true);
        // The requests of this preparation are dropped, so the transcript starts with what the
        // test itself causes.
        fake.ClearTranscript();
    }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    void SetCurrentClass(const std::string& c) { none_ = c; }

private:
    // The current class; none at start.
    std::string none_;
};

} // namespace

TEST(ProjectCommands, NewMakesAModifiedProjectWithOnePostModify) {
    Host h;
    ScriptedDialogs dialogs;
    TProjectManager m(h);
    m.miProjectNewClick();
    ASSERT_TRUE(m.GetProject());
    EXPECT_EQ(m.GetProject()->Name, "New project");
    EXPECT_TRUE(m.GetProject()->Modified);
    EXPECT_TRUE(h.tabShown);
    // Comparing the whole list also proves that no read or save event accompanies New.
    EXPECT_EQ(h.events, (std::vector<std::string>{"PostModify PRJ New project"}));
    ASSERT_FALSE(m.Tree().Roots().empty());
    EXPECT_EQ(m.Tree().Roots()[0]->Caption, "New project");

    // A second New asks first; Cancel keeps the project.
    dialogs.answers.push_back(TModalResult::mrCancel);
    // The pointer is compared rather than the name, because a fresh project would be called "New
    // project" as well.
    TTarvelProject* kept = m.GetProject();
    m.miProjectNewClick();
    EXPECT_EQ(m.GetProject(), kept);
    EXPECT_EQ(dialogs.shown.at(0).text, "Project 'New project' was changed. Do\r\nyou want to save changes?");
}

TEST(ProjectCommands, OpenReadsTheProjectWithoutPostModify) {
    Host h;
    h.Store("Sales");
    ScriptedDialogs dialogs;
    TProjectManager m(h);
    // The extension is given in capitals here and in small letters elsewhere; both lead to the
    // project named without it.
    h.files.push_back(std::vector<std::string>{"Sales.PRJ"});
    m.miProjectOpenClick();
    ASSERT_TRUE(m.GetProject());
    EXPECT_EQ(m.GetProject()->Name, "Sales");
    EXPECT_FALSE(m.GetProject()->Modified);
    // Reading fills the project through the same object that edits change, yet it must not count
    // as a modification: no PostModify, and Modified stays false.
    EXPECT_EQ(h.events, (std::vector<std::string>{"PreRead PRJ Sales", "PostRead PRJ Sales"}));
    EXPECT_EQ(h.dialogs.at(0).Caption, "Open project");
    EXPECT_EQ(h.dialogs.at(0).Filter, "Project File (*.prj)|*.prj");
    EXPECT_FALSE(h.dialogs.at(0).ShowNamespaceBox);
    EXPECT_EQ(m.Classes(), (std::vector<std::string>{"User.Main", "User.Order"}));
    EXPECT_EQ(m.AutoCreateLines().size(), 2u);

    // Nothing chosen: a message and nothing else.
    h.files.push_back(std::vector<std::string>{" "});
    // A blank name counts as no choice, and the project already open is left as it is.
    m.miProjectOpenClick();
    EXPECT_EQ(dialogs.shown.back().text, "No Files Selected");
    EXPECT_EQ(m.GetProject()->Name, "Sales");

    // A project that cannot be read leaves none open.
    h.files.push_back(std::vector<std::string>{"Missing.prj"});
    // Sales is closed before the new one is read, so the failure does not bring it back: the
    // project is null and the tab hidden.
    EXPECT_THROW(m.miProjectOpenClick(), ETarvelUserError);
    EXPECT_EQ(m.GetProject(), nullptr);
    EXPECT_FALSE(h.tabShown);
}

// A stored project whose class lies in folders nested past what the tree shows is refused whole
// with a message, and no project is left open.
TEST(ProjectCommands, AProjectWhoseFoldersNestTooDeeplyIsNotOpened) {
    Host h;
    TTarvelProject deep("Deep", TProjectStorageMode::Global);
    deep.SetConnection(&h.cc);
    deep.SetServerVersion(5);
    FillFullProject(deep);
    // Starts with one part and the loop adds 200, i from 1 to 200, which makes 201: one more than
    // the 200 the message allows.
    std::string folder = "a";
    for (int i = 1; i < 201; ++i)
        folder += "\\a";
    deep.FindClassItem("User.Order")->Folder = folder;
    deep.Save(true);
    ScriptedDialogs dialogs;
    TProjectManager m(h);
    h.files.push_back(std::vector<std::string>{"Deep.PRJ"});
    try {
        m.miProjectOpenClick();
        ADD_FAILURE() << "opened";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(),
                     "The folder of class User.Order has more than 200 parts; the project is not opened.");
    }
    EXPECT_EQ(m.GetProject(), nullptr);
    EXPECT_FALSE(h.tabShown);
    // The refusal must not leave a half-built tree behind, with nodes that belong to no project.
    EXPECT_TRUE(m.Tree().Roots().empty());
}

TEST(ProjectCommands, CloseSavesTheProjectOnlyOpenSavesItsClassesToo) {
    Host h;
    h.Store("Sales");
    h.Store("Other");
    ScriptedDialogs dialogs;
    TProjectManager m(h);
    h.files.push_back(std::vector<std::string>{"Sales.prj"});
    m.miProjectOpenClick();
    // Without a change there would be nothing to save; this is what makes the next Open ask.
    m.SetProjectModified();

    // Open's question: Yes saves the project and then each of its classes.
    dialogs.answers.push_back(TModalResult::mrYes);
    h.files.push_back(std::vector<std::string>{"Other.prj"});
    // Drops the events of the first Open, so the counts below cover the change from Sales to Other
    // alone.
    h.events.clear();
    m.miProjectOpenClick();
    EXPECT_EQ(h.saved, (std::vector<std::string>{"User.Main", "User.Order"}));
    EXPECT_EQ(h.Count("PostSave PRJ Sales"), 1);
    EXPECT_EQ(h.Count("PostClose PRJ Sales"), 1);
    EXPECT_EQ(m.GetProject()->Name, "Other");

    // Close's question: Yes saves the project alone.
    m.SetProjectModified();
    h.saved.clear();
    h.events.clear();
    dialogs.answers.push_back(TModalResult::mrYes);
    m.miProjectCloseClick();
    EXPECT_TRUE(h.saved.empty());
    // The order matters as well: the save is finished before the project is reported closed.
    EXPECT_EQ(h.events,
              (std::vector<std::string>{"PreSave PRJ Other", "PostSave PRJ Other", "PostClose PRJ Other"}));
    EXPECT_EQ(m.GetProject(), nullptr);
    EXPECT_FALSE(h.tabShown);
    // The Classes tab comes forward with its "Basic" page.
    ASSERT_GE(h.pages.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(h.pages.end() - 2, h.pages.end()),
              (std::vector<std::string>{"other", "Basic"}));
    // With no project open, a save raises an error instead of quietly doing nothing.
    EXPECT_THROW(m.SaveProjectAndForms(), ETarvelUserError);
}

// Two stored projects differ only in the case of their first letter, and server names are
// case-sensitive. A comparison ignoring case would refuse to delete "sales" while "Sales" is open.
TEST(ProjectCommands, DeletingTheOpenProjectIsRefusedByExactNameOnly) {
    Host h;
    h.Store("Sales");
    h.Store("sales");
    ScriptedDialogs dialogs;
    TProjectManager m(h);
    h.files.push_back(std::vector<std::string>{"Sales.prj"});
    m.miProjectOpenClick();

    h.files.push_back(std::vector<std::string>{"Sales.prj"});
    m.miProjectDeleteClick();
    EXPECT_EQ(dialogs.shown.back().text, "Can not delete project 'Sales'. It is opened in editor.\r\nClose "
                                         "project and try to delete it again.");
    // The message alone would not prove the refusal, so the stored nodes are looked up too.
    EXPECT_FALSE(h.fake.NodesUnder("^TarvProject(\"Sales\")").empty());
    EXPECT_EQ(h.dialogs.back().Caption, "Delete project");
    EXPECT_EQ(h.dialogs.back().OKCaption, "Delete");

    h.files.push_back(std::vector<std::string>{"sales.prj"});
    m.miProjectDeleteClick();
    EXPECT_TRUE(h.fake.NodesUnder("^TarvProject(\"sales\")").empty());
    // Checked again after the successful delete, which must take only the node with exactly the
    // chosen name.
    EXPECT_FALSE(h.fake.NodesUnder("^TarvProject(\"Sales\")").empty());
}

TEST(ProjectCommands, PicturesAreKeptAsBitmapsOrIcons) {
    Host h;
    ScriptedDialogs dialogs;
    TProjectManager m(h);
    m.miProjectNewClick();
    const std::string jpeg = JpegData(Picture(4, 3, [](int x, int y) { return x * 0x40 + y * 0x4000; }));
    TImageItem* logo = m.AddPicture("/home/u/pics/logo.jpg", jpeg);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->Name, "logo.jpg");
    // BM is the signature of a bitmap file: the JPEG was converted on the way in, though the entry
    // keeps its name logo.jpg. That is why PictureSaveName changes the extension to the format
    // really held, .bmp for images and .ico for icons.
    EXPECT_EQ(logo->Stream.substr(0, 2), "BM");
    EXPECT_EQ(m.GetProject()->IndexOfImage("logo.jpg"), 0);
    EXPECT_EQ(PictureSaveName("logo.jpg", false), "logo.bmp");
    EXPECT_EQ(PictureSaveName("app.gif", true), "app.ico");
    EXPECT_TRUE(m.Tree().FindProjectNodeOfKind(TProjectNodeKind::Image, "logo.jpg"));
    // Both kinds of metafile are drawn into bitmaps of their size.
    NeedGuiApplication();
    for (const char* name : {"chart.wmf", "chart.emf"}) {
        // A 6 by 5 picture filled by one green rectangle, so the pixel inside at (3, 2) must read
        // 0xFF00FF00, opaque green. Green is the middle colour byte, so the value is the same
        // whichever way red and blue are ordered.
        const TMetafileSpec chart{6, 5, {{0, 0, 6, 5, 0x00FF00}}, {}, {}};
        TImageItem* item =
            m.AddPicture(name, std::string(name).ends_with(".wmf") ? WmfData(chart) : EmfData(chart));
        ASSERT_TRUE(item) << name;
        const TPixelImage drawn = ReadBitmapFile(item->Stream);
        EXPECT_EQ(drawn.Width, 6);
        EXPECT_EQ(drawn.At(3, 2), 0xFF00FF00u);
        // Removed in each round, so that logo.jpg is the sole image when they are counted further
        // down.
        m.DeletePicture(name);
    }

    // A picture named like one the project has asks; Yes puts the new bytes into that entry.
    const std::string icon = IconData(Picture(2, 2, [](int, int) { return 0xFF0000; }));
    const std::string smaller = IconData(Picture(1, 1, [](int, int) { return 0x00FF00; }));
    TImageItem* added = m.AddPicture("app.ico", icon);
    ASSERT_TRUE(added);
    EXPECT_EQ(m.GetProject()->IndexOfIcon("app.ico"), 0);
    dialogs.answers.push_back(TModalResult::mrYes);
    // Only the file name counts, not its folder: other/app.ico meets the existing app.ico. The
    // same item comes back with new bytes, so pointers and tree nodes referring to it stay valid.
    EXPECT_EQ(m.AddPicture("other/app.ico", smaller), added);
    EXPECT_EQ(added->Stream, smaller);
    EXPECT_EQ(dialogs.shown.back().text, "Picture with the same name\r\nis already exist. Overwrite it?");
    EXPECT_EQ(dialogs.shown.back().caption, "Ostravine");
    // No (the default answer) keeps it.
    EXPECT_EQ(m.AddPicture("x/logo.jpg", jpeg), nullptr);
    // Still one, because app.ico is held in the separate list of icons.
    EXPECT_EQ(m.GetProject()->Images.Count(), 1);

    const struct {
        const char* file;
        const char* error;
    } refused[] = {{"a.wmf",
                    "The metafile picture cannot be read: it is neither a placeable Windows metafile "
                    "nor an enhanced metafile"},
                   {"a.png", "Unknown image format"}};
    for (const auto& r : refused) {
        try {
            // The single byte "x" is no picture of any kind. The .wmf name leads to the metafile
            // reader's error, the .png name to the general one.
            m.AddPicture(r.file, "x");
            ADD_FAILURE() << r.file;
        } catch (const ETarvelUserError& e) {
            EXPECT_STREQ(e.what(), r.error);
        }
        // The error has to come before an entry is made, or the project would keep a picture
        // without usable contents.
        EXPECT_EQ(m.GetProject()->IndexOfImage(r.file), -1);
    }
    m.DeletePicture("logo.jpg");
    EXPECT_EQ(m.GetProject()->Images.Count(), 0);
    EXPECT_FALSE(m.Tree().FindProjectNodeOfKind(TProjectNodeKind::Image, "logo.jpg"));
}

TEST(ProjectCommands, StringIdsAreUniqueIgnoringCase) {
    Host h;
    ScriptedDialogs dialogs;
    TProjectManager m(h);
    m.miProjectNewClick();
    ASSERT_TRUE(m.NewLocale("en"));
    // A repeated locale gives null, while a repeated string ID raises; callers have to handle the
    // two differently.
    EXPECT_EQ(m.NewLocale("en"), nullptr);
    m.NewString("en", "Hello", "Hi");
    m.NewString("en", "Bye", "Ciao");
    for (const char* id : {"hello", "HELLO"}) {
        try {
            m.NewString("en", id, "x");
            ADD_FAILURE() << id;
        } catch (const ETarvelUserError& e) {
            EXPECT_STREQ(e.what(), "Resource with such ID already exists!");
        }
    }
    // Only the letter case of the row's own ID changing is refused too; another value is fine.
    EXPECT_THROW(m.EditString("en", "Hello", "hello", "x"), ETarvelUserError);
    // BYE collides with the other row's Bye, again ignoring case.
    EXPECT_THROW(m.EditString("en", "Hello", "BYE", "x"), ETarvelUserError);
    m.EditString("en", "Hello", "Hello", "Hey");
    m.EditString("en", "Bye", "Later", "Ciao");
    // Rows are kept as "ID=value", and changing an ID leaves its row in place: Bye becomes Later
    // and is still second.
    EXPECT_EQ(m.GetProject()->StringTables.GetItem(0).Strings.Lines,
              (std::vector<std::string>{"Hello=Hey", "Later=Ciao"}));
    m.DeleteString("en", "later");
    m.DeleteLocale("en");
    EXPECT_EQ(m.GetProject()->StringTables.Count(), 0);
}

TEST(ProjectCommands, ItemsAddedFromTheDialogsAndRemovedFromTheTree) {
    Host h;
    ScriptedDialogs dialogs;
    TProjectManager m(h);
    m.miProjectNewClick();
    TProjectNode* folder = m.Tree().NewFolder(m.Tree().ClassesFolder());
    // One chosen entry may carry several names separated by commas. The first gives User.Form1 and
    // User.Order, with .cls removed in any letter case; the second repeats User.Form1 and brings
    // only the message.
    h.files.push_back(std::vector<std::string>{"User.Form1.cls,User.Order.CLS", "User.Form1.cls"});
    m.pmiAddClassClick(folder);
    EXPECT_EQ(m.Classes(), (std::vector<std::string>{"User.Form1", "User.Order"}));
    EXPECT_EQ(dialogs.shown.back().text, "Class 'User.Form1' is already in project");
    EXPECT_EQ(m.GetProject()->Classes.GetItem(1).Folder, "New Folder 1");
    // Nobody chose a main form: the form class takes that role when it is added, and User.Order is
    // no form class.
    EXPECT_EQ(m.GetProject()->MainForm, "User.Form1");
    EXPECT_EQ(m.FormClassNames(), (std::vector<std::string>{"User.Form1"}));

    // Three entries leave a single global, so neither the bare caret nor the repeat makes one of
    // its own.
    h.files.push_back(std::vector<std::string>{"abc.glb", "^", "^abc"});
    m.pmiAddGlobalClick();
    EXPECT_EQ(m.GetProject()->Globals.Count(), 1);
    h.files.push_back(std::vector<std::string>{"A.MAC", "B.XYZ"});
    m.pmiAddRoutineClick();
    EXPECT_EQ(m.GetProject()->Routines.Count(), 2);
    // The project keeps B.XYZ, hence the count of 2, but the tree gets no node for its unknown
    // extension. Code going through the project's routines cannot rely on a node for each of them.
    EXPECT_FALSE(m.Tree().FindProjectNodeOfKind(TProjectNodeKind::Routine, "B.XYZ"));
    EXPECT_EQ(h.dialogs.back().FilterIndex, 4);

    // A routine that is the pre-post and the hook routine asks both questions.
    m.GetProject()->PrePostRoutine = "A.MAC";
    m.GetProject()->HookRoutine = "A.MAC";
    TProjectNode* routine = m.Tree().FindProjectNodeOfKind(TProjectNodeKind::Routine, "A.MAC");
    // Used in the order of the questions, pre-post first. The Yes clears PrePostRoutine at once;
    // the No to the hook question then stops the removal, so the routine stays while the first
    // setting remains cleared.
    dialogs.answers.push_back(TModalResult::mrYes);
    dialogs.answers.push_back(TModalResult::mrNo);
    m.DeleteProjectItem(*routine);
    EXPECT_EQ(m.GetProject()->PrePostRoutine, "");
    EXPECT_EQ(m.GetProject()->HookRoutine, "A.MAC");
    EXPECT_TRUE(m.GetProject()->FindRoutineItem("A.MAC"));

    // Removing a class drops its auto-create line, any letter case.
    m.SetAutoCreateVariable("User.Form1", "");
    // An empty variable still makes a line, with nothing after the equals sign.
    EXPECT_EQ(m.AutoCreateLines(), (std::vector<std::string>{"User.Form1="}));
    m.DeleteProjectItem(*m.Tree().FindProjectNodeOfKind(TProjectNodeKind::Class, "User.Form1"));
    EXPECT_TRUE(m.AutoCreateLines().empty());
}

TEST(ProjectCommands, DocumentsRenamedOrDeletedElsewhereFollowInTheProject) {
    Host h;
    ScriptedDialogs dialogs;
    TProjectManager m(h);
    m.miProjectNewClick();
    // This reference is good only while the project stays open; nothing in this test closes or
    // replaces it.
    TTarvelProject& p = *m.GetProject();
    // "Add to project" of the routine list: routines and includes, nothing else.
    for (const char* name : {"A.MAC", "B.INT", "C.INC", "D.XYZ", "A.MAC"})
        m.Addtoproject1Click(name);
    // Of the five names, A.MAC and B.INT become routines and C.INC an include; D.XYZ is ignored
    // and the second A.MAC adds nothing.
    EXPECT_EQ(p.Routines.Count(), 2);
    EXPECT_EQ(p.Includes.Count(), 1);
    ASSERT_TRUE(m.Tree().FindProjectNodeOfKind(TProjectNodeKind::Routine, "B.INT"));
    EXPECT_EQ(m.Tree().FindProjectNodeOfKind(TProjectNodeKind::Routine, "B.INT")->ImageIndex,
              projectimage::Mac);

    // A rename takes the item, its node and the pre-post setting along; onto a name the project
    // holds, the two become one.
    p.PrePostRoutine = "A.MAC";
    // B.INT exists already, so the count falls from 2 to 1 and PrePostRoutine moves on to the
    // surviving name.
    m.RoutineRenamed("A.MAC", "B.INT");
    EXPECT_EQ(p.Routines.Count(), 1);
    EXPECT_EQ(p.PrePostRoutine, "B.INT");
    EXPECT_FALSE(m.Tree().FindProjectNodeOfKind(TProjectNodeKind::Routine, "A.MAC"));
    ASSERT_TRUE(m.Tree().FindProjectNodeOfKind(TProjectNodeKind::Routine, "B.INT"));

    // A deleted routine clears the settings that named it.
    p.HookRoutine = "B.INT";
    // Unlike a removal from the tree, this asks nothing: the routine is gone already, so both
    // settings naming it are cleared.
    m.RoutineDeleted("B.INT");
    EXPECT_EQ(p.Routines.Count(), 0);
    EXPECT_EQ(p.PrePostRoutine, "");
    EXPECT_EQ(p.HookRoutine, "");

    m.AddGlobals({"^G(1)"});
    // The item is found by its full reference, subscript included, and the new name replaces all
    // of it.
    m.GlobalRenamed("^G(1)", "^H");
    EXPECT_TRUE(p.FindGlobalItem("^H"));
    EXPECT_TRUE(m.Tree().FindProjectNodeOfKind(TProjectNodeKind::Global, "^H"));
    m.GlobalDeleted("^H");
    EXPECT_EQ(p.Globals.Count(), 0);

    m.AddCSP("/csp/a.csp", "/files/a.csp");
    // A page already listed keeps its first value, so the second path is not taken over.
    m.AddCSP("/csp/a.csp", "/other");
    ASSERT_EQ(p.CSPPages.Count(), 1);
    EXPECT_EQ(p.CSPPages.GetItem(0).Value, "/files/a.csp");
    m.CSPDeleted("/csp/a.csp");
    EXPECT_EQ(p.CSPPages.Count(), 0);
    EXPECT_FALSE(m.Tree().FindProjectNodeOfKind(TProjectNodeKind::CSPPage));

    // Adding CSP files in global mode does nothing, not even the dialog.
    m.pmiAddCSPClick();
    // No file was chosen anywhere in this test, so one recorded dialog could only come from the
    // CSP command.
    EXPECT_TRUE(h.dialogs.empty());
    // The class tree's "Add to project": under Classes, once.
    m.Addtoproject3Click("User.Form1");
    m.Addtoproject3Click("User.Form1");
    EXPECT_EQ(m.Classes(), (std::vector<std::string>{"User.Form1"}));
    EXPECT_EQ(dialogs.shown.back().text, "Class 'User.Form1' is already in project");
    EXPECT_EQ(m.Tree().FindProjectNodeOfKind(TProjectNodeKind::Class, "User.Form1")->Parent,
              m.Tree().ClassesFolder());
}

// Each save makes the saved class current, so a form class that was current has to be made current
// again afterwards. The class tree update must be ended on every way out, a raised error included.
TEST(ProjectCommands, SavingTheClassesKeepsTheCurrentFormClassAndHoldsTheClassTree) {
    struct Row {
        const char* name;
        std::string current;
        bool classesShown;
        std::string failing;
        std::vector<std::string> steps;
    };
    // User.Person is not restored in the second row because it is no form class; a refused begin
    // there also means no end. In the third row the save of User.Main raises, so User.Order is
    // never reached, yet the current class and the tree update are still put right.
    const Row rows[] = {
        {"a form class current, Classes shown",
         "User.SalesForm",
         true,
         "",
         {"begin", "save User.Main", "save User.Order", "current User.SalesForm", "end"}},
        {"another class current, another tab",
         "User.Person",
         false,
         "",
         {"save User.Main", "save User.Order"}},
        {"a save fails",
         "User.SalesForm",
         true,
         "User.Main",
         {"begin", "save User.Main", "current User.SalesForm", "end"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Host h;
        h.Store("Sales");
        TProjectManager m(h);
        h.files.push_back(std::vector<std::string>{"Sales.prj"});
        m.miProjectOpenClick();
        // Set after the open, so the scripted state applies to the save alone. Nothing clears
        // classSteps in between, so the comparison also shows that opening saved no class.
        h.SetCurrentClass(row.current);
        h.classesShown = row.classesShown;
        h.failingClass = row.failing;
        if (row.failing.empty())
            m.SaveProjectAndForms();
        else
            EXPECT_THROW(m.SaveProjectAndForms(), ETarvelUserError);
        EXPECT_EQ(h.classSteps, row.steps);
    }
}
