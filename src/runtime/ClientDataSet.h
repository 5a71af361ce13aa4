#pragma once
// The dataset of designed forms that keeps its records on the client: the form's server code hands
// it whole records, each a $LIST text with one element per field, and the dataset then moves among
// them without asking the server.

#include "runtime/EventDataSet.h"

#include <string>
#include <vector>

namespace fenrik {

class TClientDataSet : public TFDataSet {
    Q_OBJECT
public:
    explicit TClientDataSet(QObject* owner = nullptr);

    using TFDataSet::OnClose;
    using TFDataSet::OnOpen;

    const std::vector<std::string>& Records() const { return records_; }
    // The index of the current record; -1 for none, the count + 1 past the last.
    int RecNo() const { return recNo_; }
    // Empty on First, one up for every Next and one down for every Prior.
    const std::string& BookmarkText() const { return bookmarkText_; }

    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() override;
    void Open() override;
    // Also empties the records: those of a closed dataset, and those of one that closes. When the
    // editing guard keeps the dataset open, nothing is emptied.
    void Close() override;
    void Last() override;
    bool Bof() const override { return recNo_ < 1; }
    std::string GetBookmark() const override { return bookmarkText_; }

    // The current record into the fields (the last one when past the end); every field empty when
    // the dataset is closed or has no current record.
    void LoadCurrentRecord();
    // Appends the record; the first one of an empty dataset becomes current (opening it).
    void AddRecord(const std::string& text);
    void ClearRecords();

private:
    std::vector<std::string> records_;
    int recNo_ = -1;
    std::string bookmarkText_;
};

} // namespace fenrik
