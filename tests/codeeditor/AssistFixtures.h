#pragma once
// Fixtures of the completion and hint tests: a class catalogue and a host answering from tables,
// and a scripted server that keeps include routines and class summaries the way the server hands
// them out (in $LIST chunks), recording every request.

#include "classmodel/Fixtures.h"
#include "codeeditor/ClassCatalog.h"
#include "codeeditor/CodeAssistHost.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "serverlink/Connection.h"
#include "serverlink/ListCodec.h"
#include "support/FakeServer.h"
#include "support/FeatureHostStub.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

// Failures show texts, not their bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace fenrik::test {

class FakeCatalog : public TClassCatalog {
public:
    struct M {
        QString name, spec, ret;
        bool classMethod = false;
    };
    FakeCatalog& Add(const QString& name, std::vector<TCatalogProperty> properties,
                     std::vector<M> methods = {}) {
        TClassSummary s;
        s.Name = name;
        s.Properties = std::move(properties);
        for (const M& m : methods)
            s.Methods.push_back({m.name, m.spec, m.ret, m.classMethod});
        classes[name] = std::move(s);
        return *this;
    }
    const TClassSummary* FindClass(const QString& name) override {
        lookups << name;
        if (name == failing)
            throw ECacheObjectError("Can't load information about '" + FromQString(name) + "' class");
        auto it = classes.find(name);
        return it == classes.end() ? nullptr : &it->second;
    }
    QStringList ClassListNames() const override { return listNames; }

    std::map<QString, TClassSummary> classes;
    QStringList listNames;
    QStringList lookups;
    QString failing;
};

class FakeHost : public TCodeAssistHost, public FeatureHostStub {
public:
    TEditedClass EditedClass() const override { return edited; }
    QString NodeMethodFormalSpec() const override { return formalSpec; }
    bool MethodCodePageShown() const override { return codePage; }
    bool ActiveEditorIsCodeEditor() const override { return codeEditorActive; }
    QStringList AutoCreateLines() const override { return autoCreate; }
    double GetServerVersionNumber() override { return version; }
    TClassCatalog& ClassCatalog() override { return otherCatalog ? *otherCatalog : catalog; }
    TServerRequests* Connection() override { return connection; }

    TEditedClass edited;
    QString formalSpec;
    bool codePage = true;
    bool codeEditorActive = true;
    QStringList autoCreate;
    double version = 5.0;
    FakeCatalog catalog;
    TClassCatalog* otherCatalog = nullptr; // answers instead of catalog when set
    TServerRequests* connection = nullptr;
};

inline std::string ListOf(const std::vector<std::string>& items) {
    std::vector<TListValue> values(items.begin(), items.end());
    TCacheList l;
    l.Build(values);
    return l.Text();
}

// A server that keeps routines (^rINC and the others by name) and classes, and answers the chunked
// reads of both as the server does: the gather command picks the routine or class, the chunk count
// and each chunk of at most chunkSize bytes follow. Everything else is an error, so an unexpected
// request fails the test.
class ChunkServer {
public:
    struct Member {
        int kind; // 1 property, 2 method
        std::vector<std::string> fields;
    };

    explicit ChunkServer(std::size_t chunkSize = 29999) : chunkSize_(chunkSize) {
        EnsureCoreApplication();
        server.AcceptLogin();
        server.OnRequest([this](const Received& r) { return Respond(r); });
        Connect(cc, server);
        server.ClearRecord();
    }

    void Routine(const std::string& name, std::vector<std::string> lines) {
        std::lock_guard lock(mutex_);
        routines_[name] = std::move(lines);
    }
    void Class(const std::string& name, std::vector<Member> members) {
        std::lock_guard lock(mutex_);
        classes_[name] = std::move(members);
    }

    // The requests since the connection was made, as "x:s a=1", "r:a", "k:a".
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& r : server.ReceivedRequests())
            out.push_back(r.command + ":" + (r.args.empty() ? std::string() : r.args[0]));
        return out;
    }

    FakeServer server;
    TMConnect cc;

private:
    std::optional<Reply> Respond(const Received& r) {
        std::lock_guard lock(mutex_);
        if (r.args.empty())
            return std::nullopt;
        const std::string& a = r.args[0];
        static const std::regex routine(R"re(^k CROUTINE .*\^r?[A-Z]+\("([^"]*)",0,0\))re");
        static const std::regex summary(
            R"re(^k CSUMMARY s CSUMMARY=##class\(%Dictionary\.ClassDefinition\)\.%OpenId\("((?:[^"]|"")*)"\))re");
        std::smatch m;
        if (r.command == "x" && std::regex_search(a, m, routine)) {
            auto it = routines_.find(m[1]);
            std::vector<std::string> units;
            if (it != routines_.end())
                for (const std::string& l : it->second)
                    units.push_back(ListOf({l}));
            Chunk(units, true);
            return Reply(reply::Ok());
        }
        if (r.command == "x" && std::regex_search(a, m, summary)) {
            auto it = classes_.find(m[1]);
            std::vector<std::string> units;
            if (it != classes_.end())
                for (const Member& mem : it->second) {
                    std::vector<std::string> items{std::to_string(mem.kind)};
                    items.insert(items.end(), mem.fields.begin(), mem.fields.end());
                    units.push_back(ListOf(items));
                }
            Chunk(units, it != classes_.end());
            return Reply(reply::Ok());
        }
        if (r.command == "k")
            return Reply(reply::Ok());
        if (r.command == "r") {
            auto v = values_.find(a);
            if (v != values_.end())
                return Reply(reply::Value(v->second));
        }
        return std::nullopt;
    }

    // Whole lines or members per chunk, as the server's gather does.
    void Chunk(const std::vector<std::string>& units, bool exists) {
        values_.clear();
        std::vector<std::string> chunks;
        if (exists)
            chunks.emplace_back();
        for (const std::string& unit : units) {
            if (!chunks.back().empty() && chunks.back().size() + unit.size() > chunkSize_)
                chunks.emplace_back();
            chunks.back() += unit;
        }
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            values_["CROUTINE(" + std::to_string(i + 1) + ")"] = chunks[i];
            values_["CSUMMARY(" + std::to_string(i + 1) + ")"] = chunks[i];
        }
        values_["CROUTINE"] = std::to_string(chunks.size());
        values_["CSUMMARY(\"n\")"] = std::to_string(chunks.size());
    }

    std::size_t chunkSize_;
    std::mutex mutex_;
    std::map<std::string, std::vector<std::string>> routines_;
    std::map<std::string, std::vector<Member>> classes_;
    std::map<std::string, std::string> values_;
};

// The requests against a golden file, one request a line.
inline void ExpectSentGolden(const std::vector<std::string>& sent, const std::string& name) {
    std::string actual;
    for (const std::string& s : sent)
        actual += s + "\n";
    ExpectGolden(name, actual);
}

} // namespace fenrik::test
