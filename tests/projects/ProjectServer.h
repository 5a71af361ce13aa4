/*
 * Answers a project's storage requests from memory. The handler installed by the constructor runs
 * under one mutex and sends reads to Evaluate, commands to Run and kills to KillTree, while plain
 * writes go straight into the node map. They share the same maps, so a later read finds what an
 * earlier request stored. Subtrees are recognised by comparing reference text. A BLOB's bytes are
 * kept apart from its names, so a replacement can be filled before the name is switched to it.
 */
#pragma once
// A fake server for the project storage: a store of global nodes keyed by their reference text,
// named BLOBs, and queued answers for everything else. It answers over the real connection and
// records the exchange in the golden transcripts' form (see classmodel/Fixtures.h).

#include "classmodel/Fixtures.h"
#include "platform/Text.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fenrik::test {

class ProjectServer {
public:
    // Nodes by their reference text with string subscripts: ^TarvProject("N","Classes","A").
    std::map<std::string, std::string> nodes;
    // Named BLOBs: name -> the number its index leads to first; BLOB bytes by number.
    std::map<std::string, int> blobNames;
    // BLOBs registered under a name after its first (a replacement not switched yet).
    std::map<std::string, std::vector<int>> laterBlobs;
    // Classes the dictionary knows, for the tests of who owns a BLOB name.
    std::set<std::string> classes;
    // The map's key order matters: the highest number present decides the number of the next BLOB
    // created.
    std::map<int, std::string> blobs;
    // Queued answers per expression; the last one repeats.
    std::map<std::string, std::deque<std::string>> answers;
    // Holds one entry per handled request: r with its value on a following = line, or w, x or k. A
    // line starting with ! gives the text of an exception.
    std::string transcript;
    std::string version = "Cache Objects Version 5.0 Build 1";
    // Requests holding this text are refused with a server error.
    std::string refuse;

    ProjectServer() {
        server.AcceptLogin();
        server.OnRequest([this](const Received& r) -> std::optional<Reply> {
            std::lock_guard lock(mutex_);
            // Checked before anything is run or recorded, so a refused request changes no state
            // and leaves no line in the transcript.
            if (!refuse.empty() && r.raw.find(refuse) != std::string::npos)
                return Reply(reply::Plain("<PROTECT>"));
            try {
                if (r.command == "r" && r.args.size() == 1) {
                    // Evaluated before the line is written, so a failing read leaves just its !
                    // line. Commands and kills are recorded first, and a failing command therefore
                    // shows both its x line and the ! line.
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
                // Failed lookups in Evaluate and Run arrive here as exceptions, including those
                // thrown by at() and stoi, and the client gets an UNDEFINED error as its reply.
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
        // The qualified name is needed because this member hides the free function of the same
        // name.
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
        // Dropping the closing parenthesis and adding a comma keeps siblings apart: the base
        // ^TarvProject("N") gives ^TarvProject("N", which matches its children but not
        // ^TarvProject("N2"). A base without subscripts is matched with an opening parenthesis
        // instead. The base must not be empty.
        const std::string open = base.substr(0, base.size() - 1) + ",";
        return base.back() == ')' ? ref.starts_with(open) : ref.starts_with(base + "(");
    }

    void KillTree(const std::string& ref) {
        // erase returns the following iterator, so the loop goes on without touching the removed
        // entry.
        for (auto it = nodes.begin(); it != nodes.end();)
            it = Below(it->first, ref, true) ? nodes.erase(it) : std::next(it);
    }

    // The key after `prev` among the children of parent (string order).
    std::string Next(const std::string& parent, const std::string& prev) {
        const std::string open = parent.substr(0, parent.size() - 1) + ",\"";
        std::string best;
        bool found = false;
        // All nodes are scanned because the map sorts whole references, closing quote included:
        // "A!" comes before "A" there, while as keys A comes before A!. Deeper nodes yield the
        // same first subscript as their parent and so do no harm.
        for (const auto& [k, v] : nodes) {
            if (!k.starts_with(open))
                continue;
            // The first subscript after the parent's.
            std::string key;
            std::size_t i = open.size();
            for (; i < k.size(); ++i) {
                if (k[i] == '"') {
                    // A doubled quote is one quote inside the key; a single one ends it. Thus
                    // "a""b" is read as a"b, the form in which prev is passed too.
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

    // The numbers registered under the name, in order.
    std::vector<int> Registered(const std::string& name) {
        std::vector<int> out;
        if (auto it = laterBlobs.find(name); it != laterBlobs.end())
            out = it->second;
        if (auto it = blobNames.find(name); it != blobNames.end())
            out.push_back(it->second);
        std::sort(out.begin(), out.end());
        return out;
    }

    // Rebuilds both maps from what remains, so that blobNames holds the lowest number and
    // laterBlobs the others in rising order. With 100 and 200 registered, removing 100 moves 200
    // into blobNames and drops the laterBlobs entry. A name without numbers disappears from both.
    void Unregister(const std::string& name, int n) {
        std::vector<int> rest = Registered(name);
        rest.erase(std::remove(rest.begin(), rest.end(), n), rest.end());
        blobNames.erase(name);
        laterBlobs.erase(name);
        if (rest.empty())
            return;
        blobNames[name] = rest.front();
        laterBlobs[name].assign(rest.begin() + 1, rest.end());
        if (laterBlobs[name].empty())
            laterBlobs.erase(name);
    }

    // The BLOBs handed over in BlobUnlinked(number)=name leave their names.
    void UnlinkHandedOver() {
        for (auto it = nodes.begin(); it != nodes.end();) {
            if (it->first.starts_with("BlobUnlinked(")) {
                // The prefix is 13 characters long and stoi stops at the closing parenthesis, so
                // BlobUnlinked(300) gives 300. The name is the node's value and has to be read
                // before the node is erased.
                Unregister(it->second, std::stoi(it->first.substr(13)));
                it = nodes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // $lb of the ownership tests: a class's existence, a project's picture or icon node.
    std::string Owners(const std::string& e) {
        static const std::regex test(
            R"re(##class\(%Dictionary\.ClassDefinition\)\.%ExistsId\("((?:[^"]|"")*)"\)|\$d\((\^TarvProject\("(?:[^"]|"")*","Images","(?:[^"]|"")*"\))\)\+\$d\((\^TarvProject\("(?:[^"]|"")*","Icons","(?:[^"]|"")*"\))\))re");
        TCacheList out;
        int i = 0;
        for (auto it = std::sregex_iterator(e.begin(), e.end(), test); it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            const bool owns = m[1].matched ? classes.count(UndoubleQuotes(std::string(m[1]))) > 0
                                           : nodes.count(m[2]) > 0 || nodes.count(m[3]) > 0;
            out.SetItemText(++i, owns ? "1" : "0");
        }
        return out.Text();
    }

    std::string Lookup(const std::string& ref, const std::string& dflt, bool required = false) {
        auto it = nodes.find(ref);
        if (it != nodes.end())
            return it->second;
        // Stands for reading a node without a default: the exception turns into an error reply,
        // whereas the other callers get their default for a missing node.
        if (required)
            throw std::runtime_error("undefined " + ref);
        return dflt;
    }

    std::string Evaluate(const std::string& e) {
        std::smatch m;
        // Queued answers come before all the built-in rules, even the version. The last one stays
        // in the queue, so it keeps answering the same expression.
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
            R"re(^\$o\(\^BLOB\("((?:[^"]|"")*)"(?:_"\."_"((?:[^"]|"")*)")?,(""|\d+)\)\)$)re");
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
        // The pattern splits off the last subscript: $o(^TarvProject("N","Classes","A")) gives the
        // parent ^TarvProject("N","Classes") and the previous key A. The parenthesis lost in the
        // split is put back for Next.
        if (std::regex_match(e, m, order))
            return Next(std::string(m[1]) + ")", UndoubleQuotes(std::string(m[2])));
        if (std::regex_match(e, m, exists)) {
            // A node without a value of its own still counts as existing when something is stored
            // below it.
            for (const auto& [k, v] : nodes)
                if (Below(k, m[1], true))
                    return "1";
            return "0";
        }
        if (std::regex_match(e, m, namedBlob)) {
            std::string name = UndoubleQuotes(std::string(m[1]));
            // A name may arrive in two parts joined by a dot in the expression; they are put
            // together to form the key used in blobNames.
            if (m[2].matched)
                name += "." + UndoubleQuotes(std::string(m[2]));
            // An empty subscript starts the walk and is treated as 0, so the lowest registered
            // number is returned first. Passing that number back yields the next one, and an empty
            // text ends the walk.
            const int after = m[3] == "\"\"" ? 0 : std::stoi(m[3]);
            for (int n : Registered(name))
                if (n > after)
                    return std::to_string(n);
            return "";
        }
        if (std::regex_match(e, m, createBlob)) {
            // The new number is 100 above the highest present: 100 for an empty store, 300 after
            // 100 and 200.
            const int n = (blobs.empty() ? 0 : blobs.rbegin()->first) + 100;
            const std::string name = UndoubleQuotes(std::string(m[1]));
            // A name already in use keeps leading to its first BLOB; the new one waits in
            // laterBlobs until the old is unregistered.
            if (blobNames.count(name))
                laterBlobs[name].push_back(n);
            else
                blobNames[name] = n;
            // The index operator creates an empty entry, which the header read needs and which
            // makes the next creation choose a higher number.
            blobs[n];
            return std::to_string(n);
        }
        if (e.starts_with("$lb(##class(%Dictionary.ClassDefinition).%ExistsId("))
            return Owners(e);
        if (std::regex_match(e, m, blobHeader)) {
            const std::string& data = blobs.at(std::stoi(m[1]));
            // The second field is the number of 2048-byte chunks, rounded up: 0 bytes give 0, 2048
            // give 1 and 2049 give 2. An unknown number throws in at().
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
        // An expression that no rule covers fails the request and shows up in the transcript. Run
        // differs: a command it does not recognise does nothing and is still answered as done.
        throw std::runtime_error("unexpected evaluation " + e);
    }

    void Run(const std::string& c) {
        std::smatch m;
        static const std::regex merge(R"re(^k (\^TarvProject\(.*\)) m \1=(\w+) k \2( s BlobOld=.*)?$)re");
        static const std::regex clear(R"re(^d ClearBLOB\((\d+),0\)$)re");
        static const std::regex staged(
            R"re(^d ClearBLOB\((\d+),0\) f BlobChunk=1:1:(\d+) d AddBLOBBlock\(\1,BlobChunks\(BlobChunk\)\)$)re");
        static const std::regex del(R"re(^d DeleteBLOB\((\d+)\)$)re");
        static const std::regex killNode(R"re(^k (\^TarvProject\(.*\))$)re");
        // Tried before the plain kill, because a merge whose BlobOld part ends in a parenthesis
        // would match that pattern too and its data would be lost.
        if (std::regex_match(c, m, merge)) {
            const std::string target = m[1], local = m[2];
            // The old tree has to go first: insert does not replace existing keys, so old values
            // would otherwise win over the merged ones.
            KillTree(target);
            std::map<std::string, std::string> moved;
            for (auto it = nodes.begin(); it != nodes.end();) {
                if (it->first == local || it->first.starts_with(local + "(")) {
                    // The local's subscripts are appended to the target's: with the local Buf and
                    // the target ^TarvProject("N"), Buf("Classes","A") becomes
                    // ^TarvProject("N","Classes","A"). The closing parenthesis comes from the
                    // local's reference.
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
            // The names' switch: the BLOBs handed over leave their names' index.
            if (m[3].matched)
                UnlinkHandedOver();
        } else if (std::regex_match(c, m, staged)) {
            std::string& data = blobs[std::stoi(m[1])];
            // The staged chunks replace the old bytes and are joined in number order from 1. A
            // missing chunk throws in at(), leaving the BLOB with the chunks before it.
            data.clear();
            for (int i = 1; i <= std::stoi(m[2]); ++i)
                data += nodes.at("BlobChunks(" + std::to_string(i) + ")");
        } else if (c.starts_with("s BlobOld=")) {
            UnlinkHandedOver();
        } else if (c == "k BlobChunks,BlobChunk" || c == "k BlobUnlinked,BlobOld") {
            // Takes the first name after the k, and its whole subtree is removed. Killing
            // BlobUnlinked this way drops the handed-over entries without unregistering their
            // names.
            const std::string local = c.substr(2, c.find(',') - 2);
            for (auto it = nodes.begin(); it != nodes.end();)
                it = it->first == local || it->first.starts_with(local + "(") ? nodes.erase(it)
                                                                              : std::next(it);
        } else if (std::regex_match(c, m, clear)) {
            blobs[std::stoi(m[1])].clear();
        } else if (c.starts_with("d AddBLOBBlock(")) {
            const std::size_t comma = c.find(',');
            // The prefix is 15 characters long and the first comma ends the number. The block text
            // lies between the opening quote after that comma and the final quote and parenthesis,
            // so (300,"a""b") appends a"b to BLOB 300.
            const int n = std::stoi(c.substr(15, comma - 15));
            blobs[n] += UndoubleQuotes(c.substr(comma + 2, c.size() - comma - 4));
        } else if (std::regex_match(c, m, del)) {
            const int n = std::stoi(m[1]);
            blobs.erase(n);
            // The names are copied first because Unregister erases and reinserts entries of
            // blobNames, which would upset a loop running over that map.
            std::vector<std::string> names;
            for (const auto& [name, first] : blobNames)
                names.push_back(name);
            for (const std::string& name : names)
                Unregister(name, n);
        } else if (std::regex_match(c, m, killNode)) {
            KillTree(m[1]);
        }
    }

    std::mutex mutex_;
};

} // namespace fenrik::test
