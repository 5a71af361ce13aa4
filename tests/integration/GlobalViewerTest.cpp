// The global viewer's core against the emulator: batches of 41 children and "...", subscripts
// with quotes, references that send nothing, the value renderings and what setting them back
// writes, kills, and copy and move, also onto a node spelled another way.

#include "sources/GlobalViewer.h"
#include "DemoConnection.h"
#include "serverlink/ListCodec.h"
#include "serverlink/ServerRequests.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Passes every request on and keeps its text.
class RecordingRequests : public TServerRequests {
public:
    explicit RecordingRequests(TServerRequests& inner) : inner_(inner) {}
    // The comma operator runs Keep first and then returns the inner answer, so a request that
    // throws has already been recorded.
    std::string GetValue(const std::string& e) override { return Keep(e), inner_.GetValue(e); }
    // Only the name is kept, not the value, so a set and a read of the same node look alike in the
    // record.
    std::string SetValue(const std::string& n, const std::string& v) override {
        return Keep(n), inner_.SetValue(n, v);
    }
    std::string Execute(const std::string& c) override { return Keep(c), inner_.Execute(c); }
    std::string Kill(const std::string& n) override { return Keep(n), inner_.Kill(n); }
    std::string ExecuteTerminal(const std::string& c) override { return Keep(c), inner_.ExecuteTerminal(c); }
    // Grows over the whole test; a test that looks at particular requests clears it just before
    // the call it examines.
    std::vector<std::string> sent;

private:
    void Keep(const std::string& text) { sent.push_back(text); }
    TServerRequests& inner_;
};

struct GlobalViewerTest : ::testing::Test {
    DemoConnection demo;
    RecordingRequests server{demo.cc};
    TGlobalViewer viewer{server};

    // Takes the name without its caret. A count of 42 gives subscripts 1001 to 1042 with the
    // values 1 to 42. The kill comes first because the same global is filled again with fewer
    // nodes, and leftovers would spoil the count.
    void Fill(const std::string& global, int count) {
        demo.cc.Execute("k ^" + global + " f i=1:1:" + std::to_string(count) + " s ^" + global +
                        "(1000+i)=i");
    }
    // Looks at direct children only; grandchildren need a call on their own parent.
    static std::vector<std::string> Captions(const TGlobalNode& node) {
        std::vector<std::string> out;
        for (const auto& c : node.Children)
            out.push_back(c->Caption);
        return out;
    }
};

} // namespace

TEST_F(GlobalViewerTest, BatchesEndInAContinuationThatFetchesTheRest) {
    // With 42 subscripts the first batch shows 41 and "...", 42 entries; continuing swaps "..."
    // for the last node, so it stays 42. With 41 the batch is exactly full and still ends in
    // "...", which then vanishes and leaves 41. With 40 the batch is not full and has no "...".
    struct Case {
        int subscripts;
        std::size_t firstBatch; // children shown, "..." included
        std::size_t afterContinue;
    } cases[] = {{42, 42, 42}, {41, 42, 41}, {40, 40, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subscripts);
        Fill("ZqBatch", c.subscripts);
        ASSERT_EQ(viewer.Open("^ZqBatch"), TGlobalViewer::TOpenResult::Opened);
        TGlobalNode* root = viewer.Root();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Caption, "^ZqBatch");
        ASSERT_EQ(root->Children.size(), c.firstBatch);
        EXPECT_EQ(root->Children[0]->Caption, "^ZqBatch(\"1001\")=1");
        if (c.subscripts < 41)
            continue;
        // The tree owns this node, and continuing takes it out of the children, so the pointer is
        // not used after that call.
        TGlobalNode* more = root->Children.back().get();
        EXPECT_TRUE(more->IsContinuation());
        EXPECT_EQ(more->Caption, "...");
        // Returns the first node the new batch brought, or null when nothing followed, as with 41
        // subscripts.
        TGlobalNode* first = viewer.Continue(more);
        EXPECT_EQ(root->Children.size(), c.afterContinue);
        EXPECT_FALSE(root->Children.back()->IsContinuation());
        if (c.subscripts == 42)
            EXPECT_EQ(first->Caption, "^ZqBatch(\"1042\")=42");
        else
            EXPECT_EQ(first, nullptr);
    }
}

TEST_F(GlobalViewerTest, QuotedSubscriptsAreSentDoubledAndFetchingGoesOnAfterThem) {
    demo.cc.Execute("k ^ZqQ s ^ZqQ(\"a\"\"b\")=1,^ZqQ(\"a\"\"b\",\"x\")=2,^ZqQ(\"c\")=3");
    // Has to be set before Open, which already fetches the first batch.
    viewer.FetchTimes = 0; // one subscript a batch
    ASSERT_EQ(viewer.Open("^ZqQ"), TGlobalViewer::TOpenResult::Opened);
    TGlobalNode* root = viewer.Root();
    EXPECT_EQ(Captions(*root), (std::vector<std::string>{"^ZqQ(\"a\"\"b\")=1", "..."}));
    // The node knows that it has children before they are fetched, so the tree can offer to expand
    // it.
    EXPECT_TRUE(root->Children[0]->HasChildren);
    // Drops the requests of Open, so that the front of the record is the first one Continue sends.
    server.sent.clear();
    viewer.Continue(root->Children[1].get());
    ASSERT_FALSE(server.sent.empty());
    // Fetching resumes from the last subscript shown. The value is a"b, and its quote has to be
    // doubled again, or the reference would end in the middle of the subscript.
    EXPECT_EQ(server.sent.front(), "$O(^ZqQ(\"a\"\"b\"))");
    // A full batch ends in "..." even when nothing follows.
    EXPECT_EQ(Captions(*root), (std::vector<std::string>{"^ZqQ(\"a\"\"b\")=1", "^ZqQ(\"c\")=3", "..."}));
    viewer.Expand(root->Children[0].get());
    EXPECT_EQ(Captions(*root->Children[0]), (std::vector<std::string>{"^ZqQ(\"a\"\"b\",\"x\")=2", "..."}));
    EXPECT_EQ(root->Children[0]->Children[0]->Reference(), "^ZqQ(\"a\"\"b\",\"x\")");
}

TEST_F(GlobalViewerTest, IllegalAndPatternReferencesSendNothing) {
    // Gives ^G a value so that there is a tree to keep or to lose in the cases below.
    demo.cc.Execute("s ^G=1");
    ASSERT_EQ(viewer.Open("^G"), TGlobalViewer::TOpenResult::Opened);
    server.sent.clear();
    struct Case {
        const char* reference;
        TGlobalViewer::TOpenResult result;
        // Only the unfinished reference, with its bracket still open, leaves the shown tree alone;
        // the illegal ones and the pattern empty it.
        bool treeKept;
    } cases[] = {
        {"G", TGlobalViewer::TOpenResult::Illegal, false},
        {"", TGlobalViewer::TOpenResult::Illegal, false},
        {"^|\"X\"|G", TGlobalViewer::TOpenResult::Illegal, false},
        {"^G(1", TGlobalViewer::TOpenResult::Unchanged, true},
        {"^G*", TGlobalViewer::TOpenResult::Pattern, false},
        {"^G(\"*\",$zf(1))", TGlobalViewer::TOpenResult::Illegal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        // Rebuilds the tree the previous case may have emptied. Its own requests are cleared right
        // after, so the check for silence covers only the reference under test.
        viewer.Open("^G");
        server.sent.clear();
        EXPECT_EQ(viewer.Open(c.reference), c.result);
        EXPECT_EQ(viewer.Root() != nullptr, c.treeKept);
        EXPECT_TRUE(server.sent.empty());
    }
    // A star inside quotes is part of the subscript and does not make the reference a pattern.
    EXPECT_FALSE(IsPatternReference("^G(\"a*\")"));
}

TEST(GlobalValues, RenderingsWriteEveryValueAsALiteral) {
    TCacheList withEmpty;
    withEmpty.Build({std::string("a"), std::string(""), std::int64_t{5}});
    struct Case {
        // One row splits its literal after \x01 because the 2 that follows would otherwise be read
        // as another hex digit.
        std::string value;
        std::string asString;
        std::string asList;
    } cases[] = {
        {"a\tb", "\"a\"_$C(9)_\"b\"", "\"a\"_$C(9)_\"b\""},
        {"\t", "$C(9)", "$C(9)"},
        {"", "\"\"", "\"\""},
        {"1\x01"
         "2",
         "\"1\"_$C(1)_\"2\"", "\"1\"_$C(1)_\"2\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {withEmpty.Text(), GlobalValueToCOSLiteral(withEmpty.Text()), "$LB(\"a\",\"\",5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(GlobalValueToCOSLiteral(c.value), c.asString);
        // A value that is no list comes out exactly as from the string rendering, which is why the
        // first five rows expect the same text twice.
        EXPECT_EQ(ListValueToCOSLiteral(c.value), c.asList);
    }
    // Five characters against a limit of 3: the first three stay, the line end among them is shown
    // as \x7f, and "..." marks the cut. A value of exactly three characters is left whole.
    EXPECT_EQ(ShortenGlobalValue("ab\ncd", 3), "ab\x7f...");
    EXPECT_EQ(ShortenGlobalValue("abc", 3), "abc");
    TCacheList bits;
    // With 3 in first place, the three characters of the last element come out in brackets with
    // commas between them. With 0 there, as in the next list, the last element is returned as
    // plain text.
    bits.Build({std::int64_t{3}, std::string(""), std::string("101")});
    EXPECT_EQ(BitStringText(bits.Text()), "[1,0,1]");
    bits.Build({std::int64_t{0}, std::string(""), std::string("none")});
    EXPECT_EQ(BitStringText(bits.Text()), "none");
}

TEST_F(GlobalViewerTest, TheBitStringOfTheProductClassRendersAsBits) {
    const std::string answer =
        demo.cc.GetValue("##class(%Library.TarvProject).GetGlobalNodeAsBitString(\"A\")");
    EXPECT_EQ(BitStringText(answer), "[1,0,0,0,0,0,1,0]");
}

TEST_F(GlobalViewerTest, KillingNodesSelectsTheNeighbourAndARootEmptiesTheTree) {
    demo.cc.Execute("k ^ZqK s ^ZqK(1)=1,^ZqK(2)=2,^ZqK(3)=3");
    viewer.Open("^ZqK");
    TGlobalNode* root = viewer.Root();
    // The node after the killed one is returned for selection, here 3 after 2.
    TGlobalNode* next = viewer.KillNode(root->Children[1].get());
    EXPECT_EQ(next->Caption, "^ZqK(\"3\")=3");
    EXPECT_EQ(demo.cc.GetValue("$d(^ZqK(2))"), "0");
    // The children have closed up, so index 1 is now node 3. It is the last one, so the selection
    // falls back to the node before it.
    next = viewer.KillNode(root->Children[1].get());
    EXPECT_EQ(next->Caption, "^ZqK(\"1\")=1");
    // With the root gone there is nothing left to select. The old pointer is not used again; the
    // tree is asked for its root anew.
    EXPECT_EQ(viewer.KillNode(root), nullptr);
    EXPECT_EQ(viewer.Root(), nullptr);
    EXPECT_FALSE(GlobalExists(server, "^ZqK"));
}

TEST_F(GlobalViewerTest, CopyAndMoveRefuseOverlapsAndReplaceOnlyWhenAsked) {
    demo.cc.Execute("k ^ZqA,^ZqB s ^ZqA(1)=\"a\",^ZqB(2)=\"b\"");
    std::string message;
    // The source itself, a node inside it, a name without its caret and a name that would break
    // out of a quoted literal: each is turned down before any request is sent.
    for (const char* target : {"^ZqA", "^ZqA(1)", "ZqB", "^ZqB\") k ^X s Y=(\""}) {
        SCOPED_TRACE(target);
        server.sent.clear();
        EXPECT_FALSE(CopyGlobalOnServer(server, "^ZqA", target, true, false, message));
        EXPECT_FALSE(message.empty());
        EXPECT_TRUE(server.sent.empty());
    }
    // Adds the missing caret, which the copy itself does not do; a name with a blank in it gives
    // an empty result.
    EXPECT_EQ(NormalizeGlobalName("ZqB"), "^ZqB");
    EXPECT_EQ(NormalizeGlobalName("Zq B"), "");

    // The first flag moves instead of copying, the second clears the target beforehand. With both
    // off, ^ZqB gains node 1 and keeps its node 2, and ^ZqA stays.
    EXPECT_TRUE(CopyGlobalOnServer(server, "^ZqA", "^ZqB", false, false, message));
    EXPECT_EQ(demo.cc.GetValue("$d(^ZqB(2))"), "1") << "a merge keeps the target's own nodes";
    EXPECT_TRUE(CopyGlobalOnServer(server, "^ZqA", "^ZqB", true, true, message));
    EXPECT_EQ(demo.cc.GetValue("$d(^ZqB(2))"), "0") << "a replace drops them";
    EXPECT_EQ(demo.cc.GetValue("^ZqB(1)"), "a");
    EXPECT_EQ(demo.cc.GetValue("$d(^ZqA)"), "0");
    DeleteGlobalOnServer(server, "^ZqB");
    EXPECT_EQ(demo.cc.GetValue("$d(^ZqB)"), "0");
}

// A move onto the node itself or into its own subtree would kill the data, however the subscripts
// are spelled: it is refused before anything is written. Where only the server knows whether two
// long numbers name one node, it is asked.
TEST_F(GlobalViewerTest, AMoveOntoItselfOrItsSubtreeIsRefusedHoweverItIsSpelled) {
    struct Case {
        const char* from;
        const char* to;
        bool refused;
    } cases[] = {
        {"^ZqM(1)", "^ZqM(1.0)", true},
        {"^ZqM(1)", "^ZqM(\"1\")", true},
        {"^ZqM(1)", "^ZqM(01,2)", true},
        {"^ZqM(\"a\")", "^ZqM(\"a\",1)", true},
        // The server keeps 19 digits of a number: both name one node.
        {"^ZqM(12345678901234567891)", "^ZqM(12345678901234567890)", true},
        {"^ZqM(1)", "^ZqM(2)", false},
        {"^ZqM(12345678901234567891)", "^ZqM(22345678901234567891)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        // Built anew for each case, because a move that is allowed takes its source away.
        demo.cc.Execute("k ^ZqM s ^ZqM(1)=\"one\",^ZqM(\"a\")=\"a\",^ZqM(12345678901234567891)=\"big\"");
        const std::string value = demo.cc.GetValue(c.from);
        std::string message;
        server.sent.clear();
        EXPECT_EQ(CopyGlobalOnServer(server, c.from, c.to, true, false, message), !c.refused);
        if (c.refused) {
            EXPECT_EQ(message,
                      std::string(c.from) + " cannot be copied onto " + c.to + ": one holds the other.");
            EXPECT_EQ(demo.cc.GetValue(c.from), value) << "the data is still there";
            // Finding the prefix at position 0 shows that the request only asks how the server
            // names the nodes. A case decided without the server leaves the record empty, and the
            // loop then has nothing to check.
            for (const std::string& sent : server.sent)
                EXPECT_EQ(sent.rfind("$LB($NA(", 0), 0u) << "only asked, nothing written: " << sent;
        } else {
            EXPECT_EQ(demo.cc.GetValue("$D(" + std::string(c.from) + ")"), "0");
            EXPECT_EQ(demo.cc.GetValue(c.to), value);
        }
    }
}

// Each rendering of a value, set back through the server as it stands, gives the same bytes: the
// list rendering keeps numbers numbers and the undefined element undefined, and falls back to the
// string rendering for a list the server would write otherwise.
TEST_F(GlobalViewerTest, EachRenderingSetBackGivesTheSameBytes) {
    // Covers decimals, negative numbers, empty strings beside undefined elements, lists within
    // lists, control characters and a value that is no list.
    const char* expressions[] = {
        "$LB(1,2.5,\"x\")",
        "$LB(-3,-.5,\"\",,$LB(1,\"a\"),100,.001)",
        "$LB(1,)",
        "$LB(,1)",
        "$LB(123456789012,0,-256)",
        "$LB(\"a\"_$C(160),$C(9)_\"\"\"\"_$C(0))",
        "$LB($LB($LB(\"deep\")))",
        "\"plain\"",
    };
    std::vector<std::string> values;
    for (const char* e : expressions) {
        demo.cc.Execute(std::string("k ^ZqR s ^ZqR=") + e);
        // The server's own encoding is the yardstick, so the bytes are read back and not built
        // here.
        values.push_back(demo.cc.GetValue("^ZqR"));
    }
    // The program's own encoding writes decimals with eight places, which the server does not.
    values.push_back(TCacheList::CreateFrom({std::int64_t{1}, 2.5, std::string("x")}).Text());
    for (const std::string& bytes : values) {
        for (const std::string& shown : {ListValueToCOSLiteral(bytes), GlobalValueToCOSLiteral(bytes)}) {
            SCOPED_TRACE(shown);
            // The rendering is executed as code just as it is shown, so it has to be a valid
            // expression and not merely readable.
            demo.cc.Execute("k ^ZqR s ^ZqR=" + shown);
            EXPECT_EQ(demo.cc.GetValue("^ZqR"), bytes);
        }
    }
    EXPECT_EQ(ListValueToCOSLiteral(values[0]), "$LB(1,2.5,\"x\")");
    EXPECT_EQ(ListValueToCOSLiteral(values[2]), "$LB(1,)");
    // Setting this value back as a list would make the server encode 2.5 its own way and change
    // the bytes, so the list rendering gives way to the string one.
    EXPECT_EQ(ListValueToCOSLiteral(values.back()), GlobalValueToCOSLiteral(values.back()));
}

TEST_F(GlobalViewerTest, TheListTakesEachMatchingGlobalOnceSortedAndReturnsToTheNamespace) {
    demo.cc.Execute("s ^ZqListB=1,^zqListA=1,^ZqListC(1)=1");
    // The patterns overlap, so ^ZqListB and ^ZqListC match two of them and must still appear once.
    // ^ZqListC has no value of its own, only a node below it. Sorting ignores case: by plain
    // character codes ^zqListA would come last.
    const std::vector<std::string> names = ListGlobals(server, "^ZqList*;^Zq*;^zq*", "USER");
    EXPECT_EQ(names, (std::vector<std::string>{"^zqListA", "^ZqListB", "^ZqListC"}));
    EXPECT_EQ(server.sent.back(), "zn \"USER\"");
    // The recorder and demo.cc share one session, so a local variable left behind by the listing
    // would show up here.
    EXPECT_EQ(demo.cc.GetValue("$d(lvn)"), "0");
}
