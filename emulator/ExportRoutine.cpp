/*
 * Saves subtrees of globals and local arrays into BLOBs as nested $LIST records, and restores or
 * lists them. Export parses the reference text, copies the subtree, flattens it into a header
 * record plus one record per valued node, and adds those to the data already in the BLOB. Import
 * and listing both decode the whole BLOB first and give up on the first malformed record, so a
 * target is killed and refilled only after everything has been checked. The long loops call a tick
 * function as they go.
 */
#include "emulator/ExportRoutine.h"

#include <algorithm>
#include <cctype>

#include "emulator/ListCodec.h"
#include "emulator/Parser.h"
#include "emulator/ServerParts.h"

namespace fenrik::emu {

namespace {

constexpr char kRoutine[] = "%ZADOZAD";
constexpr char kReferenceRecord[] = "R";
constexpr char kNodeRecord[] = "N";

// A number subscript: an optional "-", digits with at most one ".".
std::optional<Value> ParseNumber(std::string_view text, std::size_t& at) {
    std::size_t i = at;
    if (i < text.size() && text[i] == '-')
        ++i;
    // At least one digit must be seen, so "-" and "." alone are refused. A second dot ends the
    // scan: "1.2.3" yields 1.2 and leaves the caller on ".", which it rejects as neither a comma
    // nor a closing parenthesis.
    bool digits = false, dot = false;
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])))
            digits = true;
        else if (text[i] == '.' && !dot)
            dot = true;
        else
            break;
    }
    if (!digits)
        return std::nullopt;
    // A subscript too large for a number is a damaged reference, not a server error.
    std::optional<Value> v;
    try {
        v = NumValue(text.substr(at, i - at));
    } catch (const ServerError&) {
        return std::nullopt;
    }
    at = i;
    return v;
}

// Expects at on the opening quote and moves it just past the closing one. A doubled quote stands
// for one quote character, so "a""b" gives a"b. Without a closing quote the result is empty and at
// stays put.
std::optional<Value> ParseString(std::string_view text, std::size_t& at) {
    std::string out;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '"') {
            out += '"';
            ++i;
            continue;
        }
        at = i + 1;
        return Value(out);
    }
    return std::nullopt;
}

// Walks depth first, a node before its descendants. The one path is shared by the whole recursion,
// so each push needs its pop; out receives copies. Nodes without a value are walked but not
// recorded.
void CollectNodes(const Node& node, Path& path, std::vector<std::pair<Path, Value>>& out,
                  const std::function<void()>& tick) {
    if (tick)
        tick();
    if (node.has)
        out.emplace_back(path, node.v);
    for (const auto& [key, kid] : node.kids) {
        path.push_back(key);
        CollectNodes(kid, path, out, tick);
        path.pop_back();
    }
}

// Keeps numeric subscripts numeric in the saved list instead of turning them into strings.
Value KeyValue(const SubKey& k) {
    return k.num ? Value::Number(k.s) : Value(k.s);
}

// An undefined local, or a path that leads nowhere in it, gives an empty node rather than no
// result.
std::optional<Node> Subtree(Interp& in, const ParsedReference& r) {
    if (r.global)
        return in.Rt().store.Copy(in.Namespace(), r.name, r.path);
    std::shared_ptr<Node> root = in.LocalRoot(r.name, false);
    if (!root)
        return Node{};
    const Node* n = TreeFind(*root, r.path);
    return n ? *n : Node{};
}

// Replaces what the target holds with the tree.
void Restore(Interp& in, const ParsedReference& t, const Node& tree) {
    if (t.global) {
        GlobalStore& store = in.Rt().store;
        // Killing first matters: a merge alone would leave nodes that the saved tree lacks. With
        // an empty tree the kill is the whole restore.
        store.Kill(in.Namespace(), t.name, t.path);
        if (!tree.Empty())
            store.MergeIn(in.Namespace(), t.name, t.path, tree);
        return;
    }
    std::shared_ptr<Node> root = in.LocalRoot(t.name, true);
    TreeKill(*root, t.path);
    if (!tree.Empty())
        TreeMerge(TreeEnsure(*root, t.path), tree);
}

long long BlobArg(const CallArgs& a) {
    return ToInt(Arg(a, 0));
}

} // namespace

// Accepts a name alone or a name with subscripts. ^App("a",1) sets global, takes App as the name
// and yields the path "a", 1; App() fails because a subscript must follow the parenthesis.
std::optional<ParsedReference> ParseExportReference(std::string_view text) {
    ParsedReference r;
    std::size_t at = 0;
    if (at < text.size() && text[at] == '^') {
        r.global = true;
        ++at;
    }
    const std::size_t start = at;
    // Without a parenthesis find returns npos, which min turns into the end of the text.
    at = std::min(text.find('(', start), text.size());
    r.name = std::string(text.substr(start, at - start));
    // Dots belong to global names only.
    if (!(r.global ? IsGlobalName(r.name) : IsLocalName(r.name)))
        return std::nullopt;
    if (at == text.size())
        return r;
    for (;;) {
        // Steps over the opening parenthesis on the first pass and over a comma on later ones.
        ++at;
        if (at >= text.size())
            return std::nullopt;
        std::optional<Value> v = text[at] == '"' ? ParseString(text, at) : ParseNumber(text, at);
        // The empty string is refused as a subscript.
        if (!v || (!v->num && !IsCanonicNumber(v->s) && v->s.empty()))
            return std::nullopt;
        r.path.push_back(SubKey::From(*v));
        if (at >= text.size() || r.path.size() > kMaxSubscripts)
            return std::nullopt;
        // Nothing may follow the closing parenthesis.
        if (text[at] == ')')
            return at + 1 == text.size() ? std::optional<ParsedReference>(r) : std::nullopt;
        if (text[at] != ',')
            return std::nullopt;
    }
}

// Each record is one element of the outer list, and joined $LISTs form a longer $LIST, so the
// result can be appended to earlier exports. A subtree with two valued nodes gives three elements:
// a header with count 2 and two node records.
std::string WriteExportRecords(const std::string& reference, const Node& subtree,
                               const std::function<void()>& tick) {
    std::vector<std::pair<Path, Value>> nodes;
    Path path;
    CollectNodes(subtree, path, nodes, tick);
    std::string out;
    std::string head;
    ListAppendString(head, kReferenceRecord);
    ListAppendString(head, reference);
    // The count goes ahead of the nodes, which is why they are collected before anything is
    // written. The reader uses it to notice missing or surplus records.
    ListAppend(head, Value::Int(static_cast<long long>(nodes.size())));
    ListAppendString(out, head);
    for (const auto& [subs, value] : nodes) {
        std::string keys;
        for (const SubKey& k : subs)
            ListAppend(keys, KeyValue(k));
        std::string record;
        ListAppendString(record, kNodeRecord);
        ListAppendString(record, keys);
        ListAppendString(record, value.s);
        ListAppendString(out, record);
    }
    return out;
}

std::optional<std::vector<ExportedReference>> ReadExportContent(std::string_view data,
                                                                const std::function<void()>& tick) {
    std::vector<ListItem> records;
    if (!ListDecode(data, records))
        return std::nullopt;
    std::vector<ExportedReference> out;
    // Node records still owed to the latest header. It must be zero when the next header arrives
    // and when the data ends.
    long long expected = 0;
    for (const ListItem& item : records) {
        if (tick)
            tick();
        std::vector<ListItem> fields;
        if (!item || !ListDecode(item->s, fields) || fields.size() != 3 || !fields[0] || !fields[1] ||
            !fields[2])
            return std::nullopt;
        if (fields[0]->s == kReferenceRecord) {
            if (expected != 0)
                return std::nullopt;
            expected = ToInt(*fields[2]);
            // The count must be written in canonic form, so "02" is refused as well as a negative
            // number.
            if (expected < 0 || !IsCanonicNumber(fields[2]->s))
                return std::nullopt;
            out.push_back({fields[1]->s, {}});
            continue;
        }
        // A non-zero count also means a header was already stored, which keeps out.back() below
        // valid.
        if (fields[0]->s != kNodeRecord || expected == 0)
            return std::nullopt;
        std::vector<ListItem> keys;
        if (!ListDecode(fields[1]->s, keys) || keys.size() > kMaxSubscripts)
            return std::nullopt;
        ExportedNode node;
        for (const ListItem& k : keys) {
            if (!k || (k->s.empty() && !k->num))
                return std::nullopt;
            node.subscripts.push_back(SubKey::From(*k));
        }
        node.value = *fields[2];
        out.back().nodes.push_back(std::move(node));
        --expected;
    }
    if (expected != 0)
        return std::nullopt;
    return out;
}

void InstallExportRoutine(Runtime& rt) {
    // $$ExportToBLOB(n,ref): appends the reference's subtree; 1, or 0 for a reference of no form or
    // a BLOB that does not exist.
    rt.AddNative(kRoutine, "ExportToBLOB", [](Interp& in, CallArgs& a) {
        const long long n = BlobArg(a);
        const std::string text = Arg(a, 1).s;
        const std::optional<ParsedReference> ref = ParseExportReference(text);
        std::optional<std::string> data = n > 0 ? ReadBlobData(in, n) : std::nullopt;
        if (!ref || !data)
            return Value::Int(0);
        // A reference with no data is still exported, as a header with count 0; importing it later
        // empties the target.
        const std::optional<Node> tree = Subtree(in, *ref);
        *data += WriteExportRecords(text, tree ? *tree : Node{}, [&in] { in.Tick(); });
        return Value::Int(WriteBlobData(in, n, *data) ? 1 : 0);
    });
    // $$ImportFromBLOB(n,ref[,target]): restores the first subtree saved under ref, into target when
    // given; 0, with nothing written, when the BLOB is damaged or does not hold ref.
    rt.AddNative(kRoutine, "ImportFromBLOB", [](Interp& in, CallArgs& a) {
        const long long n = BlobArg(a);
        const std::string text = Arg(a, 1).s;
        // An omitted or empty target restores into the saved reference itself.
        const std::string targetText = Arg(a, 2).s.empty() ? text : Arg(a, 2).s;
        const std::optional<ParsedReference> target = ParseExportReference(targetText);
        const std::optional<std::string> data = n > 0 ? ReadBlobData(in, n) : std::nullopt;
        if (!target || !data)
            return Value::Int(0);
        const auto content = ReadExportContent(*data, [&in] { in.Tick(); });
        if (!content)
            return Value::Int(0);
        for (const ExportedReference& r : *content) {
            // References are compared as text, not by meaning: a subtree saved as ^App(1) is not
            // found under ^App(1.0).
            if (r.reference != text)
                continue;
            Node tree;
            for (const ExportedNode& node : r.nodes) {
                in.Tick();
                // Creates missing parents along the way. They get no value unless they have a
                // record of their own.
                Node& at = TreeEnsure(tree, node.subscripts);
                at.has = true;
                at.v = node.value;
            }
            Restore(in, *target, tree);
            return Value::Int(1);
        }
        return Value::Int(0);
    });
    // $$ListBLOB(n): the references the BLOB holds, in order, as a $LIST; "" when damaged.
    rt.AddNative(kRoutine, "ListBLOB", [](Interp& in, CallArgs& a) {
        const long long n = BlobArg(a);
        const std::optional<std::string> data = n > 0 ? ReadBlobData(in, n) : std::nullopt;
        const auto content = data ? ReadExportContent(*data, [&in] { in.Tick(); }) : std::nullopt;
        std::string out;
        if (content)
            for (const ExportedReference& r : *content)
                ListAppendString(out, r.reference);
        return Value(out);
    });
}

} // namespace fenrik::emu
