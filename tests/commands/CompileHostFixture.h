#pragma once
// A window for the compile and bulk commands without widgets: the class explorer's fake host, the
// output window as a list of lines, and server dialogs that choose what the test says.

#include "classeditor/ExplorerFixture.h"
#include "commands/CompileCommands.h"
#include "platform/Errors.h"
#include "serverlink/CacheDialog.h"

#include <algorithm>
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

// A left page's document object as the commands ask it: the types it holds, what its list has
// selected, its active tab, and what it was asked to do on the server (into log; a delete as the
// page's label and the name).
class FakePage : public TDocumentPage {
public:
    FakePage(std::vector<std::string>& log, std::vector<TDocumentType> holds, std::string label = "delete")
        : log_(log), holds_(std::move(holds)), label_(std::move(label)) {}

    bool Opens(TDocumentType type) const override {
        return std::find(holds_.begin(), holds_.end(), type) != holds_.end();
    }
    bool SelectedDocument(std::string& name, TDocumentType& type) const override {
        name = selected;
        type = selectedType;
        return !name.empty();
    }
    bool CurrentDocument(std::string& name, TDocumentType& type) const override {
        name = active;
        type = selectedType;
        return !name.empty();
    }
    std::vector<TDocumentTab> Tabs() const override {
        return active.empty() ? std::vector<TDocumentTab>{} : std::vector<TDocumentTab>{{active, modified}};
    }
    int ActiveTab() const override { return active.empty() ? -1 : 0; }
    void Save() override {
        log_.push_back("save " + active);
        if (saveWorks) {
            active = savedAs;
            modified = false;
        }
    }
    void DeleteOnServer(const std::string& name) override { Done(label_ + " " + name); }
    bool CompileOnServer(const std::string& name, std::vector<std::string>& messages) override {
        Done("compile " + name);
        messages = listed;
        return true;
    }
    void Compile(TDocumentCompiler& compiler) override {
        if (!compiles.empty())
            verdicts.push_back(compiler.CompileClasses(compiles));
        else if (compilesShown)
            compiler.CompileShownDocument(*this);
        else
            TDocumentPage::Compile(compiler);
    }

    std::string selected, active, savedAs, failOn;
    TDocumentType selectedType = TDocumentType::None;
    bool modified = false, saveWorks = true;
    std::vector<std::string> listed; // the compiler's messages as a list
    // What Compile hands over: these classes, else the shown document when set, else nothing
    // of the page's own.
    std::vector<std::string> compiles;
    bool compilesShown = false;
    std::vector<bool> verdicts;

private:
    void Done(const std::string& what) {
        if (what == failOn)
            throw ETarvelUserError("<UNDEFINED>");
        log_.push_back(what);
    }

    std::vector<std::string>& log_;
    std::vector<TDocumentType> holds_;
    std::string label_;
};

inline const std::vector<TDocumentType> kRoutineTypes{TDocumentType::Include, TDocumentType::Intermediate,
                                                      TDocumentType::Macro, TDocumentType::Basic};
inline const std::vector<TDocumentType> kCSPTypes{TDocumentType::CSPPage, TDocumentType::CSPRule};

} // namespace fenrik::test
