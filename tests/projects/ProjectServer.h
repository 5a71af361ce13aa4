#pragma once
// A fake server for the project storage: a store of global nodes keyed by their reference text,
// named BLOBs, and queued answers for everything else. It answers over the real connection and
// records the exchange in the golden transcripts' form (see classmodel/Fixtures.h).

#include "classmodel/Fixtures.h"
#include "serverlink/Connection.h"
#include "serverlink/Helpers.h"
#include "support/FakeServer.h"

#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

namespace fenrik::test {

class ProjectServer {
public:
    // Nodes by their reference text with string subscripts: ^TarvProject("N","Classes","A").
    std::map<std::string, std::string> nodes;
    // Named BLOBs: name -> number; BLOB bytes by number.
    std::map<std::string, int> blobNames;
    std::map<int, std::string> blobs;
    // Queued answers per expression; the last one repeats.
    std::map<std::string, std::deque<std::string>> answers;
    std::string transcript;
    std::string version = "Cache Objects Version 5.0 Build 1";
    // Requests holding this text are refused with a server error.
    std::string refuse;

    ProjectServer() {
        server.AcceptLogin();
        server.OnRequest([this](const Received& r) -> std::optional<Reply> {
            std::lock_guard lock(mutex_);
            if (!refuse.empty() && r.raw.find(refuse) != std::string::npos)
                return Reply(reply::Plain("<PROTECT>"));
            try {
                if (r.command == "r" && r.args.size() == 1) {
                    const std::string v = Evaluate(r.args[0]);
                    transcript += "r " + Escape(r.args[0]) + "\n= " + Escape(v) + "\n";
                    return Reply(reply::Value(v));
                }
                if (r.command == "w" && r.args.size() == 2) {
                    transcript += "w " + Escape(r.args[0]) + "=" + Escape(r.args[1]) + "\n";
                    nodes[r.args[0]] = r.args[1];
                    return Reply(reply::Ok());
                }
                if (r.command == "x" && r.args.size() == 1) {
                    transcript += "x " + Escape(r.args[0]) + "\n";
                    Run(r.args[0]);
                    return Reply(reply::Ok());
                }
                if (r.command == "k" && r.args.size() == 1) {
                    transcript += "k " + Escape(r.args[0]) + "\n";
                    KillTree(r.args[0]);
                    return Reply(reply::Value(""));
                }
            } catch (const std::exception& e) {
                transcript += std::string("! ") + e.what() + "\n";
                return Reply(reply::Plain("<UNDEFINED>"));
            }
            return std::nullopt;
        });
    }

    void Answer(const std::string& expression, const std::string& value) {
        answers[expression].push_back(value);
    }
    void Connect(TMConnect& cc) {
        EnsureCoreApplication();
        fenrik::test::Connect(cc, server);
    }
    std::string Transcript() {
        std::lock_guard lock(mutex_);
        return transcript;
    }
    void ClearTranscript() {
        std::lock_guard lock(mutex_);
        transcript.clear();
    }
    // The node references under the prefix's subtree, as the test set them.
    std::vector<std::string> NodesUnder(const std::string& ref) {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& [k, v] : nodes)
            if (Below(k, ref, true))
                out.push_back(k);
        return out;
    }

    FakeServer server;

private:
    // ref is the node itself or, with self false, a descendant of base.
    static bool Below(const std::string& ref, const std::string& base, bool self) {
        if (ref == base)
            return self;
        const std::string open = base.substr(0, base.size() - 1) + ",";
        return base.back() == ')' ? ref.starts_with(open) : ref.starts_with(base + "(");
    }

    void KillTree(const std::string& ref) {
        for (auto it = nodes.begin(); it != nodes.end();)
            it = Below(it->first, ref, true) ? nodes.erase(it) : std::next(it);
    }

    // The key after `prev` among the children of parent (string order).
    std::string Next(const std::string& parent, const std::string& prev) {
        const std::string open = parent.substr(0, parent.size() - 1) + ",\"";
        std::string best;
        bool found = false;
        for (const auto& [k, v] : nodes) {
            if (!k.starts_with(open))
                continue;
            // The first subscript after the parent's.
            std::string key;
            std::size_t i = open.size();
            for (; i < k.size(); ++i) {
                if (k[i] == '"') {
                    if (i + 1 < k.size() && k[i + 1] == '"') {
                        key += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                key += k[i];
            }
            if (key > prev && (!found || key < best)) {
                best = key;
                found = true;
            }
        }
        return best;
    }

    std::string Lookup(const std::string& ref, const std::string& dflt, bool required = false) {
        auto it = nodes.find(ref);
        if (it != nodes.end())
            return it->second;
        if (required)
            throw std::runtime_error("undefined " + ref);
        return dflt;
    }

    std::string Evaluate(const std::string& e) {
        std::smatch m;
        if (auto it = answers.find(e); it != answers.end() && !it->second.empty()) {
            std::string v = it->second.front();
            if (it->second.size() > 1)
                it->second.pop_front();
            return v;
        }
        if (e == sent::kGetVersion)
            return version;
        static const std::regex getDefault(R"re(^\$g\((.*),(""|0)\)$)re");
        static const std::regex listGet(R"re(^\$lg\(\$g\((.*),""\),1,""\)$)re");
        static const std::regex order(R"re(^\$o\((\^TarvProject\(.*),"((?:[^"]|"")*)"\)\)$)re");
        static const std::regex exists(R"re(^\$d\((\^TarvProject\(.*\))\)>0$)re");
        static const std::regex namedBlob(
            R"re(^\$o\(\^BLOB\("((?:[^"]|"")*)"(?:_"\."_"((?:[^"]|"")*)")?,""\)\)$)re");
        static const std::regex blobHeader(R"re(^\^BLOB\((\d+)\)$)re");
        static const std::regex blobChunk(R"re(^\^BLOB\((\d+),(\d+)\)$)re");
        static const std::regex createBlob(R"re(^\$\$CreateBLOB\("((?:[^"]|"")*)"\)$)re");
        if (std::regex_match(e, m, listGet)) {
            TCacheList l;
            l.SetText(Lookup(m[1], ""));
            return l.GetItem(1);
        }
        if (std::regex_match(e, m, getDefault))
            return Lookup(m[1], m[2] == "0" ? "0" : "");
        if (std::regex_match(e, m, order))
            return Next(std::string(m[1]) + ")", UndoubleQuotes(std::string(m[2])));
        if (std::regex_match(e, m, exists)) {
            for (const auto& [k, v] : nodes)
                if (Below(k, m[1], true))
                    return "1";
            return "0";
        }
        if (std::regex_match(e, m, namedBlob)) {
            std::string name = UndoubleQuotes(std::string(m[1]));
            if (m[2].matched)
                name += "." + UndoubleQuotes(std::string(m[2]));
            auto it = blobNames.find(name);
            return it == blobNames.end() ? "" : std::to_string(it->second);
        }
        if (std::regex_match(e, m, createBlob)) {
            const int n = static_cast<int>(blobs.size()) + 100;
            blobNames[UndoubleQuotes(std::string(m[1]))] = n;
            blobs[n];
            return std::to_string(n);
        }
        if (std::regex_match(e, m, blobHeader)) {
            const std::string& data = blobs.at(std::stoi(m[1]));
            return "k~" + std::to_string((data.size() + 2047) / 2048) + "~0~0";
        }
        if (std::regex_match(e, m, blobChunk))
            return blobs.at(std::stoi(m[1])).substr((std::stoul(m[2]) - 1) * 2048, 2048);
        if (e.starts_with("$$ReadBLOBCompression("))
            return "0";
        if (e.starts_with("LockResult("))
            return Lookup(e, "0");
        if (e.starts_with("^TarvProject("))
            return Lookup(e, "", true);
        throw std::runtime_error("unexpected evaluation " + e);
    }

    void Run(const std::string& c) {
        std::smatch m;
        static const std::regex merge(R"re(^k (\^TarvProject\(.*\)) m \1=(\w+) k \2$)re");
        static const std::regex clear(R"re(^d ClearBLOB\((\d+),0\)$)re");
        static const std::regex del(R"re(^d DeleteBLOB\((\d+)\)$)re");
        static const std::regex killNode(R"re(^k (\^TarvProject\(.*\))$)re");
        if (std::regex_match(c, m, merge)) {
            const std::string target = m[1], local = m[2];
            KillTree(target);
            std::map<std::string, std::string> moved;
            for (auto it = nodes.begin(); it != nodes.end();) {
                if (it->first == local || it->first.starts_with(local + "(")) {
                    std::string ref = it->first == local ? target
                                                         : target.substr(0, target.size() - 1) + "," +
                                                               it->first.substr(local.size() + 1);
                    moved[ref] = it->second;
                    it = nodes.erase(it);
                } else {
                    ++it;
                }
            }
            nodes.insert(moved.begin(), moved.end());
        } else if (std::regex_match(c, m, clear)) {
            blobs[std::stoi(m[1])].clear();
        } else if (c.starts_with("d AddBLOBBlock(")) {
            const std::size_t comma = c.find(',');
            const int n = std::stoi(c.substr(15, comma - 15));
            blobs[n] += UndoubleQuotes(c.substr(comma + 2, c.size() - comma - 4));
        } else if (std::regex_match(c, m, del)) {
            const int n = std::stoi(m[1]);
            blobs.erase(n);
            for (auto it = blobNames.begin(); it != blobNames.end();)
                it = it->second == n ? blobNames.erase(it) : std::next(it);
        } else if (std::regex_match(c, m, killNode)) {
            KillTree(m[1]);
        }
    }

    std::mutex mutex_;
};

} // namespace fenrik::test
