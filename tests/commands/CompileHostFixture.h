#pragma once
// A window for the compile and bulk commands without widgets: the class explorer's fake host, the
// output window as a list of lines, and server dialogs that choose what the test says.

#include "classeditor/ExplorerFixture.h"
#include "commands/CompileCommands.h"
#include "serverlink/CacheDialog.h"

#include <string>
#include <vector>

namespace fenrik::test {

// The explorer's host, with the output window as a list of lines and the dialogs as a script.
class CompileHost : public FakeHost, public TCompileHost {
public:
    TServerRequests& Server() override { return FakeHost::Server(); }
    TVRegistry& Settings() override { return settings; }
    TLeftPage LeftPageShown() const override { return leftPage; }
    TClassExplorer& CompileExplorer() override { return *explorer; }
    void BeginWaitCursor() override { ++waits; }
    void EndWaitCursor() override { --waits; }
    void ShowOutputWindow(bool visible) override { outputShown = visible; }
    void SelectMessagesPage() override { ++messagesPageSelected; }
    void ClearMessages() override { lines.clear(); }
    void AddMessageLine(const std::string& line) override { lines.push_back(line); }
    void SelectLastMessageLine() override { lastSelected = static_cast<int>(lines.size()); }
    void ProcessMessages() override {}
    void SetStatusPanelText(TStatusField panel, const std::string& text) override {
        (panel == TStatusField::Text ? status : gauge) = text;
    }
    TMConnect* DialogConnection() override { return nullptr; }
    bool ExecuteDialog(TCustomCacheDialog& dialog) override {
        dialogs.push_back(dialog.Caption + "|" + dialog.OKCaption + "|" + dialog.Filter + "|" +
                          std::to_string(dialog.FilterIndex) + "|" + dialog.FileName() + "|" +
                          (dialog.OptionsForm ? "options" : "no options"));
        if (dialog.OptionsForm)
            dialog.OptionsForm();
        if (chosen.empty())
            return false;
        dialog.Files() = chosen;
        return true;
    }

    TClassExplorer* explorer = nullptr;
    std::vector<std::string> lines;
    int lastSelected = -1;
    int messagesPageSelected = 0;
    bool outputShown = false;
    std::string gauge;
    std::vector<std::string> dialogs;
    std::vector<std::string> chosen;
};

} // namespace fenrik::test
