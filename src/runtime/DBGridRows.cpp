/*
 * Turns column lines into field names, captions and alignments, and keeps a window of row texts
 * around a dataset's current record. Resynchronise first looks for the current bookmark among the
 * rows it holds and walks the dataset only when it is missing. The walk goes forwards from the
 * current record, then backwards while there is room, and ends by returning to the bookmark it
 * started from. Bookmarks are the only link between a row and its record, so they must tell
 * records apart. The source is silenced for the whole walk.
 */
#include "runtime/DBGridRows.h"

#include "platform/Text.h"
#include "runtime/DataSource.h"
#include "runtime/EventDataSet.h"
#include "runtime/RowStore.h"

#include <QPointer>

#include <algorithm>

namespace fenrik {

// ---- columns -------------------------------------------------------------------------------------

std::string DBGridFieldName(const std::string& line) {
    const auto eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string DBGridCaption(const std::vector<std::string>& lines, int column) {
    if (column < 0 || column >= static_cast<int>(lines.size()))
        return {};
    // The name is looked up again over all lines, so columns that repeat a field share the first
    // caption: with "Name=First" and "NAME=Second" both columns show "First".
    const std::string name = DBGridFieldName(lines[static_cast<std::size_t>(column)]);
    if (name.empty())
        return {};
    for (const std::string& line : lines)
        if (line.find('=') != std::string::npos && SameText(DBGridFieldName(line), name))
            return line.substr(line.find('=') + 1);
    return {};
}

std::vector<std::string> DBGridFieldNames(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const std::string& line : lines)
        names.push_back(DBGridFieldName(line));
    // Without lines there is still one column, with an empty name; RowOf gives it an empty text.
    if (names.empty())
        names.emplace_back();
    return names;
}

TAlignment DBGridAlignment(const TFDataSet* dataSet, const std::string& fieldName) {
    // An empty name is not looked up; it is centred like a name that finds no field.
    const TFField* field = dataSet && !fieldName.empty() ? dataSet->FindField(fieldName) : nullptr;
    if (!field)
        return taCenter;
    switch (field->FieldType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftLargeint:
        return taRightJustify;
    default:
        return taCenter;
    }
}

int DBGridTextX(TAlignment alignment, int left, int right, int textWidth) {
    // A centred or right-aligned text that is too wide would start left of the cell. A text 50
    // wide in a cell from 0 to 40 starts at 2 instead, so its beginning stays visible.
    if (textWidth > right - left)
        return left + 2;
    return CellTextX(alignment, left, right, textWidth);
}

// ---- the window of rows --------------------------------------------------------------------------

std::string TDBGridRows::CellText(int column, int i) const {
    if (i < 0 || i >= Count())
        return {};
    // Columns count from 0 but their list elements from 1, the same shift RowOf uses when it fills
    // the row.
    return Row(i).GetItem(column + 1);
}

int TDBGridRows::IndexOf(const std::string& bookmark) const {
    // The first match wins when two rows carry the same bookmark.
    const auto it = std::find_if(rows_.begin(), rows_.end(),
                                 [&](const TDBGridRow& row) { return row.Bookmark == bookmark; });
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

TDBGridRow TDBGridRows::RowOf(TFDataSet& dataSet, const std::vector<std::string>& fieldNames) {
    TDBGridRow row;
    for (std::size_t c = 0; c < fieldNames.size(); ++c) {
        // A column without a field still gets an empty element, so later columns keep their
        // places.
        const TFField* field = fieldNames[c].empty() ? nullptr : dataSet.FindField(fieldNames[c]);
        row.SetItemText(static_cast<int>(c) + 1, field ? field->GetDisplayText() : std::string());
    }
    // The bookmark belongs to the record the dataset stands on now, so it must be taken before the
    // next step.
    row.Bookmark = dataSet.GetBookmark();
    return row;
}

namespace {

// The grid's own walk tells no follower anything; the source is enabled again however it ends.
class TQuietSource {
public:
    explicit TQuietSource(TFDataSource* source) : source_(source) { source_->DisableControls(); }
    ~TQuietSource() {
        if (source_)
            source_->EnableControls();
    }
    TQuietSource(const TQuietSource&) = delete;
    TQuietSource& operator=(const TQuietSource&) = delete;

private:
    // Becomes null if the source is deleted while the walk runs, and the destructor then leaves it
    // alone.
    QPointer<TFDataSource> source_;
};

} // namespace

TDBGridSync TDBGridRows::Resynchronise(TFDataSource* source, const std::vector<std::string>& fieldNames,
                                       int windowSize) {
    TFDataSet* dataSet = source ? source->DataSet() : nullptr;
    if (!dataSet || !dataSet->Active())
        return {};
    // A window size of 0 or less still gives a window of one row.
    const int v = std::max(1, windowSize);
    const std::string current = dataSet->GetBookmark();
    TQuietSource quiet(source);
    // The record is already shown: nothing is walked, and the row texts stay as they were read.
    if (const int at = IndexOf(current); at >= 0)
        return {true, false, at};

    // From the current record on. Past the last record there is no record to show: the window
    // then ends with the last one, which is selected.
    const bool pastEnd = dataSet->Eof();
    // The walk collects into a local list, so rows_ keeps its old rows if a step raises.
    std::vector<TDBGridRow> rows;
    while (!pastEnd && static_cast<int>(rows.size()) < v) {
        rows.push_back(RowOf(*dataSet, fieldNames));
        dataSet->Next();
        if (dataSet->Eof())
            break;
    }
    // Then the records before it, while there is room. The record on which Bof becomes true is
    // shown too (a dataset whose Bof holds on its first record would hide that one for good), and
    // a step that does not move ends the walk.
    if (static_cast<int>(rows.size()) < v) {
        // Back to the first collected record, since the forward walk has moved on. With 10
        // records, a window of 5 and record 7 current, the rows are 7, 8 and 9, and the backward
        // walk adds 6 and 5. Past the end there is no row to return to, and the first Prior leads
        // to the last record.
        if (!rows.empty())
            dataSet->GotoBookmark(rows.front().Bookmark);
        std::vector<TDBGridRow> before;
        while (static_cast<int>(rows.size() + before.size()) < v && !dataSet->Bof()) {
            const std::string was = dataSet->GetBookmark();
            dataSet->Prior();
            if (dataSet->Eof() || dataSet->GetBookmark() == was)
                break;
            before.push_back(RowOf(*dataSet, fieldNames));
        }
        // The earlier records were collected nearest first, so they go in reversed: 6, 5 becomes
        // 5, 6 before 7.
        rows.insert(rows.begin(), before.rbegin(), before.rend());
    }
    if (dataSet->Bof())
        dataSet->Next();
    // The source is still silent here, as its guard lasts until the return; followers hear nothing
    // of the walk or of the way back.
    dataSet->GotoBookmark(current);
    rows_ = std::move(rows);
    // The position is looked up in the new rows: in the example above, record 7 is at 2. Past the
    // end the last row is taken, which gives -1 when no row was found.
    return {true, true, pastEnd ? Count() - 1 : IndexOf(current)};
}

} // namespace fenrik
