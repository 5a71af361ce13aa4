#pragma once
// The document life cycle over the fake server: a scripted exchange (each request answered in
// order, an answer "!<ERROR>" is the server's error), a window that records the lock panel, and a
// document site that records what the life cycle asks of it.

#include "documents/DocumentLifeCycle.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"
#include "support/FeatureHostStub.h"
#include "support/ScriptedDialogs.h"
#include "support/Transcript.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fenrik::test {

// Requests expected in order with their answers: "r expr" with "= answer", "x command", "k name".
struct TExchange {
    std::string request;
    std::string answer; // for "r": the value, or "!<ERROR>" for the server's error frame
};

class ScriptServer {
public:
    explicit ScriptServer(std::vector<TExchange> steps) : steps_(std::move(steps)) {
        server.AcceptLogin();
        server.OnRequest([this](const Received& r) -> std::optional<Reply> {
            const std::string line = TranscriptLine(r);
            if (line.empty())
                return std::nullopt;
            std::lock_guard lock(mutex_);
            const std::size_t i = next_++;
            if (i >= steps_.size() || steps_[i].request != line)
                return Reply(reply::Plain("<UNEXPECTED>"));
            const std::string& answer = steps_[i].answer;
            if (answer.starts_with("!"))
                return Reply(reply::Plain(answer.substr(1)));
            if (line[0] == 'r' || line[0] == 'k')
                return Reply(reply::Value(answer));
            return Reply(reply::Ok());
        });
    }
    // Empty when the requests were the script's, else where they part.
    std::string FirstDifference() const {
        std::vector<std::string> got;
        for (const Received& r : server.ReceivedRequests())
            if (std::string line = TranscriptLine(r); !line.empty())
                got.push_back(line);
        for (std::size_t i = 0; i < std::max(got.size(), steps_.size()); ++i) {
            const std::string want = i < steps_.size() ? steps_[i].request : "(end)";
            const std::string have = i < got.size() ? got[i] : "(end)";
            if (want != have)
                return "request " + std::to_string(i + 1) + "\n  expected: " + want + "\n  sent:     " + have;
        }
        return {};
    }

    FakeServer server;

private:
    std::vector<TExchange> steps_;
    std::mutex mutex_;
    std::size_t next_ = 0;
};

// No hook routine on the server: the one request that finds that out.
inline TExchange NoHookRoutine() {
    return {"r $d(^rMAC(\"MKovrinHooks\"))", "0"};
}

// The hook routine installed and compiled, called for the event, answering result, mode and message.
inline std::vector<TExchange> HookCall(const std::string& call, const std::string& result,
                                       const std::string& mode, const std::string& message) {
    return {{"r $d(^rMAC(\"MKovrinHooks\"))", "1"},
            {"r $d(^rOBJ(\"MKovrinHooks\"))", "1"},
            {"x s TarvOpenMode=0", ""},
            {"x s TarvMessage=\"\"", ""},
            {"r " + call, result},
            {"r TarvOpenMode", mode},
            {"r TarvMessage", message},
            {"x k TarvOpenMode", ""},
            {"x k TarvMessage", ""}};
}

class FakeLifeHost : public TLifeCycleHost, public FeatureHostStub {
public:
    void SetStatusPanelText(TStatusField panel, const std::string& text) override {
        if (panel == TStatusField::Lock)
            lockPanel = text;
    }
    void ShowLeftPage(TLeftPage page) override { leftPage = page; }
    TUserDialogs& Dialogs() const override { return UserDialogs(); }
    TLeftPage LeftPageShown() const override { return leftPage; }
    std::string LoginUserName() const override { return user; }
    std::string ProjectHookRoutine() const override { return hookRoutine; }
    bool Busy() const override { return busy; }
    bool LinkLost() const override { return linkLost; }
    TDocuments& Documents() override { return documents; }
    void ReopenLink() override {
        ++reopened;
        if (!reopenRefusal.empty())
            throw ETarvelUserError(reopenRefusal);
        linkLost = false;
    }

    TLeftPage leftPage = TLeftPage::Routines;
    std::string user = "jdoe";
    std::string hookRoutine;
    std::string lockPanel = "(untouched)";
    bool busy = false;
    bool linkLost = false;
    int reopened = 0;
    std::string reopenRefusal; // the error a reopen raises; empty: it opens
    TDocuments documents;
};

// A site showing one document, keeping its stamp in the ODBC form.
class FakeSite : public TDocumentSite {
public:
    FakeSite(std::string name, TDocumentType type) : name_(std::move(name)), type_(type) {}
    bool CurrentObject(std::string& name, TDocumentType& type) const override {
        name = name_;
        type = type_;
        return shown;
    }
    void SetObjectReadOnly(const std::string& name, TDocumentType, bool readOnly) override {
        calls.push_back(std::string(readOnly ? "read-only " : "editable ") + name);
    }
    void UndoRefusedEdit() override { calls.push_back("undo"); }
    bool HasActiveEditor() const override { return editor; }
    std::string RememberedStamp(const std::string&, TDocumentType) const override { return stamp; }
    void RememberStamp(const std::string&, TDocumentType, const std::string& s) override { stamp = s; }
    void ReloadDocument(const std::string& name, TDocumentType) override {
        calls.push_back("reload " + name);
        if (onReload)
            onReload();
    }
    std::vector<TDocumentRef> ModifiedDocuments() const override { return modified; }

    bool shown = true;
    bool editor = true;
    std::string stamp;
    std::vector<std::string> calls;
    std::function<void()> onReload;
    std::vector<TDocumentRef> modified;

private:
    std::string name_;
    TDocumentType type_;
};

// A life cycle on the fake server with the script.
class LifeCycleRun {
public:
    explicit LifeCycleRun(std::vector<TExchange> script) : script_(std::move(script)) {
        EnsureCoreApplication();
        Connect(cc, script_.server);
        host.server = &cc;
    }
    std::string FirstDifference() const { return script_.FirstDifference(); }
    // The page's document object offers the site, as the features' objects offer theirs; none takes
    // the page's object back.
    void SetSite(TLeftPage page, TDocumentSite* site) {
        sitePages_[page].site = site;
        host.documents.Register(page, site ? &sitePages_[page] : nullptr);
    }

    ScriptedDialogs dialogs;
    FakeLifeHost host;
    TLifeCycle life{host};

private:
    struct SitePage : TDocumentPage {
        TDocumentSite* site = nullptr;
        TDocumentSite* Site() override { return site; }
    };
    std::map<TLeftPage, SitePage> sitePages_;
    ScriptServer script_;

public:
    TMConnect cc;
};

} // namespace fenrik::test
