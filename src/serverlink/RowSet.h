#pragma once
// A small dataset: rows of text split at a one-character delimiter, each field reading and
// writing one piece of the row (field number n is piece n - 1). It keeps field definitions and
// fields, a current row with navigation, filtering, locate and lookup, the edit states, and
// notifies the data sources that follow it. Subclasses fill the rows and carry the edits
// elsewhere (the server datasets).
//
// Values are kept in the server's forms: numbers with ".", booleans "1"/"0", dates and times as
// $HOROLOG days and seconds.

#include "platform/TextConvert.h"
#include "serverlink/FieldType.h"
#include "serverlink/Piece.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class QIODevice;

namespace fenrik {

bool IsBlobType(TFieldType type);

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum class TBlobStreamMode { bmRead, bmWrite, bmReadWrite };
enum TLocateOption : unsigned { loCaseInsensitive = 1u << 0, loPartialKey = 1u << 1 };
enum TFilterOption : unsigned { foCaseInsensitive = 1u << 0, foNoPartialCompare = 1u << 1 };

// The class library's dataset failures and conversion failures.
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const std::string& message) : std::runtime_error(message) {}
};
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

// A field's value: text, whole number, flag, or number (a date or time is a TDateTime number).
using TFieldValue = std::variant<std::string, std::int64_t, bool, double>;
// A row's bookmark: its own number, unique within the row set.
using TBookmark = std::int64_t;

struct TFieldDef {
    std::string Name;
    TFieldType DataType = TFieldType::ftString;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
    int FieldNo = 0; // from 1
};

class TFieldDefs {
public:
    // Appends a definition numbered after the last one.
    TFieldDef& Add(const std::string& name, TFieldType type, int size = 0, bool required = false);
    void Clear() { defs_.clear(); }
    int Count() const { return static_cast<int>(defs_.size()); }
    TFieldDef& operator[](int i) { return defs_.at(static_cast<std::size_t>(i)); }
    const TFieldDef& operator[](int i) const { return defs_.at(static_cast<std::size_t>(i)); }
    // Names compare without regard to case, as field names do.
    const TFieldDef* Find(std::string_view name) const;

private:
    std::vector<TFieldDef> defs_;
};

class TRowSet;

class TField {
public:
    TField(TRowSet& dataSet, std::string name, TFieldType type, int size);

    TRowSet& DataSet() const { return dataSet_; }
    const std::string& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    int Size() const { return size_; }
    int FieldNo() const { return fieldNo_; }
    bool IsBlob() const { return IsBlobType(type_); }

    std::optional<TFieldValue> Value() const;
    void SetValue(const std::optional<TFieldValue>& value);
    bool IsNull() const { return !Value(); }
    void Clear() { SetValue(std::nullopt); }

    // Text: the value as the server writes it ("True"/"False" for flags).
    std::string AsString() const;
    void SetAsString(const std::string& text);
    std::int64_t AsInteger() const;
    void SetAsInteger(std::int64_t v) { SetValue(TFieldValue(v)); }
    double AsFloat() const;
    void SetAsFloat(double v) { SetValue(TFieldValue(v)); }
    bool AsBoolean() const;
    void SetAsBoolean(bool v) { SetValue(TFieldValue(v)); }
    TDateTime AsDateTime() const { return AsFloat(); }
    void SetAsDateTime(TDateTime v) { SetValue(TFieldValue(v)); }

private:
    friend class TRowSet;
    TRowSet& dataSet_;
    std::string name_;
    TFieldType type_;
    int size_;
    int fieldNo_ = 0;
};

class TDataSource;

// One row: its bookmark, a bookmark flag, its status and its pieces.
struct TRowRecord {
    enum TStatus : std::uint8_t { rsUnchanged = 0, rsEdited = 1, rsInserted = 2 };
    TBookmark Bookmark = 0;
    std::uint8_t BookmarkFlag = 0;
    std::uint8_t Status = rsUnchanged;
    TCachePiece Pieces{"", '~'};
    int Index = 0;
};

class TRowSet {
public:
    explicit TRowSet(std::string name = {});
    virtual ~TRowSet();
    TRowSet(const TRowSet&) = delete;
    TRowSet& operator=(const TRowSet&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    // ---- fields
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    const TFieldDefs& FieldDefs() const { return fieldDefs_; }
    // A persistent field, kept while the set opens and closes; its number comes from the
    // definition of the same name at open.
    TField& AddField(const std::string& name, TFieldType type, int size = 0);
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int i) const { return *fields_.at(static_cast<std::size_t>(i)); }
    TField* FindField(std::string_view name) const;
    // Raises EDatabaseError "Field '%s' not found".
    TField& FieldByName(std::string_view name) const;
    bool DefaultFields() const { return defaultFields_; }

    // ---- state
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return state_; }
    bool Modified() const { return modified_; }

    // ---- navigation
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return CurrentRow() == nullptr; }
    // The position + 1: 1 before the first row too.
    int RecNo() const { return position_ + 1 > 0 ? position_ + 1 : 1; }
    // From 1 to RecordCount; other numbers are ignored.
    void SetRecNo(int n);
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    std::optional<TBookmark> Bookmark() const;
    // The row with that bookmark becomes current; the first row when there is none.
    void GotoBookmark(TBookmark bookmark);
    static int CompareBookmarks(TBookmark a, TBookmark b);

    // ---- editing
    void Edit();
    void Insert();
    void Append() { Insert(); }
    void Post();
    void Cancel();
    void Delete();
    // A whole record in one call.
    virtual void AppendRecord(const std::vector<std::optional<TFieldValue>>& values);

    // ---- filtering
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool on);
    unsigned FilterOptions() const { return filterOptions_; }
    void SetFilterOptions(unsigned options) { filterOptions_ = options; }
    std::function<void(TRowSet&, bool& accept)> OnFilterRecord;

    // ---- search. Key fields are separated by ";"; one value per key field.
    bool Locate(std::string_view keyFields, const std::vector<std::string>& keyValues, unsigned options);
    // One value stands for a one-element array.
    bool Locate(std::string_view keyFields, const std::string& keyValue, unsigned options) {
        return Locate(keyFields, std::vector<std::string>{keyValue}, options);
    }
    // The result fields' pieces of the first row whose key fields are equal, without moving; none
    // when no row matches.
    std::optional<std::vector<std::string>> Lookup(std::string_view keyFields,
                                                   const std::vector<std::string>& keyValues,
                                                   std::string_view resultFields) const;

    // ---- blobs: a stream over the field's content; none when the set cannot give one.
    virtual std::unique_ptr<QIODevice> CreateBlobStream(TField& field, TBlobStreamMode mode);

    // ---- rows
    void AddRow(std::string_view text, char delimiter);
    void DeleteRow(int index);
    void FreeRows();
    const TRowRecord* Row(int index) const { return rows_.at(static_cast<std::size_t>(index)).get(); }
    TRowRecord* CurrentRow() const;
    TRowRecord* FindRow(TBookmark bookmark) const;

    // ---- values
    std::optional<TFieldValue> GetFieldData(const TField& field) const;
    void SetFieldData(TField& field, const std::optional<TFieldValue>& value);
    // The value as server text: numbers with ".", flags "1"/"0", a date "days,0", a time the
    // seconds of the day, a date and time "days,seconds"; empty when null; a blob field's piece.
    std::string FieldValueText(const TField& field) const;

    // ---- data sources that follow this set
    void AttachDataSource(TDataSource* source);
    void DetachDataSource(TDataSource* source);
    // Tells the data sources the record or a field changed (field null: the record).
    void DataChanged(const TField* field = nullptr);

    // Events.
    std::function<void(TRowSet&)> AfterOpen, BeforeClose, AfterClose, AfterScroll, BeforePost, AfterPost,
        BeforeDelete, AfterDelete, AfterInsert, AfterEdit, AfterCancel;

    // Refreshes the rows (closed and opened again by the server datasets).
    virtual void RefreshData();

protected:
    // Hooks of the subclasses.
    virtual void InternalOpen() {}
    virtual void InternalClose() {}
    // The new row is current; the hook may fill its pieces.
    virtual void CreateOnServer(TRowRecord& row) { (void)row; }
    virtual void InternalPost() {}
    // Before the current row is removed.
    virtual void InternalDelete() {}
    // Before an inserted row is dropped by Cancel.
    virtual void InternalCancelInsert() {}

    void CheckActive() const;
    void CheckEditing() const;
    bool Accepts(const TRowRecord& row);
    void SetPosition(int position) { position_ = position; }
    int Position() const { return position_; }
    char RowDelimiter() const { return rowDelimiter_; }
    void SetRowDelimiter(char d) { rowDelimiter_ = d; }
    void Scrolled();

private:
    void BindFields();
    void DestroyDefaultFields();
    int NextAccepted(int from, int step);
    bool Matches(const TRowRecord& row, const std::vector<const TField*>& keys,
                 const std::vector<std::string>& values, unsigned options) const;
    std::vector<const TField*> KeyFields(std::string_view names) const;

    std::string name_;
    TFieldDefs fieldDefs_;
    std::vector<std::unique_ptr<TField>> fields_;
    bool defaultFields_ = false;
    std::vector<std::unique_ptr<TRowRecord>> rows_;
    int position_ = -1;
    bool bof_ = true, eof_ = true;
    TDataSetState state_ = TDataSetState::dsInactive;
    bool modified_ = false;
    TBookmark nextBookmark_ = 1;
    std::optional<TCachePiece> editBackup_; // the pieces at Edit, put back by Cancel
    bool filtered_ = false;
    unsigned filterOptions_ = 0;
    char rowDelimiter_ = '~';
    std::vector<TDataSource*> sources_;
};

// Follows a row set for the controls and detail sets bound to it.
class TDataSource {
public:
    explicit TDataSource(TRowSet* dataSet = nullptr);
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TRowSet* DataSet() const { return dataSet_; }
    void SetDataSet(TRowSet* dataSet);

    // Listeners of data changes (field null: the whole record); the id removes one. onGone is
    // called when the source is destroyed first, so a listener never keeps a dangling source.
    int AddDataChangeListener(std::function<void(const TField*)> listener, std::function<void()> onGone = {});
    void RemoveDataChangeListener(int id);
    void NotifyDataChange(const TField* field);

private:
    friend class TRowSet;
    TRowSet* dataSet_ = nullptr;
    struct Listener {
        int id;
        std::function<void(const TField*)> changed;
        std::function<void()> gone;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

// Server text of numbers and $HOROLOG values, whatever the locale.
std::string FloatToServerText(double value);

} // namespace fenrik
