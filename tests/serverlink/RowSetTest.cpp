/*
 * Takes a row set through its life without a server: rows come from plain texts cut into pieces at
 * "~", and each piece is read through the field defined at the same position. The fixture defines
 * the fields and texts first, and each test then opens the set, because the texts become rows only
 * at that moment. From there the tests move, filter, search, edit and listen, all on the one
 * current row that these operations share. The last test covers the functions that turn numbers
 * into server text and back.
 */
#include "serverlink/RowSet.h"

#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fenrik {
namespace {

using namespace std::string_literals;

// A row set whose rows are given as texts and loaded at open.
class TextRows : public TRowSet {
public:
    // Read when the set opens, so a test may replace or clear them after SetUp, but must do it
    // before Open.
    std::vector<std::string> texts;

protected:
    void InternalOpen() override {
        for (const auto& t : texts)
            AddRow(t, '~');
    }
};

// The expected results depend on how these rows relate. Ann and Carl share the age 30, "bob" and
// "Bobby" share a beginning but not its case, and only Ann has all seven pieces. A changed row or
// a new order shifts the row numbers that the tests expect.
class RowSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        rows.FieldDefs().Add("Name", TFieldType::ftString, 40);
        rows.FieldDefs().Add("Age", TFieldType::ftInteger);
        rows.FieldDefs().Add("Paid", TFieldType::ftBoolean);
        rows.FieldDefs().Add("Rate", TFieldType::ftFloat);
        rows.FieldDefs().Add("Born", TFieldType::ftDate);
        rows.FieldDefs().Add("At", TFieldType::ftTime);
        rows.FieldDefs().Add("Stamp", TFieldType::ftDateTime);
        rows.texts = {"Ann~30~1~1.5~66000~3600~66000,43200", "bob~41~0~-2", "Bobby~7", "Carl~30~1"};
    }
    // The format settings are global, so the decimal comma set by one test would otherwise stay in
    // force for the next.
    void TearDown() override { SetFormatSettings({}); }

    // Moves the current row: afterwards the set is at its end, on the last row the walk accepted.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (rows.First(); !rows.Eof(); rows.Next())
            out.push_back(rows.FieldByName("Name").AsString());
        return out;
    }

    TextRows rows;
};

TEST_F(RowSetTest, FieldsReadTheirPieceInTheirType) {
    rows.Open();
    ASSERT_EQ(rows.FieldCount(), 7);
    // No field was added by hand, so the set made its fields from the definitions.
    EXPECT_TRUE(rows.DefaultFields());
    EXPECT_EQ(rows.Fields(0).AsString(), "Ann");
    // Field names are found whatever their case.
    EXPECT_EQ(rows.FieldByName("age").AsInteger(), 30);
    EXPECT_TRUE(rows.FieldByName("Paid").AsBoolean());
    EXPECT_DOUBLE_EQ(rows.FieldByName("Rate").AsFloat(), 1.5);
    // Day 66000 of $HOROLOG is 66000 - 21548 days after 30 December 1899.
    EXPECT_DOUBLE_EQ(rows.FieldByName("Born").AsDateTime(), 66000 - 21548);
    // 3600 of the 86400 seconds in a day, that is one twenty-fourth.
    EXPECT_DOUBLE_EQ(rows.FieldByName("At").AsDateTime(), 3600.0 / 86400);
    // The second piece, 43200 seconds, is half a day and gives the 0.5.
    EXPECT_DOUBLE_EQ(rows.FieldByName("Stamp").AsDateTime(), 66000 - 21548 + 0.5);
    EXPECT_EQ(rows.FieldByName("Stamp").AsString(), "66000,43200");

    rows.Next(); // "bob~41~0~-2": the rest of the pieces are missing
    EXPECT_FALSE(rows.FieldByName("Paid").AsBoolean());
    EXPECT_DOUBLE_EQ(rows.FieldByName("Rate").AsFloat(), -2);
    // Born is the fifth piece and this row has four. A missing piece reads as null, and as an
    // empty text, without an error.
    EXPECT_TRUE(rows.FieldByName("Born").IsNull());
    EXPECT_EQ(rows.FieldByName("Stamp").AsString(), "");
    EXPECT_EQ(rows.FieldValueText(rows.FieldByName("At")), "");
    EXPECT_THROW(rows.FieldByName("Missing"), EDatabaseError);
}

TEST_F(RowSetTest, PieceThatIsNoNumberRaisesConversionError) {
    rows.texts = {"Ann~thirty~yes~1,5~day"};
    rows.Open();
    // Opening succeeds with such pieces; the conversion happens, and fails, only when a value is
    // read. "1,5" fails because server numbers have a decimal point.
    for (const char* name : {"Age", "Paid", "Rate", "Born"})
        EXPECT_THROW(rows.FieldByName(name).Value(), EConvertError) << name;
}

TEST_F(RowSetTest, NavigationMovesAndStopsAtTheEnds) {
    rows.Open();
    EXPECT_EQ(rows.RecordCount(), 4);
    EXPECT_TRUE(rows.Bof());
    EXPECT_EQ(rows.RecNo(), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "bob", "Bobby", "Carl"}));
    // The end is reached by a Next that finds no further row. The last row stays current, which is
    // why RecNo is still 4 and its fields can still be read.
    EXPECT_TRUE(rows.Eof());
    EXPECT_EQ(rows.RecNo(), 4);
    rows.Next(); // stays on the last row
    EXPECT_EQ(rows.Fields(0).AsString(), "Carl");
    rows.Prior();
    EXPECT_EQ(rows.Fields(0).AsString(), "Bobby");
    rows.SetRecNo(1);
    EXPECT_EQ(rows.Fields(0).AsString(), "Ann");
    rows.Prior();
    EXPECT_TRUE(rows.Bof());
    rows.SetRecNo(9); // out of range: ignored
    EXPECT_EQ(rows.RecNo(), 1);
    rows.Last();
    EXPECT_TRUE(rows.Eof());
    EXPECT_EQ(rows.Fields(0).AsString(), "Carl");

    rows.SetRecNo(3);
    // The bookmark is optional: there is one here because a row is current, while an empty set
    // gives none.
    const TBookmark mark = *rows.Bookmark();
    rows.First();
    rows.GotoBookmark(mark);
    EXPECT_EQ(rows.Fields(0).AsString(), "Bobby");
    rows.GotoBookmark(mark + 1000); // no such row: the first
    EXPECT_EQ(rows.Fields(0).AsString(), "Ann");
}

TEST_F(RowSetTest, EmptySetIsAtBothEnds) {
    rows.texts.clear();
    rows.Open();
    EXPECT_TRUE(rows.Eof());
    EXPECT_TRUE(rows.Bof());
    EXPECT_TRUE(rows.IsEmpty());
    EXPECT_FALSE(rows.Bookmark());
    // Without a current row there is nothing to delete, and once the set is closed even a move
    // raises.
    EXPECT_THROW(rows.Delete(), EDatabaseError);
    rows.Close();
    EXPECT_THROW(rows.First(), EDatabaseError);
}

TEST_F(RowSetTest, FilterSkipsRejectedRows) {
    // While the filter runs, fields read from the set give the row under test, not the row that
    // was current before. The handler turns down age 30, so Ann and Carl drop out.
    rows.OnFilterRecord = [](TRowSet& set, bool& accept) {
        accept = set.FieldByName("Age").AsInteger() != 30;
    };
    rows.Open();
    // A handler alone hides nothing; all four rows are seen until the filter is switched on.
    EXPECT_EQ(Names().size(), 4u);
    rows.SetFiltered(true);
    EXPECT_EQ(rows.Fields(0).AsString(), "bob"); // switching the filter on goes to the first row it accepts
    EXPECT_EQ(Names(), (std::vector<std::string>{"bob", "Bobby"}));
    rows.Prior();
    // The walk ended on Bobby, so one step back is bob, now the first row that can be reached.
    EXPECT_EQ(rows.Fields(0).AsString(), "bob");
    EXPECT_FALSE(rows.Locate("Name", "Carl"s, 0)); // a hidden row is not found
}

TEST_F(RowSetTest, LocateMatchesEveryKeyField) {
    rows.Open();
    // Age 30 is in rows 1 and 4; only row 4 is also Carl.
    EXPECT_TRUE(rows.Locate("Age;Name", std::vector<std::string>{"30", "Carl"}, 0));
    EXPECT_EQ(rows.RecNo(), 4);
    EXPECT_FALSE(rows.Locate("Age;Name", std::vector<std::string>{"41", "Carl"}, 0));
    EXPECT_EQ(rows.RecNo(), 4); // a failed search does not move

    // A partial key must be the beginning of the field, never the other way round: "Bo" would fit
    // "Bobby", but "Annie" does not fit "Ann". With "Bob" and case respected, row 2 ("bob") fails
    // and row 3 ("Bobby") matches; when case is ignored as well, "BOB" already stops at row 2.
    struct Case {
        std::string value;
        unsigned options;
        int recNo; // 0: not found
    };
    for (const Case& c : std::vector<Case>{
             {"BOB", loCaseInsensitive | loPartialKey, 2},
             {"Bob", loPartialKey, 3},
             {"bobb", loCaseInsensitive | loPartialKey, 3},
             {"BOB", loCaseInsensitive, 2},
             {"BOB", loPartialKey, 0},
             {"Bo", 0, 0},
             {"Annie", loPartialKey, 0},
         }) {
        // Every case starts from row 1, so the place where the one before stopped has no
        // influence.
        rows.First();
        const bool found = rows.Locate("Name", c.value, c.options);
        EXPECT_EQ(found, c.recNo != 0) << c.value << " " << c.options;
        if (found) {
            EXPECT_EQ(rows.RecNo(), c.recNo) << c.value << " " << c.options;
        }
    }
    // Fewer values than key fields find nothing.
    EXPECT_FALSE(rows.Locate("Age;Name", "30"s, 0));
}

TEST_F(RowSetTest, LookupAnswersPiecesWithoutMoving) {
    rows.Open();
    rows.SetRecNo(2);
    // Ann in row 1 matches both keys while row 2 is current. The answer holds the pieces as text,
    // in the order of the result fields.
    auto found = rows.Lookup("Age;Paid", {"30", "1"}, "Name;Rate");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (std::vector<std::string>{"Ann", "1.5"}));
    EXPECT_EQ(rows.RecNo(), 2);
    EXPECT_FALSE(rows.Lookup("Name", {"ann"}, "Age")); // exact and case-sensitive
}

TEST_F(RowSetTest, WritesNeedEditStateAndCancelPutsTheRowBack) {
    rows.Open();
    // A write in browse state raises and leaves the row alone; Edit has to come first.
    EXPECT_THROW(rows.Fields(0).SetAsString("Zed"), EDatabaseError);
    rows.Edit();
    rows.Fields(0).SetAsString("Zed");
    rows.FieldByName("Age").SetAsInteger(99);
    EXPECT_TRUE(rows.Modified());
    // Both changed fields must come back, not only the last one written.
    rows.Cancel();
    EXPECT_EQ(rows.Fields(0).AsString(), "Ann");
    EXPECT_EQ(rows.FieldByName("Age").AsInteger(), 30);

    rows.Edit();
    rows.Fields(0).SetAsString("Zed");
    rows.Post();
    EXPECT_EQ(rows.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(rows.Fields(0).AsString(), "Zed");
    EXPECT_EQ(rows.CurrentRow()->Status, TRowRecord::rsEdited);
}

TEST_F(RowSetTest, InsertAppendsAndDeleteRenumbers) {
    rows.Open();
    // The new row goes to the end even though row 1 is current, hence record number 5.
    rows.Insert();
    EXPECT_EQ(rows.State(), TDataSetState::dsInsert);
    EXPECT_EQ(rows.RecNo(), 5);
    rows.Fields(0).SetAsString("Dora");
    rows.Post();
    EXPECT_EQ(rows.RecordCount(), 5);
    EXPECT_EQ(rows.CurrentRow()->Status, TRowRecord::rsInserted);

    rows.Insert();
    // Cancelling an insert removes the row itself, whereas cancelling an edit keeps the row and
    // restores its pieces.
    rows.Cancel(); // the new row goes again
    EXPECT_EQ(rows.RecordCount(), 5);

    rows.SetRecNo(2);
    // With bob gone, the row that followed him takes his place and becomes current. Each row's
    // Index must equal its position from 0, so the rows behind the gap have to be renumbered.
    rows.Delete();
    EXPECT_EQ(rows.RecordCount(), 4);
    EXPECT_EQ(rows.Fields(0).AsString(), "Bobby");
    for (int i = 0; i < rows.RecordCount(); ++i)
        EXPECT_EQ(rows.Row(i)->Index, i);
    rows.Last();
    // The rows are now Ann, Bobby, Carl and Dora. Dora has no successor, so Carl becomes current.
    rows.Delete(); // the last row: the one before becomes current
    EXPECT_EQ(rows.Fields(0).AsString(), "Carl");
}

TEST_F(RowSetTest, ValuesAreWrittenInServerFormsWhateverTheLocale) {
    SetFormatSettings({'.', ','}); // a locale with a decimal comma
    rows.Open();
    rows.Edit();
    const double third = 1.0 / 3;
    rows.FieldByName("Rate").SetAsFloat(third);
    rows.FieldByName("Paid").SetAsBoolean(false);
    rows.FieldByName("Born").SetAsDateTime(66000 - 21548 + 0.75);        // a date keeps no time
    rows.FieldByName("At").SetAsDateTime(0.5);                           // noon
    // A billionth of a day is under a tenth of a millisecond, so the nearest whole second is
    // midnight. The day has to be carried along: the result is 66001,0 and not 66000 with 86400
    // seconds.
    rows.FieldByName("Stamp").SetAsDateTime(66000 - 21548 + 1.0 - 1e-9); // rounds to the next midnight
    // The s suffix keeps the zero byte and what follows it. 10000 letters and 4 more characters
    // make 10004, far beyond the 40 given in the field's definition, and nothing may be cut.
    const std::string longText = std::string(10000, 'x') + "\0y\"z"s;
    rows.FieldByName("Name").SetAsString(longText);
    rows.Post();

    const std::string rate = rows.FieldValueText(rows.FieldByName("Rate"));
    EXPECT_EQ(rate.find(','), std::string::npos);
    // Reading the text back must give the same double bit for bit, so a rounded form such as
    // 0.333333 would fail.
    EXPECT_EQ(std::stod(rate), third); // every digit that makes the number
    EXPECT_EQ(rows.FieldValueText(rows.FieldByName("Paid")), "0");
    EXPECT_EQ(rows.FieldValueText(rows.FieldByName("Born")), "66000,0");
    EXPECT_EQ(rows.FieldValueText(rows.FieldByName("At")), "43200");
    EXPECT_EQ(rows.FieldValueText(rows.FieldByName("Stamp")), "66001,0");
    EXPECT_EQ(rows.FieldValueText(rows.FieldByName("Name")), longText);
    EXPECT_EQ(rows.FieldByName("Name").AsString().size(), 10004u);
}

TEST_F(RowSetTest, PersistentFieldsBindByName) {
    // Fields added before Open replace the automatic ones and keep the order in which they were
    // added. FieldNo is the position in the definitions counted from 1, so Rate is 4 although it
    // is field 0 here.
    rows.AddField("Rate", TFieldType::ftFloat);
    rows.AddField("Name", TFieldType::ftString);
    rows.Open();
    EXPECT_FALSE(rows.DefaultFields());
    EXPECT_EQ(rows.FieldCount(), 2);
    EXPECT_EQ(rows.Fields(1).AsString(), "Ann");
    EXPECT_EQ(rows.Fields(0).FieldNo(), 4);
    rows.Close();
    // Fields added by hand outlive Close.
    EXPECT_EQ(rows.FieldCount(), 2);

    TextRows other;
    other.AddField("Nowhere", TFieldType::ftString);
    // This set has no definition for the field to bind to, so Open raises and must leave the set
    // closed.
    EXPECT_THROW(other.Open(), EDatabaseError);
    EXPECT_FALSE(other.Active());
}

TEST_F(RowSetTest, DataSourcesHearScrollsAndFieldChanges) {
    TDataSource source(&rows);
    std::vector<std::string> heard;
    // A null field means the record as a whole changed; otherwise the field names the one that
    // did.
    source.AddDataChangeListener(
        [&](const TField* f) { heard.push_back(f ? f->FieldName() : std::string("record")); });
    rows.Open();
    // Drops whatever opening the set reported, so only the next three steps count: Next and Edit
    // each report the record, and the write reports Age.
    heard.clear();
    rows.Next();
    rows.Edit();
    rows.FieldByName("Age").SetAsInteger(5);
    EXPECT_EQ(heard, (std::vector<std::string>{"record", "record", "Age"}));
    // Once detached, the source hears nothing of the Post that follows.
    source.SetDataSet(nullptr);
    heard.clear();
    rows.Post();
    EXPECT_TRUE(heard.empty());
}

TEST(ServerNumberText, ReadsAndWritesWithAPoint) {
    EXPECT_EQ(FloatToServerText(1.5), "1.5");
    EXPECT_EQ(FloatToServerText(-0.25), "-0.25");
    // Large numbers are written out in full, without an exponent.
    EXPECT_EQ(FloatToServerText(1e21), "1000000000000000000000");
    EXPECT_EQ(FloatToServerText(0.1), "0.1");
    EXPECT_EQ(ServerTextToFloat(".5"), 0.5);
    EXPECT_EQ(ServerTextToFloat("-.5"), -0.5);
    // Text that is not a number gives an empty result here, not an exception.
    EXPECT_FALSE(ServerTextToFloat("1,5"));
    EXPECT_FALSE(ServerTextToFloat(""));
    EXPECT_EQ(ServerTextToInteger("+12"), 12);
    EXPECT_FALSE(ServerTextToInteger("1.0"));
    // Blanks around the number and a single sign are accepted; two signs in a row are not.
    EXPECT_EQ(ServerTextToInteger(" -7 "), -7);
    EXPECT_FALSE(ServerTextToInteger("+-7"));
    EXPECT_FALSE(ServerTextToFloat("+-1.5"));
}

} // namespace
} // namespace fenrik
