// The global viewer's renderings and rules without a server: what the "As list" page shows for
// each kind of element and when it falls back to the string rendering, values nested too deeply,
// which references name the same node, a globals listing the server keeps answering, and the
// tree's requests for subscripts the server gives.

#include "sources/GlobalViewer.h"

#include "platform/Errors.h"
#include "serverlink/ListCodec.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace {

std::string Int(std::int64_t v) {
    return TCacheList::EncodeInteger(v);
}
std::string Str(std::string_view s) {
    return TCacheList::EncodeString(s);
}
// Decimals as the server writes them: the fewest places.
const std::string kTwoAndAHalf("\x04\x06\xFF\x19", 4);   // 2.5
const std::string kMinusAHalf("\x04\x07\xFF\xFB", 4);    // -0.5
const std::string kOneThousandth("\x04\x06\xFD\x01", 4); // 0.001
const std::string kPaddedOne("\x04\x04\x01\x00", 4);     // 1 with a needless zero byte
const std::string kUndefined("\x01", 1);

// The value wrapped in depth lists of one element each.
std::string Nested(std::string value, int depth) {
    for (int i = 0; i < depth; ++i)
        value = Str(value);
    return value;
}

} // namespace

// Each element as the server would read it back: numbers as numbers, the undefined element as
// nothing. A list the server would not write back byte for byte from its text (another scale, an
// element type the text cannot carry, damaged bytes) is shown as its string rendering, which
// always evaluates to the same bytes.
TEST(GlobalValueRendering, ListsShowWhatWritesBackTheSameBytes) {
    struct Case {
        const char* what;
        std::string value;
        std::string shown; // empty: the string rendering
    } cases[] = {
        {"numbers stay numbers", Int(1) + kTwoAndAHalf + Str("x"), "$LB(1,2.5,\"x\")"},
        {"negative numbers and an empty text", Int(-3) + kMinusAHalf + Str(""), "$LB(-3,-0.5,\"\")"},
        {"large, zero and small numbers", Int(123456789012) + Int(0) + kOneThousandth,
         "$LB(123456789012,0,0.001)"},
        {"an undefined element inside", Int(1) + kUndefined + Str("x"), "$LB(1,,\"x\")"},
        {"an undefined element last", Int(1) + kUndefined, "$LB(1,)"},
        {"a text that is a list", Str(Int(1) + Str("a")) + Int(2), "$LB($LB(1,\"a\"),2)"},
        {"control characters", Str("a\tb"), "$LB(\"a\"_$C(9)_\"b\")"},
        {"a number text stays text", Str("1") + Str("2.5"), "$LB(\"1\",\"2.5\")"},
        {"a decimal of another scale", TCacheList::EncodeDecimal(2.5), ""},
        {"a number with a needless byte", kPaddedOne, ""},
        {"an element type the text cannot carry", std::string("\x04\x02\x61\x00", 4), ""},
        {"a short text in the long form", std::string("\x00\x03\x00\x01\x61\x62", 6), ""},
        {"damaged bytes", std::string("\x05\x01\x61", 3), ""},
        {"no list at all", "abc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ListValueToCOSLiteral(c.value),
                  c.shown.empty() ? GlobalValueToCOSLiteral(c.value) : c.shown);
    }
    // Only the inner list that cannot be shown as one falls back.
    EXPECT_EQ(ListValueToCOSLiteral(Str(kPaddedOne) + Int(2)),
              "$LB(" + GlobalValueToCOSLiteral(kPaddedOne) + ",2)");
}

// Lists inside lists are read with a stack of their own, not a call per level, and without a
// copy per level; past 200 levels the value is refused with a message.
TEST(GlobalValueRendering, ListsNestedPastTheLimitAreRefusedWithAMessage) {
    const std::string finding = ReadFuzzCorpusFile("global_values", "nested_list");
    ASSERT_EQ(finding.size(), 31999u) << "the fuzz finding is in the corpus";
    struct Case {
        const char* what;
        std::string value;
        bool refused;
    } cases[] = {
        {"200 levels", Nested(Str("x"), 199), false},
        {"201 levels", Nested(Str("x"), 200), true},
        {"200 levels round a text that is no list", Nested("ab", 200), false},
        {"the fuzz finding, about 8,000 levels in 31,999 bytes", finding, true},
        {"16 KB of levels", Nested(Str("x"), 4000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.refused) {
            const std::string shown = ListValueToCOSLiteral(c.value);
            EXPECT_EQ(shown.rfind("$LB($LB(", 0), 0u);
            // Linear: a few characters a level.
            EXPECT_LT(shown.size(), 8 * c.value.size() + 16);
            continue;
        }
        try {
            ListValueToCOSLiteral(c.value);
            ADD_FAILURE() << "not refused";
        } catch (const ETarvelUserError& e) {
            EXPECT_STREQ(e.what(),
                         "The value holds lists nested more than 200 deep; it is not shown as a list.");
        }
    }
}

// Two references that name the same node, or a node and one below it, overlap however their
// subscripts are spelled: ^A(1.0) is ^A(1), and so is ^A("1"), but not ^A("1.0").
TEST(GlobalReferences, OverlapComparesTheNodesTheServerNames) {
    struct Case {
        const char* a;
        const char* b;
        std::optional<bool> overlap; // nothing: only the server can tell
    } cases[] = {
        {"^A(1)", "^A(1.0)", true},
        {"^A(1)", "^A(\"1\")", true},
        {"^A(1)", "^A(01,2)", true},
        {"^A(.5)", "^A(0.50)", true},
        {"^A(-0)", "^A(0)", true},
        {"^A(1.)", "^A(1)", true},
        {"^A(\"a\")", "^A(\"a\",1)", true},
        {"^A", "^A(1)", true},
        {"^A(-.5)", "^A(\"-.5\")", true},
        {"^A(\"01\")", "^A(1)", false},
        {"^A(\"1.0\")", "^A(1)", false},
        {"^A(\"-0\")", "^A(0)", false},
        {"^A(1)", "^A(12)", false},
        {"^A(\"x,y\")", "^A(\"x\")", false},
        {"^A", "^AB", false},
        {"^A(1)", "^B(1)", false},
        {"^A(1234567890123456789)", "^A(1)", std::nullopt},
        {"^A(\"1234567890123456789\")", "^A(1)", std::nullopt},
        {"^A(123456789012345678)", "^A(123456789012345678.0)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(GlobalsOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(GlobalsOverlap(c.b, c.a), c.overlap);
    }
}

namespace {

// Answers evaluations with a function and records every request.
class ScriptedRequests : public TServerRequests {
public:
    std::function<std::string(const std::string&)> answer;
    std::vector<std::string> sent;
    std::string GetValue(const std::string& e) override {
        sent.push_back(e);
        return answer(e);
    }
    std::string SetValue(const std::string& n, const std::string&) override { return Keep(n); }
    std::string Execute(const std::string& c) override { return Keep(c); }
    std::string Kill(const std::string& n) override { return Keep(n); }
    std::string ExecuteTerminal(const std::string& c) override { return Keep(c); }

private:
    std::string Keep(const std::string& text) {
        sent.push_back(text);
        return {};
    }
};

} // namespace

// A server that names a global it named before would keep the listing going for ever: the
// listing stops there with a message, and the process still goes back to its namespace.
TEST(GlobalsList, AServerThatRepeatsANameStopsTheListingWithAMessage) {
    struct Case {
        const char* what;
        std::vector<std::string> names; // the answers in turn, the last one for ever
    } cases[] = {
        {"the same name again", {"A"}},
        {"round in a circle", {"A", "B", "C", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRequests server;
        std::size_t asked = 0;
        server.answer = [&](const std::string&) { return c.names[std::min(asked++, c.names.size() - 1)]; };
        try {
            ListGlobals(server, "*", "USER");
            ADD_FAILURE() << "not stopped";
        } catch (const ETarvelUserError& e) {
            EXPECT_STREQ(e.what(),
                         "The server named \"A\" a second time while listing; the listing was stopped.");
        }
        EXPECT_LE(asked, c.names.size() + 1);
        EXPECT_EQ(server.sent.back(), "zn \"USER\"");
    }
}

// Subscripts come from the server and may hold any byte: every request the viewer builds from one
// names it by its literal, so no control byte travels raw inside a string.
TEST(GlobalTree, SubscriptsFromTheServerGoBackAsLiterals) {
    const std::string values[] = {
        "line one\rline two",
        "line one\nline two",
        std::string("before\0after", 12),
        "\xFF\xFFme",
        std::string("\"quoted\"\r\n\0\xFF\"", 14),
    };
    for (const std::string& v : values) {
        SCOPED_TRACE(ServerValueLiteral(v));
        const std::string node = "^G(" + ServerValueLiteral(v) + ")";
        ScriptedRequests server;
        server.answer = [&](const std::string& e) -> std::string {
            if (e == "$D(^G)")
                return "10";
            if (e == "$O(^G(\"\"))")
                return v;
            if (e == "$D(" + node + ")")
                return "11";
            if (e == node)
                return "x";
            return "";
        };
        TGlobalViewer viewer(server);
        viewer.FetchTimes = 0;
        ASSERT_EQ(viewer.Open("^G"), TGlobalViewer::TOpenResult::Opened);
        ASSERT_EQ(viewer.Root()->Children.size(), 2u); // the node and "..."
        TGlobalNode* child = viewer.Root()->Children[0].get();
        EXPECT_EQ(child->Reference(), node);
        EXPECT_EQ(child->Subscript, v);
        std::string value;
        EXPECT_TRUE(viewer.NodeValue(*child, value));
        EXPECT_EQ(value, "x");
        // The next batch starts after it; its children are asked for below it.
        viewer.Continue(viewer.Root()->Children[1].get());
        viewer.Expand(child);
        EXPECT_NE(std::find(server.sent.begin(), server.sent.end(), "$O(" + node + ")"), server.sent.end());
        EXPECT_NE(
            std::find(server.sent.begin(), server.sent.end(), "$O(^G(" + ServerValueLiteral(v) + ",\"\"))"),
            server.sent.end());
        for (const std::string& request : server.sent)
            EXPECT_TRUE(std::none_of(request.begin(), request.end(), [](char c) {
                return static_cast<unsigned char>(c) < 32;
            })) << ServerValueLiteral(request);
    }
}
