#pragma once
// The rows of a button grid, held on the client: each row is a $LIST text with one element per
// column, a key the host sets, and colours for the row and its cells. The store also keeps the
// columns sorted on, the latest first, so earlier sorts act as secondary keys.

#include "codeeditor/ColorScheme.h"
#include "runtime/GridColumns.h"
#include "serverlink/ListCodec.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace fenrik {

// A growable array of colours: clNone at or beyond its count; storing beyond it fills the new
// entries with clNone.
class TColorsArray {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TColor Get(int i) const;
    void Set(int i, TColor color);

private:
    std::vector<TColor> items_;
};

// A list of integers, the most recent first.
class TIntegerStack {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    int Items(int i) const { return items_[static_cast<std::size_t>(i)]; }
    int IndexOf(int value) const;
    // Removes the value when it is there, then puts it at the front.
    void Push(int value);
    void Delete(int i);
    void Clear() { items_.clear(); }

private:
    std::vector<int> items_;
};

// One row of the store.
class TCellRow {
public:
    explicit TCellRow(std::string text = {}) { List.SetText(std::move(text)); }

    // Cell i is element i, counted from 1.
    TCacheList List;
    // Identifies the row for the host; read as cell 0.
    std::string RowKey;
    TColor RowColor = clNone;
    TColor RowFontColor = clNone;
    // By column index.
    TColorsArray CellColors;
    TColorsArray CellFontColors;
};

// How a cell is shown in a column of its type: integers rounded (halves to even), floats in the
// general format and currency values with the user's separators and currency decimals (a text
// that is no number shows 0), $HOROLOG dates as the user's date, or date and time when the time
// is not 0. Texts, and empty cells of any type, as they are.
std::string FormatCell(TColumnType columnType, const std::string& text);

// Where a cell's text starts within the cell from left to right: one pixel in from the left edge,
// one pixel before the right edge, or centred with both halves rounded to even.
int CellTextX(TAlignment alignment, int left, int right, int textWidth);
// The first colour that is not clNone; clNone when every one is.
TColor FirstColor(std::initializer_list<TColor> colors);

// One entry of the sort keys, as held in the stack: column + 1, negative when descending.
struct TSortKey {
    int Column = 0;
    bool Descending = false;
    static TSortKey FromStackValue(int value);
    int StackValue() const { return Descending ? -(Column + 1) : Column + 1; }
};

class TCells {
public:
    explicit TCells(int n = 0);

    int Count() const { return static_cast<int>(rows_.size()); }
    // Raises ETarvelUserError for an index outside the store.
    TCellRow& Row(int i) const;
    void Delete(int i);
    // A new row with the $LIST text at i (0 to Count); raises ETarvelUserError outside that.
    TCellRow& InsertRow(int i, std::string text);
    // Empty beyond the last row; column 0 is the row's key, column c its element c.
    std::string GetCell(int column, int row) const;

    // clNone beyond the last row.
    TColor CellBackground(int row, int column) const;
    TColor CellFontColor(int row, int column) const;
    TColor RowBackground(int row) const;
    TColor RowFontColor(int row) const;

    // The columns sorted on, latest first, as TSortKey stack values.
    const TIntegerStack& SortKeys() const { return sortKeys_; }
    // Puts the column at the front of the sort keys (ascending when new, its direction turned
    // when it was there) and orders the rows by CompareRows. Rows that compare equal keep their
    // order.
    void Sort(int column, const TGridColumns& columns);
    // The order of two rows by the sort keys, each compared by its column's type: <0, 0 or >0.
    int CompareRows(const TCellRow& a, const TCellRow& b, const TGridColumns& columns) const;

private:
    std::vector<std::unique_ptr<TCellRow>> rows_;
    TIntegerStack sortKeys_;
};

} // namespace fenrik
