#pragma once
// Subscripted trees (local variables and globals) and the shared store of globals by namespace,
// with an append-only journal that makes every acknowledged change survive a crash.

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/Values.h"

namespace fenrik::emu {

// A subscript: canonical numbers sort first, in numeric order, then texts in byte order.
struct SubKey {
    std::string s;
    bool num = false;
    static SubKey From(const Value& v);
    bool operator==(const SubKey&) const = default;
};

struct SubLess {
    bool operator()(const SubKey& a, const SubKey& b) const;
};

struct Node {
    bool has = false;
    Value v;
    std::map<SubKey, Node, SubLess> kids;

    int Data() const { return (has ? 1 : 0) + (kids.empty() ? 0 : 10); }
    bool Empty() const { return !has && kids.empty(); }
};

using Path = std::vector<SubKey>;

// Tree operations shared by locals and globals.
const Node* TreeFind(const Node& root, const Path& path);
Node& TreeEnsure(Node& root, const Path& path);
void TreeKill(Node& root, const Path& path);
// The next (dir 1) or previous (dir -1) sibling subscript after the last element of path
// (an empty last element starts from the edge); empty text when there is none.
std::string TreeOrder(const Node& root, const Path& path, int dir);
// Copies every value of src below into dst, keeping what dst already has elsewhere.
void TreeMerge(Node& dst, const Node& src);

// The most subscripts a reference has: trees are walked by recursion as deep as they are.
inline constexpr std::size_t kMaxSubscripts = 255;
// The longest text the store assembles from numbered lines.
inline constexpr std::size_t kMaxStoredText = 16 << 20;

class GlobalStore {
public:
    explicit GlobalStore(std::vector<std::string> namespaces);
    ~GlobalStore();
    GlobalStore(const GlobalStore&) = delete;
    GlobalStore& operator=(const GlobalStore&) = delete;

    // Loads the journal file (when it exists), rewrites it compacted and keeps it open for appending.
    bool OpenJournal(const std::string& file, std::string* error);

    bool HasNamespace(const std::string& ns) const;
    std::vector<std::string> Namespaces() const;

    std::optional<Value> Get(const std::string& ns, const std::string& name, const Path& path);
    int Data(const std::string& ns, const std::string& name, const Path& path);
    std::string Order(const std::string& ns, const std::string& name, const Path& path, int dir);
    void Set(const std::string& ns, const std::string& name, const Path& path, const Value& v);
    void Kill(const std::string& ns, const std::string& name, const Path& path);
    // $INCREMENT: adds inc to the node's numeric value in one step and returns the new value.
    Value Increment(const std::string& ns, const std::string& name, const Path& path, const Value& inc);
    // A copy of the subtree (for merge and for reading a whole tree at once).
    Node Copy(const std::string& ns, const std::string& name, const Path& path);
    // Writes every value of src below the node, journaled as sets.
    void MergeIn(const std::string& ns, const std::string& name, const Path& path, const Node& src);
    std::vector<std::string> GlobalNames(const std::string& ns);
    // The subscripts directly below a node, in collation order.
    std::vector<std::string> Children(const std::string& ns, const std::string& name, const Path& path);
    // Text kept in numbered nodes below a node (a routine's or a method's lines, a BLOB's chunks):
    // the nodes 1 to count that exist, in order, joined by sep; a missing one between two reads as
    // empty. Walks the nodes that exist, never the count (a damaged one may say anything), and
    // raises <STORE> rather than pass maxBytes. last: the number of the node the text ends with.
    std::string Lines(const std::string& ns, const std::string& name, const Path& parent, long long count,
                      std::string_view sep, std::size_t maxBytes = kMaxStoredText, long long* last = nullptr);

    // Makes everything written so far durable; called before a reply acknowledges a change.
    // False when the journal could not be made durable; the reply must then not acknowledge.
    bool Sync();
    // Grows with every change; lets caches of stored text notice an edit.
    unsigned long long Generation() const { return generation_.load(); }

private:
    using Globals = std::map<std::string, Node>;
    Globals& Space(const std::string& ns, const std::string& name);
    void Journal(char op, const std::string& ns, const std::string& name, const Path& path, const Value* v);
    void JournalTree(const std::string& ns, const std::string& name, Path& path, const Node& n);
    void Replay(const std::string& payload);

    mutable std::mutex mutex_;
    std::map<std::string, Globals> spaces_;
    int fd_ = -1;
    int lockFd_ = -1; // held while the journal is ours
    bool dirty_ = false;
    std::atomic<unsigned long long> generation_{0};
};

} // namespace fenrik::emu
