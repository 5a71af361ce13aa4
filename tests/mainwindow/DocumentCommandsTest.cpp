// Refresh All, New and Save As by the left page, through each page's document object: which tabs
// are really read again and marked saved, what New makes for each node kind, the names Save As
// copies to per page, and the one request that replaces a global.

#include "mainwindow/DocumentCommands.h"
#include "../classmodel/Fixtures.h"
#include "CompileHostFixture.h"
#include "classeditor/ClassDocument.h"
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
class FakePages : public TClassPageSeam,
                  public TDocumentPagesSeam,
                  public TProjectPageSeam,
                  public TDocumentDeleteSeam {
public:
    // Classes.
    bool QuerySaveChangedClasses() override {
        log.push_back("ask classes");
        return saveAnswer;
    }
    void RebuildClassModel() override { log.push_back("rebuild classes"); }
    int SelectedClassNodeKind() const override { return classNodeKind; }
    void NewClassItem(TClassNewItem item) override { log.push_back("new item " + std::to_string(int(item))); }
    bool CopyClass(const std::string& source, const std::string& target, std::string& error) override {
        log.push_back("copy class " + source + " " + target);
        error = copyError;
        return copyError.empty();
    }
    void SelectClass(const std::string& name) override { log.push_back("select class " + name); }
    // Routines, CSP, globals.
    void RefreshList(TLeftPage) override { log.push_back("refresh list"); }
    std::vector<TDocumentTab> Tabs(TLeftPage) const override { return tabs; }
    int ActiveTab(TLeftPage) const override { return active; }
    void ActivateTab(TLeftPage, int index) override { log.push_back("activate " + std::to_string(index)); }
    bool ReloadTab(TLeftPage, int index) override {
        const bool reloaded = !tabs[index].Modified || reloadModified;
        log.push_back("reload " + std::to_string(index) + (reloaded ? "" : " refused"));
        return reloaded;
    }
    void MarkTabSaved(TLeftPage, int index) override { log.push_back("saved " + std::to_string(index)); }
    void NewDocument(TLeftPage page) override { log.push_back("new document " + std::to_string(int(page))); }
    bool CopyRoutineOnServer(const std::string& source, const std::string& target,
                             std::string& error) override {
        log.push_back("copy routine " + source + " " + target);
        error = copyError;
        return copyError.empty();
    }
    void ShowCopiedRoutine(const std::string& name) override { log.push_back("show routine " + name); }
    bool CopyCSPFile(const std::string& source, const std::string& target) override {
        log.push_back("copy csp " + source + " " + target);
        return copyError.empty();
    }
    void OpenCSP(const std::string& address) override { log.push_back("open csp " + address); }
    bool CopyGlobalOnServer(const std::string& source, const std::string& target,
                            std::string& error) override {
        log.push_back("copy global " + source + " " + target);
        error = copyError;
        return copyError.empty();
    }
    void ShowCopiedGlobal(const std::string& name) override { log.push_back("show global " + name); }
    std::string SelectedGlobal() const override { return global; }
    // Project.
    bool ProjectOpen() const override { return !project.empty(); }
    std::string ProjectName() const override { return project; }
    void SaveProjectAs(const std::string& name) override { log.push_back("save project as " + name); }
    int SelectedProjectNodeKind() const override { return projectNodeKind; }
    void ProjectNew(TProjectNewAction action) override {
        log.push_back("project new " + std::to_string(int(action)));
    }

    std::vector<std::string> log;
    bool saveAnswer = true;
    bool reloadModified = false;
    int classNodeKind = 0;
    int projectNodeKind = -1;
    std::vector<TDocumentTab> tabs;
    int active = -1;
    std::string copyError, global, project;
};

struct Fixture {
    Fixture() {
        host.explorer = &explorer;
        host.server = &server;
        documents.Register(TLeftPage::Classes, &classes);
        documents.Register(TLeftPage::ObjectInspector, &inspector);
        documents.Register(TLeftPage::Routines, &routines);
        documents.Register(TLeftPage::CSP, &csp);
        documents.Register(TLeftPage::Globals, &globals);
        documents.Register(TLeftPage::Project, &project);
        host.registry.SetHandler(TCommandId::Refresh, [this] { pages.log.push_back("refresh command"); });
        host.registry.SetHandler(TCommandId::Save, [this] { pages.log.push_back("save command"); });
    }
    ScriptedDialogs dialogs;
    CompileHost host;
    ScriptedRequests server;
    TClassExplorer explorer{host};
    FakePages pages;
    TClassesDocument classes{host, pages};
    TInspectorDocument inspector{classes, pages};
    TRoutinesDocument routines{host, pages};
    TCSPDocument csp{host, pages};
    TGlobalsDocument globals{host, pages, pages};
    TProjectDocument project{pages};
    TDocuments documents;
    TDocumentCommands commands{host, documents};
};

using Log = std::vector<std::string>;

TEST(RefreshAll, ByLeftPageOnlyTabsReallyReadAgainLookSaved) {
    const struct {
        const char* name;
        TLeftPage page;
        std::vector<TDocumentTab> tabs;
        int active;
        bool reloadModified;
        bool saveAnswer;
        Log log;
    } cases[] = {
        {"routines: the modified tab asks and is kept when refused, the other is read silently",
         TLeftPage::Routines,
         {{"A.MAC", true}, {"B.INT", false}},
         1,
         false,
         true,
         {"refresh list", "activate 0", "reload 0 refused", "reload 1", "saved 1", "activate 1"}},
        {"routines: an agreed question reloads and marks saved",
         TLeftPage::Routines,
         {{"A.MAC", true}},
         0,
         true,
         true,
         {"refresh list", "activate 0", "reload 0", "saved 0", "activate 0"}},
        {"routines: without an active tab only the list",
         TLeftPage::Routines,
         {},
         -1,
         false,
         true,
         {"refresh list"}},
        {"csp: every tab is read again, not only the modified ones",
         TLeftPage::CSP,
         {{"/csp/user/a.csp", false}, {"/csp/user/b.csp", true}},
         0,
         true,
         true,
         {"refresh list", "reload 0", "saved 0", "activate 1", "reload 1", "saved 1", "activate 0"}},
        {"globals: the list, then the Refresh command",
         TLeftPage::Globals,
         {},
         -1,
         false,
         true,
         {"refresh list", "refresh command"}},
        {"classes: the question, then the rebuild",
         TLeftPage::Classes,
         {},
         -1,
         false,
         true,
         {"ask classes", "rebuild classes"}},
        {"classes: cancelled question rebuilds nothing",
         TLeftPage::Classes,
         {},
         -1,
         false,
         false,
         {"ask classes"}},
        {"object inspector: nothing", TLeftPage::ObjectInspector, {}, -1, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.host.leftPage = c.page;
        f.pages.tabs = c.tabs;
        f.pages.active = c.active;
        f.pages.reloadModified = c.reloadModified;
        f.pages.saveAnswer = c.saveAnswer;
        ASSERT_TRUE(f.host.registry.RunHandler(TCommandId::RefreshAll));
        EXPECT_EQ(f.pages.log, c.log);
    }
}

TEST(NewByContext, NodeKindsChooseTheNewItem) {
    const struct {
        TLeftPage page;
        int classKind, projectKind;
        Log log;
    } cases[] = {
        {TLeftPage::Routines, 1, -1, {"new document 3"}},
        {TLeftPage::CSP, 1, -1, {"new document 5"}},
        {TLeftPage::Classes, 1, -1, {"new item 1"}},
        {TLeftPage::Classes, 11, -1, {"new item 2"}},
        {TLeftPage::ObjectInspector, 8, -1, {"new item 3"}},
        {TLeftPage::Classes, 13, -1, {"new item 4"}},
        {TLeftPage::Classes, 5, -1, {"new item 5"}},
        {TLeftPage::Classes, 6, -1, {}},
        {TLeftPage::Classes, 15, -1, {}},
        {TLeftPage::Classes, 0, -1, {}},
        {TLeftPage::Globals, 1, -1, {}},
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
    std::vector<std::string> sent;
    std::string message;
};

void RunSaveAs(const SaveAsCase& c, const std::string& copyError = {}) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.host.leftPage = c.page;
    f.host.currentClass = "User.Person";
    f.pages.classNodeKind = 1;
    f.pages.tabs = {{"Noname1", true}, {"Orders.MAC", false}, {"/csp/user/a.csp", false}};
    f.pages.active = 1;
    if (c.page == TLeftPage::CSP)
        f.pages.active = 2;
    if (std::string(c.name).find("noname") != std::string::npos)
        f.pages.active = 0;
    f.pages.global = "Orders";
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
        const std::size_t nameEnd = d.rfind('|');
        const std::size_t nameStart = d.rfind('|', nameEnd - 1);
        const std::size_t indexStart = d.rfind('|', nameStart - 1);
        EXPECT_EQ(d.substr(0, first) + "|" + d.substr(indexStart + 1, nameEnd - indexStart - 1), c.dialog);
    }
    EXPECT_EQ(f.pages.log, c.log);
    EXPECT_EQ(f.server.sent, c.sent);
    std::vector<std::string> messages;
    for (const auto& shown : f.dialogs.shown)
        messages.push_back(shown.text);
    EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
}

TEST(SaveAs, RoutinesPage) {
    const SaveAsCase cases[] = {
        {"a noname tab saves instead", TLeftPage::Routines, "X.MAC", "", {"save command"}, {}, ""},
        {"a name typed without extension under All Routines is saved as .INT",
         TLeftPage::Routines,
         "Copy.int",
         "Save Routine Orders.MAC As|5|Orders.MAC",
         {"copy routine Orders.MAC Copy.INT", "show routine Copy.INT"},
         {},
         ""},
        {"cancelled", TLeftPage::Routines, "", "Save Routine Orders.MAC As|5|Orders.MAC", {}, {}, ""},
    };
    for (const auto& c : cases)
        RunSaveAs(c);
    RunSaveAs({"a failed copy shows its reason",
               TLeftPage::Routines,
               "Copy.mac",
               "Save Routine Orders.MAC As|5|Orders.MAC",
               {"copy routine Orders.MAC Copy.MAC"},
               {},
               "Routine is locked"},
              "Routine is locked");
}

TEST(SaveAs, ClassesProjectAndCSPPages) {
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
        {"a CSP file is copied, the page refreshed, the copy opened",
         TLeftPage::CSP,
         "/csp/user/b.csp",
         "Save /csp/user/a.csp As|1|/csp/user/a.csp",
         {"copy csp /csp/user/a.csp /csp/user/b.csp", "refresh list", "activate 0", "reload 0 refused",
          "reload 1", "saved 1", "reload 2", "saved 2", "activate 2", "open csp /csp/user/b.csp"},
         {},
         ""},
    };
    for (const auto& c : cases)
        RunSaveAs(c);
}

TEST(SaveAs, GlobalsPageNamesTheTargetAsAGlobal) {
    const SaveAsCase cases[] = {
        {"a name without ^ gets one and loses .glb",
         TLeftPage::Globals,
         "Copy.glb",
         "Save Global Orders As|1|Orders.glb",
         {"copy global ^Orders ^Copy", "show global ^Copy"},
         {},
         ""},
        {"a name with ^ keeps it",
         TLeftPage::Globals,
         "^Old.GLB",
         "Save Global Orders As|1|Orders.glb",
         {"copy global ^Orders ^Old", "show global ^Old"},
         {},
         ""},
    };
    for (const auto& c : cases)
        RunSaveAs(c);
    RunSaveAs({"a refused copy shows why",
               TLeftPage::Globals,
               "Orders.glb",
               "Save Global Orders As|1|Orders.glb",
               {"copy global ^Orders ^Orders"},
               {},
               "The globals overlap"},
              "The globals overlap");
}

TEST(SaveAs, NothingToSaveAskNothing) {
    Fixture f;
    f.host.chosen = {"X.MAC"};
    for (TLeftPage page : {TLeftPage::Routines, TLeftPage::CSP, TLeftPage::Globals, TLeftPage::Project,
                           TLeftPage::Classes, TLeftPage::ObjectInspector}) {
        f.host.leftPage = page;
        f.commands.miSaveAsClick();
    }
    EXPECT_TRUE(f.host.dialogs.empty());
    EXPECT_TRUE(f.pages.log.empty());
}

TEST(DocumentCommands, TheOtherCommandsGoToThePageShown) {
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

} // namespace
