#pragma once
// The rows a data grid shows. The grid's dataset may only step forwards and backwards, each step
// possibly a question to the form's server code, so the grid keeps no more than a window of rows
// around the current record: each row the display texts of its columns as a $LIST, with the
// record's bookmark beside it. Resynchronising refills that window by walking the dataset, and
// the grid's columns come from "FieldName=Caption" lines.

#include "runtime/GridColumns.h"
#include "serverlink/ListCodec.h"

#include <string>
#include <vector>

namespace fenrik {

class TFDataSet;
class TFDataSource;

// One row of the window: element c + 1 is the display text of column c.
class TDBGridRow : public TCacheList {
public:
    std::string Bookmark;
};

// The field a column line names: the part before its first "="; a line without "=" names none.
std::string DBGridFieldName(const std::string& line);
// The header caption of column c: the text after "=" of the first line whose name equals line c's
// name (without regard to case); empty for a line that names no field or beyond the lines.
std::string DBGridCaption(const std::vector<std::string>& lines, int column);
// The field names of the columns, one per line; with no lines, one column that names no field.
std::vector<std::string> DBGridFieldNames(const std::vector<std::string>& lines);
// Numbers (integers, floats, currency, BCD, large integers) are right-aligned; texts, every other
// type and a column without a field are centred.
TAlignment DBGridAlignment(const TFDataSet* dataSet, const std::string& fieldName);
// Where a text starts in a cell from left to right (right edge exclusive): left one pixel in, right
// one pixel before the edge, centred with halves rounded to even; a text wider than the cell
// starts two pixels in, whatever the alignment.
int DBGridTextX(TAlignment alignment, int left, int right, int textWidth);

// What one resynchronisation did.
struct TDBGridSync {
    bool Done = false;     // false: no dataset, or a closed one; the rows stay as they were
    bool Refilled = false; // the window was walked again
    int Entry = -1;        // the row of the current record; -1 when it is not in the window
};

class TDBGridRows {
public:
    int Count() const { return static_cast<int>(rows_.size()); }
    const TDBGridRow& Row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
    // Column c of row i; empty beyond the rows.
    std::string CellText(int column, int i) const;
    // The row holding the bookmark; -1 when none does.
    int IndexOf(const std::string& bookmark) const;
    void Clear() { rows_.clear(); }

    // Finds the current record in the window; when it is not there, refills the window with up to
    // windowSize records from the current one on, then before it while there is room, the first
    // record included, and returns to the current record. The source sends nothing meanwhile and
    // is enabled again however the walk ends.
    TDBGridSync Resynchronise(TFDataSource* source, const std::vector<std::string>& fieldNames,
                              int windowSize);

private:
    static TDBGridRow RowOf(TFDataSet& dataSet, const std::vector<std::string>& fieldNames);

    std::vector<TDBGridRow> rows_;
};

} // namespace fenrik
