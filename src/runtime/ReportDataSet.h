#pragma once
// What a report engine sees of a form's dataset: the six operations it drives a dataset with and
// the reads of its fields. A report placed on a form prints whatever the form's server code
// delivers through these.

#include "runtime/FieldDefs.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

class QIODevice;

namespace fenrik {

class TfrDataset;

// A field's value as a report reads it: the stored text as it is; for a field never given a value,
// an empty text for the string types, False for Boolean and 0 for every other type.
using TReportValue = std::variant<std::string, bool, std::int64_t>;

class TfrField {
public:
    virtual ~TfrField() = default;
    virtual TfrDataset* ReportDataSet() const = 0;
    virtual TFieldType ReportFieldType() const = 0;
    virtual std::string DisplayLabel() const = 0;
    virtual int DisplayWidth() const { return 0; }
    virtual TReportValue ReportValue() const = 0;
    // Copies binary content into the stream and rewinds it; false for a field without any.
    virtual bool CopyToStream(QIODevice& stream) = 0;
};

class TfrDataset {
public:
    virtual ~TfrDataset() = default;
    virtual void Init() = 0;
    virtual void Exit() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual bool Eof() = 0;

    // A report opens a dataset it finds closed.
    virtual bool Active() const = 0;
    virtual void Open() = 0;
    virtual void GetFieldNames(std::vector<std::string>& list) const = 0;
    virtual TfrField* FindField(const std::string& name) const = 0;
};

} // namespace fenrik
