#pragma once
// A host for the class explorer without a window: it records what the explorer asks of the
// window's pages, keeps the settings on a temporary hive and talks to whatever server the test
// gives it; and fakes of the seams that count what they were asked.

#include "classeditor/ClassExplorer.h"
#include "classmodel/CacheClass.h"
#include "frame/CommandRegistry.h"
#include "frame/FilterState.h"
#include "platform/Errors.h"
#include "serverlink/Settings.h"
#include "support/ClassEditorHostStub.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fenrik::test {

// Its own namespace: the completion fixtures have a FakeHost too, and a test binary may hold both.
namespace explorer_fixture {
// The hive comes first: the host reads its settings from it as it is made.
struct OwnHive {
    TempHive hive;
};
class FakeHost : public OwnHive, public ClassEditorHostStub {
public:
    FakeHost() { startClass = "User.Form1"; }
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
