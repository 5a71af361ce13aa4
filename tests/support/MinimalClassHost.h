#pragma once
// A class editor host without a window and without gtest, for the fuzz targets and for the tests
// that drive the class explorer over a real connection: the server is what the caller gives
// (none: every request aborts), the settings live on the installed hive, every page request is
// dropped.

#include "classeditor/ClassEditorHost.h"
#include "frame/CommandRegistry.h"
#include "frame/FilterState.h"
#include "platform/Errors.h"
#include "platform/UserDialogs.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/Settings.h"

#include <cstdlib>
#include <string>

namespace fenrik::test {

// Every request aborts: the caller gave no server.
class TAbortingServer : public TServerRequests {
public:
    std::string GetValue(const std::string&) override { std::abort(); }
    std::string SetValue(const std::string&, const std::string&) override { std::abort(); }
    std::string Execute(const std::string&) override { std::abort(); }
    std::string Kill(const std::string&) override { std::abort(); }
    std::string ExecuteTerminal(const std::string&) override { std::abort(); }
};

class MinimalClassEditorHost : public TClassEditorHost {
public:
    MinimalClassEditorHost() {
        DeclareProgramSettings(settings);
        settings.Loaded();
    }
    void SetStatusPanelText(TStatusField, const std::string&) override {}
    void ShowProgress() override {}
    void SetProgress(int) override {}
    void HideProgress() override {}
    void ShowLeftPage(TLeftPage) override {}
    void ShowEditorPage(TEditorPage) override {}
    TCommandRegistry& CommandRegistry() override { return registry; }
    TDocuments& Documents() override { return documents; }
    void CommandsChanged() override {}
    TDM& DataModule() const override { throw ETarvelUserError("no data module"); }
    TUserDialogs& Dialogs() const override { return UserDialogs(); }
    const std::string& CurrentClassName() const override { return current; }
    TServerRequests& Server() override { return server ? *server : noServer; }
    TVRegistry& Settings() override { return settings; }
    void ShowClassProgress(const std::string&, const std::string&, int) override {}
    int ServerMajorVersion() override { return 5; }
    double GetServerVersionNumber() override { return 5.0; }
    std::string StartClassName() const override { return {}; }
    void SetCurrentClassName(const std::string& name) override { current = name; }
    void ShowEditorPagesOfTag(int) override {}
    void SetEditorPageVisible(TEditorPage, bool) override {}
    void HideEditorPages() override {}
    void ActivateBasicPage(int) override {}
    TEditorPage EditorPageShown() const override { return TEditorPage::ClassPage; }
    TLeftPage LeftPageShown() const override { return TLeftPage::Classes; }
    void SetLeftPageVisible(TLeftPage, bool) override {}
    void UpdateLayout() override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    TFilterState& ClassFilter() override { return filter; }
    void AddClassFilterHistory(const std::string&) override {}

    TVRegistry settings;
    TCommandRegistry registry;
    TDocuments documents;
    TFilterState filter;
    TAbortingServer noServer;
    TServerRequests* server = nullptr;
    std::string current;
};

} // namespace fenrik::test
