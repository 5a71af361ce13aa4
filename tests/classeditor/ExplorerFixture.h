#pragma once
// A host for the class explorer without a window: it records what the explorer asks of the
// window's pages, keeps the settings on a temporary hive and talks to whatever server the test
// gives it; and fakes of the seams that count what they were asked.

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classmodel/CacheClass.h"
#include "frame/CommandRegistry.h"
#include "frame/FilterState.h"
#include "platform/Errors.h"
#include "serverlink/Settings.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <memory>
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

// Its own namespace: the completion fixtures have a FakeHost too, and a test binary may hold both.
namespace explorer_fixture {
class FakeHost : public TClassEditorHost {
public:
    FakeHost() {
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
    TFilterState& ClassFilter() override { return filter; }
    void AddClassFilterHistory(const std::string& text) override { history.push_back(text); }

    TempHive hive;
    TVRegistry settings;
    TServerRequests* server = nullptr;
    NoServer noServer;
    TCommandRegistry registry;
    TDocuments documents;
    TFilterState filter;
    int major = 5;
    double versionNumber = 5.0;
    std::string startClass = "User.Form1";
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
} // namespace explorer_fixture
using explorer_fixture::FakeHost;

// A life cycle that counts and may deny the read.
class FakeLifeCycle : public TDocumentLifeCycle {
public:
    bool DocumentEvent(TDocumentEvent event, const std::string& name, TDocumentType) override {
        events.push_back(std::string(event == TDocumentEvent::PreRead ? "PreRead " : "PostRead ") + name);
        return !(event == TDocumentEvent::PreRead && denyRead);
    }
    bool IsDocumentProtected(const std::string& name, TDocumentType) override {
        return std::find(protectedNames.begin(), protectedNames.end(), name) != protectedNames.end();
    }
    void MarkObjectLocked(const std::string& name, TDocumentType, int kind) override {
        locked.push_back(name + ":" + std::to_string(kind));
    }
    void UnlockDocument(const std::string& name, TDocumentType) override { unlocked.push_back(name); }
    void CheckDocumentChanged(TCacheClass& cls) override { checked.push_back(cls.Name); }

    bool denyRead = false;
    std::vector<std::string> protectedNames;
    std::vector<std::string> events, locked, unlocked, checked;
};

// Pages with edits pending, whose apply may fail.
class FakePages : public TClassPages {
public:
    bool PageModified() const override { return modified; }
    void ShowNodePage(TClassTreeNode* node) override { shown.push_back(node ? node->Text() : "(none)"); }
    void ApplyNodePage(TClassTreeNode* node) override {
        applied.push_back(node ? node->Text() : "(none)");
        if (!failApply.empty())
            throw ETarvelUserError(failApply);
        modified = false;
    }
    bool modified = false;
    std::string failApply;
    std::vector<std::string> shown, applied;
};

class RecordingView : public TClassExplorerView {
public:
    void FillMemberList(TClassNodeKind kind, const std::vector<TMemberListRow>& r) override {
        folder = kind;
        rows = r;
    }
    TClassNodeKind folder = TClassNodeKind::None;
    std::vector<TMemberListRow> rows;
};

// A class model as the loader leaves it: loaded, with properties and methods of those names.
inline TCacheClass& AddLoadedClass(TClassExplorer& explorer, const std::string& name,
                                   const std::vector<std::string>& properties = {},
                                   const std::vector<std::string>& methods = {}) {
    auto cls = explorer.NewClassModel(name);
    cls->FullyLoaded = true;
    for (const std::string& p : properties)
        cls->AddProperty(p);
    for (const std::string& m : methods)
        cls->AddMethod(m);
    return explorer.AddClassToModel(std::move(cls));
}

// The captions of the node and its subtree, one per line, indented by depth.
inline std::string Outline(const TClassTree& tree) {
    std::string out;
    for (const TClassTreeNode* n = tree.First(); n; n = TClassTree::Next(n)) {
        int depth = 0;
        for (const TClassTreeNode* p = n->Parent(); p && p->Parent(); p = p->Parent())
            ++depth;
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + n->Text() + " [" +
               std::to_string(n->ImageIndex()) + "]\n";
    }
    return out;
}

} // namespace fenrik::test
