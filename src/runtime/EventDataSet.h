#pragma once
// The dataset of designed forms. It holds no rows: every step is a question put to the form's
// server code through its events (OnFirst, OnNext, OnCheckEOF ...), and the answers arrive as
// values written into its fields. It tells its data source what happened (record changed,
// scrolled, state changed), follows a master dataset's source as a detail, and is what a report
// engine drives (TfrDataset).

#include "runtime/DataFields.h"
#include "runtime/DataSource.h"
#include "runtime/FieldDefs.h"
#include "runtime/ReportDataSet.h"
#include "runtime/RuntimeComponent.h"

#include <QIODevice>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fenrik {

using TCheckEOFEvent = std::function<void(QObject* Sender, bool& Eof)>;
using TGetBookmarkEvent = std::function<std::string(QObject* Sender)>;
using TGotoBookmarkEvent = std::function<void(QObject* Sender, const std::string& Bookmark)>;
using TCompareBookmarkEvent =
    std::function<int(QObject* Sender, const std::string& Bookmark1, const std::string& Bookmark2)>;
using TFreeBookmarkEvent = std::function<void(QObject* Sender, const std::string& Bookmark)>;
using TFCompleteEvent = std::function<void(QObject* Sender, bool& Complete)>;

// Hooks of the host that runs the form; nothing in this program assigns them.
using TNavigationModeEvent = std::function<std::uint8_t(QObject* Sender)>;
// A whole record as one $LIST text; Eof (or Bof) reports the end reached.
using TRecordEvent = std::function<void(QObject* Sender, bool& Eof, std::string& Record)>;
using TBlobEvent = std::function<void(TFDataSet* DataSet, const std::string& Value, QIODevice& Stream)>;

class TFDataSet : public TRuntimeComponent, public TfrDataset {
    Q_OBJECT
public:
    // Where the dataset stands.
    enum TPosition { NoRecord = 0, OnFirstRecord = 1, OnLaterRecord = 2 };
    // Navigation modes a host may choose; any other makes Next and Prior do nothing.
    static constexpr std::uint8_t EventMode = 0;
    static constexpr std::uint8_t RecordMode = 1;

    explicit TFDataSet(QObject* owner = nullptr);
    ~TFDataSet() override;

    TFFieldDefs& FieldDefs() { return fieldDefs_; }
    const TFFieldDefs& FieldDefs() const { return fieldDefs_; }
    TFFields& Fields() { return fields_; }
    const TFFields& Fields() const { return fields_; }

    bool Active() const override { return active_; }
    int Position() const { return position_; }
    bool EofKnown() const { return eofKnown_; }
    const std::string& RecordNumber() const { return recordNumber_; }

    // Renames the component unless its owner already has a component of that name; a name that
    // cannot be taken (no owner, no identifier) is ignored.
    std::string LogicalName() const { return Name(); }
    void SetLogicalName(const std::string& value);

    TFDataSource* MasterSource() const { return masterSource_; }
    // Raises ETarvelUserError ("Cyclical dependence ...") when the source leads back to this
    // dataset; the master stays as it was then.
    void SetMasterSource(TFDataSource* value);
    TFDataLink* MasterLink() const { return masterLink_; }
    // Carried to the form's server code; the dataset does not read it.
    std::string MasterFields;
    TFDataSource* LinkedSource() const { return linkedSource_; }

    // The report engine's operations.
    void Init() override;
    void Exit() override;
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() override;

    // Handler of the master link: a detail that was open re-opens on a record change, a scroll,
    // a change of the whole dataset and a state change.
    virtual void DataEvent(TFDataLink* sender, TDataEvent event, std::intptr_t info);
    virtual void SetActive(bool value);
    // FieldIndex raises for an unknown name; so do these.
    virtual std::string FieldNameOf(const std::string& fieldName) const;
    virtual std::string FieldNameAt(int index) const;
    virtual void SetFieldValue(const std::string& fieldName, const std::string& value);
    virtual void SetFieldValueAt(int index, const std::string& value);
    virtual TFieldClass GetFieldClass(TFieldType fieldType) const;
    virtual bool IsEditing() const { return editing_; }
    virtual bool Edit();
    virtual bool Post();
    virtual bool Append();
    virtual bool Cancel();
    virtual bool Delete();
    void Open() override;
    virtual void Close();
    virtual void Last();
    virtual bool Bof() const { return position_ == OnFirstRecord; }
    virtual void MoveBy(int distance);
    virtual std::string GetBookmark() const { return recordNumber_; }
    virtual void FreeBookmark(const std::string& bookmark);
    virtual void GotoBookmark(const std::string& bookmark);
    virtual int CompareBookmarks(const std::string& bookmark1, const std::string& bookmark2);

    // The field whose definition has the name, without regard to case; none when there is none or
    // the fields are not built yet. Never raises.
    TFField* FindField(const std::string& name) const override;
    TFField* FieldByName(const std::string& name) const { return FindField(name); }
    // The position of the first definition with exactly this name; raises ETarvelUserError
    // ("Field "X" not found") when there is none.
    int FieldIndex(const std::string& name) const;
    void GetFieldNames(std::vector<std::string>& list) const override;

    // Public hooks of the host that runs the form.
    TNavigationModeEvent OnNavigationMode;
    TRecordEvent OnNextRecord;
    TRecordEvent OnPriorRecord;
    TBlobEvent OnLoadBlob;
    TBlobEvent OnSaveBlob;
    TBlobEvent OnLoadStream;
    TBlobEvent OnSaveStream;

protected:
    // Published by TRDataSet (all of them) and TClientDataSet (OnOpen and OnClose).
    TCheckEOFEvent OnCheckEOF;
    TNotifyEvent OnFirst;
    TNotifyEvent OnNext;
    TNotifyEvent OnPrior;
    TNotifyEvent OnOpen;
    TNotifyEvent OnClose;
    TGetBookmarkEvent OnGetBookmark;
    TGotoBookmarkEvent OnGotoBookmark;
    TCompareBookmarkEvent OnCompareBookmark;
    TFreeBookmarkEvent OnFreeBookmark;
    TFCompleteEvent OnEdit;
    TFCompleteEvent OnPost;
    TFCompleteEvent OnAppend;
    TFCompleteEvent OnCancel;
    TFCompleteEvent OnDelete;

    // Sends the event through the linked source, when there is one.
    void Notify(TDataEvent event, std::intptr_t info = 0);
    // While editing: Post, else Cancel; false when both refuse, and the operation is abandoned.
    bool EditingGuard();
    // Gives element i + 1 of the $LIST record to field i; fields beyond the list's end get the
    // empty text, and so does every field for an empty or malformed record.
    void LoadRecord(std::string_view record);
    // A bookmark as a number; 0 for the empty text or one that is no number.
    static std::int64_t BookmarkNumber(const std::string& bookmark);
    static std::string StepBookmark(const std::string& bookmark, int by);

    void SetActiveFlag(bool value) { active_ = value; }

private:
    friend class TFDataSource;
    void SetLinkedSource(TFDataSource* source) { linkedSource_ = source; }
    std::uint8_t NavigationMode();
    void FirstStep();
    void NextStep();
    void PriorStep();
    void DropMasterLink();

    TFFieldDefs fieldDefs_;
    TFFields fields_;
    bool active_ = false;
    int position_ = NoRecord;
    bool eofKnown_ = false;
    bool editing_ = false;
    std::string recordNumber_;
    QPointer<TFDataSource> masterSource_;
    QPointer<TFDataLink> masterLink_;
    QPointer<TFDataSource> linkedSource_;
    // Set while the master's event re-opens this dataset.
    bool followingMaster_ = false;
};

// The dataset of the palette: every event published.
class TRDataSet : public TFDataSet {
    Q_OBJECT
public:
    using TFDataSet::TFDataSet;

    using TFDataSet::OnAppend;
    using TFDataSet::OnCancel;
    using TFDataSet::OnCheckEOF;
    using TFDataSet::OnClose;
    using TFDataSet::OnCompareBookmark;
    using TFDataSet::OnDelete;
    using TFDataSet::OnEdit;
    using TFDataSet::OnFirst;
    using TFDataSet::OnFreeBookmark;
    using TFDataSet::OnGetBookmark;
    using TFDataSet::OnGotoBookmark;
    using TFDataSet::OnNext;
    using TFDataSet::OnOpen;
    using TFDataSet::OnPost;
    using TFDataSet::OnPrior;
};

} // namespace fenrik
