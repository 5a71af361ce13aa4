#pragma once
// A class editor host without a window and without gtest, for the tests and fuzz targets that
// drive the class editor: it keeps what the class editor asked of the window's pages, the
// settings live on the hive the caller installed, and the server is the one the caller gives
// (none: every request raises).

#include "classeditor/ClassEditorHost.h"
#include "frame/CommandRegistry.h"
#include "frame/FilterState.h"
#include "platform/Errors.h"
#include "platform/UserDialogs.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/Settings.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace fenrik::test {

// A server that must not be asked anything.
class NoServer : public TServerRequests {
public:
    std::string GetValue(const std::string& e) override {
        throw std::logic_error("unexpected request: " + e);
    }
    std::string SetValue(const std::string& n, const std::string&) override {
        throw std::logic_error("unexpected request: " + n);
    }
    std::string Execute(const std::string& c) override { throw std::logic_error("unexpected request: " + c); }
    std::string Kill(const std::string& n) override { throw std::logic_error("unexpected request: " + n); }
    std::string ExecuteTerminal(const std::string& c) override {
        throw std::logic_error("unexpected request: " + c);
    }
};

// For the fuzz targets: a request ends the run, however the code under test handles errors.
class TAbortingServer : public TServerRequests {
public:
    std::string GetValue(const std::string&) override { std::abort(); }
    std::string SetValue(const std::string&, const std::string&) override { std::abort(); }
    std::string Execute(const std::string&) override { std::abort(); }
    std::string Kill(const std::string&) override { std::abort(); }
    std::string ExecuteTerminal(const std::string&) override { std::abort(); }
};

class ClassEditorHostStub : public TClassEditorHost {
public:
    ClassEditorHostStub() {
        DeclareProgramSettings(settings);
        settings.Loaded();
    }

    void SetStatusPanelText(TStatusField panel, const std::string& text) override {
        if (panel == TStatusField::Text)
            status = text;
    }
    void ShowProgress() override { ++progressShown; }
    void SetProgress(int) override {}
    void HideProgress() override { ++progressHidden; }
    void ShowLeftPage(TLeftPage page) override { leftPage = page; }
    void ShowEditorPage(TEditorPage page) override { editorPage = page; }
    // Placed pages are listed, not owned: a test that makes pages deletes them, or has an editor page
    // put on its own page control.
    void PlaceLeftPage(TLeftPage, QWidget* widget, const char*) override { placedPages.push_back(widget); }
    void PlaceEditorPage(TEditorTab tab, QWidget* widget, const char*, int) override {
        placedPages.push_back(widget);
        editorTabs[tab] = widget;
        if (editorPagePlaced)
            editorPagePlaced(widget);
    }
    QWidget* PlacedEditorPage(TEditorTab tab) const override {
        const auto placed = editorTabs.find(tab);
        return placed == editorTabs.end() ? nullptr : placed->second;
    }
    void PlacePaletteWidget(QWidget* widget) override { paletteWidgets.push_back(widget); }
    TCommandRegistry& CommandRegistry() override { return registry; }
    TDocuments& Documents() override { return documents; }
    void CommandsChanged() override { ++commandsChanged; }
    TDM& DataModule() const override { throw ETarvelUserError("no data module"); }
    TUserDialogs& Dialogs() const override { return UserDialogs(); }
    const std::string& CurrentClassName() const override { return currentClass; }

    TServerRequests& Server() override { return server ? *server : noServer; }
    TVRegistry& Settings() override { return settings; }
    void ShowClassProgress(const std::string&, const std::string&, int) override {}
    int ServerMajorVersion() override { return major; }
    double GetServerVersionNumber() override { return versionNumber; }
    bool ServerClassInstalled() const override { return false; }
    std::string ConnectionNamespace() const override { return "USER"; }
    std::string StartClassName() const override { return startClass; }
    void SetCurrentClassName(const std::string& name) override {
        if (name != currentClass)
            currentHistory.push_back(name);
        currentClass = name;
    }
    void ShowEditorPagesOfTag(int tag) override { tags.push_back(tag); }
    void SetEditorPageVisible(TEditorPage page, bool visible) override {
        if (page == TEditorPage::Design)
            designVisible = visible;
    }
    void HideEditorPages() override { ++pagesHidden; }
    void ActivateBasicPage(int tag) override { basicPages.push_back(tag); }
    TEditorPage EditorPageShown() const override { return editorPage; }
    TLeftPage LeftPageShown() const override { return leftPage; }
    void SetLeftPageVisible(TLeftPage, bool) override {}
    void UpdateLayout() override {}
    void BeginWaitCursor() override { ++waits; }
    void EndWaitCursor() override { --waits; }
    // The filter box the class editor makes is not the one the tests set.
    void SetClassFilter(TFilterControl*) override {}
    TFilterState& ClassFilter() override { return filter; }
    void AddClassFilterHistory(const std::string& text) override { history.push_back(text); }

    TVRegistry settings;
    TServerRequests* server = nullptr;
    NoServer noServer;
    TCommandRegistry registry;
    std::vector<QWidget*> placedPages;
    std::map<TEditorTab, QWidget*> editorTabs;
    std::vector<QWidget*> paletteWidgets;
    std::function<void(QWidget*)> editorPagePlaced;
    TDocuments documents;
    TFilterState filter;
    int major = 5;
    double versionNumber = 5.0;
    std::string startClass;
    std::string currentClass;
    std::vector<std::string> currentHistory;
    std::string status;
    TLeftPage leftPage = TLeftPage::Classes;
    TEditorPage editorPage = TEditorPage::ClassPage;
    std::vector<int> tags;
    std::vector<int> basicPages;
    std::vector<std::string> history;
    bool designVisible = false;
    int pagesHidden = 0;
    int progressShown = 0;
    int progressHidden = 0;
    int commandsChanged = 0;
    int waits = 0;
};

} // namespace fenrik::test
