/*
 * Checks the server code that TMCacheDataSet builds from its queries and current row, and the way
 * its blob fields are stored. An action's code is put into a server variable, run as a routine
 * named after the data set and then killed, whether it succeeded or not. A blob field holds only
 * the number of a BLOB on the server; its stream creates or rewrites that BLOB when it is
 * committed or destroyed. Both fixtures work on one open data set with a single row, and the tests
 * compare the requests recorded by DataSetServer.
 */
#include "serverlink/CacheDataSet.h"

#include "platform/Errors.h"
#include "serverlink/DataSetServer.h"
#include "serverlink/ServerText.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace fenrik {
namespace {

using namespace fenrik::test;
using namespace std::string_literals;

// Runs of plain text stay in quotes with inner quotes doubled, runs of control characters become
// one $C call, and the parts are joined with an underscore. So x CR LF y gives three parts, while
// a lone control character needs no empty quotes around it. Character 127 counts as a control
// character.
TEST(ServerValueLiteral, ControlCharactersBecomeCharacterCodes) {
    struct Case {
        std::string value, literal;
    };
    for (const Case& c : std::vector<Case>{
             {"", R"("")"},
             {"plain", R"("plain")"},
             {"a\"b", R"("a""b")"},
             {"\"", R"("""")"},
             {"x\r\ny", R"("x"_$C(13,10)_"y")"},
             {"\0"s, R"($C(0))"},
             {"end\n", R"("end"_$C(10))"},
             {"\x7f\t", R"($C(127,9))"},
             {"\xC0\xFF", "\"\xC0\xFF\""}, // code-page letters stay text
         }) {
        EXPECT_EQ(ServerValueLiteral(c.value), c.literal);
        // Decoding must give back the same bytes, which also catches a mistake in the expected
        // literals of the table.
        EXPECT_EQ(DecodeLiteral(ServerValueLiteral(c.value)), c.value);
    }
}

class CacheDataSetTest : public ::testing::Test {
protected:
    // The row fills F0 with one and F1 with 2 and leaves the other eight fields empty; the
    // expected values below depend on it. None of these steps may leave a request in the record,
    // because the tests count from here without clearing it.
    void SetUp() override {
        ds.SetName("DS");
        ds.SetCacheConnect(&fake.cc);
        ds.Open();
        ds.AddRow("one~2", '~');
        ds.First();
    }

    ScriptedDialogs dialogs;
    DataSetServer fake;
    TMCacheDataSet ds;
};

TEST_F(CacheDataSetTest, DefaultsAreTenStringFieldsAndEmptyCode) {
    ASSERT_EQ(ds.FieldCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ds.Fields(i).FieldName(), "F" + std::to_string(i));
        // Names and indexes start at 0 but field numbers at 1, so F0 has number 1.
        EXPECT_EQ(ds.Fields(i).FieldNo(), i + 1);
        EXPECT_EQ(ds.FieldDefs()[i].Size, 40);
        EXPECT_EQ(ds.FieldDefs()[i].Precision, 10);
    }
    // The code starts with a space because a server code line without one would begin with a
    // label. By default each action just returns an empty string.
    for (const std::string* code : {&ds.CacheQueries().SelectQuery, &ds.CacheQueries().CreateQuery,
                                    &ds.CacheQueries().UpdateQuery, &ds.CacheQueries().DeleteQuery})
        EXPECT_EQ(*code, " q \"\"");
}

// Update and delete code can use the fields of the current row as local variables. Select and
// create get no such lines, since they do not act on a current row's values.
TEST_F(CacheDataSetTest, ValuesGoBeforeTheCodeOfUpdateAndDeleteOnly) {
    TMQueries q;
    q.SelectQuery = " s x=1\r\n q x";
    q.CreateQuery = " q $$new()";
    q.UpdateQuery = " q $$save()";
    q.DeleteQuery = " q $$del()";
    ds.SetCacheQueries(q);
    EXPECT_EQ(ds.BuildQueryCode(TMCacheDataSet::qaSelect), " s x=1\n q x"); // lines end in LF
    EXPECT_EQ(ds.BuildQueryCode(TMCacheDataSet::qaCreate), " q $$new()");
    std::string values;
    for (int i = 0; i < 10; ++i) {
        // Empty fields are assigned an empty string rather than skipped, so the code can name any
        // field without meeting an undefined variable. F0 gives the two lines n F0 and s F0="one".
        const std::string v = i == 0 ? "\"one\"" : i == 1 ? "\"2\"" : "\"\"";
        values += " n F" + std::to_string(i) + "\n s F" + std::to_string(i) + "=" + v + "\n";
    }
    EXPECT_EQ(ds.BuildQueryCode(TMCacheDataSet::qaUpdate), values + " q $$save()");
    EXPECT_EQ(ds.BuildQueryCode(TMCacheDataSet::qaDelete), values + " q $$del()");
}

// The stored text begins with the line DS(), which is the entry point that CallFunc is asked to
// run. $na passes the name of the variable holding the code, not its value, so the variable must
// stay until the call has returned.
TEST_F(CacheDataSetTest, ActionRunsAsARoutineOfTheDataSetsName) {
    ds.CacheQueries().SelectQuery = " q 1";
    fake.Groups(R"($$CallFunc($na(MCode("DS")),"DS"))", {"1"});
    ds.ExecuteQueryCode(TMCacheDataSet::qaSelect);
    const auto sent = fake.server.Requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], request::Set(R"(MCode("DS"))", "DS()\n q 1"));
    EXPECT_EQ(sent[1], request::Fetch(R"($$CallFunc($na(MCode("DS")),"DS"))"));
    EXPECT_EQ(sent[2], request::Kill(R"(MCode("DS"))"));
}

// The kill has to follow a failed call as well, or the code would stay behind in the server
// session.
TEST_F(CacheDataSetTest, FailedCodeStillKillsItsVariable) {
    fake.Fail(R"($$CallFunc($na(MCode("DS")),"DS"))");
    EXPECT_THROW(ds.ExecuteQueryCode(TMCacheDataSet::qaSelect), EMConnectError);
    EXPECT_EQ(fake.Sent().back(), R"(k:MCode("DS"))");
    EXPECT_FALSE(fake.Var(R"(MCode("DS"))"));
}

// The space makes the first name unusable as a routine name. The valid name is then restored, so
// that the second refusal can come only from the master field without a ParamName.
TEST_F(CacheDataSetTest, BadNamesAreRefusedBeforeAnythingIsSent) {
    ds.SetName("D S");
    EXPECT_THROW(ds.ExecuteQueryCode(TMCacheDataSet::qaSelect), ETarvelUserError);
    ds.SetName("DS");
    TRowSet master;
    master.FieldDefs().Add("Key", TFieldType::ftString);
    master.Open();
    TDataSource source(&master);
    TMasterField& mf = ds.MasterFields().Add();
    mf.SetDataSource(&source);
    mf.FieldName = "Key";
    EXPECT_THROW(ds.ExecuteQueryCode(TMCacheDataSet::qaSelect), ETarvelUserError); // no ParamName
    EXPECT_TRUE(fake.server.Requests().empty());
}

// The base class reports both operations through a dialog and returns normally, so a caller gets
// no exception to react to.
TEST_F(CacheDataSetTest, BaseDataSetOnlySaysItCannotAddOrPost) {
    ds.AppendRecord({TFieldValue(std::string("x"))});
    ds.Edit();
    ds.Post();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Internal add");
    EXPECT_EQ(dialogs.shown[1].text, "Internal Post");
    EXPECT_TRUE(fake.server.Requests().empty());
}

// ---- blob fields ----

class BlobFieldTest : public CacheDataSetTest {
protected:
    // The fields must be defined before the base SetUp opens the data set. Its row is then
    // replaced, because the 2 in that row would land in Note and be taken for the number of an
    // existing BLOB.
    void SetUp() override {
        ds.FieldDefs().Clear();
        ds.FieldDefs().Add("Name", TFieldType::ftString);
        ds.FieldDefs().Add("Note", TFieldType::ftMemo);
        ds.FieldDefs().Add("Pic", TFieldType::ftGraphic);
        CacheDataSetTest::SetUp();
        ds.FreeRows();
        ds.AddRow("one", '~'); // no BLOB yet
        ds.First();
        // The two kinds get different numbers, so the value left in a field shows which kind was
        // created.
        fake.Answer(R"($$CreateBLOB("Memo"))", "101");
        fake.Answer(R"($$CreateBLOB("Bitmap"))", "102");
    }

    // The search is case-sensitive: requests that mention only the BlobChunks variable are not
    // listed.
    std::vector<std::string> BlobRequests() {
        std::vector<std::string> out;
        for (const auto& s : fake.Sent())
            if (s.find("BLOB") != std::string::npos)
                out.push_back(s);
        return out;
    }
};

// No Commit is called here; leaving the inner scope destroys the stream, and that stores the
// content and puts the new number into the field.
TEST_F(BlobFieldTest, NewContentCreatesABlobOfTheFieldsKindThenWritesIt) {
    ds.Edit();
    {
        auto stream = ds.CreateBlobStream(ds.FieldByName("Note"), TBlobStreamMode::bmWrite);
        ASSERT_TRUE(stream);
        stream->write("hello");
    }
    EXPECT_EQ(ds.FieldByName("Note").AsString(), "101");
    const auto sent = BlobRequests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), R"(r:$$CreateBLOB("Memo"))");
    // The BLOB is cleared before its blocks are added. The loop runs from 1 to 1 because hello
    // fits into one chunk.
    EXPECT_NE(
        std::find(sent.begin(), sent.end(),
                  R"(x:d ClearBLOB(101,0) f BlobChunk=1:1:1 d AddBLOBBlock(101,BlobChunks(BlobChunk)))"),
        sent.end());

    // A picture goes into a BLOB of its own kind; a stream that is never written sends nothing.
    { auto s = ds.CreateBlobStream(ds.FieldByName("Pic"), TBlobStreamMode::bmReadWrite); }
    EXPECT_EQ(ds.FieldByName("Pic").AsString(), "");
    {
        auto s = ds.CreateBlobStream(ds.FieldByName("Pic"), TBlobStreamMode::bmReadWrite);
        s->write("png");
    }
    EXPECT_EQ(ds.FieldByName("Pic").AsString(), "102");
    // The kind is not always the type name without its prefix: ftDBaseOle gives Ole, and the
    // graphic field above asked for a Bitmap.
    EXPECT_EQ(TBlobStream::KindName(TFieldType::ftFmtMemo), std::string("FmtMemo"));
    EXPECT_EQ(TBlobStream::KindName(TFieldType::ftDBaseOle), std::string("Ole"));
    EXPECT_EQ(TBlobStream::KindName(TFieldType::ftBlob), std::string("Blob"));
}

TEST_F(BlobFieldTest, ExistingBlobIsReadAndRewrittenInPlace) {
    ds.Edit();
    // Number 7 stands for a BLOB that already exists, with the answers below as its stored
    // content.
    ds.FieldByName("Note").SetAsString("7");
    fake.Answer("$$ReadBLOBCompression(7)", "0");
    fake.Answer("^BLOB(7)", "x~1~y");
    fake.Answer("^BLOB(7,1)", "old text");
    auto stream = ds.CreateBlobStream(ds.FieldByName("Note"), TBlobStreamMode::bmReadWrite);
    EXPECT_EQ(stream->readAll().toStdString(), "old text");
    // Reading has moved the position to the end, so without this the new text would be appended to
    // the old.
    stream->seek(0);
    stream->write("new");
    // Committing by hand lets the requests be checked while the stream is still alive.
    static_cast<TBlobStream&>(*stream).Commit();
    const auto sent = BlobRequests();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](auto& s) { return s.find("CreateBLOB") != s.npos; }),
              0);
    EXPECT_NE(std::find(sent.begin(), sent.end(),
                        R"(x:d ClearBLOB(7,0) f BlobChunk=1:1:1 d AddBLOBBlock(7,BlobChunks(BlobChunk)))"),
              sent.end());
    EXPECT_EQ(ds.FieldByName("Note").AsString(), "7");

    // A read-only stream reads but never writes.
    fake.server.ClearRecord();
    { auto r = ds.CreateBlobStream(ds.FieldByName("Note"), TBlobStreamMode::bmRead); }
    for (const auto& s : BlobRequests())
        EXPECT_EQ(s.find("AddBLOBBlock"), std::string::npos) << s;
    // Not a blob field: no stream.
    EXPECT_FALSE(ds.CreateBlobStream(ds.FieldByName("Name"), TBlobStreamMode::bmRead));
}

// The server answers an empty number. Commit is called directly because an exception leaving a
// destructor would normally end the program instead of reaching the test. The field stays empty,
// so the row never refers to a BLOB that was not created.
TEST_F(BlobFieldTest, BlobTheServerDoesNotCreateIsReported) {
    fake.Answer(R"($$CreateBLOB("Memo"))", "");
    ds.Edit();
    auto stream = ds.CreateBlobStream(ds.FieldByName("Note"), TBlobStreamMode::bmWrite);
    stream->write("lost?");
    EXPECT_THROW(static_cast<TBlobStream&>(*stream).Commit(), ETarvelUserError);
    EXPECT_EQ(ds.FieldByName("Note").AsString(), "");
}

} // namespace
} // namespace fenrik
