/*
 * Holds rows of delimited text in memory and offers them through a cursor, typed fields and edit
 * states. A field's number selects its piece of the current row; reading converts that text to a
 * typed value and writing converts it back to the server's form. Opening binds the fields to the
 * definitions before InternalOpen runs, and closing drops rows and generated fields. Edit and
 * Insert leave the browse state, Post and Cancel return to it, and the Internal methods and
 * CreateOnServer are called at the points where derived work belongs. Cursor moves and changes are
 * passed to the attached data sources, which tell their listeners.
 */
#include "serverlink/RowSet.h"

#include "platform/Text.h"
#include "serverlink/DataSetStrings.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace fenrik {

namespace {

constexpr double kMsPerDay = 86400000.0;

// Blanks around a name are cut and empty names skipped, so "Id; Name;" gives two names.
std::vector<std::string> SplitNames(std::string_view names) {
    std::vector<std::string> out;
    TCachePiece pieces(names, ';');
    for (int i = 0; i < pieces.Count(); ++i) {
        std::string_view name = Trim(pieces.GetPiece(i));
        if (!name.empty())
            out.emplace_back(name);
    }
    return out;
}

bool IsIntegerType(TFieldType t) {
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftWord;
}
bool IsFloatType(TFieldType t) {
    return t == TFieldType::ftFloat || t == TFieldType::ftCurrency;
}
bool IsDateType(TFieldType t) {
    return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime;
}
// For these types the piece itself is the value, so SetAsString hands on an empty text instead of
// clearing the field.
bool IsTextType(TFieldType t) {
    return t == TFieldType::ftString || t == TFieldType::ftUnknown || IsBlobType(t);
}

std::int64_t IntegerOrRaise(std::string_view text) {
    if (auto v = ServerTextToInteger(text))
        return *v;
    throw EConvertError(Format(text::kInvalidInteger, {std::string(text)}));
}

double FloatOrRaise(std::string_view text) {
    if (auto v = ServerTextToFloat(text))
        return *v;
    throw EConvertError(Format(text::kInvalidFloat, {std::string(text)}));
}

// "days,seconds", "days" or, for a time, "seconds" into a date and time; a date drops the time,
// a time drops the date.
TDateTime HorologOrRaise(std::string_view text, TFieldType type) {
    const std::size_t comma = text.find(',');
    std::optional<std::int64_t> days, seconds;
    if (comma != std::string_view::npos) {
        days = ServerTextToInteger(text.substr(0, comma));
        seconds = ServerTextToInteger(text.substr(comma + 1));
    } else if (type == TFieldType::ftTime) {
        days = 0;
        seconds = ServerTextToInteger(text);
    } else {
        days = ServerTextToInteger(text);
        seconds = 0;
    }
    // Both halves must be numbers even when the type drops one of them, so a date with an
    // unreadable time raises too.
    if (!days || !seconds)
        throw EConvertError(Format(text::kInvalidDate, {std::string(text)}));
    // The offset moves from the server's day count to that of TDateTime, whose fraction is the
    // part of the day: 43200 seconds become 0.5.
    const double date = static_cast<double>(*days - HorologDayOffset);
    const double time = static_cast<double>(*seconds) / 86400.0;
    if (type == TFieldType::ftDate)
        return date;
    if (type == TFieldType::ftTime)
        return time;
    return date + time;
}

// Days and whole seconds of a date and time; a time that reaches midnight counts to the next day.
std::pair<std::int64_t, std::int64_t> HorologParts(TDateTime value) {
    // Rounding down instead of towards zero keeps the fraction non-negative: -1.25 is day -2 plus
    // 0.75 of a day, or 64800 seconds.
    const double day = std::floor(value);
    // Rounding to milliseconds absorbs the binary error of the fraction before the rest is cut
    // off: 12.9996 seconds become 13000 ms and count as 13, while 12.9994 become 12999 ms and
    // count as 12.
    std::int64_t ms = std::llround((value - day) * kMsPerDay);
    std::int64_t days = static_cast<std::int64_t>(day) + HorologDayOffset;
    std::int64_t seconds = ms / 1000;
    // A fraction just below 1 can round up to 86400000 ms; that is second 0 of the next day.
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    return {days, seconds};
}

// The server text of a date or time value: a date "days,0", a time the seconds of the day (a
// time has no day, and a negative day number would be no time at all), else "days,seconds".
std::string HorologText(TDateTime value, TFieldType type) {
    auto [days, seconds] = HorologParts(value);
    if (type == TFieldType::ftTime)
        return std::to_string(seconds);
    if (type == TFieldType::ftDate)
        return std::to_string(days) + ",0";
    return std::to_string(days) + "," + std::to_string(seconds);
}

// A text that is no whole number raises EConvertError, while a double is rounded to the nearest
// integer, halves away from zero: 2.5 gives 3.
std::int64_t ToInteger(const TFieldValue& v) {
    if (auto* s = std::get_if<std::string>(&v))
        return IntegerOrRaise(*s);
    if (auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    if (auto* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    return std::llround(std::get<double>(v));
}

double ToFloat(const TFieldValue& v) {
    if (auto* s = std::get_if<std::string>(&v))
        return FloatOrRaise(*s);
    if (auto* i = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*i);
    if (auto* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    return std::get<double>(v);
}

// A text is tried as one of the two words first and then as a whole number, where anything but 0
// is true; other text raises EConvertError.
bool ToBoolean(const TFieldValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) {
        if (SameText(*s, text::kTrue))
            return true;
        if (SameText(*s, text::kFalse))
            return false;
        return IntegerOrRaise(*s) != 0;
    }
    if (auto* b = std::get_if<bool>(&v))
        return *b;
    return ToFloat(v) != 0;
}

// A flag becomes a word here. SetFieldData and FieldValueText therefore deal with flags before
// calling this, since they need "1" or "0".
std::string ToText(const TFieldValue& v) {
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    if (auto* i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&v))
        return *b ? text::kTrue : text::kFalse;
    return FloatToServerText(std::get<double>(v));
}

} // namespace

// ---- server text of numbers ----

std::string FloatToServerText(double value) {
    // Fixed notation can be long: 1e300 takes 301 characters. Should a value not fit, the shortest
    // form, which may use an exponent, takes its place.
    char buf[400];
    // Fixed notation, shortest text that reads back as the same number; "." in every locale.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

bool IsBlobType(TFieldType type) {
    switch (type) {
    case TFieldType::ftBlob:
    case TFieldType::ftMemo:
    case TFieldType::ftGraphic:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftParadoxOle:
    case TFieldType::ftDBaseOle:
    case TFieldType::ftTypedBinary:
        return true;
    default:
        return false;
    }
}

// ---- field definitions ----

TFieldDef& TFieldDefs::Add(const std::string& name, TFieldType type, int size, bool required) {
    TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Required = required;
    // Numbers count from 1 in the order of the Add calls, and number minus 1 is the piece index in
    // a row. Definitions must therefore be added in the column order of the row text.
    def.FieldNo = Count() + 1;
    defs_.push_back(def);
    return defs_.back();
}

const TFieldDef* TFieldDefs::Find(std::string_view name) const {
    for (const auto& d : defs_)
        if (SameText(d.Name, name))
            return &d;
    return nullptr;
}

// ---- fields ----

TField::TField(TRowSet& dataSet, std::string name, TFieldType type, int size)
    : dataSet_(dataSet), name_(std::move(name)), type_(type), size_(size) {}

std::optional<TFieldValue> TField::Value() const {
    return dataSet_.GetFieldData(*this);
}

void TField::SetValue(const std::optional<TFieldValue>& value) {
    dataSet_.SetFieldData(*this, value);
}

// A date or time comes out in the server's form, which SetAsString takes back: noon in a time
// field reads "43200". No value gives an empty text.
std::string TField::AsString() const {
    auto v = Value();
    if (!v)
        return {};
    if (IsDateType(type_))
        return HorologText(std::get<double>(*v), type_);
    return ToText(*v);
}

void TField::SetAsString(const std::string& text) {
    // Without this an empty text would reach the number and date converters, which have nothing to
    // convert.
    if (text.empty() && !IsTextType(type_)) {
        Clear();
        return;
    }
    if (IsDateType(type_))
        SetValue(TFieldValue(HorologOrRaise(text, type_)));
    else
        SetValue(TFieldValue(text));
}

std::int64_t TField::AsInteger() const {
    auto v = Value();
    return v ? ToInteger(*v) : 0;
}

double TField::AsFloat() const {
    auto v = Value();
    return v ? ToFloat(*v) : 0.0;
}

bool TField::AsBoolean() const {
    auto v = Value();
    return v ? ToBoolean(*v) : false;
}

// ---- data sources ----

TDataSource::TDataSource(TRowSet* dataSet) {
    SetDataSet(dataSet);
}

// Leaving the row set comes first, so it no longer notifies this source. The listeners are moved
// out before their callbacks run, so a callback may call RemoveDataChangeListener without
// disturbing the loop.
TDataSource::~TDataSource() {
    SetDataSet(nullptr);
    auto listeners = std::move(listeners_);
    for (auto& l : listeners)
        if (l.gone)
            l.gone();
}

void TDataSource::SetDataSet(TRowSet* dataSet) {
    if (dataSet_ == dataSet)
        return;
    // The old row set is left before the new one is joined, so a source is not listed in two sets.
    if (dataSet_)
        dataSet_->DetachDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->AttachDataSource(this);
}

int TDataSource::AddDataChangeListener(std::function<void(const TField*)> listener,
                                       std::function<void()> onGone) {
    listeners_.push_back({nextId_, std::move(listener), std::move(onGone)});
    return nextId_++;
}

void TDataSource::RemoveDataChangeListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void TDataSource::NotifyDataChange(const TField* field) {
    auto listeners = listeners_; // a listener may add or remove listeners
    // Because the loop runs over the copy, a listener removed during this round is still called in
    // it.
    for (auto& l : listeners)
        if (l.changed)
            l.changed(field);
}

// ---- row set ----

TRowSet::TRowSet(std::string name) : name_(std::move(name)) {}

TRowSet::~TRowSet() {
    // The pointers are cleared directly; SetDataSet would call DetachDataSource and change
    // sources_ while this loop walks it.
    for (TDataSource* s : sources_)
        s->dataSet_ = nullptr;
}

// The first field added by hand destroys the generated ones, so the two kinds do not mix and
// references to generated fields become invalid. On an open set the name must match a definition
// at once; on a closed set BindFields checks it at the next opening.
TField& TRowSet::AddField(const std::string& name, TFieldType type, int size) {
    if (defaultFields_)
        DestroyDefaultFields();
    fields_.push_back(std::make_unique<TField>(*this, name, type, size));
    if (Active()) {
        const TFieldDef* def = fieldDefs_.Find(name);
        if (!def) {
            fields_.pop_back();
            throw EDatabaseError(Format(text::kFieldNotFound, {name}));
        }
        fields_.back()->fieldNo_ = def->FieldNo;
    }
    return *fields_.back();
}

TField* TRowSet::FindField(std::string_view name) const {
    for (const auto& f : fields_)
        if (SameText(f->FieldName(), name))
            return f.get();
    return nullptr;
}

TField& TRowSet::FieldByName(std::string_view name) const {
    if (TField* f = FindField(name))
        return *f;
    throw EDatabaseError(Format(text::kFieldNotFound, {std::string(name)}));
}

// Without fields, one is generated for each definition and marked to go when the set closes.
// Fields added by hand survive a close and are looked up by name again, because the column numbers
// of the next definitions may differ.
void TRowSet::BindFields() {
    if (fields_.empty()) {
        for (int i = 0; i < fieldDefs_.Count(); ++i) {
            const TFieldDef& def = fieldDefs_[i];
            fields_.push_back(std::make_unique<TField>(*this, def.Name, def.DataType, def.Size));
            fields_.back()->fieldNo_ = def.FieldNo;
        }
        defaultFields_ = true;
        return;
    }
    for (auto& f : fields_) {
        const TFieldDef* def = fieldDefs_.Find(f->FieldName());
        if (!def)
            throw EDatabaseError(Format(text::kFieldNotFound, {f->FieldName()}));
        f->fieldNo_ = def->FieldNo;
    }
}

void TRowSet::DestroyDefaultFields() {
    if (defaultFields_)
        fields_.clear();
    defaultFields_ = false;
}

void TRowSet::SetActive(bool active) {
    if (active == Active())
        return;
    if (active) {
        BindFields();
        FreeRows();
        try {
            InternalOpen();
        } catch (...) {
            // The state has not been switched yet, so a failed opening leaves the set closed, with
            // no rows or generated fields, and AfterOpen does not run.
            DestroyDefaultFields();
            FreeRows();
            throw;
        }
        // The browse state must be set before First, which raises on a closed set and posts in an
        // editing state.
        state_ = TDataSetState::dsBrowse;
        modified_ = false;
        position_ = -1;
        First();
        if (AfterOpen)
            AfterOpen(*this);
        return;
    }
    if (BeforeClose)
        BeforeClose(*this);
    // BeforeClose has still seen the open set with its current row; AfterClose finds it closed and
    // empty. An edit that is still open at this point is dropped, not posted.
    state_ = TDataSetState::dsInactive;
    editBackup_.reset();
    modified_ = false;
    InternalClose();
    DestroyDefaultFields();
    FreeRows();
    if (AfterClose)
        AfterClose(*this);
    DataChanged();
}

void TRowSet::RefreshData() {
    if (!Active())
        return;
    // The position is not kept: reopening ends on the first row the filter accepts.
    Close();
    Open();
}

void TRowSet::CheckActive() const {
    if (!Active())
        throw EDatabaseError(text::kDataSetClosed);
}

void TRowSet::CheckEditing() const {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        throw EDatabaseError(text::kDataSetNotEditing);
}

// ---- navigation ----

bool TRowSet::Accepts(const TRowRecord& row) {
    if (!filtered_ || !OnFilterRecord)
        return true;
    // The filter reads the candidate's fields as the current record.
    const int saved = position_;
    position_ = row.Index;
    bool accept = true;
    try {
        OnFilterRecord(*this, accept);
    } catch (...) {
        // Without this a raising filter handler would leave the cursor on the row it was only
        // testing.
        position_ = saved;
        throw;
    }
    position_ = saved;
    return accept;
}

// The search begins one step beyond from: -1 with step 1 starts at row 0, RecordCount() with step
// -1 at the last row. The result -1 means that no row in that direction is accepted.
int TRowSet::NextAccepted(int from, int step) {
    for (int i = from + step; i >= 0 && i < RecordCount(); i += step)
        if (Accepts(*rows_[static_cast<std::size_t>(i)]))
            return i;
    return -1;
}

void TRowSet::Scrolled() {
    if (AfterScroll)
        AfterScroll(*this);
    DataChanged();
}

void TRowSet::First() {
    CheckActive();
    // Post raises outside the edit and insert states, so it is called only when an edit is open.
    // It runs before the cursor moves; when it fails to save, the cursor stays on the edited row.
    if (state_ != TDataSetState::dsBrowse)
        Post();
    const int i = NextAccepted(-1, 1);
    position_ = i;
    bof_ = true;
    // When no row is accepted, position_ is -1 and both flags are set.
    eof_ = i < 0;
    Scrolled();
}

void TRowSet::Last() {
    CheckActive();
    if (state_ != TDataSetState::dsBrowse)
        Post();
    const int i = NextAccepted(RecordCount(), -1);
    position_ = i;
    eof_ = true;
    bof_ = i < 0;
    Scrolled();
}

void TRowSet::Next() {
    CheckActive();
    if (state_ != TDataSetState::dsBrowse)
        Post();
    if (eof_)
        return;
    const int i = NextAccepted(position_, 1);
    // At the end the cursor stays on the last accepted row and only the flag changes, with no
    // scroll event. A loop that runs until eof_ thus sees no row twice.
    if (i < 0) {
        eof_ = true;
        return;
    }
    position_ = i;
    bof_ = false;
    Scrolled();
}

void TRowSet::Prior() {
    CheckActive();
    if (state_ != TDataSetState::dsBrowse)
        Post();
    if (bof_)
        return;
    // Without a current row the search starts behind the last row.
    const int i = NextAccepted(position_ < 0 ? RecordCount() : position_, -1);
    if (i < 0) {
        bof_ = true;
        return;
    }
    position_ = i;
    eof_ = false;
    Scrolled();
}

void TRowSet::SetRecNo(int n) {
    CheckActive();
    // Record numbers count from 1 over the stored rows, whatever the filter says; a number outside
    // them is ignored before an open edit is posted.
    if (n < 1 || n > RecordCount())
        return;
    if (state_ != TDataSetState::dsBrowse)
        Post();
    position_ = n - 1;
    bof_ = eof_ = false;
    Scrolled();
}

std::optional<TBookmark> TRowSet::Bookmark() const {
    if (const TRowRecord* row = CurrentRow())
        return row->Bookmark;
    return std::nullopt;
}

int TRowSet::CompareBookmarks(TBookmark a, TBookmark b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

void TRowSet::GotoBookmark(TBookmark bookmark) {
    CheckActive();
    if (rows_.empty())
        return;
    const TRowRecord* row = FindRow(bookmark);
    // A bookmark whose row is gone leads to the first row.
    position_ = row ? row->Index : 0;
    bof_ = eof_ = false;
    Scrolled();
}

TRowRecord* TRowSet::CurrentRow() const {
    if (position_ < 0 || position_ >= RecordCount())
        return nullptr;
    return rows_[static_cast<std::size_t>(position_)].get();
}

TRowRecord* TRowSet::FindRow(TBookmark bookmark) const {
    for (const auto& r : rows_)
        if (CompareBookmarks(r->Bookmark, bookmark) == 0)
            return r.get();
    return nullptr;
}

// ---- rows ----

void TRowSet::AddRow(std::string_view text, char delimiter) {
    auto row = std::make_unique<TRowRecord>();
    // Taken from a running number that deleting or freeing rows does not turn back, so a bookmark
    // still finds its row after rows before it have gone, while Index changes.
    row->Bookmark = nextBookmark_++;
    row->Pieces = TCachePiece(text, delimiter);
    row->Index = RecordCount();
    rows_.push_back(std::move(row));
}

void TRowSet::DeleteRow(int index) {
    if (index < 0 || index >= RecordCount())
        return;
    rows_.erase(rows_.begin() + index);
    // Index has to equal the place in rows_, because Accepts uses it as the cursor.
    for (int i = index; i < RecordCount(); ++i)
        rows_[static_cast<std::size_t>(i)]->Index = i;
    // A cursor behind the deleted row follows its own row. When the current row itself goes, the
    // cursor lands on the next row, or on the one before if it was the last: of three rows with
    // the cursor on 2, deleting row 2 leaves it on 1.
    if (position_ > index || position_ >= RecordCount())
        --position_;
}

void TRowSet::FreeRows() {
    rows_.clear();
    position_ = -1;
    bof_ = eof_ = true;
}

// ---- editing ----

void TRowSet::Edit() {
    CheckActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return;
    TRowRecord* row = CurrentRow();
    // A set without a current row has nothing to edit, so a new row is inserted instead.
    if (!row) {
        Insert();
        return;
    }
    // Copied before any field can change; Cancel and Delete restore the row from it.
    editBackup_ = row->Pieces;
    state_ = TDataSetState::dsEdit;
    modified_ = false;
    if (AfterEdit)
        AfterEdit(*this);
    DataChanged();
}

void TRowSet::Insert() {
    CheckActive();
    if (state_ != TDataSetState::dsBrowse)
        Post();
    AddRow("", rowDelimiter_);
    TRowRecord& row = *rows_.back();
    row.Status = TRowRecord::rsInserted;
    const int saved = position_;
    // SetFieldData needs a current row and an editing state, so both are in place before
    // CreateOnServer is called.
    position_ = row.Index;
    bof_ = eof_ = false;
    state_ = TDataSetState::dsInsert;
    modified_ = false;
    try {
        CreateOnServer(row);
    } catch (...) {
        // No half-made row stays behind.
        state_ = TDataSetState::dsBrowse;
        DeleteRow(row.Index);
        // The new row was the last one, so the position saved before the insert is valid again
        // once that row is gone.
        position_ = saved < RecordCount() ? saved : RecordCount() - 1;
        throw;
    }
    if (AfterInsert)
        AfterInsert(*this);
    DataChanged();
}

void TRowSet::Post() {
    CheckActive();
    CheckEditing();
    // The handler and InternalPost run while the set is still editing. If one of them raises, the
    // edit stays open with its backup and can be corrected or cancelled.
    if (BeforePost)
        BeforePost(*this);
    InternalPost();
    // A row inserted here keeps rsInserted through later edits; only the others become rsEdited.
    if (TRowRecord* row = CurrentRow();
        row && state_ == TDataSetState::dsEdit && row->Status != TRowRecord::rsInserted)
        row->Status = TRowRecord::rsEdited;
    state_ = TDataSetState::dsBrowse;
    editBackup_.reset();
    modified_ = false;
    if (AfterPost)
        AfterPost(*this);
    DataChanged();
}

void TRowSet::Cancel() {
    CheckActive();
    if (state_ == TDataSetState::dsInsert) {
        // Called while the inserted row is still current, as DeleteRow removes it right
        // afterwards.
        InternalCancelInsert();
        DeleteRow(position_);
        // Insert put the row at the end, so the cursor is now on the row before it, or on none if
        // it was the only one; in that case both flags are set.
        eof_ = bof_ = position_ < 0;
    } else if (state_ == TDataSetState::dsEdit) {
        if (TRowRecord* row = CurrentRow(); row && editBackup_)
            row->Pieces = *editBackup_;
    } else {
        return;
    }
    state_ = TDataSetState::dsBrowse;
    editBackup_.reset();
    modified_ = false;
    if (AfterCancel)
        AfterCancel(*this);
    DataChanged();
}

void TRowSet::Delete() {
    CheckActive();
    if (state_ == TDataSetState::dsInsert) {
        // A row that was never posted is only taken back; BeforeDelete and InternalDelete are not
        // run for it.
        Cancel();
        return;
    }
    TRowRecord* row = CurrentRow();
    if (!row)
        throw EDatabaseError(text::kDataSetEmpty);
    if (state_ == TDataSetState::dsEdit && editBackup_)
        row->Pieces = *editBackup_; // the delete code sees the row as stored
    if (BeforeDelete)
        BeforeDelete(*this);
    // Comes before the row leaves memory, so a failure here keeps it in the set.
    InternalDelete();
    state_ = TDataSetState::dsBrowse;
    editBackup_.reset();
    modified_ = false;
    DeleteRow(position_);
    if (position_ < 0 && RecordCount() > 0)
        position_ = 0;
    bof_ = position_ <= 0;
    eof_ = position_ < 0;
    if (AfterDelete)
        AfterDelete(*this);
    DataChanged();
}

void TRowSet::AppendRecord(const std::vector<std::optional<TFieldValue>>& values) {
    Append();
    try {
        // Values are assigned by field order. Surplus values are ignored, and fields without a
        // value stay as the insert left them.
        for (std::size_t i = 0; i < values.size() && i < fields_.size(); ++i)
            fields_[i]->SetValue(values[i]);
        Post();
    } catch (...) {
        // Takes the half-filled row out while the set is still inserting. If AfterPost raised, the
        // row is posted already, the state is browse and Cancel does nothing.
        Cancel();
        throw;
    }
}

// ---- filtering and search ----

void TRowSet::SetFiltered(bool on) {
    if (filtered_ == on)
        return;
    filtered_ = on;
    // The current row may not pass the changed filter, so navigation restarts at the first row
    // that does.
    if (Active())
        First();
}

std::vector<const TField*> TRowSet::KeyFields(std::string_view names) const {
    std::vector<const TField*> keys;
    // An unknown name raises through FieldByName, so a misspelt key is not mistaken for a search
    // without a hit.
    for (const std::string& name : SplitNames(names))
        keys.push_back(&FieldByName(name));
    return keys;
}

bool TRowSet::Matches(const TRowRecord& row, const std::vector<const TField*>& keys,
                      const std::vector<std::string>& values, unsigned options) const {
    // No keys, or a number of values that differs from the keys, matches no row and raises
    // nothing.
    if (keys.empty() || keys.size() != values.size())
        return false;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // The stored text is compared, not the typed value, so key values must be in the server's
        // form: a true flag is "1", and "01" does not match a stored "1".
        std::string_view piece = row.Pieces.GetPiece(keys[k]->FieldNo() - 1);
        std::string_view value = values[k];
        // The piece is cut to the length of the value: "Berlin" becomes "Ber" for the value "Ber"
        // and matches. A piece shorter than the value cannot match, and an empty value matches any
        // piece.
        if (options & loPartialKey)
            piece = piece.substr(0, std::min(piece.size(), value.size()));
        const bool same = (options & loCaseInsensitive) ? SameText(piece, value) : piece == value;
        if (!same)
            return false;
    }
    return true;
}

bool TRowSet::Locate(std::string_view keyFields, const std::vector<std::string>& keyValues,
                     unsigned options) {
    CheckActive();
    if (state_ != TDataSetState::dsBrowse)
        Post();
    const auto keys = KeyFields(keyFields);
    for (int i = 0; i < RecordCount(); ++i) {
        const TRowRecord& row = *rows_[static_cast<std::size_t>(i)];
        // The keys are tested first, so the filter handler runs only for rows that match. Without
        // a hit the cursor stays where it was.
        if (Matches(row, keys, keyValues, options) && Accepts(row)) {
            position_ = i;
            bof_ = eof_ = false;
            Scrolled();
            return true;
        }
    }
    return false;
}

std::optional<std::vector<std::string>> TRowSet::Lookup(std::string_view keyFields,
                                                        const std::vector<std::string>& keyValues,
                                                        std::string_view resultFields) const {
    CheckActive();
    const auto keys = KeyFields(keyFields);
    const auto results = KeyFields(resultFields);
    // Neither the cursor nor the filter takes part, so the first match may be a row that
    // navigation skips. The results are the stored texts, unconverted.
    for (const auto& row : rows_) {
        if (!Matches(*row, keys, keyValues, 0))
            continue;
        std::vector<std::string> out;
        for (const TField* f : results)
            out.push_back(row->Pieces.GetPiece(f->FieldNo() - 1));
        return out;
    }
    return std::nullopt;
}

std::unique_ptr<QIODevice> TRowSet::CreateBlobStream(TField&, TBlobStreamMode) {
    return nullptr;
}

// ---- values ----

std::optional<TFieldValue> TRowSet::GetFieldData(const TField& field) const {
    const TRowRecord* row = CurrentRow();
    // A field number below 1 has no piece in the row.
    if (!row || field.FieldNo() < 1)
        return std::nullopt;
    const std::string& piece = row->Pieces.GetPiece(field.FieldNo() - 1);
    // An empty piece means no value for every type, so an empty text stored in a string field also
    // reads back as none.
    if (piece.empty())
        return std::nullopt;
    const TFieldType type = field.DataType();
    // Conversion happens at each read, so a malformed piece raises when its field is read and not
    // when the row is added.
    if (IsIntegerType(type))
        return TFieldValue(IntegerOrRaise(piece));
    if (type == TFieldType::ftBoolean)
        return TFieldValue(IntegerOrRaise(piece) != 0);
    if (IsFloatType(type))
        return TFieldValue(FloatOrRaise(piece));
    if (IsDateType(type))
        return TFieldValue(HorologOrRaise(piece, type));
    return TFieldValue(piece);
}

void TRowSet::SetFieldData(TField& field, const std::optional<TFieldValue>& value) {
    CheckActive();
    CheckEditing();
    TRowRecord* row = CurrentRow();
    if (!row)
        throw EDatabaseError(text::kDataSetEmpty);
    std::string piece;
    // Without a value the piece stays empty, which is how GetFieldData recognises a missing value.
    if (value) {
        const TFieldType type = field.DataType();
        if (IsIntegerType(type))
            piece = std::to_string(ToInteger(*value));
        else if (type == TFieldType::ftBoolean)
            piece = ToBoolean(*value) ? "1" : "0";
        else if (IsFloatType(type))
            piece = FloatToServerText(ToFloat(*value));
        else if (IsDateType(type))
            piece = HorologText(ToFloat(*value), type);
        else
            piece =
                std::holds_alternative<bool>(*value) ? (std::get<bool>(*value) ? "1" : "0") : ToText(*value);
    }
    // SetPiece pads the row, so a field beyond the end of a short row can be written too.
    row->Pieces.SetPiece(field.FieldNo() - 1, piece);
    modified_ = true;
    DataChanged(&field);
}

std::string TRowSet::FieldValueText(const TField& field) const {
    // Blob text goes out as stored. Other types pass through GetFieldData, so a malformed number,
    // flag or date raises here, and a valid one comes out in the form SetFieldData would store.
    if (field.IsBlob()) {
        const TRowRecord* row = CurrentRow();
        return row ? row->Pieces.GetPiece(field.FieldNo() - 1) : std::string();
    }
    auto v = GetFieldData(field);
    if (!v)
        return {};
    const TFieldType type = field.DataType();
    if (IsDateType(type))
        return HorologText(std::get<double>(*v), type);
    if (auto* b = std::get_if<bool>(&*v))
        return *b ? "1" : "0";
    if (auto* d = std::get_if<double>(&*v))
        return FloatToServerText(*d);
    return ToText(*v);
}

// ---- data sources ----

void TRowSet::AttachDataSource(TDataSource* source) {
    // A source attached twice would be notified twice for one change.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void TRowSet::DetachDataSource(TDataSource* source) {
    std::erase(sources_, source);
}

void TRowSet::DataChanged(const TField* field) {
    // The copy lets a listener attach or detach data sources during the round without disturbing
    // the loop.
    auto sources = sources_;
    for (TDataSource* s : sources)
        s->NotifyDataChange(field);
}

} // namespace fenrik
