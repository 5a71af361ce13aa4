/*
 * Keeps each field's value as server text and converts it to typed values and display text on
 * demand. The typed setters turn their argument into text and go through Store, which needs a
 * dataset that agrees to edit; SetData puts a loaded record's text in directly. A blob field
 * passes that text to the dataset's load and save hooks and keeps the bytes in a buffer of its
 * own. Loading a blob runs in a fixed order: store the text, empty the buffer, call the hook,
 * rewind, then let ConvertPicture replace a named picture with a bitmap.
 */
#include "runtime/DataFields.h"

#include "designer/Pictures.h"
#include "designer/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "runtime/DisplayText.h"
#include "runtime/EventDataSet.h"
#include "runtime/Strings.h"
#include "serverlink/Strings.h"

#include <cmath>

namespace fenrik {

namespace S = text;

namespace {

// The graphic class a picture format name stands for; empty for one that is kept as it is.
std::string GraphicClassOf(const std::string& format) {
    if (SameText(format, S::kPictureFormatJpg) || SameText(format, S::kPictureFormatJpeg))
        return S::kJpegClass;
    if (SameText(format, S::kPictureFormatGif))
        return S::kGifClass;
    if (SameText(format, S::kPictureFormatIco))
        return S::kIconClass;
    if (SameText(format, S::kPictureFormatWmf) || SameText(format, S::kPictureFormatEmf))
        return S::kMetafileClass;
    return {};
}

double RoundToCurrency(double value) {
    return std::nearbyint(value * 10000.0) / 10000.0;
}

} // namespace

void ConvertPicture(const std::string& value, QBuffer& stream) {
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos)
        return;
    // Only the first colon splits, so "a:b:jpg" yields the name "b:jpg", which matches no format.
    // A colon at the very end yields an empty name.
    const std::string graphicClass = GraphicClassOf(value.substr(colon + 1, 100));
    if (graphicClass.empty())
        return;
    // This copy shares the buffer's bytes and keeps them alive for the view passed below.
    const QByteArray data = stream.data();
    std::string bitmap;
    try {
        SaveGraphicAsBitmap(
            graphicClass, std::string_view(data.constData(), static_cast<std::size_t>(data.size())), bitmap);
    } catch (const ETarvelUserError&) {
        return; // the bytes stay as they were
    }
    if (bitmap.empty())
        return;
    // Replacing the whole array leaves no tail of the old picture when the bitmap is shorter. It
    // does not move the read position, hence the seek after it.
    stream.buffer() = QByteArray(bitmap.data(), static_cast<qsizetype>(bitmap.size()));
    stream.seek(0);
}

// ---- TFField ----

TFField::TFField(TFDataSet* owner, TFFieldDef* def) : QObject(owner), def_(def) {}

TFField::~TFField() = default;

// The dataset is found through the definition's collection, not through the QObject parent.
// Without a definition or collection there is none; Store then drops its text and the blob hooks
// are not called.
TFDataSet* TFField::GetDataSet() const {
    return def_ && def_->Collection() ? def_->Collection()->Owner() : nullptr;
}

std::string TFField::FieldName() const {
    return def_ ? def_->FieldName : std::string();
}

TFieldType TFField::FieldType() const {
    return def_ ? def_->FieldType : TFieldType::ftUnknown;
}

std::string TFField::ClassName() const {
    // The meta-object is that of the actual derived class, so "fenrik::TFDateField" is cut to
    // "TFDateField".
    const std::string name = metaObject()->className();
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

const std::string& TFField::ValueText() const {
    // The result is a reference, so the case without a value needs a string that outlives the
    // call.
    static const std::string kEmpty;
    return value_ ? *value_ : kEmpty;
}

std::string TFField::GetDisplayText() const {
    return ClassName() + S::kDataRequest;
}

void TFField::Store(std::string text) {
    TFDataSet* dataSet = GetDataSet();
    if (!dataSet)
        return;
    dataSet->Edit();
    // Edit may leave the dataset in another state; the new text is then dropped and the old value
    // stays.
    if (dataSet->IsEditing())
        value_ = std::move(text);
}

void TFField::SetAsString(const std::string& value) {
    Store(value);
}

void TFField::SetAsBoolean(bool value) {
    Store(value ? S::kTrue : S::kFalse);
}

void TFField::SetAsDateTime(TDateTime value) {
    Store(DateTimeToHorolog(value));
}

void TFField::SetAsFloat(double value) {
    Store(FloatToGeneralText(value, kGeneralFloatDigits));
}

void TFField::SetAsCurrency(double value) {
    Store(FloatToGeneralText(RoundToCurrency(value), kGeneralFloatDigits));
}

void TFField::SetAsInteger(std::int64_t value) {
    Store(std::to_string(value));
}

bool TFField::GetAsBoolean() const {
    const std::string& text = ValueText();
    return text != S::kFalse && text != "0";
}

double TFField::GetAsCurrency() const {
    return RoundToCurrency(GetAsFloat());
}

TDateTime TFField::GetAsDateTime() const {
    return HorologToDateTime(ValueText());
}

double TFField::GetAsFloat() const {
    return ServerTextToFloat(ValueText()).value_or(0);
}

std::int64_t TFField::GetAsInteger() const {
    return ServerTextToInteger(ValueText()).value_or(0);
}

void TFField::SetData(const std::string& value) {
    value_ = value;
}

TfrDataset* TFField::ReportDataSet() const {
    return GetDataSet();
}

TReportValue TFField::ReportValue() const {
    // A stored value goes out as text whatever the field type. The typed defaults below serve only
    // a field that never got one; an empty text that was stored still counts as a value.
    if (value_)
        return *value_;
    switch (FieldType()) {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
        return std::string();
    case TFieldType::ftBoolean:
        return false;
    default:
        return std::int64_t{0};
    }
}

// ---- typed fields ----

std::string TFIntegerField::GetDisplayText() const {
    return std::to_string(GetAsInteger());
}

std::string TFBooleanField::GetDisplayText() const {
    return GetAsBoolean() ? S::kTrue : S::kFalse;
}

std::string TFDoubleField::GetDisplayText() const {
    // Works on the stored text instead of GetAsFloat, so the digits do not pass through a double.
    std::string text = ValueText();
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos)
        text[dot] = FormatSettings().DecimalSeparator;
    return FormatThousands(text, true);
}

std::string TFDateTimeField::GetDisplayText() const {
    return ValueText().empty() ? std::string() : DateTimeDisplayText(GetAsDateTime());
}

std::string TFDateField::GetDisplayText() const {
    return ValueText().empty() ? std::string() : DateDisplayText(GetAsDateTime());
}

std::string TFTimeField::GetDisplayText() const {
    return ValueText().empty() ? std::string() : TimeDisplayText(GetAsDateTime());
}

// ---- TFBlobField ----

TFBlobField::TFBlobField(TFDataSet* owner, TFFieldDef* def) : TFField(owner, def) {
    // The buffer has to be open before a hook can write to it or a seek can work.
    stream_.open(QIODevice::ReadWrite);
}

void TFBlobField::SaveFromStream(QIODevice& stream) {
    if (ValueText().empty())
        return;
    TFDataSet* dataSet = GetDataSet();
    if (dataSet) {
        // The stream is handed on from whatever position the caller left it at. Nothing is copied
        // into the field's own buffer here.
        const TBlobEvent& save = IsStreamField() ? dataSet->OnSaveStream : dataSet->OnSaveBlob;
        if (save)
            save(dataSet, ValueText(), stream);
    }
    stream.seek(0);
}

bool TFBlobField::CopyToStream(QIODevice& stream) {
    // Writes at the target's current position, then rewinds it so that the caller can read from
    // the start.
    stream.write(stream_.data());
    stream.seek(0);
    return true;
}

void TFBlobField::SetData(const std::string& value) {
    // The text is stored first, so a load hook that asks the field for its value already sees the
    // new one.
    TFField::SetData(value);
    // A record without content must not show the content of the one loaded before it.
    stream_.buffer().clear();
    // Emptying the array does not move the position; without this the hook would begin writing at
    // the old offset.
    stream_.seek(0);
    if (value.empty())
        return;
    TFDataSet* dataSet = GetDataSet();
    if (dataSet) {
        const TBlobEvent& load = IsStreamField() ? dataSet->OnLoadStream : dataSet->OnLoadBlob;
        if (load)
            load(dataSet, value, stream_);
    }
    // The hook leaves the position where its writing ended. ConvertPicture rewinds only when it
    // replaces the content, so the rewind is needed here too.
    stream_.seek(0);
    ConvertPicture(value, stream_);
}

// ---- TFFields ----

TFField* TFFields::Items(int i) const {
    // A field freed elsewhere leaves a null entry that Count still includes, so callers must check
    // the result even for an index in range.
    return i >= 0 && i < Count() ? items_[static_cast<std::size_t>(i)].data() : nullptr;
}

void TFFields::Clear() {
    std::vector<QPointer<TFField>> items;
    // The list is emptied before the first delete, so code that runs during a field's destruction
    // cannot change the vector being walked. A field that is already gone reads as null, and
    // deleting null does nothing.
    items.swap(items_);
    for (const QPointer<TFField>& field : items)
        delete field.data();
}

} // namespace fenrik
