// The window's side of the class commands: Delete classes through the server open dialog with its
// lines on the "Messages" page, the other pages' commands handed to their part, and Close All over
// the editor tabs through the page's Close command.

#include "mainwindow/ClassCommandsPages.h"
#include "../classmodel/Fixtures.h"
#include "CompileHostFixture.h"
#include "frame/CommandRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// One run covers a class that may be deleted and one that may not. The refusal of A.Held has to
// become a line on the page and must not end the loop, since A.Free comes after it in the chosen
// list and still has to be deleted.
TEST(ClassCommandsPages, DeleteClassesChoosesInTheServerDialogAndWritesToMessages) {
    ScriptedDialogs dialogs;
    ScriptedRequests server;
    AnswerDictionaryWrites(server);
    server.AnswerPattern(R"(%ExistsId)", "1");
    CompileHost host;
    host.server = &server;
    TClassExplorer explorer(host);
    host.explorer = &explorer;
    struct HeldByOther : TDocumentLifeCycle {
        bool LockDocument(const std::string& name, TDocumentType) override { return name != "A.Held"; }
    } lifeCycle;
    explorer.SetLifeCycle(&lifeCycle);
    TClassCommands commands(host, explorer);
    // A line from earlier work, missing from the lines expected below: the command has to empty
    // the page before it writes its own.
    host.lines = {"an older line"};
    host.chosen = {"A.Held.cls", "A.Free.cls"};

    // The overwrite prompt is the class editor's own dialog; here it answers "Yes to All".
    struct YesToAll : TClassCommandsPages {
        using TClassCommandsPages::TClassCommandsPages;
        TModalResult OverwritePrompt(const std::string&) override { return TModalResult::mrOk; }
    } window(host);
    commands.SetWindow(&window);
    commands.mmiDeleteClassesClick();
    ASSERT_EQ(host.dialogs.size(), 1u);
    // The host records a dialog as caption, button, filter, filter index, preset name and options,
    // joined by bars. The filter holds a bar itself; the index here is 0 and the preset name is
    // empty.
    EXPECT_EQ(host.dialogs[0], "Delete classes...|Delete|Class Definitions (*.cls)|*.cls|0||no options");
    EXPECT_TRUE(host.outputShown);
    EXPECT_EQ(host.messagesPageSelected, 1);
    EXPECT_EQ(host.lines, std::vector<std::string>{
                              "Can not edit class \"A.Held\" - it is being edited by another user."});
    EXPECT_EQ(host.lastSelected, 1);
    // Counting, rather than searching, also catches a class that is deleted twice. The name sent
    // has lost the .cls it was chosen with.
    EXPECT_EQ(std::count(server.sent.begin(), server.sent.end(), "terminal d Delete^%apiOBJ(\"A.Free\")"), 1);
    EXPECT_EQ(std::count(server.sent.begin(), server.sent.end(), "terminal d Delete^%apiOBJ(\"A.Held\")"), 0);
}

TEST(ClassCommandsPages, OtherPagesCommandsGoToTheirPart) {
    CompileHost host;
    TClassCommandsPages pages(host);
    pages.SaveOnPage(TLeftPage::Routines); // nothing installed: nothing happens
    struct Documents : TPageDocumentsSeam {
        void SaveOnPage(TLeftPage p) override { done.push_back("save " + std::to_string(int(p))); }
        void SaveAllDocuments() override { done.push_back("save all"); }
        void DeleteOnPage(TLeftPage p) override { done.push_back("delete " + std::to_string(int(p))); }
        void RefreshOnPage(TLeftPage p) override { done.push_back("refresh " + std::to_string(int(p))); }
        std::vector<std::string> done;
    } documents;
    pages.SetDocuments(&documents);
    pages.SaveOnPage(TLeftPage::CSP);
    pages.SaveAllDocuments();
    pages.DeleteOnPage(TLeftPage::Globals);
    pages.RefreshOnPage(TLeftPage::Project);
    // One ordered list catches a command that reaches the wrong method, arrives twice or comes
    // from the call made before the part was installed. The page numbers are taken from the enum,
    // so reordering TLeftPage does not break the test.
    EXPECT_EQ(documents.done,
              (std::vector<std::string>{"save " + std::to_string(int(TLeftPage::CSP)), "save all",
                                        "delete " + std::to_string(int(TLeftPage::Globals)),
                                        "refresh " + std::to_string(int(TLeftPage::Project))}));
}

// Tabs that the Close command closes, unless the user cancels on one of them.
struct Tabs : TDocumentTabsSeam {
    int TabCount(TLeftPage page) const override { return page == TLeftPage::Routines ? count : 0; }
    void ActivateTab(TLeftPage, int index) override {
        active = index;
        activated.push_back(index);
    }
    int count = 3;
    int active = 0;
    // No tab has index -1, so by default nothing is cancelled.
    int cancelOn = -1;
    std::vector<int> activated;
};

// With three tabs and a cancel on index 1, tab 2 is activated and closed, leaving 2; tab 1 is
// activated, but the count stays at 2, which ends the run before tab 0 is touched.
TEST(ClassCommandsPages, CloseAllClosesFromTheLastTabAndStopsAtOneThatStays) {
    struct Case {
        const char* what;
        TLeftPage page;
        int cancelOn;
        std::vector<int> activated;
        int left;
    } cases[] = {
        {"every tab closes", TLeftPage::Routines, -1, {2, 1, 0}, 0},
        {"a cancelled question keeps that tab and the ones before it", TLeftPage::Routines, 1, {2, 1}, 2},
        {"other pages have nothing to close", TLeftPage::Classes, -1, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompileHost host;
        TClassCommandsPages pages(host);
        auto tabs = std::make_unique<Tabs>();
        // Taken before the move, because pages owns the tabs afterwards. The object itself stays
        // where it is, so the reference holds as long as pages lives.
        Tabs& t = *tabs;
        t.cancelOn = c.cancelOn;
        pages.SetTabs(std::move(tabs));
        // Close works on the active tab, so each tab has to be activated before the command runs.
        // A cancel shows only as a count that did not fall.
        host.registry.SetHandler(TCommandId::Close, [&t] {
            if (t.active != t.cancelOn)
                --t.count;
        });
        pages.CloseAllOnPage(c.page);
        EXPECT_EQ(t.activated, c.activated);
        EXPECT_EQ(t.count, c.left);
    }
}

} // namespace
