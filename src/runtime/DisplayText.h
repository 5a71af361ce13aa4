#pragma once
// Values of running forms as the user sees them: numbers with the user's separators, dates and
// times in the user's formats (FormatSettings), and texts compared the way the user's language
// orders them. Values themselves travel in the server's forms ("." decimals, $HOROLOG dates).

#include "platform/TextConvert.h"

#include <QCollator>

#include <optional>
#include <string>
#include <string_view>

namespace fenrik {

// Significant digits of the general format floats are stored and shown with.
inline constexpr int kGeneralFloatDigits = 15;

// A number the user's way: the first "." of the text may also be the user's decimal separator
// (so both "1.5" and, with a decimal comma, "1,5" read as 1.5). None for anything else.
std::optional<double> UserTextToFloat(std::string_view text);

// The general format (15 significant digits, no trailing zeros) with the user's decimal separator
// and, every three digits of the integer part, the user's thousand separator.
std::string FloatDisplayText(double value);
// The value in the currency format: the user's number of currency decimals and thousand
// separator, without a currency symbol.
std::string CurrencyDisplayText(double value);
// Rounded to an integer, halves to even.
std::string IntegerDisplayText(double value);

// Dates in the user's formats. The date-and-time text leaves the time out at midnight exactly.
std::string DateTimeDisplayText(TDateTime value);
std::string DateDisplayText(TDateTime value);
std::string TimeDisplayText(TDateTime value);

// Texts of the code page compared without regard to case, in the order of the user's language
// (the default locale when the object is made).
class TTextCollation {
public:
    TTextCollation();
    int Compare(std::string_view a, std::string_view b) const;
    // Whether the first characters of text, as many as prefix has, equal prefix.
    bool StartsWith(std::string_view text, std::string_view prefix) const;
    // A key whose byte order is the order of Compare, for sorting many texts.
    QCollatorSortKey SortKey(std::string_view text) const;

private:
    QCollator collator_;
};

} // namespace fenrik
