/*
 * Shows globals as a tree fetched in batches, renders their values as source literals, and lists,
 * deletes and copies globals on the server. Open checks a reference and makes the root,
 * FetchGlobalNodes adds a batch of children, and Expand and Continue call it again for further
 * nodes; they share root_ and server_. A node's Prefix is a reference without its closing bracket,
 * from which both the requests and the children's prefixes are built. Copying first brings both
 * names to one canonical spelling, so that an overlap can be told by comparing text.
 */
#include "sources/GlobalViewer.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/ListCodec.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"
#include "serverlink/ServerWalk.h"
#include "serverlink/ValueLiteral.h"
#include "sources/RoutineEditing.h"
#include "sources/Strings.h"

#include <algorithm>
#include <cstdint>

namespace fenrik {

namespace {

constexpr char kData[] = "$D(%s)";
constexpr char kDataLower[] = "$d(%s)";
// The Open forms follow a prefix ending in "(", the After forms one that already has a subscript:
// ^A( and 1 give $O(^A(1)), while ^A(5 and 1 give $O(^A(5,1)). The two brackets close the
// reference and the function.
constexpr char kNextOpen[] = "$O(%s%s))";
constexpr char kNextAfter[] = "$O(%s,%s))";
constexpr char kDataOpen[] = "$D(%s%s))";
constexpr char kDataAfter[] = "$D(%s,%s))";
constexpr char kChildOpen[] = "%s%s";
constexpr char kChildAfter[] = "%s,%s";
constexpr char kMerge[] = "m %s=%s";
// Killing the target first leaves nothing of its old nodes; the plain merge above keeps those the
// source does not overwrite.
constexpr char kReplaceMerge[] = "k %s m %s=%s";
constexpr char kValueOnly[] = "1";
constexpr char kChildrenOnly[] = "10";
constexpr char kBoth[] = "11";
constexpr char kNone[] = "0";
constexpr char kShortened[] = "...";
constexpr unsigned char kShownControl = 127;
constexpr char kDirectoryVar[] = "lvn";
constexpr char kNamespaceDirectory[] = "D GetDirNSP^%SYS.GD($ZU(5),\"lvn\")";
constexpr char kSystemDirectory[] = "D GetDir^%GD(\"%SYS\",\"lvn\")";
constexpr char kNextDirectoryName[] = "$O(%s(%s))";
constexpr char kBackToNamespace[] = "zn %s";
constexpr char kCanonicalNames[] = "$LB($NA(%s),$NA(%s))";
// Significant digits the server keeps of a number exactly; it rounds longer ones its own way.
constexpr int kExactDigits = 18;
// Lists inside lists deeper than this are refused: a damaged value must not take the viewer down.
constexpr std::size_t kMaxListNesting = 200;

bool IsOpenPrefix(std::string_view prefix) {
    return !prefix.empty() && prefix.back() == '(';
}

} // namespace

bool IsIllegalGlobalReference(std::string_view r) {
    return r.empty() || r.front() != '^' || (r.size() > 2 && r[1] == '|');
}

// Wildcards inside quotes are part of a subscript: ^A* is a pattern, ^A("x*") is not.
bool IsPatternReference(std::string_view r) {
    bool quoted = false;
    for (char c : r) {
        if (c == '"')
            quoted = !quoted; // a doubled quote closes and opens again
        else if (!quoted && (c == '*' || c == '?'))
            return true;
    }
    return false;
}

// Swaps byte for byte, so the length stays the same. The unsigned comparison keeps bytes from 128
// up out of the control range.
std::string VisibleCaption(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32)
            c = static_cast<char>(kShownControl);
    return out;
}

// A negative maxLen means no limit. The cut counts bytes and the mark comes on top: with maxLen 3,
// "abcdef" becomes "abc..." and "abc" stays whole.
std::string ShortenGlobalValue(std::string_view value, int maxLen) {
    if (maxLen >= 0 && value.size() > static_cast<std::size_t>(maxLen))
        return VisibleCaption(value.substr(0, static_cast<std::size_t>(maxLen))) + kShortened;
    return VisibleCaption(value);
}

std::string GlobalValueToCOSLiteral(std::string_view value) {
    // Only codes below 32: the shown rendering keeps DEL inside the quotes.
    return ValueLiteral(value, [](unsigned char c) { return c < 32; });
}

namespace {

// The element the server writes for a number given as TListElement::Text() gives it: an integer
// that fits 64 bits as type 4/5, a decimal with the fewest places as type 6/7. Empty when the
// server would not write the text as a number element.
std::string ServerNumberElement(std::string_view text) {
    // Writing the number back and comparing refuses spellings such as "007", which the server
    // would not give for an integer.
    if (const auto i = ServerTextToInteger(text); i && std::to_string(*i) == text)
        return TCacheList::EncodeInteger(*i);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    // A decimal needs a fraction that does not end in 0. The number of places goes into a single
    // byte as 256 minus the places, hence the limit of 127.
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || point + 1 == text.size() || text.back() == '0' ||
        text.size() - point - 1 > 127)
        return {};
    std::uint64_t mantissa = 0;
    int digits = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (k == point)
            continue;
        const char c = text[k];
        if (c < '0' || c > '9')
            return {};
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        // Leading zeros do not count, so 0.05 has one digit. Stopping at the nineteenth digit also
        // keeps the mantissa below 10^19, which fits 64 bits.
        if (mantissa != 0 && ++digits > kExactDigits)
            return {};
    }
    if (mantissa == 0)
        return {};
    // The negative form holds the inverted bytes of mantissa - 1, low byte first.
    std::string data(1, static_cast<char>(256 - static_cast<int>(text.size() - point - 1)));
    // 1.5 has mantissa 15 and one place, giving the bytes 04 06 FF 0F; -1.5 stores 14 inverted,
    // giving 04 07 FF F1. For -0.1 the stored number is 0, so no mantissa byte follows the scale.
    for (std::uint64_t m = negative ? mantissa - 1 : mantissa; m != 0; m >>= 8)
        data += static_cast<char>((m & 0xFF) ^ (negative ? 0xFF : 0));
    const unsigned char type = negative ? TListElement::TypeNegDecimal : TListElement::TypeDecimal;
    return std::string(1, static_cast<char>(data.size() + 2)) + static_cast<char>(type) + data;
}

bool IsWellFormedList(std::string_view bytes) {
    return TCacheList::Walk(bytes, [](const TListElement&) { return false; });
}

} // namespace

std::string ListValueToCOSLiteral(std::string_view value) {
    // One pass over the bytes with a stack of the lists being written; nothing is copied per level.
    // A list whose elements the server would not write back byte for byte from the text shown (a
    // number of another scale, an element type the text cannot show, damaged bytes) is taken back
    // and shown as its string rendering, which always evaluates to the same bytes.
    struct TLevel {
        std::string_view bytes;
        std::size_t pos;      // its next element
        std::size_t outStart; // where its "$LB(" begins in out
    };
    std::vector<TLevel> levels;
    std::string out;
    auto open = [&](std::string_view bytes) {
        levels.push_back({bytes, 0, out.size()});
        out += "$LB(";
    };
    auto takeBack = [&] {
        // Copied, because pop_back destroys the entry. Everything written for this list, inner
        // lists included, is cut off and replaced by one string; the enclosing list then goes on
        // with its next element.
        const TLevel level = levels.back();
        levels.pop_back();
        out.resize(level.outStart);
        out += GlobalValueToCOSLiteral(level.bytes);
    };
    // A single byte could also be read as a list of one undefined element, but it is shown as
    // text.
    if (value.size() <= 1)
        return GlobalValueToCOSLiteral(value);
    open(value);
    while (!levels.empty()) {
        // This reference is good only until open or takeBack changes the stack, so nothing may use
        // level after either call in the same round.
        TLevel& level = levels.back();
        if (level.pos == level.bytes.size()) {
            out += ')';
            levels.pop_back();
            continue;
        }
        // The comma is written before an undefined element too, so 1, undefined, 2 comes out as
        // $LB(1,,2).
        if (level.pos > 0)
            out += ',';
        const std::size_t start = level.pos;
        TListElement e;
        if (!TCacheList::NextElement(level.bytes, level.pos, e)) {
            takeBack();
            continue;
        }
        const std::string_view element = level.bytes.substr(start, level.pos - start);
        switch (e.kind) {
        // Empty space between commas evaluates to the one-byte form, so a longer spelling of an
        // undefined element cannot be shown this way.
        case TListElement::Undefined:
            // Shown as nothing between the commas.
            if (element.size() != 1)
                takeBack();
            break;
        case TListElement::Integer:
        case TListElement::Decimal: {
            const std::string number = e.Text();
            // The text is encoded again and compared with the stored bytes; a number kept with
            // more places than needed, such as 1.50, fails here and the whole list becomes a
            // string.
            if (ServerNumberElement(number) == element)
                out += number;
            else
                takeBack();
            break;
        }
        case TListElement::String: {
            // What remains after the data and the type byte is the length field: one byte for up
            // to 253 bytes of data, three from 254 on. Another width would not come back the same
            // from $LB.
            const std::size_t header = element.size() - e.data.size() - 1;
            if (header != (e.data.size() + 1 <= 254 ? 1u : 3u)) {
                takeBack();
            } else if (e.data.size() <= 1) {
                out += GlobalValueToCOSLiteral(e.data);
            } else if (levels.size() < kMaxListNesting) {
                // A string of two or more bytes is first tried as a list. When its bytes do not
                // parse, takeBack writes it as a plain literal, so ordinary text inside a list
                // takes this path as well.
                open(e.data);
            } else if (IsWellFormedList(e.data)) {
                throw ETarvelUserError(Format(text::kListNestedTooDeeply, {std::int64_t{kMaxListNesting}}));
            } else {
                out += GlobalValueToCOSLiteral(e.data);
            }
            break;
        }
        case TListElement::Unknown:
            takeBack();
            break;
        }
    }
    return out;
}

std::string BitStringText(std::string_view answer) {
    TCacheList list;
    list.SetText(std::string(answer));
    // The first item is the bit count and the third the bits: 3 and "101" give [1,0,1]. Without a
    // positive count the third item is returned unchanged, and a count beyond the text stops at
    // its end.
    const int n = ServerTextToIntDef(list.GetItem(1), 0);
    const std::string bits = list.GetItem(3);
    if (n <= 0)
        return bits;
    std::string out = "[";
    for (int i = 0; i < n && i < static_cast<int>(bits.size()); ++i) {
        if (i)
            out += ',';
        out += bits[static_cast<std::size_t>(i)];
    }
    return out + "]";
}

// "^A(" gives "^A" and "^A(1" gives "^A(1)".
std::string TGlobalNode::Reference() const {
    return IsOpenPrefix(Prefix) ? Prefix.substr(0, Prefix.size() - 1) : Prefix + ")";
}

int TGlobalNode::IndexInParent() const {
    if (!Parent)
        return 0;
    for (std::size_t i = 0; i < Parent->Children.size(); ++i)
        if (Parent->Children[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

std::string TGlobalViewer::NodeCaption(const std::string& reference, const std::string& data) {
    // The value costs a further request, so it is asked for only when the node has one. The outer
    // VisibleCaption covers control codes in the reference as well.
    if (data == kValueOnly || data == kBoth)
        return VisibleCaption(reference + "=" + ShortenGlobalValue(server_.GetValue(reference), MaxLen));
    return VisibleCaption(reference);
}

TGlobalViewer::TOpenResult TGlobalViewer::Open(const std::string& reference) {
    if (IsIllegalGlobalReference(reference)) {
        root_.reset();
        return TOpenResult::Illegal;
    }
    if (IsPatternReference(reference)) {
        root_.reset();
        return TOpenResult::Pattern;
    }
    // An unclosed reference leaves the present tree standing, whereas the refusals before and
    // after it clear root_.
    const bool subscripted = reference.find('(') != std::string::npos;
    if (subscripted && reference.back() != ')')
        return TOpenResult::Unchanged;
    // The reference becomes code: only a global and literal subscripts get that far.
    if (!IsGlobalReference(reference)) {
        root_.reset();
        return TOpenResult::Illegal;
    }
    // Cleared before the server is asked, so a global without data leaves an empty tree and still
    // counts as Opened.
    root_.reset();
    const std::string data = server_.GetValue(Format(kData, {reference}));
    if (data != kValueOnly && data != kChildrenOnly && data != kBoth)
        return TOpenResult::Opened;
    auto root = std::make_unique<TGlobalNode>();
    // The closing bracket is dropped or an opening one added: ^A(1) gives "^A(1", ^A gives "^A(".
    root->Prefix = subscripted ? reference.substr(0, reference.size() - 1) : reference + "(";
    root->Caption = NodeCaption(reference, data);
    root_ = std::move(root);
    if (data != kValueOnly) {
        root_->HasChildren = true;
        FetchGlobalNodes(root_.get(), nullptr);
    }
    return TOpenResult::Opened;
}

void TGlobalViewer::FetchGlobalNodes(TGlobalNode* parent, const TGlobalNode* after) {
    if (!parent)
        return;
    // Set even when no child turns up, so that Expand does not ask the server again for a
    // childless node.
    parent->Fetched = true;
    const std::string& prefix = parent->Prefix;
    const bool open = IsOpenPrefix(prefix);
    // The subscript as the server gave it; its literal is what goes into the requests.
    std::string s = after && after->Parent == parent ? after->Subscript : std::string();
    int fetched = 0;
    const int limit = FetchTimes + 1;
    while (fetched < limit) {
        // An empty subscript asks for the first one, and an empty answer means there are no more.
        // A given after node makes the walk start behind it.
        s = server_.GetValue(Format(open ? kNextOpen : kNextAfter, {prefix, ServerValueLiteral(s)}));
        if (s.empty())
            break;
        // Counted before the data check, so a subscript that is skipped still uses up a step. With
        // FetchTimes 100 a call takes at most 101 steps.
        ++fetched;
        const std::string literal = ServerValueLiteral(s);
        const std::string data = server_.GetValue(Format(open ? kDataOpen : kDataAfter, {prefix, literal}));
        if (data != kValueOnly && data != kChildrenOnly && data != kBoth)
            continue;
        auto child = std::make_unique<TGlobalNode>();
        child->Prefix = Format(open ? kChildOpen : kChildAfter, {prefix, literal});
        child->Subscript = s;
        child->Caption = NodeCaption(child->Prefix + ")", data);
        child->HasChildren = data != kValueOnly;
        child->Parent = parent;
        parent->Children.push_back(std::move(child));
    }
    // A full batch gets a continuation node even if its last subscript was the final one; Continue
    // then finds nothing and merely removes it.
    if (fetched == limit && !s.empty()) {
        auto more = std::make_unique<TGlobalNode>();
        more->Caption = text::kContinuationCaption;
        more->Parent = parent;
        parent->Children.push_back(std::move(more));
    }
}

void TGlobalViewer::Expand(TGlobalNode* node) {
    if (node && !node->Fetched && node->Children.empty() && !node->IsContinuation())
        FetchGlobalNodes(node, nullptr);
}

TGlobalNode* TGlobalViewer::Continue(TGlobalNode* continuation) {
    if (!continuation || !continuation->IsContinuation() || !continuation->Parent)
        return nullptr;
    TGlobalNode* parent = continuation->Parent;
    const int at = continuation->IndexInParent();
    // The sibling before the continuation tells where the last batch ended. If there is none, the
    // fetch starts from the first subscript.
    const TGlobalNode* before = at > 0 ? parent->Children[static_cast<std::size_t>(at - 1)].get() : nullptr;
    // New nodes go in behind the continuation, so the first one lands at index count. With three
    // nodes and the continuation at 3, count is 4 and the new nodes start at 4 until the erase
    // moves them down.
    const std::size_t count = parent->Children.size();
    FetchGlobalNodes(parent, before);
    TGlobalNode* first = parent->Children.size() > count && !parent->Children[count]->IsContinuation()
                             ? parent->Children[count].get()
                             : nullptr;
    // Destroys the node passed in, so the caller must drop its pointer. first stays valid because
    // erasing moves only the unique_ptrs, not the nodes.
    parent->Children.erase(parent->Children.begin() + at);
    return first;
}

bool TGlobalViewer::NodeValue(const TGlobalNode& node, std::string& value) {
    if (node.IsContinuation())
        return false;
    const std::string reference = node.Reference();
    // Asked afresh, since the server's data may have changed after the tree was fetched. On false,
    // value is untouched, which tells a missing value from an empty one.
    const std::string data = server_.GetValue(Format(kData, {reference}));
    if (data == kNone || data == kChildrenOnly)
        return false;
    value = server_.GetValue(reference);
    return true;
}

TGlobalNode* TGlobalViewer::KillNode(TGlobalNode* node) {
    if (!node || node->IsContinuation())
        return nullptr;
    server_.Kill(node->Reference());
    TGlobalNode* parent = node->Parent;
    if (!parent) {
        root_.reset();
        return nullptr;
    }
    const std::size_t at = static_cast<std::size_t>(node->IndexInParent());
    // The node to select is chosen before the erase: the next sibling, else the previous one, else
    // the parent. The node passed in is destroyed and must not be used afterwards.
    TGlobalNode* next = at + 1 < parent->Children.size() ? parent->Children[at + 1].get()
                        : at > 0                         ? parent->Children[at - 1].get()
                                                         : parent;
    parent->Children.erase(parent->Children.begin() + static_cast<std::ptrdiff_t>(at));
    return next;
}

std::vector<std::string> ListGlobals(TServerRequests& server, const std::string& filter,
                                     const std::string& nameSpace) {
    std::vector<std::string> names;
    auto walk = [&](const char* directory) {
        // Both directories are read through the same server variable, so it is emptied first to
        // keep names of one walk out of the next.
        server.Kill(kDirectoryVar);
        server.Execute(directory);
        WalkServerNames(
            server,
            [](const std::string& name) {
                return Format(kNextDirectoryName, {kDirectoryVar, ServerValueLiteral(name)});
            },
            [&](const std::string& name) {
                const std::string caption = "^" + name;
                // A name found in both directories is entered once, and the sorted insert keeps
                // the two walks in one order.
                if (!MatchesFilter(caption, filter, true) ||
                    std::find(names.begin(), names.end(), caption) != names.end())
                    return;
                names.insert(names.begin() + FindSortedInsertIndex(names, caption, false), caption);
            });
    };
    auto backHome = [&] {
        server.Kill(kDirectoryVar);
        server.Execute(Format(kBackToNamespace, {ServerValueLiteral(nameSpace)}));
    };
    try {
        walk(kNamespaceDirectory);
        walk(kSystemDirectory);
    } catch (const ETarvelUserError&) {
        // A walk the server's answers stopped: the process still goes back to its namespace.
        backHome();
        throw;
    }
    // Removes the work variable and returns the process to nameSpace, which must therefore be the
    // namespace the caller was working in.
    backHome();
    return names;
}

void DeleteGlobalOnServer(TServerRequests& server, const std::string& reference) {
    // The check comes before the request because the reference is put into the code the server
    // runs.
    CheckServerName(TServerName::GlobalReference, reference);
    if (server.GetValue(Format(kDataLower, {reference})) != kNone)
        server.Kill(reference);
}

bool GlobalExists(TServerRequests& server, const std::string& reference) {
    CheckServerName(TServerName::GlobalReference, reference);
    return server.GetValue(Format(kDataLower, {reference})) != kNone;
}

// "A" and " ^A " both give "^A"; a name the grammar refuses gives an empty string.
std::string NormalizeGlobalName(std::string_view name) {
    const std::string trimmed(Trim(name));
    const std::string withCaret = trimmed.starts_with('^') ? trimmed : "^" + trimmed;
    return IsGlobalName(std::string_view(withCaret).substr(1)) ? withCaret : std::string();
}

namespace {

// The canonical text of a number literal ("-"? digits, one "." at most): no leading zeros, no
// trailing fraction zeros, no "." without a fraction, "0" for zero. Empty when it has more
// significant digits than kExactDigits.
std::string CanonicalNumber(std::string_view number) {
    const bool negative = !number.empty() && number.front() == '-';
    if (negative)
        number.remove_prefix(1);
    const std::size_t point = std::min(number.find('.'), number.size());
    std::string_view whole = number.substr(0, point);
    std::string_view fraction = point < number.size() ? number.substr(point + 1) : std::string_view();
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    // Returning here drops the sign, so "-0.0" gives "0".
    if (whole.empty() && fraction.empty())
        return "0";
    // Zeros in front do not count as digits, so .005 has one, while the zeros of 1000 do.
    std::string digits = std::string(whole) + std::string(fraction);
    if (digits.size() - std::min(digits.find_first_not_of('0'), digits.size()) >
        static_cast<std::size_t>(kExactDigits))
        return {};
    // "-007.50" becomes "-7.5" and "0.50" becomes ".5", with no zero before the point.
    std::string out = negative ? "-" : "";
    out += whole;
    if (!fraction.empty())
        out += "." + std::string(fraction);
    return out;
}

// Accepts one leading minus, one point and at least one digit; a plus sign, a space or an exponent
// makes it text.
bool IsNumberText(std::string_view text) {
    std::size_t i = !text.empty() && text.front() == '-' ? 1 : 0;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] == '.' && !point)
            point = true;
        else if (text[i] >= '0' && text[i] <= '9')
            digit = true;
        else
            return false;
    }
    return digit;
}

// The reference (one IsGlobalReference accepts) with every subscript in the one form the server
// gives it: a number canonical, a text that is a canonical number as that number, other texts
// quoted. Empty when a subscript holds a number with more digits than are known exactly here.
std::string CanonicalGlobalReference(std::string_view reference) {
    const std::size_t open = reference.find('(');
    if (open == std::string_view::npos)
        return std::string(reference);
    std::string out(reference.substr(0, open + 1));
    std::size_t i = open + 1;
    while (i < reference.size() && reference[i] != ')') {
        std::string subscript;
        if (reference[i] == '"') {
            std::string text;
            for (++i; i < reference.size(); ++i) {
                if (reference[i] == '"') {
                    // A doubled quote stands for one quote in the text; a single one ends it and
                    // leaves i on the comma or bracket behind.
                    if (i + 1 < reference.size() && reference[i + 1] == '"') {
                        text += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += reference[i];
            }
            if (IsNumberText(text)) {
                const std::string number = CanonicalNumber(text);
                if (number.empty())
                    return {};
                // ("1") names the same node as (1) and is written as the number, but ("01") is not
                // canonical and stays a text of its own.
                subscript = number == text ? number : ServerValueLiteral(text);
            } else {
                subscript = ServerValueLiteral(text);
            }
        } else {
            const std::size_t end = std::min(reference.find_first_of(",)", i), reference.size());
            subscript = CanonicalNumber(reference.substr(i, end - i));
            if (subscript.empty())
                return {};
            i = end;
        }
        out += subscript;
        if (i < reference.size() && reference[i] == ',') {
            out += ',';
            ++i;
        }
    }
    return out + ")";
}

bool SpellingsOverlap(std::string_view a, std::string_view b) {
    // Ending the spelling in "," or "(" makes the prefix test stop at whole subscripts: ^A(1)
    // becomes "^A(1,", which begins ^A(1,2) but not ^A(12).
    auto open = [](std::string_view r) {
        std::string s(r);
        if (!s.empty() && s.back() == ')')
            s.back() = ',';
        else
            s += '(';
        return s;
    };
    return a == b || b.starts_with(open(a)) || a.starts_with(open(b));
}

} // namespace

std::optional<bool> GlobalsOverlap(std::string_view a, std::string_view b) {
    const std::string ca = CanonicalGlobalReference(a), cb = CanonicalGlobalReference(b);
    // No value means the spellings cannot settle the question here, which is different from false.
    if (ca.empty() || cb.empty())
        return std::nullopt;
    return SpellingsOverlap(ca, cb);
}

bool CopyGlobalOnServer(TServerRequests& server, const std::string& oldName, const std::string& newName,
                        bool move, bool replace, std::string& message) {
    message.clear();
    for (const std::string* name : {&oldName, &newName})
        if (!IsGlobalReference(*name)) {
            message = Format(text::kNotAGlobalName, {*name});
            return false;
        }
    std::optional<bool> overlap = GlobalsOverlap(oldName, newName);
    if (!overlap) {
        // Numbers of more digits than are known exactly here: the server names both nodes.
        TCacheList names;
        names.SetText(server.GetValue(Format(kCanonicalNames, {oldName, newName})));
        const std::string a = names.GetItem(1), b = names.GetItem(2);
        // If the server does not name both nodes, they count as overlapping and the copy is
        // refused.
        overlap = a.empty() || b.empty() || SpellingsOverlap(a, b);
    }
    // With overlapping nodes, the kill before a replacing merge or the one after a move could
    // remove data the copy still needs.
    if (*overlap) {
        message = Format(text::kGlobalOverlaps, {oldName, newName});
        return false;
    }
    server.Execute(replace ? Format(kReplaceMerge, {newName, newName, oldName})
                           : Format(kMerge, {newName, oldName}));
    // The source goes only after the merge has been sent; an exception from Execute leaves before
    // this kill.
    if (move)
        server.Kill(oldName);
    return true;
}

} // namespace fenrik
