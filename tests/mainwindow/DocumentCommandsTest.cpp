// Refresh All, New and Save As by the left page, through the class and project pages' document
// objects: what Refresh All asks first, what New makes for each node kind, the names Save As copies
// to; what those pages have selected for the server dialogs, and what the project compiles. The
// routine, CSP and globals pages are the editors' own, tried through the window.

#include "commands/DocumentCommands.h"
#include "../classmodel/Fixtures.h"
#include "classeditor/ClassDocument.h"
#include "commands/CompileHostFixture.h"
#include "frame/CommandRegistry.h"
#include "mainwindow/PageDocuments.h"
#include "platform/Errors.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Every page part at once, recording what it was asked to do.
class FakePages : public TClassPageSeam, public TProjectPageSeam {
public:
    // Classes.
    bool QuerySaveChangedClasses() override {
        // Logged before the answer is given, so a cancelled question still leaves its trace.
        log.push_back("ask classes");
        return saveAnswer;
    }
    void RebuildClassModel() override { log.push_back("rebuild classes"); }
    int SelectedClassNodeKind() const override { return classNodeKind; }
    void NewClassItem(TClassNewItem item) override { log.push_back("new item " + std::to_string(int(item))); }
    bool CopyClass(const std::string& source, const std::string& target, std::string& error) override {
        log.push_back("copy class " + source + " " + target);
        // One string decides both the result and the text, so a copy cannot fail without a reason
        // or succeed with one.
        error = copyError;
        return copyError.empty();
    }
    void SelectClass(const std::string& name) override { log.push_back("select class " + name); }
    std::string CurrentClassNodeName() const override { return classNode; }
    // Project.
    bool ProjectOpen() const override { return !project.empty(); }
    std::string ProjectName() const override { return project; }
    void SaveProjectAs(const std::string& name) override { log.push_back("save project as " + name); }
    int SelectedProjectNodeKind() const override { return projectNodeKind; }
    void ProjectNew(TProjectNewAction action) override {
        log.push_back("project new " + std::to_string(int(action)));
    }
    std::string SelectedProjectNodeCaption() const override { return projectNode; }
    void SaveProjectAndForms() override { log.push_back("save project and forms"); }
    std::vector<std::string> FormClassNames() const override { return {"F1", "F2"}; }

    // Class and project calls share one log, which lets a test check their order and notice a call
    // that went to the wrong page.
    std::vector<std::string> log;
    bool saveAnswer = true;
    int classNodeKind = 0;
    int projectNodeKind = -1;
    std::string copyError, project, classNode, projectNode;
};

// Wires the class, inspector and project documents to one recording page object. Routines, CSP and
// Globals stay unregistered, so a test that needs those pages has to register its own.
struct Fixture {
    Fixture() {
        host.explorer = &explorer;
        host.server = &server;
        documents.Register(TLeftPage::Classes, &classes);
        documents.Register(TLeftPage::ObjectInspector, &inspector);
        documents.Register(TLeftPage::Project, &project);
        // The constructor body runs after commands is built, so these two handlers replace the
        // ones it registered. A command that falls back on the plain Save or Refresh then shows as
        // one log line instead of running the page's own code.
        host.registry.SetHandler(TCommandId::Refresh, [this] { pages.log.push_back("refresh command"); });
        host.registry.SetHandler(TCommandId::Save, [this] { pages.log.push_back("save command"); });
    }
    // Members are built from top to bottom and several take references to earlier ones: explorer
    // and classes need host, inspector needs classes, commands needs documents. Moving one above
    // what it refers to would hand out an object not yet built.
    ScriptedDialogs dialogs;
    CompileHost host;
    ScriptedRequests server;
    TClassExplorer explorer{host};
    FakePages pages;
    TClassesDocument classes{host, pages};
    TInspectorDocument inspector{classes, pages};
    TProjectDocument project{pages};
    TDocuments documents;
    TDocumentCommands commands{host, documents};
};

using Log = std::vector<std::string>;

// The order in the log is the point: the question comes first, and a false answer has to end the
// command before the rebuild. A "refresh command" line would also fail a row, so Refresh All must
// not go through the plain Refresh.
TEST(RefreshAll, TheClassPagesAskAboutChangesBeforeTheRebuild) {
    const struct {
        const char* name;
        TLeftPage page;
        bool saveAnswer;
        Log log;
    } cases[] = {
        {"classes: the question, then the rebuild",
         TLeftPage::Classes,
         true,
         {"ask classes", "rebuild classes"}},
        {"classes: cancelled question rebuilds nothing", TLeftPage::Classes, false, {"ask classes"}},
        {"object inspector: nothing", TLeftPage::ObjectInspector, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, so no log line or answer carries over from the row before.
        Fixture f;
        f.host.leftPage = c.page;
        f.pages.saveAnswer = c.saveAnswer;
        // Also proves that building TDocumentCommands registered the command. Without this check
        // the row with an empty log would pass even if nothing had run.
        ASSERT_TRUE(f.host.registry.RunHandler(TCommandId::RefreshAll));
        EXPECT_EQ(f.pages.log, c.log);
    }
}

// The page decides which tree's node kind counts. The inspector uses the class tree's kind, as
// Classes does: kind 8 gives item 3. The project rows keep class kind 1, which on Classes would
// give "new item 1", so reading the wrong tree shows at once; project kind 7 gives action 1
// instead. An empty log means that New does nothing for that kind. The numbers logged are the enum
// values of TClassNewItem and TProjectNewAction, so renumbering either enum breaks these rows.
TEST(NewByContext, NodeKindsChooseTheNewItem) {
    const struct {
        TLeftPage page;
        int classKind, projectKind;
        Log log;
    } cases[] = {
        {TLeftPage::Classes, 1, -1, {"new item 1"}},
        {TLeftPage::Classes, 11, -1, {"new item 2"}},
        {TLeftPage::ObjectInspector, 8, -1, {"new item 3"}},
        {TLeftPage::Classes, 13, -1, {"new item 4"}},
        {TLeftPage::Classes, 5, -1, {"new item 5"}},
        {TLeftPage::Classes, 6, -1, {}},
        {TLeftPage::Classes, 15, -1, {}},
        {TLeftPage::Classes, 0, -1, {}},
        {TLeftPage::Project, 1, 7, {"project new 1"}},
        {TLeftPage::Project, 1, 6, {"project new 2"}},
        {TLeftPage::Project, 1, 10, {"project new 3"}},
        {TLeftPage::Project, 1, 12, {"project new 4"}},
        {TLeftPage::Project, 1, 13, {"project new 5"}},
        {TLeftPage::Project, 1, 16, {"project new 6"}},
        {TLeftPage::Project, 1, 17, {"project new 7"}},
        {TLeftPage::Project, 1, 9, {"project new 8"}},
        {TLeftPage::Project, 1, 2, {}},
        {TLeftPage::Project, 1, 19, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.page)) + " " + std::to_string(c.classKind) + " " +
                     std::to_string(c.projectKind));
        Fixture f;
        f.host.leftPage = c.page;
        f.pages.classNodeKind = c.classKind;
        f.pages.projectNodeKind = c.projectKind;
        f.commands.tbNewClick();
        EXPECT_EQ(f.pages.log, c.log);
    }
}

// The dialog as Save As prepared it, and what the test then chose in it.
struct SaveAsCase {
    const char* name;
    TLeftPage page;
    std::string chosen; // empty: cancelled
    std::string dialog; // caption|filter index|preset name; empty: no dialog
    Log log;
    // Compared even when empty, so a request that slips out to the server fails the row.
    std::vector<std::string> sent;
    std::string message;
};

// A failed ASSERT leaves only this function, so the caller still goes on to its next row. An empty
// copyError lets the class copy succeed.
void RunSaveAs(const SaveAsCase& c, const std::string& copyError = {}) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.host.leftPage = c.page;
    // Class and project are both set whatever page the row shows, so a command that takes its name
    // from the wrong page is caught by the caption and the preset name.
    f.host.currentClass = "User.Person";
    f.pages.classNodeKind = 1;
    f.pages.project = "Shop";
    f.pages.copyError = copyError;
    if (!c.chosen.empty())
        f.host.chosen = {c.chosen};
    ASSERT_TRUE(f.host.registry.RunHandler(TCommandId::SaveAs));
    if (c.dialog.empty()) {
        EXPECT_TRUE(f.host.dialogs.empty());
    } else {
        ASSERT_EQ(f.host.dialogs.size(), 1u);
        const std::string& d = f.host.dialogs[0];
        // caption|ok|filter|index|name|options: keep caption, index and name.
        const std::size_t first = d.find('|');
        // The filter may contain bars, so index and name are found from the back: the last bar
        // ends the name, the one before starts it and the one before that starts the index. A text
        // ending in "|1|User.Person.cls|options" gives "1|User.Person.cls". Each search begins one
        // place before the bar just found, or it would find the same bar again. This relies on the
        // options holding no bar.
        const std::size_t nameEnd = d.rfind('|');
        const std::size_t nameStart = d.rfind('|', nameEnd - 1);
        const std::size_t indexStart = d.rfind('|', nameStart - 1);
        EXPECT_EQ(d.substr(0, first) + "|" + d.substr(indexStart + 1, nameEnd - indexStart - 1), c.dialog);
    }
    EXPECT_EQ(f.pages.log, c.log);
    EXPECT_EQ(f.server.sent, c.sent);
    // The whole list is compared, so a second message box fails the row as surely as a missing
    // one.
    std::vector<std::string> messages;
    for (const auto& shown : f.dialogs.shown)
        messages.push_back(shown.text);
    EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
}

// The chosen name loses its extension in either case of letters before it is used:
// "User.Client.CLS" becomes User.Client and "Store.PRJ" becomes Store. A class name that then
// equals the current one goes to the Save command instead of being copied onto itself. For a real
// copy, the copy has to come before the selection.
TEST(SaveAs, ClassAndProjectPages) {
    const SaveAsCase cases[] = {
        {"a class under its own name runs the plain Save",
         TLeftPage::Classes,
         "User.Person.cls",
         "Save Class User.Person As|1|User.Person.cls",
         {"save command"},
         {},
         ""},
        {"a class under another name is copied and selected",
         TLeftPage::Classes,
         "User.Client.CLS",
         "Save Class User.Person As|1|User.Person.cls",
         {"copy class User.Person User.Client", "select class User.Client"},
         {},
         ""},
        {"the project loses .prj",
         TLeftPage::Project,
         "Store.PRJ",
         "Save Project Shop As|1|Shop.prj",
         {"save project as Store"},
         {},
         ""},
    };
    for (const auto& c : cases)
        RunSaveAs(c);
    // Run apart from the table because only this case passes a copy error. The log has to stop
    // after the copy, and the text handed back by CopyClass has to reach the user unchanged.
    RunSaveAs({"a refused class copy shows why and selects nothing",
               TLeftPage::Classes,
               "User.Client.cls",
               "Save Class User.Person As|1|User.Person.cls",
               {"copy class User.Person User.Client"},
               {},
               "Class is locked"},
              "Class is locked");
}

// The fixture starts with no project and no current class set, and the inspector has nothing of
// its own to save, so each page has to give up before it asks for a name.
TEST(SaveAs, NothingToSaveAskNothing) {
    Fixture f;
    // An answer is waiting although no dialog should open, so a command that went ahead by mistake
    // would get a name to work with rather than a cancel.
    f.host.chosen = {"X.MAC"};
    for (TLeftPage page : {TLeftPage::Project, TLeftPage::Classes, TLeftPage::ObjectInspector}) {
        f.host.leftPage = page;
        f.commands.miSaveAsClick();
    }
    EXPECT_TRUE(f.host.dialogs.empty());
    EXPECT_TRUE(f.pages.log.empty());
}

TEST(DocumentCommands, TheOtherCommandsGoToThePageShown) {
    // Writes into a log owned by the test. Two objects with separate logs show which page a
    // command reached, not just that it ran.
    struct Recording : TDocumentPage {
        explicit Recording(Log& log) : log_(log) {}
        void Save() override { log_.push_back("save"); }
        void Delete() override { log_.push_back("delete"); }
        void Refresh() override { log_.push_back("refresh"); }
        void Close() override { log_.push_back("close"); }
        std::vector<TDocumentTab> Tabs() const override { return {}; }
        Log& log_;
    };
    CompileHost host;
    TDocuments documents;
    Log routines, csp;
    Recording routinesPage(routines), cspPage(csp);
    documents.Register(TLeftPage::Routines, &routinesPage);
    documents.Register(TLeftPage::CSP, &cspPage);
    TDocumentCommands commands(host, documents);
    // Set after the commands were built and changed again further down: the page has to be looked
    // up when a command runs, not remembered from construction.
    host.leftPage = TLeftPage::CSP;
    for (TCommandId id :
         {TCommandId::Save, TCommandId::Delete, TCommandId::Refresh, TCommandId::Close, TCommandId::CloseAll})
        ASSERT_TRUE(host.registry.RunHandler(id));
    EXPECT_TRUE(routines.empty());
    EXPECT_EQ(csp, (Log{"save", "delete", "refresh", "close"}))
        << "Close All of a page without tabs closes none";
    host.leftPage = TLeftPage::Globals;
    EXPECT_TRUE(host.registry.RunHandler(TCommandId::Save)) << "a page without an object does nothing";
}

// On Classes the name comes from the class tree; the inspector selects nothing even when that tree
// has a current class. On Project the node kind decides first: 7 gives a class, 13 gives nothing
// despite its caption. For kind 14 the caption's ending picks the type: "P.INT" is intermediate
// code and keeps its full name, while "P" without an ending counts as a macro routine.
TEST(SelectedDocument, ClassesAndProjectPages) {
    const struct {
        TLeftPage page;
        int projectKind;
        std::string node; // the class tree's current class, or the project node's caption
        std::string name; // empty: none selected
        TDocumentType type;
    } cases[] = {
        {TLeftPage::Classes, -1, "User.Tree", "User.Tree", TDocumentType::Class},
        {TLeftPage::Classes, -1, "", "", TDocumentType::None},
        {TLeftPage::ObjectInspector, -1, "User.Tree", "", TDocumentType::None},
        {TLeftPage::Project, 7, "User.Proj", "User.Proj", TDocumentType::Class},
        {TLeftPage::Project, 14, "P.INT", "P.INT", TDocumentType::Intermediate},
        {TLeftPage::Project, 14, "P", "P", TDocumentType::Macro},
        {TLeftPage::Project, 13, "Routines", "", TDocumentType::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node + " " + std::to_string(c.projectKind));
        Fixture f;
        // Both trees get the same text, so only the page and the node kind can make the rows
        // differ.
        f.pages.classNode = c.node;
        f.pages.projectNode = c.node;
        f.pages.projectNodeKind = c.projectKind;
        std::string name;
        TDocumentType type = TDocumentType::None;
        // Name and type are compared only when something is selected; after a false result a
        // caller should not rely on either.
        EXPECT_EQ(f.documents.Page(c.page).SelectedDocument(name, type), !c.name.empty());
        if (!c.name.empty()) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(type, c.type);
        }
    }
}

// Compiling a project needs an open project, saves it with its forms and only then passes on the
// form classes, so the compiler works from what was just saved. The Classes page instead asks for
// the current class and saves nothing itself.
TEST(ProjectCompile, SavesThenHandsOverTheFormClasses) {
    struct Compiler : TDocumentCompiler {
        explicit Compiler(Log& log) : log_(log) {}
        void CompileCurrentClass() override { log_.push_back("current class"); }
        bool CompileClasses(const std::vector<std::string>& names) override {
            // at() throws if fewer than two names arrive, so a shortened list fails the test
            // instead of reading past its end.
            log_.push_back("classes " + names.at(0) + "," + names.at(1));
            return true;
        }
        void CompileShownDocument(TDocumentPage&) override { log_.push_back("shown document"); }
        Log& log_;
    };
    Fixture f;
    // The compiler writes into the pages' own log; with two logs the order of saving and compiling
    // could not be checked.
    Compiler compiler(f.pages.log);
    try {
        f.documents.Page(TLeftPage::Project).Compile(compiler);
        ADD_FAILURE() << "no project is open";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "No active project!");
    }
    // The missing project has to be noticed before anything is saved, not only before the compile.
    EXPECT_TRUE(f.pages.log.empty());
    f.pages.project = "Shop";
    f.documents.Page(TLeftPage::Project).Compile(compiler);
    EXPECT_EQ(f.pages.log, (Log{"save project and forms", "classes F1,F2"}));
    f.pages.log.clear();
    f.documents.Page(TLeftPage::Classes).Compile(compiler);
    EXPECT_EQ(f.pages.log, Log{"current class"});
}

} // namespace
