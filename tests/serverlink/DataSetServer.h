#pragma once
// A fake server for the dataset and query-runner tests: it keeps the variables set on it,
// answers evaluations from a table (or from those variables), answers group fetches with scripted
// groups, and accepts every execute and kill. It also reads back the literal expressions the
// program writes into code.

#include "serverlink/Connection.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fenrik::test {

class DataSetServer {
public:
    DataSetServer() {
        EnsureCoreApplication();
        server.AcceptLogin();
        server.OnRequest([this](const Received& r) { return Respond(r); });
        Connect(cc, server);
        server.ClearRecord();
    }

    // The answer of evaluating the expression.
    void Answer(const std::string& expression, const std::string& value) {
        std::lock_guard lock(mutex_);
        answers_[expression] = value;
    }
    // The groups a fetch of the expression brings: each one a group, the last the function's result.
    void Groups(const std::string& expression, std::vector<std::string> groups) {
        std::lock_guard lock(mutex_);
        groups_[expression] = std::move(groups);
    }
    // Requests with this operand are answered with a server error.
    void Fail(const std::string& operand) {
        std::lock_guard lock(mutex_);
        failing_ = operand;
    }
    // Sees every request before it is answered (it may change the answers).
    void Observe(std::function<void(const Received&)> observer) { observer_ = std::move(observer); }
    std::optional<std::string> Var(const std::string& name) {
        std::lock_guard lock(mutex_);
        auto it = vars_.find(name);
        return it == vars_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // The requests since the connection was made, as (command, first operand) texts "x:s a=1".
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
        if (observer_)
            observer_(r);
        std::lock_guard lock(mutex_);
        if (r.args.empty())
            return std::nullopt;
        const std::string& a = r.args[0];
        if (!failing_.empty() && a == failing_)
            return Reply(reply::Plain("<UNDEFINED>zFail+1^X"));
        if (r.command == "w") {
            vars_[a] = r.args.size() > 1 ? r.args[1] : std::string();
            return Reply(reply::Ok());
        }
        if (r.command == "k") {
            vars_.erase(a);
            return Reply(reply::Ok());
        }
        if (r.command == "x")
            return Reply(reply::Ok());
        if (r.command == "r") {
            if (auto it = answers_.find(a); it != answers_.end())
                return Reply(reply::Value(it->second));
            if (auto it = vars_.find(a); it != vars_.end())
                return Reply(reply::Value(it->second));
            return Reply(reply::Value(""));
        }
        if (r.command == "fl") {
            std::string bytes;
            if (auto it = groups_.find(a); it != groups_.end())
                for (const auto& g : it->second)
                    bytes += reply::GoOn(g);
            else
                bytes = reply::GoOn("");
            return Reply(bytes + reply::Ok());
        }
        return std::nullopt;
    }

    std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    std::map<std::string, std::vector<std::string>> groups_;
    std::map<std::string, std::string> vars_;
    std::string failing_;
    std::function<void(const Received&)> observer_;
};

// Reads a literal expression of the form "text"_$C(n,..)_"text" back into its value; none when
// the text is anything else (a stray quote, a line end, code after the literal).
inline std::optional<std::string> DecodeLiteral(std::string_view e) {
    std::string out;
    bool first = true;
    while (!e.empty() || first) {
        if (!first) {
            if (e.front() != '_')
                return std::nullopt;
            e.remove_prefix(1);
        }
        first = false;
        if (e.substr(0, 3) == "$C(") {
            e.remove_prefix(3);
            for (;;) {
                std::size_t n = 0;
                while (n < e.size() && e[n] >= '0' && e[n] <= '9')
                    ++n;
                if (n == 0)
                    return std::nullopt;
                out += static_cast<char>(std::stoi(std::string(e.substr(0, n))));
                e.remove_prefix(n);
                if (e.empty())
                    return std::nullopt;
                const char c = e.front();
                e.remove_prefix(1);
                if (c == ')')
                    break;
                if (c != ',')
                    return std::nullopt;
            }
            continue;
        }
        if (e.empty() || e.front() != '"')
            return std::nullopt;
        e.remove_prefix(1);
        for (;;) {
            if (e.empty())
                return std::nullopt;
            const char c = e.front();
            if (c == '\r' || c == '\n' || c == '\0')
                return std::nullopt;
            e.remove_prefix(1);
            if (c != '"') {
                out += c;
                continue;
            }
            if (!e.empty() && e.front() == '"') {
                out += '"';
                e.remove_prefix(1);
                continue;
            }
            break;
        }
    }
    return out;
}

} // namespace fenrik::test
