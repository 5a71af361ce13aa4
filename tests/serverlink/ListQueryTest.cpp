/*
 * Drives TMListQuery against a scripted server and checks both the requests it sends and the rows
 * it keeps. An action writes its code into a server variable, fetches the result of a call that
 * runs it, and kills the variable. The groups that come back from a select become rows, apart from
 * the last group, which is the function's result. Before an update or a delete, the values of the
 * current row go in front of the code as variable assignments. The fixture links query and
 * connection and gives the four actions different code, so a test can tell from the last line sent
 * which one ran.
 */
#include "serverlink/ListQuery.h"

#include "platform/Errors.h"
#include "serverlink/DataSetServer.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace fenrik {
namespace {

using namespace fenrik::test;
using namespace std::string_literals;

const std::string kNode = R"(MCode("CLQ"))";
// The fake finds its answers by the exact text of a call, so this must match what the query named
// CLQ sends, letter for letter.
const std::string kCall = R"($$CallFunc($na(MCode("CLQ")),"CLQ"))";

class ListQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        lq.SetCacheConnect(&fake.cc);
        lq.CacheQueries().SelectQuery = " d rows^Z q \"\"";
        lq.CacheQueries().CreateQuery = " q $$new^Z()";
        lq.CacheQueries().UpdateQuery = " q $$save^Z()";
        lq.CacheQueries().DeleteQuery = " q $$del^Z()";
    }

    // Opens on three rows; the fourth group is the function's result.
    void OpenThreeRows() {
        // Select, insert, update and delete all go through this one call, so a test that needs
        // another answer later has to set it after this helper has opened the query.
        fake.Groups(kCall, {"a~1~x", "b~2~y", "c~3~z", ""});
        lq.Open();
        // Forgets the requests of the opening, so that a test sees just those of its own action.
        fake.server.ClearRecord();
    }

    // The code the last action set into its variable, split into lines.
    std::vector<std::string> LastCodeLines() {
        // The loop does not stop at a match, so a later write replaces an earlier one. When
        // nothing was written, the result is one empty line.
        std::string code;
        for (const auto& r : fake.server.ReceivedRequests())
            if (r.command == "w" && r.args.at(0) == kNode)
                code = r.args.at(1);
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t at; (at = code.find('\n', start)) != std::string::npos; start = at + 1)
            lines.push_back(code.substr(start, at - start));
        // The last line has no line feed behind it and is added here.
        lines.push_back(code.substr(start));
        return lines;
    }

    ScriptedDialogs dialogs;
    DataSetServer fake;
    // Declared last and so destroyed first, while the connection it was given still exists.
    TMListQuery lq{"CLQ"};
};

TEST_F(ListQueryTest, SelectOfThreeGroupsGivesThreeRecords) {
    // Four groups give three rows: "result" is what the function returned.
    fake.Groups(kCall, {"a~1~x", "b~2~y", "c~3~z", "result"});
    lq.Open();

    // The stored code starts with the label line that the call enters, and the variable is killed
    // once the fetch is over.
    EXPECT_EQ(fake.server.Requests(), (std::vector<std::string>{
                                          request::Set(kNode, "CLQ()\n d rows^Z q \"\""),
                                          request::Fetch(kCall),
                                          request::Kill(kNode),
                                      }));
    EXPECT_EQ(lq.RecordCount(), 3);
    EXPECT_EQ(lq.RecNo(), 1);
    std::vector<std::string> seen;
    // Ten default fields, F0 to F9, exist whatever the width of the rows. F3 has no piece in
    // "a~1~x" and reads as empty, which is why it adds nothing to "a1x".
    for (lq.First(); !lq.Eof(); lq.Next())
        seen.push_back(lq.FieldByName("F0").AsString() + lq.FieldByName("F1").AsString() +
                       lq.FieldByName("F2").AsString() + lq.FieldByName("F3").AsString());
    EXPECT_EQ(seen, (std::vector<std::string>{"a1x", "b2y", "c3z"}));
    EXPECT_EQ(lq.Fields(9).FieldName(), "F9");

    lq.Close();
    EXPECT_EQ(lq.RecordCount(), 0);
    EXPECT_EQ(lq.FieldCount(), 0); // default fields go with the rows
}

TEST_F(ListQueryTest, DelimiterKeepsOneCharacter) {
    EXPECT_EQ(lq.Delimiter(), "~");
    // Of a longer text the first character counts, and an empty one leaves the delimiter as it
    // was.
    lq.SetDelimiter("|;");
    EXPECT_EQ(lq.Delimiter(), "|");
    lq.SetDelimiter("");
    EXPECT_EQ(lq.Delimiter(), "|");
    // With "|" in force the old "~" is ordinary data and must not split the field.
    fake.Groups(kCall, {"a|b~c", ""});
    lq.Open();
    EXPECT_EQ(lq.Fields(1).AsString(), "b~c");
}

TEST_F(ListQueryTest, WithoutConnectionNothingOpens) {
    TMListQuery alone("Q");
    try {
        alone.Open();
        FAIL() << "opened without a connection";
    } catch (const EMListQueryError& e) {
        EXPECT_STREQ(e.what(), "CacheConnect property is absent");
    }
    EXPECT_FALSE(alone.Active());
}

TEST_F(ListQueryTest, FailedSelectLeavesTheQueryClosed) {
    // The failure comes after the query has begun to open, so this shows that a half-done opening
    // is undone.
    fake.Fail(kCall);
    EXPECT_THROW(lq.Open(), EMConnectError);
    EXPECT_FALSE(lq.Active());
    EXPECT_EQ(lq.RecordCount(), 0);
}

TEST_F(ListQueryTest, PostSendsCurrentValuesAsVariablesThatChangeNoCode) {
    OpenThreeRows();
    lq.SetRecNo(2);
    lq.Edit();
    // Sent as it is, this text would break the assignment into several lines and put a command on
    // one of them. The s suffix is needed for the NUL: without it the string would end there and
    // "end" would be lost.
    const std::string tricky = "say \"hi\"\r\n k ^ALL\r\n\0end"s;
    lq.FieldByName("F1").SetAsString(tricky);
    lq.Post();

    const auto lines = LastCodeLines();
    ASSERT_EQ(lines.size(), 1u + 20u + 1u); // the label, two lines per field, the update code
    EXPECT_EQ(lines[0], "CLQ()");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(lines[1 + 2 * i], " n F" + std::to_string(i));
        const std::string set = " s F" + std::to_string(i) + "=";
        ASSERT_EQ(lines[2 + 2 * i].substr(0, set.size()), set);
        // The literal is decoded rather than compared, so the test fixes the value that arrives
        // and not the way it is spelled. Fields without data must be sent as well, as empty
        // strings.
        const auto value = DecodeLiteral(lines[2 + 2 * i].substr(set.size()));
        ASSERT_TRUE(value) << lines[2 + 2 * i];
        EXPECT_EQ(*value, i == 0 ? "b" : i == 1 ? tricky : i == 2 ? "y" : "");
    }
    EXPECT_EQ(lines.back(), " q $$save^Z()");
    EXPECT_EQ(fake.Sent().back(), "k:" + kNode);
    EXPECT_EQ(lq.FieldByName("F1").AsString(), tricky);
    EXPECT_EQ(lq.RecordCount(), 3); // groups of the update code add no rows
}

TEST_F(ListQueryTest, InsertTakesTheRowTheCreateCodeReturns) {
    OpenThreeRows();
    // One row and the function's result. The row comes from the server, and the query places it
    // behind the three it has.
    fake.Groups(kCall, {"new~9", ""});
    lq.Insert();
    EXPECT_EQ(LastCodeLines().back(), " q $$new^Z()");
    EXPECT_EQ(lq.RecordCount(), 4);
    EXPECT_EQ(lq.RecNo(), 4);
    EXPECT_EQ(lq.FieldByName("F0").AsString(), "new");
    EXPECT_EQ(lq.CurrentRow()->Status, TRowRecord::rsInserted);

    // Cancelling the new row deletes it on the server and here.
    fake.Groups(kCall, {""});
    lq.Cancel();
    const auto lines = LastCodeLines();
    EXPECT_EQ(lines.back(), " q $$del^Z()");
    EXPECT_EQ(lines[2], " s F0=\"new\"");
    EXPECT_EQ(lq.RecordCount(), 3);
}

TEST_F(ListQueryTest, DeleteSendsTheRowAndRemovesIt) {
    OpenThreeRows();
    lq.SetRecNo(1);
    lq.Delete();
    const auto lines = LastCodeLines();
    EXPECT_EQ(lines[2], " s F0=\"a\"");
    EXPECT_EQ(lines.back(), " q $$del^Z()");
    EXPECT_EQ(lq.RecordCount(), 2);
    // The row that followed the deleted one becomes current.
    EXPECT_EQ(lq.FieldByName("F0").AsString(), "b");
}

TEST_F(ListQueryTest, FailedPostKeepsTheEdit) {
    OpenThreeRows();
    lq.Edit();
    lq.FieldByName("F0").SetAsString("changed");
    // Set after the opening, since the select uses the same call and would fail too.
    fake.Fail(kCall);
    EXPECT_THROW(lq.Post(), EMConnectError);
    EXPECT_EQ(lq.State(), TDataSetState::dsEdit);
    EXPECT_EQ(lq.FieldByName("F0").AsString(), "changed");
}

TEST_F(ListQueryTest, GroupHandlerIsLentOnlyWhileTheCodeRuns) {
    int others = 0;
    // The query needs this same handler slot to collect its rows. It puts its own handler in and
    // gives the old one back, so the foreign counter sees none of the query's groups.
    fake.cc.OnGroupRead = [&](TMConnect&, const std::string&, bool&) { ++others; };
    OpenThreeRows();
    EXPECT_EQ(others, 0);
    // Two groups raise the count by one, because the last is again the result. The row count
    // staying at 3 shows that the query's handler is out of the slot.
    fake.Groups("elsewhere", {"1", "2"});
    fake.cc.FetchGroups("elsewhere");
    EXPECT_EQ(others, 1);
    EXPECT_EQ(lq.RecordCount(), 3);
}

TEST_F(ListQueryTest, DetailFollowsItsMaster) {
    TMListQuery master("M");
    master.SetCacheConnect(&fake.cc);
    master.CacheQueries().SelectQuery = " q $$m()";
    fake.Groups(R"($$CallFunc($na(MCode("M")),"M"))", {"5~x", "6~y", ""});
    master.Open();

    TDataSource source(&master);
    // Field F0 of the master's current record is to reach the detail's code as a server variable
    // named Key.
    TMasterField& mf = lq.MasterFields().Add();
    mf.SetDataSource(&source);
    mf.FieldName = "F0";
    mf.ParamName = "Key";
    OpenThreeRows();
    // Clears the requests again, so that the code examined below is the one the master's move
    // causes.
    fake.server.ClearRecord();
    fake.Groups(kCall, {"d6", ""});
    master.Next(); // the master's new record refreshes the detail with its key
    const auto lines = LastCodeLines();
    // The label, two lines for the one parameter, and the select code. The parameter has to be set
    // before the code that may use it.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], " n Key");
    EXPECT_EQ(lines[2], " s Key=\"6\"");
    EXPECT_EQ(lines[3], " d rows^Z q \"\"");
    EXPECT_EQ(lq.RecordCount(), 1);
    EXPECT_EQ(lq.FieldByName("F0").AsString(), "d6");

    master.Close(); // a closed master asks nothing of the detail
    EXPECT_TRUE(lq.Active());
}

} // namespace
} // namespace fenrik
