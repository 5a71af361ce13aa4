/*
 * Runs a dataset's open, post, delete and create through RunWithRows, after CheckConnection has
 * made sure of an active connection. Opening appends the rows handed back, creating overwrites the
 * current row with them, and posting and deleting discard them.
 */
#include "serverlink/ListQuery.h"

#include "serverlink/Connection.h"

namespace fenrik {

TMListQuery::TMListQuery(std::string name) : TMCacheDataSet(std::move(name)) {
    SetRowDelimiter(delimiter_[0]);
}

void TMListQuery::SetDelimiter(const std::string& value) {
    // An empty value keeps the old delimiter, since delimiter_[0] is read for each row; of a
    // longer value such as "||" only the first character counts.
    if (value.empty())
        return;
    delimiter_ = value.substr(0, 1);
    SetRowDelimiter(delimiter_[0]);
}

void TMListQuery::CheckConnection() {
    TMConnect* cc = CacheConnect();
    if (!cc)
        throw EMListQueryError(text::kNoCacheConnect);
    if (!cc->Active())
        cc->SetActive(true);
    // Catches an activation that returned without raising yet left the connection inactive.
    if (!cc->Active())
        throw EMListQueryError(text::kCannotActivateCacheConnect);
}

void TMListQuery::InternalOpen() {
    // At design time the dataset opens without rows and without touching the connection.
    if (Designing())
        return;
    CheckConnection();
    RunWithRows(qaSelect, [this](const std::string& value) { AddRowFromGroup(value); });
    SetPosition(-1);
}

void TMListQuery::InternalClose() {
    FreeRows();
}

void TMListQuery::InternalPost() {
    if (Designing())
        return;
    CheckConnection();
    // Rows the update code may produce belong to no one.
    RunWithRows(qaUpdate, [](const std::string&) {});
}

void TMListQuery::InternalDelete() {
    if (Designing())
        return;
    CheckConnection();
    RunWithRows(qaDelete, [](const std::string&) {});
}

void TMListQuery::CreateOnServer(TRowRecord& row) {
    (void)row;
    CheckConnection();
    RunWithRows(qaCreate, [this](const std::string& value) { ReplaceActiveRow(value); });
}

void TMListQuery::AddRowFromGroup(const std::string& value) {
    AddRow(value, delimiter_[0]);
}

void TMListQuery::ReplaceActiveRow(const std::string& value) {
    // With no current row the value is dropped; if several arrive for the same row, the last one
    // stays.
    if (TRowRecord* row = CurrentRow()) {
        row->Pieces = TCachePiece(value, delimiter_[0]);
        row->Status = TRowRecord::rsInserted;
    }
}

} // namespace fenrik
