/*
 * Reads and writes the text forms of numbers, dates and bytes. Number reading runs through one
 * path: NumberBody trims the text, ParseNumber demands that from_chars consume all of it, and the
 * public readers add their own limits. Float writing starts from DecimalDigits, whose digits
 * FloatToGeneralText lays out. The $HOROLOG readers build on the float reader, and the hex dump
 * functions work a byte at a time. The shared state is the one format settings object, from which
 * FormatThousands takes its separator.
 */
#include "platform/TextConvert.h"

#include "platform/Text.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fenrik {

namespace {
TFormatSettings g_formatSettings;
} // namespace

// The reference is to the one settings object, so a caller that keeps it sees later
// SetFormatSettings calls.
const TFormatSettings& FormatSettings() {
    return g_formatSettings;
}
void SetFormatSettings(const TFormatSettings& settings) {
    g_formatSettings = settings;
}

std::string FormatThousands(std::string_view number, bool separators) {
    if (!separators)
        return std::string(number);
    std::size_t start = 0;
    if (start < number.size() && (number[start] == '-' || number[start] == '+'))
        ++start;
    // The integer part is the run of digits after the sign; the decimal part and an exponent
    // follow it and stay as they are.
    std::size_t end = start;
    while (end < number.size() && number[end] >= '0' && number[end] <= '9')
        ++end;
    const std::string_view digits = number.substr(start, end - start);
    std::string out(number.substr(0, start));
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before a digit when the digits left are a multiple of three:
        // "-1234567.5" gets one at i = 1 and i = 4 and becomes "-1,234,567.5".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += FormatSettings().ThousandSeparator;
        out += digits[i];
    }
    out.append(number.substr(end));
    return out;
}

namespace {
// The text from_chars reads whole: blanks around it and a leading "+" taken off; a "+" before
// "-" leaves nothing, since from_chars would take the "-" as a second sign.
std::string_view NumberBody(std::string_view s) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') {
        // from_chars accepts a minus sign but no plus, so " +5 " is read as "5".
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-')
            return {};
    }
    return s;
}

template <typename T> std::optional<T> ParseNumber(std::string_view text) {
    text = NumberBody(text);
    T v{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end pointer must reach the end of the text, or "12abc" would pass as 12.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}
} // namespace

std::optional<double> ServerTextToFloat(std::string_view text) {
    const auto v = ParseNumber<double>(text);
    // from_chars also reads "inf" and "nan"; isfinite turns these into no value.
    return v && std::isfinite(*v) ? v : std::nullopt;
}

std::optional<std::int64_t> ServerTextToInteger(std::string_view text) {
    return ParseNumber<std::int64_t>(text);
}

int ServerTextToIntDef(std::string_view text, int fallback) {
    // Parsing straight into an int makes an out-of-range text such as "3000000000" fail and give
    // the fallback.
    const auto v = ParseNumber<int>(text);
    return v ? *v : fallback;
}

// Lets printf do the rounding: 1234.5 with 3 digits prints as "1.23e+03", giving Digits "123" and
// Exponent 3. digits must be at least 1, as one digit stands before the point.
TDecimalDigits DecimalDigits(double magnitude, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, magnitude);
    TDecimalDigits d;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.Digits += *p;
    d.Exponent = *p ? std::atoi(p + 1) : 0;
    return d;
}

std::string FloatToGeneralText(double value, int precision) {
    if (value == 0)
        return "0";
    const std::string sign = value < 0 ? "-" : "";
    const TDecimalDigits d = DecimalDigits(std::fabs(value), precision);
    std::string digits = d.Digits;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // The exponent is that of the rounded value: 99.9 with precision 2 becomes 1.0 x 10^2, so it
    // is written "1E2".
    if (d.Exponent < -5 || d.Exponent >= precision) {
        std::string s = sign + digits.substr(0, 1);
        if (digits.size() > 1)
            s += "." + digits.substr(1);
        return s + "E" + std::to_string(d.Exponent);
    }
    // 0.00012 has exponent -4, so three zeros go between the point and "12".
    if (d.Exponent < 0)
        return sign + "0." + std::string(static_cast<std::size_t>(-d.Exponent - 1), '0') + digits;
    const auto wholeLen = static_cast<std::size_t>(d.Exponent + 1);
    std::string whole = digits.substr(0, std::min(wholeLen, digits.size()));
    // Puts back zeros stripped above: 1500 has digits "15" and exponent 3, so the whole part is
    // filled to "1500".
    whole.resize(wholeLen, '0');
    const std::string frac = digits.size() > wholeLen ? digits.substr(wholeLen) : std::string();
    return sign + whole + (frac.empty() ? "" : "." + frac);
}

// ---- Dates -------------------------------------------------------------------------------------

TDateTime HorologPartsToDateTime(std::string_view days, std::string_view seconds) {
    // An unreadable part counts as 0. "21549" and "43200" give day 1 plus half a day, 1.5.
    return (ServerTextToFloat(days).value_or(0) - HorologDayOffset) +
           ServerTextToFloat(seconds).value_or(0) / 86400.0;
}

TDateTime HorologToDateTime(std::string_view horolog) {
    const std::size_t comma = horolog.find(',');
    if (comma == std::string_view::npos)
        return HorologPartsToDateTime(horolog, "0");
    return HorologPartsToDateTime(horolog.substr(0, comma), horolog.substr(comma + 1));
}

std::string DateTimeToHorolog(TDateTime value) {
    // floor, not truncation, keeps the seconds positive before day 0: -0.25 is day -1 plus 64800
    // seconds, "21547,64800".
    double days = std::floor(value);
    long long seconds = std::llround((value - days) * 86400.0);
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    return Format("%d,%d",
                  {static_cast<std::int64_t>(days) + HorologDayOffset, static_cast<std::int64_t>(seconds)});
}

// ---- Hex dumps ---------------------------------------------------------------------------------

std::string ByteToHex(std::uint8_t b) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return {digits[b >> 4], digits[b & 15]};
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}
} // namespace

std::uint8_t HexToByte(std::string_view twoDigits) {
    if (twoDigits.size() < 2)
        return 0;
    return static_cast<std::uint8_t>(HexDigit(twoDigits[0]) * 16 + HexDigit(twoDigits[1]));
}

void StreamToHexLines(QIODevice& stream, std::vector<std::string>& lines, int width) {
    stream.seek(0);
    const QByteArray bytes = stream.readAll();
    std::string line;
    for (char c : bytes) {
        line += ByteToHex(static_cast<std::uint8_t>(c));
        // Checked after a whole pair is added, so an odd width is passed by one: width 5 gives
        // lines of 6 characters.
        if (static_cast<int>(line.size()) >= width) {
            lines.push_back(line);
            line.clear();
        }
    }
    lines.push_back(line);
}

void HexLinesToStream(QIODevice& stream, const std::vector<std::string>& lines) {
    stream.seek(0);
    QByteArray bytes;
    // Pairs never span lines; an odd last character of a line is ignored.
    for (const std::string& line : lines)
        for (std::size_t i = 0; i + 1 < line.size(); i += 2)
            bytes.append(static_cast<char>(HexToByte(std::string_view(line).substr(i, 2))));
    stream.write(bytes);
}

} // namespace fenrik
