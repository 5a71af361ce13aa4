#pragma once
// The global viewer without its widgets: which references may be opened, the tree of a global's
// nodes fetched a batch at a time, the renderings of a node's value, and copying, moving and
// deleting globals on the server.
//
// A node's prefix is its reference without the closing parenthesis: ^G( for the global itself,
// ^G("a" or ^G("a","1" below it. Subscripts travel as value literals: quoted, inner quotes
// doubled, control characters as $C(..).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class TServerRequests;

// Empty, not beginning with "^", or an extended reference (a "|" after the "^").
bool IsIllegalGlobalReference(std::string_view reference);
// A "*" or "?" outside the double-quoted parts.
bool IsPatternReference(std::string_view reference);

// Every character below 32 shown as character 127.
std::string VisibleCaption(std::string_view text);
// The value cut to maxLen characters followed by "..." when longer, shown as VisibleCaption.
std::string ShortenGlobalValue(std::string_view value, int maxLen);
// Printable runs as quoted strings (inner quotes doubled), control runs as $C(codes), joined with
// "_"; the empty value is "".
std::string GlobalValueToCOSLiteral(std::string_view value);
// A value that is a $LIST of at least one element as $LB(elements): numbers as numbers, texts as
// above (a text that is itself a list as a nested $LB), the undefined element as nothing between
// its commas, so that setting the node to the text writes back the same bytes. Anything else, and
// a list the server would not write back byte for byte from that text, as GlobalValueToCOSLiteral.
// Lists nested deeper than 200 raise ETarvelUserError; memory stays linear in the value's length.
std::string ListValueToCOSLiteral(std::string_view value);
// The answer of the project class's bit-string method ($LB(n, -, bits)): "[b1,b2,...]", or the
// bits element itself when n is 0.
std::string BitStringText(std::string_view answer);

struct TGlobalNode {
    std::string Prefix;    // empty for the continuation node "..."
    std::string Subscript; // the last subscript as the server gave it
    std::string Caption;
    bool HasChildren = false; // shows an expand button
    bool Fetched = false;     // its children were asked for
    TGlobalNode* Parent = nullptr;
    std::vector<std::unique_ptr<TGlobalNode>> Children;

    bool IsContinuation() const { return Prefix.empty(); }
    // The node's reference: the prefix without its final "(", else the prefix and ")".
    std::string Reference() const;
    int IndexInParent() const;
};

class TGlobalViewer {
public:
    explicit TGlobalViewer(TServerRequests& server) : server_(server) {}

    int FetchTimes = 40;
    int MaxLen = 200;

    enum class TOpenResult { Illegal, Pattern, Unchanged, Opened };
    // Opens the reference as the tree's one root (none when it does not exist). An illegal or
    // pattern reference empties the tree and sends nothing; a reference with "(" but no closing
    // parenthesis leaves the tree as it was.
    TOpenResult Open(const std::string& reference);
    void Clear() { root_.reset(); }
    TGlobalNode* Root() const { return root_.get(); }

    // Appends up to FetchTimes + 1 children to parent after the child `after` (nil: from the
    // start), then "..." when the batch was full.
    void FetchGlobalNodes(TGlobalNode* parent, const TGlobalNode* after);
    // The node's children on its first expansion.
    void Expand(TGlobalNode* node);
    // A double click on "...": the next batch after the child before it, then "..." is removed.
    // The first new node, or nil.
    TGlobalNode* Continue(TGlobalNode* continuation);

    // The value shown for the node ($D neither 0 nor 10), or nothing.
    bool NodeValue(const TGlobalNode& node, std::string& value);
    // Kills the reference and removes the node from the tree; the node to select next (next
    // sibling, else previous, else parent), nil when the root went.
    TGlobalNode* KillNode(TGlobalNode* node);

private:
    std::string NodeCaption(const std::string& reference, const std::string& data);

    TServerRequests& server_;
    std::unique_ptr<TGlobalNode> root_;
};

// The globals of the connection's namespace, then those of "%SYS" not listed yet, each "^" and
// its name, that match one of the filter's masks (case-sensitive), sorted without regard to case;
// the connection's process is back in its namespace afterwards. A global the server names a second
// time stops the listing with ETarvelUserError.
std::vector<std::string> ListGlobals(TServerRequests& server, const std::string& filter,
                                     const std::string& nameSpace);

// Kills the reference when it exists.
void DeleteGlobalOnServer(TServerRequests& server, const std::string& reference);
bool GlobalExists(TServerRequests& server, const std::string& reference);
// The new name with its "^"; empty when it is no global name.
std::string NormalizeGlobalName(std::string_view name);
// Of two references IsGlobalReference accepts: one is the other, or its ancestor or descendant,
// compared as the server names the nodes (^A(1.0) is ^A(1), and so is ^A("1")). Nothing when a
// subscript holds a number of more digits than the server keeps exactly (only the server knows).
std::optional<bool> GlobalsOverlap(std::string_view a, std::string_view b);
// Merges the old global into the new one (replace: the new one is killed first, in the same
// request); a move kills the old one afterwards. Refuses names that are no global references and
// globals that overlap, with the message; false then, nothing written. Where GlobalsOverlap cannot
// tell, the server's names of both nodes are asked for first.
bool CopyGlobalOnServer(TServerRequests& server, const std::string& oldName, const std::string& newName,
                        bool move, bool replace, std::string& message);

} // namespace fenrik
