// Refresh All, New and Save As by the left page, through the class pages' document objects: what
// Refresh All asks first, what New makes for each node kind, the names Save As copies to, what the
// class tree has selected for the server dialogs and what Compile does there. The routine, CSP,
// globals and project pages are their features' own, tried through the window.

#include "commands/DocumentCommands.h"
#include "../classmodel/Fixtures.h"
#include "classeditor/ClassDocument.h"
#include "commands/CompileHostFixture.h"
#include "frame/CommandRegistry.h"
#include "platform/Errors.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// The class editor, recording what it was asked to do.
class FakePages : public TClassPageSeam {
public:
    // Classes.
    bool QuerySaveChangedClasses() override {
        // Logged before the answer is given, so a cancelled question leaves its entry as well.
        log.push_back("ask classes");
        return saveAnswer;
    }
    void RebuildClassModel() override { log.push_back("rebuild classes"); }
    int SelectedClassNodeKind() const override { return classNodeKind; }
    // The item is logged as its enum number, so renumbering TClassNewItem changes the texts that
    // NodeKindsChooseTheNewItem expects.
    void NewClassItem(TClassNewItem item) override { log.push_back("new item " + std::to_string(int(item))); }
    bool CopyClass(const std::string& source, const std::string& target, std::string& error) override {
        log.push_back("copy class " + source + " " + target);
        // One string scripts both results: empty means the copy worked, and any other text is the
        // reason for a refusal.
        error = copyError;
        return copyError.empty();
    }
    void SelectClass(const std::string& name) override { log.push_back("select class " + name); }
    std::string CurrentClassNodeName() const override { return classNode; }

    // The fixture's command handlers and the compiler of the last test write here too, so one
    // comparison checks the calls of all of them and their order.
    std::vector<std::string> log;
    bool saveAnswer = true;
    int classNodeKind = 0;
    std::string copyError, classNode;
};

// Builds the two class pages with their commands around the fakes. The Project page is not
// registered, and tests use it as a page without a document object.
struct Fixture {
    Fixture() {
        host.explorer = &explorer;
        host.server = &server;
        documents.Register(TLeftPage::Classes, &classes);
        documents.Register(TLeftPage::ObjectInspector, &inspector);
        // The constructor body runs after the commands member has been built, so this handler and
        // the next replace the ones it registered. Running Refresh or Save then leaves a log entry
        // instead of reaching the page.
        host.registry.SetHandler(TCommandId::Refresh, [this] { pages.log.push_back("refresh command"); });
        host.registry.SetHandler(TCommandId::Save, [this] { pages.log.push_back("save command"); });
    }
    ScriptedDialogs dialogs;
    CompileHost host;
    ScriptedRequests server;
    // The order of declaration matters from here down: classes takes pages, inspector takes
    // classes, and commands takes documents, so each must be built before its user.
    TClassExplorer explorer{host};
    FakePages pages;
    TClassesDocument classes{host, pages};
    TInspectorDocument inspector{classes, pages};
    TDocuments documents;
    TDocumentCommands commands{host, documents};
};

using Log = std::vector<std::string>;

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
        // A new fixture for each case, so the log starts empty and no answer or page carries over.
        Fixture f;
        f.host.leftPage = c.page;
        f.pages.saveAnswer = c.saveAnswer;
        // The command counts as run even where the page has nothing to do, as in the object
        // inspector case, so the log is what tells the cases apart.
        ASSERT_TRUE(f.host.registry.RunHandler(TCommandId::RefreshAll));
        EXPECT_EQ(f.pages.log, c.log);
    }
}

// The numbers in the table are the kind of the selected node and the item made from it: kind 11
// gives item 2, for example, while kinds 6, 15 and 0 make nothing. The last case has a kind that
// would make an item on the Classes page, but the page shown has no document.
TEST(NewByContext, NodeKindsChooseTheNewItem) {
    const struct {
        TLeftPage page;
        int classKind;
        Log log;
    } cases[] = {
        {TLeftPage::Classes, 1, {"new item 1"}},
        {TLeftPage::Classes, 11, {"new item 2"}},
        {TLeftPage::ObjectInspector, 8, {"new item 3"}},
        {TLeftPage::Classes, 13, {"new item 4"}},
        {TLeftPage::Classes, 5, {"new item 5"}},
        {TLeftPage::Classes, 6, {}},
        {TLeftPage::Classes, 15, {}},
        {TLeftPage::Classes, 0, {}},
        {TLeftPage::Project, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.page)) + " " + std::to_string(c.classKind));
        Fixture f;
        f.host.leftPage = c.page;
        f.pages.classNodeKind = c.classKind;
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

// Runs one case in its own fixture through the registered command. A failed ASSERT leaves just
// this function, so the caller's loop goes on with the next case.
void RunSaveAs(const SaveAsCase& c, const std::string& copyError = {}) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.host.leftPage = c.page;
    // The class to save, together with the node kind set below. NothingToSaveAskNothing sets
    // neither and expects no dialog.
    f.host.currentClass = "User.Person";
    f.pages.classNodeKind = 1;
    f.pages.copyError = copyError;
    // With chosen left empty, ExecuteDialog records the dialog and returns false, which stands for
    // Cancel.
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
        // Searched from the right because the filter may contain bars of its own. The last bar
        // ends the file name, the one before it starts the name, and the next one to the left
        // starts the index. A dialog ending in "|1|User.Person.cls|options" thus yields
        // "1|User.Person.cls", which is joined to the caption.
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
    // A case allows one message at most, and an empty message means that no dialog text may
    // appear.
    EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
}

TEST(SaveAs, ClassPages) {
    // In the second case the extension is in capitals, and it is still cut off: "User.Client.CLS"
    // gives the class name User.Client. The first case picks the preset name, so nothing is copied
    // and the fixture's Save handler runs.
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
    };
    for (const auto& c : cases)
        RunSaveAs(c);
    // The error text is given twice, as the reason the fake copy returns and as the message the
    // user must see. The log ends with the copy, so no class is selected after a refusal.
    RunSaveAs({"a refused class copy shows why and selects nothing",
               TLeftPage::Classes,
               "User.Client.cls",
               "Save Class User.Person As|1|User.Person.cls",
               {"copy class User.Person User.Client"},
               {},
               "Class is locked"},
              "Class is locked");
}

TEST(SaveAs, NothingToSaveAskNothing) {
    Fixture f;
    // An answer is ready, so a dialog opened by mistake would be accepted and its effect could
    // show in the log as well.
    f.host.chosen = {"X.MAC"};
    for (TLeftPage page : {TLeftPage::Project, TLeftPage::Classes, TLeftPage::ObjectInspector}) {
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
        // Close All goes by the tabs, so with none it must not call Close. The single "close" in
        // the expected log comes from the Close command.
        std::vector<TDocumentTab> Tabs() const override { return {}; }
        Log& log_;
    };
    CompileHost host;
    TDocuments documents;
    Log routines, csp;
    Recording routinesPage(routines), cspPage(csp);
    documents.Register(TLeftPage::Routines, &routinesPage);
    documents.Register(TLeftPage::CSP, &cspPage);
    // Building the commands registers their handlers with the host, which is why RunHandler finds
    // them below.
    TDocumentCommands commands(host, documents);
    host.leftPage = TLeftPage::CSP;
    for (TCommandId id :
         {TCommandId::Save, TCommandId::Delete, TCommandId::Refresh, TCommandId::Close, TCommandId::CloseAll})
        ASSERT_TRUE(host.registry.RunHandler(id));
    EXPECT_TRUE(routines.empty());
    EXPECT_EQ(csp, (Log{"save", "delete", "refresh", "close"}))
        << "Close All of a page without tabs closes none";
    // No page is registered for Globals. The handler still runs and reports true, so a missing
    // page is not an error.
    host.leftPage = TLeftPage::Globals;
    EXPECT_TRUE(host.registry.RunHandler(TCommandId::Save)) << "a page without an object does nothing";
}

TEST(SelectedDocument, ClassPages) {
    const struct {
        TLeftPage page;
        std::string node; // the class tree's current class
        std::string name; // empty: none selected
        TDocumentType type;
    } cases[] = {
        {TLeftPage::Classes, "User.Tree", "User.Tree", TDocumentType::Class},
        {TLeftPage::Classes, "", "", TDocumentType::None},
        {TLeftPage::ObjectInspector, "User.Tree", "", TDocumentType::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        Fixture f;
        f.pages.classNode = c.node;
        std::string name;
        TDocumentType type = TDocumentType::None;
        // The return value alone says whether a class is selected. The name and type are compared
        // just for the cases that expect one, so the type given in the other rows is not checked.
        EXPECT_EQ(f.documents.Page(c.page).SelectedDocument(name, type), !c.name.empty());
        if (!c.name.empty()) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(type, c.type);
        }
    }
}

TEST(Compile, TheClassPagesCompileTheCurrentClass) {
    // Records which of the three ways to compile the page chooses. It shares the log of the fake
    // pages, so an unexpected call to the class editor would fail the comparison too.
    struct Compiler : TDocumentCompiler {
        explicit Compiler(Log& log) : log_(log) {}
        void CompileCurrentClass() override { log_.push_back("current class"); }
        bool CompileClasses(const std::vector<std::string>&) override {
            log_.push_back("classes");
            return true;
        }
        void CompileShownDocument(TDocumentPage&) override { log_.push_back("shown document"); }
        Log& log_;
    };
    Fixture f;
    Compiler compiler(f.pages.log);
    f.documents.Page(TLeftPage::Classes).Compile(compiler);
    EXPECT_EQ(f.pages.log, Log{"current class"});
}

} // namespace
