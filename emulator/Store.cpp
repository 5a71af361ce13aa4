/*
 * Keeps each namespace's globals as trees of sorted subscripts in memory and, once a journal is
 * open, appends a record of every change to a file. Store methods take the mutex, find the home
 * namespace's globals and run the tree functions on them; the private helpers expect the lock to
 * be held already. OpenJournal replays the old records, rewrites them compactly and leaves the
 * file open for appending. Changes reach the disk for certain only when Sync returns true.
 */
#include "emulator/Store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "emulator/ListCodec.h"
#include "emulator/Strings.h"

namespace fenrik::emu {

namespace {

// Globals whose names begin with "%" are shared by every namespace: they are kept in "%SYS".
const std::string& HomeNamespace(const std::string& ns, const std::string& name) {
    // Static, because the function returns a reference. The other branch hands back the caller's
    // own string, so the result must not outlive ns.
    static const std::string sys = kSysNamespace;
    return !name.empty() && name[0] == '%' ? sys : ns;
}

} // namespace

// A text that is a canonic number becomes a numeric key, so 5 and "5" reach the same node, while
// "05" stays a text key of its own.
SubKey SubKey::From(const Value& v) {
    SubKey k;
    k.s = v.s;
    k.num = v.num || IsCanonicNumber(v.s);
    return k;
}

// Numbers come before texts, numbers by value and texts by their bytes. TreeOrder and Lines depend
// on this order.
bool SubLess::operator()(const SubKey& a, const SubKey& b) const {
    if (a.num != b.num)
        return a.num;
    if (!a.num)
        return a.s < b.s;
    // Whole numbers (the usual subscripts) compare without parsing.
    if (a.s.find('.') == std::string::npos && b.s.find('.') == std::string::npos) {
        bool na = a.s[0] == '-', nb = b.s[0] == '-';
        if (na != nb)
            return na;
        // Canonic whole numbers have no leading zeros, so with equal signs the longer one has the
        // larger magnitude: "9" against "10" gives c = -1, and 9 comes first. Negatives turn this
        // round: "-10" against "-9" gives c = 1, and -10 comes first.
        int c = a.s.size() != b.s.size() ? (a.s.size() < b.s.size() ? -1 : 1) : a.s.compare(b.s);
        return na ? c > 0 : c < 0;
    }
    return CompareCanonic(a.s, b.s) < 0;
}

// An empty path yields the root itself. The pointer leads into the live tree, so it is good only
// until that node is erased, and store methods must finish with it before unlocking.
const Node* TreeFind(const Node& root, const Path& path) {
    const Node* n = &root;
    for (const SubKey& k : path) {
        auto it = n->kids.find(k);
        if (it == n->kids.end())
            return nullptr;
        n = &it->second;
    }
    return n;
}

// Creates the missing levels without values. Callers must then set a value or merge content in, or
// empty nodes would stay behind.
Node& TreeEnsure(Node& root, const Path& path) {
    Node* n = &root;
    for (const SubKey& k : path)
        n = &n->kids[k];
    return *n;
}

void TreeKill(Node& root, const Path& path) {
    if (path.empty()) {
        root = Node{};
        return;
    }
    // Walk down remembering the chain so emptied parents can be pruned.
    std::vector<Node*> chain{&root};
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        auto it = chain.back()->kids.find(path[i]);
        if (it == chain.back()->kids.end())
            return;
        chain.push_back(&it->second);
    }
    // After the erase, parents left with neither value nor children go too. If (1,2,3) was the
    // only node, erasing 3 empties (1,2), which is removed from (1), which is then removed from
    // the root. The first parent still in use ends the climb. The root is left to the caller.
    chain.back()->kids.erase(path.back());
    for (std::size_t i = chain.size() - 1; i > 0; --i) {
        if (!chain[i]->Empty())
            break;
        chain[i - 1]->kids.erase(path[i - 1]);
    }
}

// Gives the neighbour of the last subscript among its siblings, or "" when there is none. The
// starting subscript need not exist: with keys 1 and 3, going from 2 gives 3 forwards and 1
// backwards.
std::string TreeOrder(const Node& root, const Path& path, int dir) {
    if (path.empty())
        return {};
    Path parent(path.begin(), path.end() - 1);
    const Node* p = TreeFind(root, parent);
    if (!p || p->kids.empty())
        return {};
    const SubKey& from = path.back();
    // An empty text asks for the first key forwards or the last one backwards.
    bool edge = !from.num && from.s.empty();
    if (dir >= 0) {
        auto it = edge ? p->kids.begin() : p->kids.upper_bound(from);
        return it == p->kids.end() ? std::string{} : it->first.s;
    }
    // lower_bound lands on the first key not before the start, so the entry just ahead of it is
    // the answer.
    auto it = edge ? p->kids.end() : p->kids.lower_bound(from);
    if (it == p->kids.begin())
        return {};
    return std::prev(it)->first.s;
}

// Overlays src on dst: values in src win, and whatever src lacks stays as it was in dst.
void TreeMerge(Node& dst, const Node& src) {
    if (src.has) {
        dst.has = true;
        dst.v = src.v;
    }
    for (const auto& [k, child] : src.kids)
        TreeMerge(dst.kids[k], child);
}

GlobalStore::GlobalStore(std::vector<std::string> namespaces) {
    // Indexing creates the entry. The system namespace must exist whatever the list holds, because
    // shared globals are looked up there.
    spaces_[kSysNamespace];
    for (auto& ns : namespaces)
        spaces_[ns];
}

GlobalStore::~GlobalStore() {
    if (fd_ >= 0)
        ::close(fd_);
    // Closing this descriptor releases the lock, so another server may open the journal from here
    // on.
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

bool GlobalStore::HasNamespace(const std::string& ns) const {
    std::lock_guard lock(mutex_);
    return spaces_.count(ns) != 0;
}

std::vector<std::string> GlobalStore::Namespaces() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& [ns, g] : spaces_)
        out.push_back(ns);
    return out;
}

// Throws for an unknown namespace before anything is changed. The caller must hold the mutex for
// as long as it uses the reference.
GlobalStore::Globals& GlobalStore::Space(const std::string& ns, const std::string& name) {
    auto it = spaces_.find(HomeNamespace(ns, name));
    if (it == spaces_.end())
        Throw(kErrNamespace, " *" + ns);
    return it->second;
}

// A node that exists only because of its descendants has no value and gives nullopt, just like a
// missing one. Data tells the two apart.
std::optional<Value> GlobalStore::Get(const std::string& ns, const std::string& name, const Path& path) {
    std::lock_guard lock(mutex_);
    Globals& g = Space(ns, name);
    auto it = g.find(name);
    if (it == g.end())
        return std::nullopt;
    const Node* n = TreeFind(it->second, path);
    if (!n || !n->has)
        return std::nullopt;
    return n->v;
}

int GlobalStore::Data(const std::string& ns, const std::string& name, const Path& path) {
    std::lock_guard lock(mutex_);
    Globals& g = Space(ns, name);
    auto it = g.find(name);
    if (it == g.end())
        return 0;
    const Node* n = TreeFind(it->second, path);
    return n ? n->Data() : 0;
}

std::string GlobalStore::Order(const std::string& ns, const std::string& name, const Path& path, int dir) {
    std::lock_guard lock(mutex_);
    Globals& g = Space(ns, name);
    auto it = g.find(name);
    if (it == g.end())
        return {};
    return TreeOrder(it->second, path, dir);
}

void GlobalStore::Set(const std::string& ns, const std::string& name, const Path& path, const Value& v) {
    std::lock_guard lock(mutex_);
    Globals& g = Space(ns, name);
    Node& n = TreeEnsure(g[name], path);
    n.has = true;
    n.v = v;
    // The record names the home namespace, because Replay uses the recorded one without mapping it
    // again.
    Journal('S', HomeNamespace(ns, name), name, path, &v);
    ++generation_;
}

void GlobalStore::Kill(const std::string& ns, const std::string& name, const Path& path) {
    std::lock_guard lock(mutex_);
    Globals& g = Space(ns, name);
    auto it = g.find(name);
    if (it == g.end())
        return;
    TreeKill(it->second, path);
    // A global with nothing left is dropped, so GlobalNames no longer lists it.
    if (it->second.Empty())
        g.erase(it);
    Journal('K', HomeNamespace(ns, name), name, path, nullptr);
    ++generation_;
}

// Reading, adding and storing happen under one lock, so two callers cannot start from the same old
// value. A missing value counts as 0. The journal gets the result as a plain set, not the step.
Value GlobalStore::Increment(const std::string& ns, const std::string& name, const Path& path,
                             const Value& inc) {
    std::lock_guard lock(mutex_);
    Globals& g = Space(ns, name);
    auto it = g.find(name);
    const Node* old = it == g.end() ? nullptr : TreeFind(it->second, path);
    Value v = Add(old && old->has ? old->v : Value::Int(0), inc); // may throw: touch nothing before
    Node& n = TreeEnsure(g[name], path);
    n.has = true;
    n.v = v;
    Journal('S', HomeNamespace(ns, name), name, path, &v);
    ++generation_;
    return v;
}

// Returns a detached copy of the whole subtree, which stays usable after the lock is released and
// can be merged back into the same global.
Node GlobalStore::Copy(const std::string& ns, const std::string& name, const Path& path) {
    std::lock_guard lock(mutex_);
    Globals& g = Space(ns, name);
    auto it = g.find(name);
    if (it == g.end())
        return {};
    const Node* n = TreeFind(it->second, path);
    return n ? *n : Node{};
}

void GlobalStore::MergeIn(const std::string& ns, const std::string& name, const Path& path, const Node& src) {
    // Leaving here keeps TreeEnsure from creating a node with nothing in it.
    if (src.Empty())
        return;
    std::lock_guard lock(mutex_);
    Globals& g = Space(ns, name);
    TreeMerge(TreeEnsure(g[name], path), src);
    // JournalTree pushes and pops subscripts as it descends, so it needs a path it may change.
    Path p = path;
    JournalTree(HomeNamespace(ns, name), name, p, src);
    ++generation_;
}

std::vector<std::string> GlobalStore::GlobalNames(const std::string& ns) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    // The empty name never maps to the system namespace, so this looks up ns itself and throws if
    // it is unknown.
    for (auto& [name, n] : Space(ns, ""))
        out.push_back(name);
    if (ns != kSysNamespace)
        for (auto& [name, n] : spaces_[kSysNamespace])
            if (!name.empty() && name[0] == '%')
                out.push_back(name);
    return out;
}

std::vector<std::string> GlobalStore::Children(const std::string& ns, const std::string& name,
                                               const Path& path) {
    std::lock_guard lock(mutex_);
    Globals& g = Space(ns, name);
    auto it = g.find(name);
    const Node* n = it == g.end() ? nullptr : TreeFind(it->second, path);
    std::vector<std::string> out;
    if (n)
        for (const auto& [key, kid] : n->kids)
            out.push_back(key.s);
    return out;
}

// Joins the values at 1 to count, leaving an empty piece for each gap: 1 = "a" and 3 = "c" with
// separator "," give "a,,c" and lastNode 3. Gaps after the last value add nothing to the text;
// lastNode lets the caller notice them.
std::string GlobalStore::Lines(const std::string& ns, const std::string& name, const Path& parent,
                               long long count, std::string_view sep, std::size_t maxBytes,
                               long long* lastNode) {
    std::lock_guard lock(mutex_);
    Globals& g = Space(ns, name);
    auto it = g.find(name);
    const Node* n = it == g.end() ? nullptr : TreeFind(it->second, parent);
    std::string text;
    long long last = 0; // the node the text ends with
    if (lastNode)
        *lastNode = 0;
    if (!n || count < 1)
        return text;
    for (auto kid = n->kids.lower_bound(SubKey::From(Value::Int(1))); kid != n->kids.end(); ++kid) {
        long long i;
        if (!kid->first.num)
            break; // texts sort after every number
        // Fractional subscripts and nodes without a value are passed over, so they count as gaps.
        if (!IsInteger(Value::Number(kid->first.s), &i) || !kid->second.has)
            continue;
        if (i > count)
            break;
        // The separators up to node i: one more for each missing node between.
        const unsigned long long seps = static_cast<unsigned long long>(last == 0 ? i - 1 : i - last);
        // The size is checked before the text grows, and by division, so the product below cannot
        // overflow. With 100 bytes of room and a one-byte separator, a jump from node 1 to node
        // 500 needs 499 separators and throws at once.
        const std::size_t room = maxBytes > text.size() ? maxBytes - text.size() : 0;
        if ((!sep.empty() && seps > room / sep.size()) ||
            kid->second.v.s.size() > room - static_cast<std::size_t>(seps) * sep.size())
            Throw(kErrStore);
        for (unsigned long long s = 0; !sep.empty() && s < seps; ++s)
            text += sep;
        text += kid->second.v.s;
        last = i;
    }
    if (lastNode)
        *lastNode = last;
    return text;
}

namespace {

// A write may take only part of the bytes or be interrupted, hence the loop. On failure errno is
// still set for the caller's message, and part of the bytes may already be in the file.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A record is the payload's length, its CRC-32 and the payload, a list of operation, namespace,
// name, subscript count and subscripts. A set adds the value's text and number flag; the count
// tells Replay where they begin.
std::string Record(char op, const std::string& ns, const std::string& name, const Path& path,
                   const Value* v) {
    std::string payload;
    ListAppendString(payload, std::string(1, op));
    ListAppendString(payload, ns);
    ListAppendString(payload, name);
    ListAppendString(payload, std::to_string(path.size()));
    for (const SubKey& k : path)
        ListAppendString(payload, k.s);
    if (v) {
        ListAppendString(payload, v->s);
        ListAppendString(payload, v->num ? "1" : "0");
    }
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(payload.data()), static_cast<uInt>(payload.size()));
    std::string rec;
    // Low byte first on any machine, as get32 in OpenJournal reads it: 300 becomes the bytes 2C 01
    // 00 00.
    auto put32 = [&rec](unsigned long x) {
        for (int i = 0; i < 4; ++i)
            rec += static_cast<char>((x >> (8 * i)) & 0xFF);
    };
    put32(payload.size());
    put32(crc);
    rec += payload;
    return rec;
}

} // namespace

void GlobalStore::Journal(char op, const std::string& ns, const std::string& name, const Path& path,
                          const Value* v) {
    // Without an open journal the store lives in memory only. This also keeps quiet any change
    // made before OpenJournal.
    if (fd_ < 0)
        return;
    if (!WriteAll(fd_, Record(op, ns, name, path, v)))
        Throw(kErrDatabase, std::string(" *") + std::strerror(errno));
    dirty_ = true;
}

// Writes one set per node that has a value, parents before children, and leaves path as it found
// it.
void GlobalStore::JournalTree(const std::string& ns, const std::string& name, Path& path, const Node& n) {
    if (n.has)
        Journal('S', ns, name, path, &n.v);
    for (const auto& [k, child] : n.kids) {
        path.push_back(k);
        JournalTree(ns, name, path, child);
        path.pop_back();
    }
}

// Applies one record straight to the trees, without journalling it again. A payload that does not
// decode or is too short for its subscript count is ignored.
void GlobalStore::Replay(const std::string& payload) {
    std::vector<ListItem> items;
    if (!ListDecode(payload, items) || items.size() < 4)
        return;
    auto text = [&](std::size_t i) { return i < items.size() && items[i] ? items[i]->s : std::string{}; };
    std::string op = text(0), ns = text(1), name = text(2);
    long n = std::atol(text(3).c_str());
    if (n < 0 || static_cast<std::size_t>(n) + 4 > items.size())
        return;
    std::size_t count = static_cast<std::size_t>(n);
    Path path;
    for (std::size_t i = 0; i < count; ++i)
        path.push_back(SubKey::From(Value(text(4 + i))));
    // Creates the namespace if it was not configured, so its data survives the compaction.
    Globals& g = spaces_[ns];
    if (op == "S") {
        Node& n = TreeEnsure(g[name], path);
        n.has = true;
        n.v = Value(text(4 + count));
        // The text alone cannot tell a number from a string of the same digits, so the recorded
        // flag decides.
        n.v.num = text(5 + count) == "1";
    } else if (op == "K") {
        auto it = g.find(name);
        if (it != g.end()) {
            TreeKill(it->second, path);
            if (it->second.Empty())
                g.erase(it);
        }
    }
}

// Replays on top of what the store already holds, so earlier content stays unless a record changes
// it, and the compacted file includes it.
bool GlobalStore::OpenJournal(const std::string& file, std::string* error) {
    std::lock_guard lock(mutex_);
    auto fail = [&](const std::string& what) {
        if (error)
            *error = what + ": " + file + ": " + std::strerror(errno);
        return false;
    };
    // One server per journal: a second one appending to the same file would interleave records.
    lockFd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0)
        return fail("cannot lock");
    // The lock is on a separate file because the rename below replaces the journal itself. LOCK_NB
    // makes a second server fail at once instead of waiting.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd_);
        lockFd_ = -1;
        if (error)
            *error = "in use by another server: " + file;
        return false;
    }
    {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            std::string all = ss.str();
            std::size_t pos = 0;
            // A torn record at the end was never acknowledged: stop at the first record that does not check.
            while (pos + 8 <= all.size()) {
                auto get32 = [&](std::size_t at) {
                    unsigned long x = 0;
                    for (int i = 3; i >= 0; --i)
                        x = (x << 8) | static_cast<unsigned char>(all[at + static_cast<std::size_t>(i)]);
                    return x;
                };
                unsigned long len = get32(pos), crc = get32(pos + 4);
                // A length reaching past the end of the file marks a torn tail; the records before
                // it are already applied.
                if (pos + 8 + len > all.size())
                    break;
                std::string payload = all.substr(pos + 8, len);
                if (crc32(0L, reinterpret_cast<const Bytef*>(payload.data()),
                          static_cast<uInt>(payload.size())) != crc) {
                    // Only the last record can be torn; a damaged one with records after it means the
                    // file was changed, and compacting now would drop the acknowledged records behind it.
                    if (pos + 8 + len < all.size()) {
                        if (error)
                            *error = "damaged record at byte " + std::to_string(pos) + ": " + file;
                        ::close(lockFd_);
                        lockFd_ = -1;
                        return false;
                    }
                    break;
                }
                Replay(payload);
                pos += 8 + len;
            }
        }
    }
    // Compact: write the current content as sets into a new file and swap it in atomically.
    std::string tmp = file + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("cannot write");
    // Journal writes to fd_, so the new file takes its place while the trees are written out, and
    // the second swap takes it back.
    std::swap(fd, fd_);
    bool ok = true;
    try {
        for (auto& [ns, globals] : spaces_)
            for (auto& [name, root] : globals) {
                Path p;
                JournalTree(ns, name, p, root);
            }
    } catch (const ServerError&) {
        ok = false;
    }
    std::swap(fd, fd_);
    // The data must be on disk before the rename, or a crash could leave the journal's name on an
    // incomplete file.
    if (!ok || ::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot write");
    }
    ::close(fd);
    if (::rename(tmp.c_str(), file.c_str()) != 0)
        return fail("cannot replace");
    // The rename itself lasts only once the directory is synced: "data/j" gives "data/", and a
    // bare "j" gives ".".
    std::string dir = file.find('/') == std::string::npos ? "." : file.substr(0, file.rfind('/') + 1);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    fd_ = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0)
        return fail("cannot open");
    // Writing the compacted file set the flag, but that content is already synced.
    dirty_ = false;
    return true;
}

// True also means there was nothing to sync. After a failure dirty_ stays set, so the next call
// tries again.
bool GlobalStore::Sync() {
    // Under the lock, so a caller never returns while another caller's sync of its write is still running.
    std::lock_guard lock(mutex_);
    if (fd_ < 0 || !dirty_)
        return true;
    if (::fdatasync(fd_) != 0)
        return false;
    dirty_ = false;
    return true;
}

} // namespace fenrik::emu
