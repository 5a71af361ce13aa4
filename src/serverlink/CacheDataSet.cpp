#include "serverlink/CacheDataSet.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "platform/UserDialogs.h"
#include "serverlink/Blob.h"
#include "serverlink/Connection.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerText.h"

namespace fenrik {

namespace {

const std::string& QueryText(const TMQueries& q, TMCacheDataSet::TQueryAction action) {
    switch (action) {
    case TMCacheDataSet::qaSelect:
        return q.SelectQuery;
    case TMCacheDataSet::qaCreate:
        return q.CreateQuery;
    case TMCacheDataSet::qaUpdate:
        return q.UpdateQuery;
    case TMCacheDataSet::qaDelete:
        break;
    }
    return q.DeleteQuery;
}

} // namespace

// ---- master fields ----

TMasterField::~TMasterField() {
    Unlink();
}

void TMasterField::Unlink() {
    if (source_ && listener_)
        source_->RemoveDataChangeListener(listener_);
    source_ = nullptr;
    listener_ = 0;
}

void TMasterField::SetDataSource(TDataSource* source) {
    if (source == source_)
        return;
    Unlink();
    source_ = source;
    if (!source_)
        return;
    listener_ = source_->AddDataChangeListener(
        [this](const TField* field) {
            // A new master record, or a change of the field this one follows.
            if (field && !(field->FieldName() == FieldName))
                return;
            // A closed master has no values to hand over.
            const TRowSet* master = source_ ? source_->DataSet() : nullptr;
            if (owner_.Active() && master && master->Active())
                owner_.RefreshData();
        },
        [this] {
            source_ = nullptr;
            listener_ = 0;
        });
}

std::string TMasterField::ValueText() const {
    TRowSet* master = source_ ? source_->DataSet() : nullptr;
    if (!master)
        throw EDatabaseError(Format(text::kFieldNotFound, {FieldName}));
    return master->FieldValueText(master->FieldByName(FieldName));
}

TMasterField& TMasterFields::Add() {
    items_.push_back(std::make_unique<TMasterField>(owner_));
    return *items_.back();
}

// ---- the dataset ----

TMCacheDataSet::TMCacheDataSet(std::string name) : TRowSet(std::move(name)) {
    for (int i = 0; i < 10; ++i) {
        TFieldDef& def =
            FieldDefs().Add(text::kDefaultFieldPrefix + std::to_string(i), TFieldType::ftString, 40);
        def.Precision = 10;
    }
}

TMCacheDataSet::~TMCacheDataSet() {
    masterFields_.Clear();
}

std::string TMCacheDataSet::BuildQueryCode(TQueryAction action) const {
    std::string code;
    auto addValue = [&code](const std::string& name, const std::string& value) {
        CheckServerName(TServerName::Variable, name);
        // The variable is newed, then set to the value written as a literal expression.
        code += Format(" n %s\n s %s=%s\n", {name, name, ServerValueLiteral(value)});
    };
    if (action == qaUpdate || action == qaDelete)
        for (int i = 0; i < FieldCount(); ++i)
            addValue(Fields(i).FieldName(), FieldValueText(Fields(i)));
    // A detail set's every action needs its master's values, its select first of all.
    for (int i = 0; i < masterFields_.Count(); ++i)
        addValue(masterFields_[i].ParamName, masterFields_[i].ValueText());
    code += QueryText(queries_, action);
    std::erase(code, '\r');
    return code;
}

void TMCacheDataSet::ExecuteQueryCode(TQueryAction action) {
    if (!cacheConnect_)
        throw EMListQueryError(text::kNoCacheConnect);
    TMConnect& cc = *cacheConnect_;
    // The name is the label of the routine the code becomes.
    CheckServerName(TServerName::Variable, Name());
    const std::string code = BuildQueryCode(action);
    const std::string nameLiteral = ServerValueLiteral(Name());
    // The code becomes a routine text labelled with the set's name, which the listener's CallFunc
    // runs.
    const std::string node = Format("MCode(%s)", {nameLiteral});
    TMConnect::BusyGuard busy(cc);
    cc.SetValue(node, Format("%s()\n%s", {Name(), code}));
    try {
        cc.FetchGroups(Format("$$CallFunc($na(%s),%s)", {node, nameLiteral}));
    } catch (...) {
        try {
            if (cc.Active())
                cc.Kill(node);
        } catch (...) {
            // The action's own failure is the one to report.
        }
        throw;
    }
    cc.Kill(node);
}

void TMCacheDataSet::RunWithRows(TQueryAction action, std::function<void(const std::string&)> onRow) {
    if (!cacheConnect_)
        throw EMListQueryError(text::kNoCacheConnect);
    // The rows go to this set only while its code runs, so no handler outlives the set.
    struct Restore {
        TMConnect& cc;
        decltype(TMConnect::OnGroupRead) previous;
        ~Restore() { cc.OnGroupRead = std::move(previous); }
    } restore{*cacheConnect_, cacheConnect_->OnGroupRead};
    cacheConnect_->OnGroupRead = [&onRow](TMConnect&, const std::string& value, bool&) { onRow(value); };
    ExecuteQueryCode(action);
}

void TMCacheDataSet::InternalPost() {
    ShowMessage(text::kInternalPost);
}

void TMCacheDataSet::InternalCancelInsert() {
    if (cacheConnect_ && !designing_)
        RunWithRows(qaDelete, [](const std::string&) {});
}

void TMCacheDataSet::AppendRecord(const std::vector<std::optional<TFieldValue>>&) {
    ShowMessage(text::kInternalAdd);
}

void TMCacheDataSet::StoreBlobReference(const TBlobStream& stream, std::optional<TBookmark> bookmark) {
    TRowRecord* row = bookmark ? FindRow(*bookmark) : nullptr;
    if (!row)
        row = CurrentRow();
    if (!row || !stream.Field())
        return;
    row->Pieces.SetPiece(stream.Field()->FieldNo() - 1, std::to_string(stream.BlobNumber()));
    DataChanged(stream.Field());
}

std::unique_ptr<QIODevice> TMCacheDataSet::CreateBlobStream(TField& field, TBlobStreamMode mode) {
    if (RecordCount() == 0)
        return std::make_unique<TBlobStream>(this, &field, std::nullopt, 0, mode);
    const TRowRecord* row = CurrentRow();
    if (!row || !field.IsBlob())
        return nullptr;
    const std::string& piece = row->Pieces.GetPiece(field.FieldNo() - 1);
    int number = 0;
    if (!piece.empty()) {
        auto n = ServerTextToInteger(piece);
        if (!n)
            throw EConvertError(Format(text::kInvalidInteger, {piece}));
        number = static_cast<int>(*n);
    }
    auto stream = std::make_unique<TBlobStream>(this, &field, row->Bookmark, number, mode);
    if (mode != TBlobStreamMode::bmWrite && number != 0 && !designing_)
        stream->Load();
    return stream;
}

// ---- blob stream ----

TBlobStream::TBlobStream(TMCacheDataSet* dataSet, TField* field, std::optional<TBookmark> bookmark,
                         int blobNumber, TBlobStreamMode mode)
    : dataSet_(dataSet), field_(field), bookmark_(bookmark), blobNumber_(blobNumber), mode_(mode) {
    open(mode == TBlobStreamMode::bmRead ? QIODevice::ReadOnly : QIODevice::ReadWrite);
}

TBlobStream::~TBlobStream() {
    try {
        Commit();
    } catch (const std::exception& e) {
        ShowErrorMsg(e.what());
    }
}

const char* TBlobStream::KindName(TFieldType type) {
    switch (type) {
    case TFieldType::ftMemo:
        return text::kBlobKindNames[1];
    case TFieldType::ftGraphic:
        return text::kBlobKindNames[2];
    case TFieldType::ftParadoxOle:
    case TFieldType::ftDBaseOle:
        return text::kBlobKindNames[3];
    case TFieldType::ftFmtMemo:
        return text::kBlobKindNames[4];
    default:
        return text::kBlobKindNames[0];
    }
}

qint64 TBlobStream::writeData(const char* data, qint64 len) {
    written_ = true;
    return QBuffer::writeData(data, len);
}

void TBlobStream::Load() {
    if (!dataSet_ || !dataSet_->CacheConnect() || blobNumber_ == 0)
        return;
    QBuffer content;
    content.open(QIODevice::ReadWrite);
    TBlobTransfer blobs(*dataSet_->CacheConnect());
    blobs.ReadBlob(blobNumber_, content);
    buffer() = content.data(); // not through write: the content is not new
    seek(0);
}

void TBlobStream::Commit() {
    if (committed_)
        return;
    committed_ = true;
    if (!bookmark_ || mode_ == TBlobStreamMode::bmRead || !written_ || !dataSet_ ||
        !dataSet_->CacheConnect() || !field_)
        return;
    TBlobTransfer blobs(*dataSet_->CacheConnect());
    if (blobNumber_ == 0) {
        const char* kind = KindName(field_->DataType());
        blobNumber_ = blobs.CreateBlob(kind);
        // Writing into BLOB 0 would store the data where no row leads to it.
        if (blobNumber_ == 0)
            throw ETarvelUserError(Format(text::kBlobKindNotCreated, {std::string(kind)}));
        dataSet_->StoreBlobReference(*this, bookmark_);
    }
    const qint64 at = pos();
    if (blobs.WriteBlob(blobNumber_, *this) < 0)
        throw ETarvelUserError(Format(text::kBlobWriteLocked, {static_cast<std::int64_t>(blobNumber_)}));
    seek(at);
}

} // namespace fenrik
