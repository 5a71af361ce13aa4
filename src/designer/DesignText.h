#pragma once
// The textual form format of the class library: reading a design text into a TDesign and writing it
// back. The text is 8-bit (Windows-1251) bytes.

#include "designer/DesignModel.h"
#include "platform/Errors.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fenrik {

// A design text that cannot be read; Line is counted from 1.
class EDesignTextError : public ETarvelUserError {
public:
    EDesignTextError(const std::string& message, int line);
    int Line;
    std::string Reason;
};

// Tells what an identifier value of a property means: a component reference, an event handler or
// a plain identifier. ItemOf is the collection property when the property belongs to an item.
struct TIdentContext {
    std::string ObjectClass;
    std::string ItemOf;
    std::string Property;
};
using TIdentClassifier = std::function<TDesignValueKind(const TIdentContext&)>;

class TDesignTextReader {
public:
    explicit TDesignTextReader(TIdentClassifier classifier = {}) : FClassifier(std::move(classifier)) {}
    // Raises EDesignTextError.
    std::unique_ptr<TDesign> Read(std::string_view text) const;

private:
    TIdentClassifier FClassifier;
};

std::unique_ptr<TDesign> ReadDesignText(std::string_view text, TIdentClassifier classifier = {});

// Writes the design: untouched elements as they were read, the others in the canonical form.
std::string WriteDesignText(const TDesign& design);
// The canonical text of one value, as it follows "Name = " on a line at the given nesting level.
std::string CanonicalValueText(const TDesignValue& value, int nesting, const std::string& lineBreak = "\r\n");
// Float in the class library's form-text notation (with the suffix for single, currency and date).
std::string FormatDesignFloat(double value, TFloatSuffix suffix);

} // namespace fenrik
