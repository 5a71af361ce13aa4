#pragma once
// Numbers, dates and bytes as texts: the one reading of a number text, the general float format,
// thousand separators, $HOROLOG dates and hex dumps, with the user's number and date formats.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace fenrik {

// How numbers and dates are shown to the user (the user's locale on the original platform).
// The date and time formats use the pattern letters of QDate and QTime ("dd.MM.yyyy", "HH:mm:ss").
struct TFormatSettings {
    char ThousandSeparator = ',';
    char DecimalSeparator = '.';
    std::string ShortDateFormat = "M/d/yyyy";
    std::string LongTimeFormat = "h:mm:ss AP";
    int CurrencyDecimals = 2;
};
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

// With the flag, puts the thousand separator into the integer part of a number text.
std::string FormatThousands(std::string_view number, bool separators);

// The one reading of a number text, from the server, a file, a setting or the user: blanks
// around it, one optional sign ("+-1" is no number) and "." as the decimal point in every
// locale; none for anything else (an integer must also fit 64 bits, a float must be finite).
std::optional<double> ServerTextToFloat(std::string_view text);
std::optional<std::int64_t> ServerTextToInteger(std::string_view text);
// ServerTextToInteger when the value fits an int, else fallback.
int ServerTextToIntDef(std::string_view text, int fallback);

// A number as decimal digits: the significant digits of a magnitude rounded to `digits` places
// (exactly that many) and the exponent of the first, value = D1.D2D3... x 10^Exponent.
struct TDecimalDigits {
    std::string Digits;
    int Exponent = 0;
};
TDecimalDigits DecimalDigits(double magnitude, int digits);
// The class library's general format with `precision` significant digits: fixed notation when the
// rounded value's exponent is from -5 to precision - 1, scientific ("1.5E-6", "2E20") outside; no
// trailing zeros; "0" for zero. The $LIST codec and the design text both write floats this way.
std::string FloatToGeneralText(double value, int precision);

// ---- Dates -------------------------------------------------------------------------------------

// Days since 30 December 1899 plus the fraction of the day, linear on both sides of day 0.
using TDateTime = double;
inline constexpr int HorologDayOffset = 21548; // $HOROLOG day of 30 December 1899

TDateTime HorologPartsToDateTime(std::string_view days, std::string_view seconds);
TDateTime HorologToDateTime(std::string_view horolog);
// "days,seconds"; a time that rounds to midnight counts to the next day, never 86400 seconds.
std::string DateTimeToHorolog(TDateTime value);

// ---- Hex dumps ---------------------------------------------------------------------------------

std::string ByteToHex(std::uint8_t b);
// Two hex digits; lower case is read too, any other character counts as 0.
std::uint8_t HexToByte(std::string_view twoDigits);
// Writes the device's bytes from its start as hex pairs; a new line whenever the current one
// reaches width characters; the last line is always added, also when empty.
void StreamToHexLines(QIODevice& stream, std::vector<std::string>& lines, int width);
// Writes, from the device's start, one byte per whole digit pair of each line.
void HexLinesToStream(QIODevice& stream, const std::vector<std::string>& lines);

} // namespace fenrik
