/*
 * Moves a current index through records held in memory and loads the record under it into the
 * fields. First, Next, Prior and Last each set the index, load the record and then send
 * RecordChanged, so followers read fields that are already up to date. A bookmark text is kept
 * beside the index, emptied by First and stepped by Next and Prior. Closing or clearing sets the
 * index to -1, which makes the load empty the fields instead.
 */
#include "runtime/ClientDataSet.h"

namespace fenrik {

TClientDataSet::TClientDataSet(QObject* owner) : TFDataSet(owner) {}

bool TClientDataSet::Eof() {
    return records_.empty() || recNo_ >= static_cast<int>(records_.size());
}

void TClientDataSet::First() {
    if (!Active())
        Open();
    recNo_ = 0;
    LoadCurrentRecord();
    Notify(TDataEvent::RecordChanged, 0);
    bookmarkText_.clear();
}

void TClientDataSet::Next() {
    ++recNo_;
    if (Eof()) {
        // One step beyond the count, however often Next is called: with 3 records the index goes
        // from 2 to 4 and stays there. No record is loaded and no event is sent, so the fields
        // keep the last record.
        recNo_ = static_cast<int>(records_.size()) + 1;
    } else {
        LoadCurrentRecord();
        Notify(TDataEvent::RecordChanged, 0);
    }
    bookmarkText_ = StepBookmark(bookmarkText_, 1);
}

void TClientDataSet::Prior() {
    if (recNo_ > 0) {
        // Past the end takes two steps down: with 3 records, 4 becomes 3 and then 2, the last
        // record.
        if (Eof())
            --recNo_;
        --recNo_;
        LoadCurrentRecord();
        Notify(TDataEvent::RecordChanged, 0);
    }
    bookmarkText_ = StepBookmark(bookmarkText_, -1);
}

void TClientDataSet::Open() {
    TFDataSet::Open();
    if (!records_.empty())
        First();
    bookmarkText_.clear();
}

void TClientDataSet::Close() {
    const bool wasActive = Active();
    TFDataSet::Close();
    if (wasActive && Active())
        return; // the editing guard kept it open, with its records and the unposted edit
    // The index must be reset before the load, which then takes its emptying branch.
    records_.clear();
    recNo_ = -1;
    LoadCurrentRecord();
    bookmarkText_.clear();
}

void TClientDataSet::Last() {
    const int last = static_cast<int>(records_.size()) - 1;
    if (recNo_ == last)
        return;
    recNo_ = last;
    LoadCurrentRecord();
    Notify(TDataEvent::RecordChanged, 0);
}

void TClientDataSet::LoadCurrentRecord() {
    if (Active() && recNo_ >= 0 && !records_.empty()) {
        // Past the end the index is clamped: 4 with 3 records loads record 2.
        const std::size_t at = std::min(static_cast<std::size_t>(recNo_), records_.size() - 1);
        LoadRecord(records_[at]);
        return;
    }
    for (int i = 0; i < Fields().Count(); ++i)
        if (TFField* field = Fields().Items(i))
            field->SetData(std::string());
}

void TClientDataSet::AddRecord(const std::string& text) {
    // Added before First, which needs a record to load. Later records leave the current one alone,
    // as the index is then 0 or more.
    records_.push_back(text);
    if (recNo_ < 0)
        First();
}

void TClientDataSet::ClearRecords() {
    records_.clear();
    recNo_ = -1;
    LoadCurrentRecord();
    Notify(TDataEvent::RecordChanged, 0);
}

} // namespace fenrik
