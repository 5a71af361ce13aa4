// The window's side of the class commands: Delete classes through the server open dialog with its
// lines on the "Messages" page, and Save All of the other pages' documents.

#include "classeditor/ClassCommandsPages.h"
#include "../classmodel/Fixtures.h"
#include "ExplorerFixture.h"
#include "frame/CommandRegistry.h"
#include "serverlink/CacheDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// The explorer's host, with the output window as a list of lines and the server dialog choosing
// what the test says.
struct PagesHost : FakeHost, TClassCommandsPagesHost {
    // The dialog is never really run here, so it needs no connection.
    TMConnect* DialogConnection() override { return nullptr; }
    bool ExecuteDialog(TCustomCacheDialog& dialog) override {
        // Joins the dialog's settings into one text, so a single comparison checks them all.
        dialogs.push_back(dialog.Caption + "|" + dialog.OKCaption + "|" + dialog.Filter + "|" +
                          std::to_string(dialog.FilterIndex) + "|" + dialog.FileName() + "|" +
                          (dialog.OptionsForm ? "options" : "no options"));
        // An empty choice answers like a cancelled dialog.
        if (chosen.empty())
            return false;
        dialog.Files() = chosen;
        return true;
    }
    void ShowOutputWindow(bool visible) override { outputShown = visible; }
    void SelectMessagesPage() override { ++messagesPageSelected; }
    void ClearMessages() override { lines.clear(); }
    void AddMessageLine(const std::string& line) override { lines.push_back(line); }
    // Keeps the number of lines at the time of the call, not an index: 1 means that the selection
    // was made after the one message had been added.
    void SelectLastMessageLine() override { lastSelected = static_cast<int>(lines.size()); }

    std::vector<std::string> lines;
    int lastSelected = -1;
    int messagesPageSelected = 0;
    bool outputShown = false;
    std::vector<std::string> dialogs;
    std::vector<std::string> chosen;
};

TEST(ClassCommandsPages, DeleteClassesChoosesInTheServerDialogAndWritesToMessages) {
    ScriptedDialogs dialogs;
    ScriptedRequests server;
    AnswerDictionaryWrites(server);
    // Both classes exist on the server, so only the lock decides between them.
    server.AnswerPattern(R"(%ExistsId)", "1");
    PagesHost host;
    host.server = &server;
    TClassExplorer explorer(host);
    struct HeldByOther : TDocumentLifeCycle {
        // Refuses the lock for A.Held alone, which lets one run show a refused and a successful
        // deletion.
        bool LockDocument(const std::string& name, TDocumentType) override { return name != "A.Held"; }
    } lifeCycle;
    explorer.SetLifeCycle(&lifeCycle);
    TClassCommands commands(host, explorer);
    // Left over from before, to show that the command clears the page first.
    host.lines = {"an older line"};
    host.chosen = {"A.Held.cls", "A.Free.cls"};

    // The overwrite prompt is the class editor's own dialog; here it answers "Yes to All".
    struct YesToAll : TClassCommandsPages {
        using TClassCommandsPages::TClassCommandsPages;
        // mrOk stands for "Yes to All", so both classes go on without a second question. Only the
        // prompt is replaced; the dialog and the message lines still go through
        // TClassCommandsPages to the host.
        TModalResult OverwritePrompt(const std::string&) override { return TModalResult::mrOk; }
    } window(host);
    commands.SetWindow(&window);
    commands.mmiDeleteClassesClick();
    ASSERT_EQ(host.dialogs.size(), 1u);
    // The filter itself contains a "|", so it fills two of the fields; the empty field after the
    // index 0 is the file name.
    EXPECT_EQ(host.dialogs[0], "Delete classes...|Delete|Class Definitions (*.cls)|*.cls|0||no options");
    EXPECT_TRUE(host.outputShown);
    EXPECT_EQ(host.messagesPageSelected, 1);
    // The older line is gone, and the successful deletion of A.Free adds no line.
    EXPECT_EQ(host.lines, std::vector<std::string>{
                              "Can not edit class \"A.Held\" - it is being edited by another user."});
    EXPECT_EQ(host.lastSelected, 1);
    // The extension ".cls" of the chosen file is not part of the name sent to the server.
    EXPECT_EQ(std::count(server.sent.begin(), server.sent.end(), "terminal d Delete^%apiOBJ(\"A.Free\")"), 1);
    EXPECT_EQ(std::count(server.sent.begin(), server.sent.end(), "terminal d Delete^%apiOBJ(\"A.Held\")"), 0);
}

TEST(ClassCommandsPages, SaveAllSavesEveryPagesDocuments) {
    PagesHost host;
    TClassCommandsPages pages(host);
    pages.SaveAllDocuments(); // nothing registered: nothing happens
    struct Saving : TDocumentPage {
        explicit Saving(std::vector<std::string>& log, std::string name)
            : log_(log), name_(std::move(name)) {}
        void SaveAll() override { log_.push_back(name_); }
        // Both pages write to the same log by reference, which is what makes their order visible.
        std::vector<std::string>& log_;
        std::string name_;
    };
    std::vector<std::string> log;
    Saving project(log, "project"), routines(log, "routines");
    // Registered project first, yet saved last: the order of saving is not the order of
    // registration.
    host.documents.Register(TLeftPage::Project, &project);
    host.documents.Register(TLeftPage::Routines, &routines);
    pages.SaveAllDocuments();
    EXPECT_EQ(log, (std::vector<std::string>{"routines", "project"}));
}

} // namespace
