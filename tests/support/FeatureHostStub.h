#pragma once
// The part of a feature's host that every feature shares, answered for tests that do not look at
// it: status texts and pages go nowhere, commands register on a registry of its own, and there is
// no data module or dialog service. The session is the server and settings a test sets (none: asking
// for them raises), a version 5.0 server without the project class, and a wait cursor that counts.

#include "frame/CommandRegistry.h"
#include "frame/FeatureHost.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace fenrik::test {

class FeatureHostStub : public virtual TFeatureHost {
public:
    void SetStatusPanelText(TStatusField, const std::string&) override {}
    void ShowProgress() override {}
    void SetProgress(int) override {}
    void HideProgress() override {}
    void ShowLeftPage(TLeftPage page) override { leftPageShown = page; }
    void ShowEditorPage(TEditorPage) override {}
    // Placed pages are listed, not owned: a test that makes pages deletes them.
    void PlaceLeftPage(TLeftPage, QWidget* widget, const char*) override { placedPages.push_back(widget); }
    void PlaceEditorPage(TEditorTab tab, QWidget* widget, const char*, int) override {
        placedPages.push_back(widget);
        editorTabs[tab] = widget;
    }
    QWidget* PlacedEditorPage(TEditorTab tab) const override {
        const auto placed = editorTabs.find(tab);
        return placed == editorTabs.end() ? nullptr : placed->second;
    }
    void PlacePaletteWidget(QWidget* widget) override { paletteWidgets.push_back(widget); }
    TCommandRegistry& CommandRegistry() override { return registry; }
    void CommandsChanged() override {}
    TDM& DataModule() const override { throw std::logic_error("no data module in this test"); }
    TUserDialogs& Dialogs() const override { throw std::logic_error("no dialogs in this test"); }
    const std::string& CurrentClassName() const override { return currentClass; }
    TServerRequests& Server() override {
        if (!server)
            throw std::logic_error("no server in this test");
        return *server;
    }
    TVRegistry& Settings() override {
        if (!settings)
            throw std::logic_error("no settings in this test");
        return *settings;
    }
    int ServerMajorVersion() override { return static_cast<int>(versionNumber); }
    double GetServerVersionNumber() override { return versionNumber; }
    bool ServerClassInstalled() const override { return serverClassInstalled; }
    std::string ConnectionNamespace() const override { return connectionNamespace; }
    TLeftPage LeftPageShown() const override { return leftPageShown; }
    void BeginWaitCursor() override { ++waitCursors; }
    void EndWaitCursor() override { --waitCursors; }

    TCommandRegistry registry;
    std::vector<QWidget*> placedPages;
    std::map<TEditorTab, QWidget*> editorTabs;
    std::vector<QWidget*> paletteWidgets;
    std::string currentClass;
    TServerRequests* server = nullptr;
    TVRegistry* settings = nullptr;
    double versionNumber = 5.0;
    bool serverClassInstalled = false;
    std::string connectionNamespace = "USER";
    TLeftPage leftPageShown = TLeftPage::Classes;
    int waitCursors = 0;
};

} // namespace fenrik::test
