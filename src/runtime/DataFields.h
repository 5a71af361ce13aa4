#pragma once
// The field objects of a form's dataset. A field holds its value as text in the server's form:
// "." decimals, $HOROLOG dates, "True" and "False". It has no value at all until the first one
// is stored. Writing through a field asks the dataset to edit first; loading a record does not.

#include "platform/TextConvert.h"
#include "runtime/ReportDataSet.h"

#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class TFDataSet;
class TFField;

// A stream field's picture, named by the text after the first ":" of value ("JPG", "JPEG", "GIF",
// "ICO", "WMF", "EMF", any case), becomes a bitmap written over the stream from its start. Any
// other or no name, and data that cannot be read, leave the stream as it was.
void ConvertPicture(const std::string& value, QBuffer& stream);

// A field class: its meta-object names it, Create makes one.
struct TFieldClass {
    const QMetaObject* Meta = nullptr;
    TFField* (*Create)(TFDataSet* owner, TFFieldDef* def) = nullptr;
};
template <class T> TFieldClass FieldClassOf() {
    return {&T::staticMetaObject,
            [](TFDataSet* owner, TFFieldDef* def) -> TFField* { return new T(owner, def); }};
}

class TFField : public QObject, public TfrField {
    Q_OBJECT
public:
    TFField(TFDataSet* owner, TFFieldDef* def);
    ~TFField() override;

    TFFieldDef* FieldDef() const { return def_; }
    TFDataSet* GetDataSet() const;
    std::string FieldName() const;
    TFieldType FieldType() const;
    // The class name without its namespace, as the class library names it.
    std::string ClassName() const;

    bool HasValue() const { return value_.has_value(); }
    // The stored text; empty when no value was ever stored.
    const std::string& ValueText() const;

    virtual std::string GetDisplayText() const;

    // Each asks the dataset to edit first and stores only while the dataset is editing.
    void SetAsString(const std::string& value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(TDateTime value);
    void SetAsFloat(double value);
    // Rounded to four decimals, as a currency value is.
    void SetAsCurrency(double value);
    void SetAsInteger(std::int64_t value);

    std::string GetAsString() const { return ValueText(); }
    // False for "False" and "0", True for any other text, the empty one included.
    bool GetAsBoolean() const;
    // GetAsFloat rounded to four decimals (halves to even).
    double GetAsCurrency() const;
    TDateTime GetAsDateTime() const;
    // 0 for an empty text or one that is no number.
    double GetAsFloat() const;
    std::int64_t GetAsInteger() const;
    virtual bool IsAvailable() const { return true; }

    // Stores the value as it is: no Edit is asked.
    virtual void SetData(const std::string& value);

    // TfrField
    TfrDataset* ReportDataSet() const override;
    TFieldType ReportFieldType() const override { return FieldType(); }
    std::string DisplayLabel() const override { return FieldName(); }
    TReportValue ReportValue() const override;
    bool CopyToStream(QIODevice&) override { return false; }

protected:
    void Store(std::string text);

private:
    TFFieldDef* def_;
    std::optional<std::string> value_;
};

class TFStringField : public TFField {
    Q_OBJECT
public:
    using TFField::TFField;
    std::string GetDisplayText() const override { return ValueText(); }
};

class TFIntegerField : public TFField {
    Q_OBJECT
public:
    using TFField::TFField;
    std::string GetDisplayText() const override;
};

class TFBooleanField : public TFField {
    Q_OBJECT
public:
    using TFField::TFField;
    std::string GetDisplayText() const override;
};

class TFDoubleField : public TFField {
    Q_OBJECT
public:
    using TFField::TFField;
    std::string GetDisplayText() const override;
};

class TFCurrencyField : public TFDoubleField {
    Q_OBJECT
public:
    using TFDoubleField::TFDoubleField;
};

class TFDateTimeField : public TFField {
    Q_OBJECT
public:
    using TFField::TFField;
    std::string GetDisplayText() const override;
};

class TFDateField : public TFDateTimeField {
    Q_OBJECT
public:
    using TFDateTimeField::TFDateTimeField;
    std::string GetDisplayText() const override;
};

class TFTimeField : public TFDateTimeField {
    Q_OBJECT
public:
    using TFDateTimeField::TFDateTimeField;
    std::string GetDisplayText() const override;
};

// A field with binary content of its own, filled by the host through the dataset's blob hooks.
class TFBlobField : public TFField {
    Q_OBJECT
public:
    TFBlobField(TFDataSet* owner, TFFieldDef* def);

    QBuffer& Stream() { return stream_; }
    QByteArray Content() const { return stream_.data(); }

    // Hands new content to the host (the dataset's save hook) and rewinds the stream; nothing for
    // a field without a value. No Edit is asked.
    void SaveFromStream(QIODevice& stream);
    bool CopyToStream(QIODevice& stream) override;
    void SetData(const std::string& value) override;

protected:
    virtual bool IsStreamField() const { return false; }

private:
    QBuffer stream_;
};

class TFStreamField : public TFBlobField {
    Q_OBJECT
public:
    using TFBlobField::TFBlobField;

protected:
    bool IsStreamField() const override { return true; }
};

// The dataset's field objects in definition order; it frees them.
class TFFields {
public:
    TFFields() = default;
    TFFields(const TFFields&) = delete;
    TFFields& operator=(const TFFields&) = delete;
    ~TFFields() { Clear(); }

    int Count() const { return static_cast<int>(items_.size()); }
    // None at or beyond Count.
    TFField* Items(int i) const;
    void Add(TFField* field) { items_.emplace_back(field); }
    void Clear();

private:
    std::vector<QPointer<TFField>> items_;
};

} // namespace fenrik
