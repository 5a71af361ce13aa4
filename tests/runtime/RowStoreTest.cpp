/*
 * Checks how rows are stored, sorted, compared and formatted for a grid, without any window. Rows
 * are encoded as list text, inserted with a key, and the outcome is mostly read back as the
 * sequence of keys, so an expected order is one short string. Tests whose results depend on
 * separators or date formats hold a TUserFormats for their whole length, because those settings
 * are global. The last test covers the small stack of distinct integers, where the latest comes
 * first.
 */
#include "runtime/RowStore.h"
#include "runtime/GridColumns.h"
#include "serverlink/ListCodec.h"

#include "UserFormats.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fenrik;
using fenrik::testing::TUserFormats;

namespace {

// Encodes through the same list codec the cells are read with, so the tests need not know its
// delimiters.
std::string Row(std::initializer_list<const char*> cells) {
    std::vector<TListValue> values;
    for (const char* c : cells)
        values.emplace_back(std::string(c));
    TCacheList list;
    list.Build(values);
    return list.Text();
}

// A store of rows keyed by their first cell, and columns of the given types.
struct Store {
    TCells cells;
    TGridColumns columns;
    Store(std::initializer_list<TColumnType> types,
          std::initializer_list<std::initializer_list<const char*>> rows) {
        for (TColumnType t : types)
            columns.Add()->SetColumnType(t);
        // Every row needs at least its key, since the first text is read without a check. {"b2",
        // "b", "2"} becomes key "b2" with the cells "b" and "2".
        for (const auto& r : rows) {
            // The first text is the row's key, the others its cells.
            std::vector<TListValue> values(r.begin() + 1, r.end());
            TCacheList list;
            list.Build(values);
            cells.InsertRow(cells.Count(), list.Text()).RowKey = *r.begin();
        }
    }
    // The keys of the rows in their order.
    std::string Order() const {
        std::string keys;
        // Column 0 of GetCell is the row's key; the cells proper start at 1.
        for (int i = 0; i < cells.Count(); ++i)
            keys += (i ? " " : "") + cells.GetCell(0, i);
        return keys;
    }
};

TEST(RowStore, SortingKeepsEarlierColumnsAsSecondaryKeys) {
    // The column sorted last becomes the first key, and sorting it again flips its direction
    // wherever it stood. For {1, 0, 1} the second column ends up descending in front and the first
    // ascending behind it: 2 before 1, and within each a before b.
    const struct {
        const char* name;
        std::vector<int> sorts;
        const char* order;
    } cases[] = {
        {"by column 2 then 1", {1, 0}, "a1 a2 b1 b2"},
        {"column 1 again reverses only it", {1, 0, 0}, "b1 b2 a1 a2"},
        {"column 2 again turns it and puts it first", {1, 0, 1}, "a2 b2 a1 b1"},
        // Rows equal in the sorted cells keep their order: b2 before b1, a2 before a1.
        {"the first column twice is descending", {0, 0}, "b2 b1 a2 a1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys name the cells: "a1" has "a" in column 1 and "1" in column 2.
        Store s({ctString, ctInteger},
                {{"b2", "b", "2"}, {"a2", "a", "2"}, {"b1", "b", "1"}, {"a1", "a", "1"}});
        // Columns are counted from 0 here, while the names of the cases count from 1.
        for (int column : c.sorts)
            s.cells.Sort(column, s.columns);
        EXPECT_EQ(s.Order(), c.order);
    }
}

TEST(RowStore, EachColumnTypeComparesItsOwnWay) {
    TUserFormats formats;
    // Text ignores case, so "b" comes before "C". Integers compare by their whole part: "9.9" and
    // "9.1" are both 9 and keep their input order, whereas doubles tell them apart. Text that is
    // no number counts as 0, which puts "x" after -1. Dates compare by day and then seconds, with
    // missing seconds first.
    const struct {
        TColumnType type;
        std::vector<const char*> cells; // in the order they are put in
        const char* ascending;          // the keys after one sort
    } cases[] = {
        {ctString, {"b", "A", "a", "C"}, "A a b C"},
        {ctInteger, {"10", "9.9", "-1", "x", "9.1"}, "-1 x 9.9 9.1 10"},
        {ctDouble, {"10", "9.9", "-1.5", "x", "9.25"}, "-1.5 x 9.25 9.9 10"},
        {ctCurrency, {"2.5", "2.25", "abc"}, "abc 2.25 2.5"},
        {ctDate,
         {"61000,3600", "61000,100", "60999", "61000", "61001,0"},
         "60999 61000 61000,100 61000,3600 61001,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Starts without rows because here the cell's text serves as the key as well.
        Store s({c.type}, {});
        for (const char* cell : c.cells)
            s.cells.InsertRow(s.cells.Count(), Row({cell})).RowKey = cell;
        s.cells.Sort(0, s.columns);
        EXPECT_EQ(s.Order(), c.ascending);
        // The comparison follows the sort just made, and the first and last rows differ in every
        // case, so the result must be strictly below 0.
        EXPECT_LT(s.cells.CompareRows(s.cells.Row(0), s.cells.Row(s.cells.Count() - 1), s.columns), 0);
    }
}

TEST(RowStore, CellsShowFormattedByColumnType) {
    TUserFormats formats;
    // Integers round halves to the even neighbour: 12.5 gives 12 and 13.5 gives 14. A value that
    // rounds to zero loses its minus sign. Text that is no number shows as 0, but an empty cell
    // stays empty. Currency is padded to the two decimals set, unlike a double.
    const struct {
        TColumnType type;
        const char* text;
        const char* shown;
    } cases[] = {
        {ctString, "12.6", "12.6"},
        {ctInteger, "12.6", "13"},
        {ctInteger, "12.5", "12"},
        {ctInteger, "13.5", "14"},
        {ctInteger, "-0.4", "0"},
        {ctInteger, "12,5", "12"}, // the user's own decimal separator reads too
        {ctInteger, "1.5.5", "0"},
        {ctInteger, "", ""},
        {ctDouble, "1234567.5", "1 234 567,5"},
        {ctDouble, "abc", "0"},
        {ctCurrency, "1234.5", "1 234,50"},
        {ctCurrency, "-0.001", "0,00"},
        {ctDate, "61000,3600", "05.01.2008 01:00:00"},
        {ctDate, "61000", "05.01.2008"},
        {ctDate, "61000,0", "05.01.2008"},
        {ctDate, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCell(c.type, c.text), c.shown) << static_cast<int>(c.type) << " " << c.text;
}

TEST(RowStore, CellsAndColoursBeyondTheLastRow) {
    TCells cells(1);
    // Index 1 equals the count of a store made with one row, so this appends. The reference is not
    // used again after the first row is deleted below.
    TCellRow& row = cells.InsertRow(1, Row({"x", "y"}));
    row.RowKey = "k";
    row.RowColor = 0x123;
    // Setting index 3 of an empty colour list grows it to four entries, with clNone in the gaps.
    row.CellFontColors.Set(3, 0x456);
    EXPECT_EQ(cells.Count(), 2);
    EXPECT_EQ(cells.GetCell(0, 1), "k");
    EXPECT_EQ(cells.GetCell(2, 1), "y");
    EXPECT_EQ(cells.GetCell(3, 1), "");
    EXPECT_EQ(cells.GetCell(1, 2), "");
    EXPECT_EQ(cells.GetCell(1, -1), "");
    EXPECT_EQ(cells.RowBackground(1), 0x123u);
    EXPECT_EQ(cells.RowBackground(2), clNone);
    EXPECT_EQ(cells.RowFontColor(1), clNone);
    EXPECT_EQ(cells.CellFontColor(1, 3), 0x456u);
    EXPECT_EQ(cells.CellFontColor(1, 2), clNone); // grown with clNone
    EXPECT_EQ(row.CellFontColors.Count(), 4);
    EXPECT_EQ(cells.CellBackground(1, 0), clNone);
    EXPECT_EQ(cells.CellBackground(5, 0), clNone);
    // Reading outside the rows gives empty text or clNone, but changing them there throws. With
    // two rows, 2 is the last index allowed for an insert and 1 the last for a delete.
    EXPECT_THROW(cells.InsertRow(3, ""), ETarvelUserError);
    EXPECT_THROW(cells.Delete(2), ETarvelUserError);
    cells.Delete(0);
    EXPECT_EQ(cells.GetCell(0, 0), "k");
}

TEST(RowStore, IntegerStackPutsTheLatestFirst) {
    TIntegerStack stack;
    // Pushing a value already present moves it to the front instead of adding it twice. The stack
    // goes 1, then 2 1, then 3 2 1, and the second 1 turns it into 1 3 2.
    for (int v : {1, 2, 3, 1})
        stack.Push(v);
    ASSERT_EQ(stack.Count(), 3);
    EXPECT_EQ(stack.Items(0), 1);
    EXPECT_EQ(stack.Items(1), 3);
    EXPECT_EQ(stack.Items(2), 2);
    EXPECT_EQ(stack.IndexOf(7), -1);
}

} // namespace
