/*
 * Keeps a cursor made of position_, eofKnown_ and recordNumber_, and moves it by calling the event
 * handlers. Open has Init build the fields from the definitions and then goes to the first record;
 * First, Next and Prior pass EditingGuard before their private steps change the cursor and notify
 * the linked source. Eof keeps the handler's answer in eofKnown_ until a step or Delete makes it
 * stale, so code that moves the cursor must also settle that flag. Last, MoveBy and GotoBookmark
 * are repeated single steps. A change in the master arrives in DataEvent, which closes and
 * re-opens a detail that was active.
 */
#include "runtime/EventDataSet.h"

#include "designer/DesignModel.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "runtime/Strings.h"
#include "serverlink/ListCodec.h"

#include <set>

namespace fenrik {

namespace S = text;

TFDataSet::TFDataSet(QObject* owner) : TRuntimeComponent(owner), fieldDefs_(this) {}

TFDataSet::~TFDataSet() {
    BeginDestroy();
    DropMasterLink();
    // The source is told to let go only if it still points here; by now it may serve another
    // dataset.
    if (linkedSource_ && linkedSource_->DataSet() == this)
        linkedSource_->SetDataSet(nullptr);
    fields_.Clear();
}

void TFDataSet::SetLogicalName(const std::string& value) {
    if (!Owner() || FindComponent(Owner(), value))
        return;
    // A name that SetName refuses leaves the old name in place, and the caller gets no error.
    try {
        SetName(value);
    } catch (const ETarvelUserError&) {
    }
}

// ---- master and detail ----

void TFDataSet::DropMasterLink() {
    // The handler is emptied before the delete, so the link's end cannot call back into this
    // dataset and clear masterSource_ behind the caller's back.
    if (TFDataLink* link = masterLink_.data()) {
        link->OnDestroy = nullptr;
        delete link;
    }
    masterLink_ = nullptr;
}

void TFDataSet::SetMasterSource(TFDataSource* value) {
    if (value == masterSource_)
        return;
    // The check comes first, so a refused source leaves the old master linked as it was.
    if (value) {
        // Walks from source to dataset to that dataset's master source until the chain ends. If B
        // already follows A, giving A a source of B goes B, then A, and is refused. The set ends
        // the walk when the chain circles among other datasets, which would otherwise never stop.
        std::set<const TFDataSet*> seen;
        for (TFDataSource* source = value; source;) {
            const TFDataSet* dataSet = source->DataSet();
            if (!dataSet)
                break;
            if (dataSet == this)
                throw ETarvelUserError(S::kCyclicalDependence);
            if (!seen.insert(dataSet).second)
                break; // a loop of other datasets; it does not lead here
            source = dataSet->MasterSource();
        }
    }
    DropMasterLink();
    masterSource_ = nullptr;
    if (value) {
        auto* link = new TFDataLink(this);
        link->OnDataEvent = [this](TFDataLink* sender, TDataEvent event, std::intptr_t info) {
            DataEvent(sender, event, info);
        };
        // Runs when the link goes away by other means than DropMasterLink; both pointers are
        // cleared so that the dataset counts as having no master.
        link->OnDestroy = [this](TFDataLink*) {
            masterLink_ = nullptr;
            masterSource_ = nullptr;
        };
        link->SetSource(value);
        masterLink_ = link;
    }
    masterSource_ = value;
}

void TFDataSet::DataEvent(TFDataLink*, TDataEvent event, std::intptr_t) {
    switch (event) {
    case TDataEvent::RecordChanged:
    case TDataEvent::DataSetChanged:
    case TDataEvent::DataSetScrolled:
    case TDataEvent::StateChanged:
        break;
    default:
        return;
    }
    // Sources can be joined into a loop after the master was set; the re-open that the loop
    // brings back here is not followed again.
    if (followingMaster_)
        return;
    followingMaster_ = true;
    // The flag is reset by a destructor, so an exception from a handler during the re-open does
    // not leave the dataset deaf to its master.
    struct TReset {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{followingMaster_};
    // Read before Close, which clears active_. When Close is refused because an edit can be
    // neither posted nor cancelled, active_ stays true and SetActive(true) then does nothing: the
    // detail stays open as it was.
    const bool wasActive = active_;
    Close();
    SetActive(wasActive);
}

void TFDataSet::SetActive(bool value) {
    if (active_ == value)
        return;
    if (value)
        Open();
    else
        Close();
    active_ = value;
}

// ---- fields ----

TFieldClass TFDataSet::GetFieldClass(TFieldType fieldType) const {
    switch (fieldType) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
        return FieldClassOf<TFIntegerField>();
    case TFieldType::ftBoolean:
        return FieldClassOf<TFBooleanField>();
    case TFieldType::ftFloat:
        return FieldClassOf<TFDoubleField>();
    case TFieldType::ftCurrency:
        return FieldClassOf<TFCurrencyField>();
    case TFieldType::ftDate:
        return FieldClassOf<TFDateField>();
    case TFieldType::ftTime:
        return FieldClassOf<TFTimeField>();
    case TFieldType::ftDateTime:
        return FieldClassOf<TFDateTimeField>();
    case TFieldType::ftBlob:
        return FieldClassOf<TFBlobField>();
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftMemo:
    case TFieldType::ftGraphic:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftParadoxOle:
    case TFieldType::ftDBaseOle:
    case TFieldType::ftADT:
    case TFieldType::ftArray:
    case TFieldType::ftReference:
    case TFieldType::ftDataSet:
        return FieldClassOf<TFStreamField>();
    // Types without a case of their own are shown as text.
    default:
        return FieldClassOf<TFStringField>();
    }
}

TFField* TFDataSet::FindField(const std::string& name) const {
    for (int i = 0; i < fields_.Count(); ++i) {
        TFField* field = fields_.Items(i);
        // Reads the built fields and ignores case, whereas FieldIndex looks through the
        // definitions for an exact match and so works before Init has run.
        if (field && field->FieldDef() && SameText(field->FieldName(), name))
            return field;
    }
    return nullptr;
}

int TFDataSet::FieldIndex(const std::string& name) const {
    for (int i = 0; i < fieldDefs_.Count(); ++i)
        if (fieldDefs_.Items(i)->FieldName == name)
            return i;
    throw ETarvelUserError(Format(S::kDataFieldNotFound, {name}));
}

void TFDataSet::GetFieldNames(std::vector<std::string>& list) const {
    list.clear();
    for (int i = 0; i < fieldDefs_.Count(); ++i)
        list.push_back(fieldDefs_.Items(i)->FieldName);
}

std::string TFDataSet::FieldNameOf(const std::string& fieldName) const {
    // The index is a place among the definitions but is used among the fields. That holds because
    // Init creates one field per definition in the same order.
    return FieldNameAt(FieldIndex(fieldName));
}

std::string TFDataSet::FieldNameAt(int index) const {
    const TFField* field = fields_.Items(index);
    return field ? field->FieldName() : std::string();
}

void TFDataSet::SetFieldValue(const std::string& fieldName, const std::string& value) {
    SetFieldValueAt(FieldIndex(fieldName), value);
}

void TFDataSet::SetFieldValueAt(int, const std::string&) {}

void TFDataSet::LoadRecord(std::string_view record) {
    const int count = fields_.Count();
    int i = 0;
    // Field i takes the next element, and i moves on even where the slot has no field, so later
    // elements keep their places. With three fields and a list of two elements, i ends at 2 and
    // the loop below empties field 2.
    TCacheList::Walk(record, [&](const TListElement& element) {
        if (i >= count)
            return false;
        if (TFField* field = fields_.Items(i))
            field->SetData(element.Text());
        ++i;
        return true;
    });
    for (; i < count; ++i)
        if (TFField* field = fields_.Items(i))
            field->SetData(std::string());
}

// ---- notifications and guards ----

void TFDataSet::Notify(TDataEvent event, std::intptr_t info) {
    if (linkedSource_)
        linkedSource_->NotifyLinks(event, info);
}

bool TFDataSet::EditingGuard() {
    if (!editing_)
        return true;
    // Post is tried first; only when it is refused is Cancel asked. Either one clears editing_
    // when it succeeds, so the guard passes at once the next time.
    return Post() || Cancel();
}

std::int64_t TFDataSet::BookmarkNumber(const std::string& bookmark) {
    return ServerTextToInteger(bookmark).value_or(0);
}

std::string TFDataSet::StepBookmark(const std::string& bookmark, int by) {
    // The empty bookmark counts as 0, so a step of 1 from it gives "1", and a step of -1 from "7"
    // gives "6".
    return std::to_string(BookmarkNumber(bookmark) + by);
}

std::uint8_t TFDataSet::NavigationMode() {
    return OnNavigationMode ? OnNavigationMode(this) : EventMode;
}

// ---- the report engine's operations ----

void TFDataSet::Init() {
    // The fields are built anew at each opening, so changed definitions take effect then and
    // pointers to the old fields must not be kept across it.
    fields_.Clear();
    for (int i = 0; i < fieldDefs_.Count(); ++i) {
        TFFieldDef* def = fieldDefs_.Items(i);
        fields_.Add(GetFieldClass(def->FieldType).Create(this, def));
    }
    position_ = NoRecord;
    Notify(TDataEvent::StateChanged, 0);
    eofKnown_ = false;
}

void TFDataSet::Exit() {
    if (active_)
        Close();
}

void TFDataSet::First() {
    if (EditingGuard())
        FirstStep();
}

void TFDataSet::Next() {
    if (EditingGuard())
        NextStep();
}

void TFDataSet::Prior() {
    if (EditingGuard())
        PriorStep();
}

void TFDataSet::FirstStep() {
    // A dataset already on its first record does not call OnFirst again. After Init position_ is
    // NoRecord, so the First in Open gets past this test unless OnOpen has already moved there.
    if (position_ == OnFirstRecord)
        return;
    if (OnFirst)
        OnFirst(this);
    position_ = OnFirstRecord;
    recordNumber_.clear();
    eofKnown_ = false;
    Notify(TDataEvent::RecordChanged, 0);
}

bool TFDataSet::Eof() {
    // True is the answer when there is no OnCheckEOF handler or the handler leaves the value
    // alone. An end found here turns position_ into NoRecord, which is how later calls read the
    // kept answer.
    bool eof = true;
    if (eofKnown_) {
        eof = position_ == NoRecord;
    } else if (position_ != NoRecord) {
        if (OnCheckEOF)
            OnCheckEOF(this, eof);
        if (eof)
            position_ = NoRecord;
    }
    eofKnown_ = true;
    return eof;
}

void TFDataSet::NextStep() {
    if (eofKnown_ && position_ == NoRecord)
        return; // never past a known end
    const std::uint8_t mode = NavigationMode();
    if (mode == EventMode) {
        if (OnNext)
            OnNext(this);
        position_ = OnLaterRecord;
        recordNumber_ = StepBookmark(recordNumber_, 1);
        // The handler has moved but has not said whether a record is there, so the next Eof must
        // ask OnCheckEOF.
        eofKnown_ = false;
        Notify(TDataEvent::DataSetScrolled, 1);
    } else if (mode == RecordMode && OnNextRecord) {
        bool eof = false;
        std::string record;
        OnNextRecord(this, eof, record);
        // The handler has reported the end together with the record, so Eof answers without
        // OnCheckEOF. For a last record that arrives with eof set, the number goes from "4" to "5"
        // while position_ becomes NoRecord.
        eofKnown_ = true;
        if (!record.empty()) {
            // A record that comes with the end is loaded all the same.
            LoadRecord(record);
            recordNumber_ = StepBookmark(recordNumber_, 1);
        }
        position_ = eof ? NoRecord : OnLaterRecord;
        Notify(TDataEvent::DataSetScrolled, 1);
    }
}

void TFDataSet::PriorStep() {
    if (position_ == OnFirstRecord)
        return;
    const std::uint8_t mode = NavigationMode();
    if (mode != EventMode && mode != RecordMode)
        return;
    // Cleared before OnPrior so that the test after it sees only what the handler itself did, such
    // as a call to Eof that found no record.
    eofKnown_ = false;
    if (mode == EventMode) {
        if (OnPrior)
            OnPrior(this);
        if (eofKnown_ && position_ == NoRecord) {
            position_ = OnFirstRecord; // the handler asked for the end
        } else if (OnCheckEOF) {
            // OnCheckEOF serves here as the test for the beginning: true after a step back means
            // the first record. Without that handler Prior does not arrive at OnFirstRecord, and
            // only First does.
            bool eof = true;
            OnCheckEOF(this, eof);
            eofKnown_ = true;
            position_ = eof ? OnFirstRecord : OnLaterRecord;
        } else {
            position_ = OnLaterRecord;
        }
        recordNumber_ = StepBookmark(recordNumber_, -1);
        Notify(TDataEvent::RecordChanged, 0);
    } else if (OnPriorRecord) {
        bool bof = false;
        std::string record;
        OnPriorRecord(this, bof, record);
        eofKnown_ = true;
        if (!record.empty()) {
            LoadRecord(record);
            recordNumber_ = StepBookmark(recordNumber_, -1);
        }
        position_ = bof ? OnFirstRecord : OnLaterRecord;
        Notify(TDataEvent::RecordChanged, 0);
    }
}

// ---- editing ----

bool TFDataSet::Edit() {
    // A dataset already in edit answers true without calling OnEdit again. Otherwise the handler
    // must set the value to true, and without a handler editing does not start.
    bool complete = editing_;
    if (!editing_ && OnEdit)
        OnEdit(this, complete);
    editing_ = complete;
    return complete;
}

bool TFDataSet::Post() {
    // False here means there was nothing to post, not a refusal; EditingGuard therefore tests
    // editing_ before it calls Post.
    if (!editing_)
        return false;
    bool complete = false;
    if (OnPost)
        OnPost(this, complete);
    editing_ = !complete;
    return complete;
}

bool TFDataSet::Append() {
    bool complete = false;
    if (OnAppend)
        OnAppend(this, complete);
    return complete;
}

bool TFDataSet::Cancel() {
    if (!editing_)
        return false;
    bool complete = false;
    if (OnCancel)
        OnCancel(this, complete);
    editing_ = !complete;
    return complete;
}

bool TFDataSet::Delete() {
    bool complete = false;
    if (OnDelete)
        OnDelete(this, complete);
    // The record may have been the last one, so a kept answer about the end no longer holds.
    eofKnown_ = false;
    return complete;
}

// ---- opening, closing and moving ----

void TFDataSet::Open() {
    if (active_)
        return;
    Init();
    // Set before OnOpen, so a handler that asks sees an active dataset, and one that calls Open
    // again returns at once.
    active_ = true;
    if (OnOpen)
        OnOpen(this);
    recordNumber_.clear();
    First();
}

void TFDataSet::Close() {
    if (!active_ || !EditingGuard())
        return;
    // The state changes before anyone is told, so links and the OnClose handler find the dataset
    // closed. The fields keep their last values until the next Init.
    active_ = false;
    recordNumber_.clear();
    Notify(TDataEvent::StateChanged, 0);
    if (OnClose)
        OnClose(this);
}

void TFDataSet::Last() {
    if (!EditingGuard())
        return;
    // The end is reached only by stepping through every remaining record, so the cost grows with
    // their number.
    while (!Eof()) {
        const std::string before = GetBookmark();
        Next();
        // A step that neither moved nor reached the end would repeat for ever.
        if (!Eof() && GetBookmark() == before)
            break;
    }
}

namespace {

// Disables the source for a walk and enables it again however the walk ends.
class TDisabledSource {
public:
    explicit TDisabledSource(TFDataSource* source) : source_(source) {
        if (source_)
            source_->DisableControls();
    }
    ~TDisabledSource() {
        if (source_)
            source_->EnableControls();
    }
    TDisabledSource(const TDisabledSource&) = delete;
    TDisabledSource& operator=(const TDisabledSource&) = delete;

private:
    // A handler may delete the source during the walk; the pointer then becomes null and the
    // destructor skips it.
    QPointer<TFDataSource> source_;
};

} // namespace

void TFDataSet::MoveBy(int distance) {
    std::int64_t count = 0;
    {
        TDisabledSource disabled(linkedSource_);
        // Widened before the sign is changed, because the negative of the smallest int does not
        // fit an int.
        const std::int64_t steps = distance < 0 ? -static_cast<std::int64_t>(distance) : distance;
        for (std::int64_t i = 0; i < steps; ++i) {
            if (distance > 0) {
                // Tested before and after the step: before, so that nothing is counted when
                // already at the end; after, so that the walk stops there. MoveBy(5) from the
                // first of three records makes three steps, the third onto the end, and reports 3.
                if (Eof())
                    break;
                Next();
                ++count;
                if (Eof())
                    break;
            } else {
                if (position_ == OnFirstRecord)
                    break;
                Prior();
                --count;
                if (position_ == OnFirstRecord)
                    break;
            }
        }
    }
    // Sent after the block, when the source is enabled again, so its links hear of the whole move
    // once; a walk that made no step sends nothing.
    if (count != 0) {
        Notify(TDataEvent::DataSetScrolled, static_cast<std::intptr_t>(count));
        Notify(TDataEvent::RecordChanged, 0);
    }
}

void TFDataSet::GotoBookmark(const std::string& bookmark) {
    // Only the numbers decide the direction: from "2" to "5" takes three calls of Next. Equal
    // numbers make no step, and a bookmark that is no number counts as 0 and leads backwards.
    const std::int64_t current = BookmarkNumber(GetBookmark());
    const std::int64_t target = BookmarkNumber(bookmark);
    {
        TDisabledSource disabled(linkedSource_);
        // Each walk also stops on reaching the bookmark's number (the first record's bookmark is
        // empty, never "0") and on a step that does not move.
        if (target > current) {
            for (;;) {
                const std::string before = GetBookmark();
                Next();
                const std::string now = GetBookmark();
                if (Eof() || now == bookmark || now == before || BookmarkNumber(now) >= target)
                    break;
            }
        } else if (target < current) {
            for (;;) {
                const std::string before = GetBookmark();
                Prior();
                const std::string now = GetBookmark();
                if (Bof() || now == bookmark || now == before || BookmarkNumber(now) <= target)
                    break;
            }
        }
    }
    Notify(TDataEvent::DataSetScrolled, 0);
}

void TFDataSet::FreeBookmark(const std::string& bookmark) {
    if (OnFreeBookmark)
        OnFreeBookmark(this, bookmark);
}

int TFDataSet::CompareBookmarks(const std::string& bookmark1, const std::string& bookmark2) {
    // Without a handler any two bookmarks compare as equal.
    return OnCompareBookmark ? OnCompareBookmark(this, bookmark1, bookmark2) : 0;
}

} // namespace fenrik
