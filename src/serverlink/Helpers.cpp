/*
 * Turns values into server expressions and server answers back into values, and adds the small
 * text, file, dialog and hex routines around that. A routine load shows the usual path: the
 * extension selects a global, the name becomes a literal, Format builds the expression, the
 * connection evaluates it, and the answer is parsed into lines. Text is handled byte by byte in a
 * single-byte code page, and number parsing ignores the locale. State kept between calls is
 * limited to the format settings and the document opener, both plain globals replaced through
 * their setters.
 */
#include "serverlink/Helpers.h"

#include "platform/CodePage.h"
#include "serverlink/ListCodec.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/Piece.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/Strings.h"
#include "serverlink/ValueLiteral.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QMetaObject>
#include <QObject>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace fenrik {

// ---- Formatting --------------------------------------------------------------------------------

std::string Format(std::string_view format, std::initializer_list<TFormatArg> args) {
    // Knows %s for a string, %d for an integer and %% for a percent sign, without widths or
    // precisions. Missing arguments raise an exception, surplus ones are ignored. Format("%s(%d)",
    // {"A", 3}) gives "A(3)".
    std::string out;
    out.reserve(format.size() + 16);
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 >= format.size())
            throw std::invalid_argument("Format '" + std::string(format) + "' invalid");
        const char d = format[++i];
        if (d == '%') {
            out += '%';
            continue;
        }
        if (next == args.end())
            throw std::invalid_argument("Format '" + std::string(format) + "' has too few arguments");
        // The letter and the held type must agree: a number passed for %s is refused, not
        // converted.
        if (d == 's' && std::holds_alternative<std::string>(*next))
            out += std::get<std::string>(*next);
        else if (d == 'd' && std::holds_alternative<std::int64_t>(*next))
            out += std::to_string(std::get<std::int64_t>(*next));
        else
            throw std::invalid_argument("Format '" + std::string(format) +
                                        "' invalid or incompatible with argument");
        ++next;
    }
    return out;
}

namespace {
TFormatSettings g_formatSettings;
} // namespace

// Returns a reference to the one shared instance, so a reference kept by a caller shows later
// changes too.
const TFormatSettings& FormatSettings() {
    return g_formatSettings;
}
void SetFormatSettings(const TFormatSettings& settings) {
    g_formatSettings = settings;
}

// ---- Case and blanks ---------------------------------------------------------------------------

namespace {
// Upper case of one byte of the code page (Latin and Cyrillic letters).
constexpr unsigned char UpperByte(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return c - 32;
    // From 0xE0 up the small letters lie 32 above their capitals, so 0xE0 becomes 0xC0. The pairs
    // in the switch have no common distance and must be listed one by one.
    if (c >= 0xE0)
        return c - 32;
    switch (c) {
    case 0x83:
        return 0x81;
    case 0x90:
        return 0x80;
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9D:
        return 0x8D;
    case 0x9E:
        return 0x8E;
    case 0x9F:
        return 0x8F;
    case 0xA2:
        return 0xA1;
    case 0xB3:
        return 0xB2;
    case 0xB4:
        return 0xA5;
    case 0xB8:
        return 0xA8;
    case 0xBA:
        return 0xAA;
    case 0xBC:
        return 0xA3;
    case 0xBE:
        return 0xBD;
    case 0xBF:
        return 0xAF;
    default:
        return c;
    }
}

struct TCaseTables {
    unsigned char upper[256];
    unsigned char lower[256];
};

// Lower case is the inverse of upper case.
constexpr TCaseTables MakeCaseTables() {
    TCaseTables t{};
    for (int c = 0; c < 256; ++c)
        t.lower[c] = static_cast<unsigned char>(c);
    for (int c = 0; c < 256; ++c) {
        t.upper[c] = UpperByte(static_cast<unsigned char>(c));
        if (t.upper[c] != c)
            t.lower[t.upper[c]] = static_cast<unsigned char>(c);
    }
    return t;
}

// Built at compile time, so case mapping already works while other static objects are being
// initialized.
constexpr TCaseTables kCase = MakeCaseTables();

std::string Mapped(std::string_view text, const unsigned char (&table)[256]) {
    std::string out(text);
    // The cast to unsigned char matters: where char is signed, a byte above 127 would give a
    // negative table index.
    for (char& c : out)
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return out;
}
} // namespace

std::string Lower(std::string_view text) {
    return Mapped(text, kCase.lower);
}

std::string Upper(std::string_view text) {
    return Mapped(text, kCase.upper);
}

bool SameText(std::string_view a, std::string_view b) {
    // Case mapping replaces one byte by one byte, so texts of different length can never be equal.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (kCase.upper[static_cast<unsigned char>(a[i])] != kCase.upper[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

// Takes off control characters as well as blanks, since each byte up to 32 counts. The result
// points into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// ---- Texts and quoting -------------------------------------------------------------------------

std::string DoubleQuotes(std::string_view text) {
    // Doubles the inner quotes but adds none around the text: a"b becomes a""b.
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out;
}

namespace {
// Bytes above 127 are letters of the code page here, so they do not count as control characters.
bool IsControl(unsigned char c) {
    return c < 32 || c == 127;
}
} // namespace

std::string ServerValueLiteral(std::string_view value) {
    return ValueLiteral(value, IsControl);
}

std::string ReferenceLiteral(std::string_view global, std::string_view subscript) {
    // Two levels of literal: the subscript becomes one inside the reference, then the whole
    // reference becomes one itself. The global goes in as passed, with whatever caret it needs.
    return ServerValueLiteral(std::string(global) + "(" + ServerValueLiteral(subscript) + ")");
}

// Removes the outer quotes and halves the doubled ones in a single pass: a quote followed by
// another yields one, a lone quote is dropped. "a""b" with its quotes becomes a"b.
std::string UndoubleQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '"') {
            out += '"';
            ++i;
        }
    }
    return out;
}

namespace {

// The line feeds of a text, eight bytes at a time: a byte-wise count is as slow as the split
// it sizes the list for.
std::size_t CountLineFeeds(std::string_view text) {
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
    constexpr std::uint64_t kFeeds = 0x0a0a0a0a0a0a0a0aull;
    const char* p = text.data();
    std::size_t n = text.size();
    std::size_t count = 0;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        // Copying into the word avoids an unaligned read. Byte order is irrelevant, as the bytes
        // are merely counted.
        std::memcpy(&word, p, sizeof word);
        // Byte 0x0a becomes 0; adding 0x7f gives 0x7f with the top bit clear, which the inversion
        // and shift turn into 1. Byte 0x61 becomes 0x6b; 0x6b + 0x7f = 0xea has the top bit set
        // and ends as 0.
        const std::uint64_t x = word ^ kFeeds; // a zero byte where a line feed was
        // One in exactly the zero bytes (no borrow runs between bytes), then the bytes summed
        // by a multiply: without a population count instruction to rely on.
        const std::uint64_t ones = ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;
        // The multiply collects the sum of all eight bytes in the top byte. It is at most 8, so
        // nothing overflows.
        count += static_cast<std::size_t>((ones * 0x0101010101010101ull) >> 56);
    }
    // The last zero to seven bytes do not fill a word and are counted singly.
    for (; n > 0; ++p, --n)
        count += *p == '\n' ? 1 : 0;
    return count;
}

} // namespace

// Accepts CR, LF and CR LF as line ends, also mixed. A final line end opens no further line, so
// "a\r\n" gives one line and an empty text gives none; empty lines in between are kept.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    // Line feeds set the reservation, so a text with bare CRs just makes the list grow as it
    // fills.
    lines.reserve(CountLineFeeds(text) + 1);
    // The next CR and the next LF are each found by memchr and kept until passed: a search for
    // either of two characters would test every byte against both, one at a time.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    auto next = [end](const char* from, char c) {
        const void* at = from < end ? std::memchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
        return at ? static_cast<const char*>(at) : end;
    };
    const char* cr = next(begin, '\r');
    const char* lf = next(begin, '\n');
    const char* start = begin;
    while (start < end) {
        if (cr < start)
            cr = next(start, '\r');
        if (lf < start)
            lf = next(start, '\n');
        // Both searches yield end when nothing is left, so the smaller pointer is either the next
        // line end or the end of the text.
        const char* stop = std::min(cr, lf);
        lines.emplace_back(start, static_cast<std::size_t>(stop - start));
        if (stop == end)
            break;
        start = stop + 1;
        // Steps over the LF of a CR LF pair, which would otherwise produce an empty line. For
        // "a\r\n\r\nb" start goes from 0 to 3 to 5, giving "a", "" and "b".
        if (*stop == '\r' && start < end && *start == '\n')
            ++start;
    }
    return lines;
}

// Puts CR LF between lines and none after the last. A trailing empty line therefore does not
// survive a later SplitLines: {"a", ""} becomes "a\r\n" and comes back as {"a"}.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText) {
    // An empty search text would be found at the same place for ever, since from would not
    // advance.
    if (oldText.empty())
        return std::string(text);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(oldText); at != std::string_view::npos; at = text.find(oldText, from)) {
        out.append(text.substr(from, at - from));
        out.append(newText);
        // The search resumes behind the replaced piece, so inserted text is not searched again:
        // "aa" to "b" in "aaa" gives "ba".
        from = at + oldText.size();
    }
    out.append(text.substr(from));
    return out;
}

std::string ReplaceChar(std::string_view text, char from, char to) {
    std::string out(text);
    for (char& c : out)
        if (c == from)
            c = to;
    return out;
}

std::string RepeatChar(char c, int n) {
    // A negative count must be caught before the cast, which would turn it into a huge size.
    return n > 0 ? std::string(static_cast<std::size_t>(n), c) : std::string();
}

// Without the character the whole text is returned, so an undotted class name stays as it is.
std::string TextAfterLastChar(std::string_view text, char c) {
    const std::size_t at = text.rfind(c);
    return std::string(at == std::string_view::npos ? text : text.substr(at + 1));
}

// Cuts at the last dot wherever it stands, without regard to path separators: "A.B.INT" becomes
// "A.B".
std::string RemoveExtension(std::string_view text) {
    const std::size_t at = text.rfind('.');
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

// Cuts like RemoveExtension, but a name without a dot gives an empty package instead of the name
// itself.
std::string ExtractPackageName(std::string_view name) {
    const std::size_t at = name.rfind('.');
    return at == std::string_view::npos ? std::string() : std::string(name.substr(0, at));
}

void CutAtComma(std::string& text) {
    const std::size_t at = text.find(',');
    if (at != std::string::npos)
        text.erase(at);
}

// Takes both slashes as separators on every platform. A path ending in one gives an empty name.
std::string FileNameOnly(std::string_view path) {
    const std::size_t at = path.find_last_of("/\\");
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

// Modes below 4 join with a dot, the others with a colon. An absent part still keeps its
// separator, so later parts hold their position: "a", absent, "b" in mode 0 gives "a..b".
std::string JoinNames(const std::vector<TJoinValue>& parts, int mode) {
    const char separator = mode < 4 ? '.' : ':';
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        if (parts[i])
            out += *parts[i];
    }
    return out;
}

std::string JoinNames(std::initializer_list<TJoinValue> parts, int mode) {
    return JoinNames(std::vector<TJoinValue>(parts), mode);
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
        // A separator goes where a multiple of three digits remains. In "-1234567.5" that is
        // before the 2 and before the 5 of the integer part, so with a comma the result is
        // "-1,234,567.5".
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
    // The number must fill the whole text and fit the type: " +12 " gives 12, while "12a", an
    // empty text and an overflow give nothing.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}
} // namespace

std::optional<double> ServerTextToFloat(std::string_view text) {
    const auto v = ParseNumber<double>(text);
    // from_chars also reads "inf" and "nan", which are refused here so that callers get finite
    // numbers.
    return v && std::isfinite(*v) ? v : std::nullopt;
}

std::optional<std::int64_t> ServerTextToInteger(std::string_view text) {
    return ParseNumber<std::int64_t>(text);
}

// The fallback also replaces a well-formed number too large for an int, such as 3000000000.
int ServerTextToIntDef(std::string_view text, int fallback) {
    const auto v = ParseNumber<int>(text);
    return v ? *v : fallback;
}

// Lets the C library round to the wanted number of significant digits and takes its output apart:
// 1234.5 with 3 digits prints as 1.23e+03 and gives Digits "123", Exponent 3. Expects at least 1
// digit and a value without sign, as a minus would be lost.
TDecimalDigits DecimalDigits(double magnitude, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, magnitude);
    TDecimalDigits d;
    const char* p = buf;
    // Collecting digits alone skips the decimal separator, whichever character the C locale
    // prints.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.Digits += *p;
    d.Exponent = *p ? std::atoi(p + 1) : 0;
    return d;
}

std::string FloatToGeneralText(double value, int precision) {
    // Catches negative zero too, so "-0" is not produced.
    if (value == 0)
        return "0";
    const std::string sign = value < 0 ? "-" : "";
    // The exponent is taken after rounding, so 99.96 at precision 3 already counts as 1.00e+02 and
    // prints as "100".
    const TDecimalDigits d = DecimalDigits(std::fabs(value), precision);
    std::string digits = d.Digits;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (d.Exponent < -5 || d.Exponent >= precision) {
        std::string s = sign + digits.substr(0, 1);
        if (digits.size() > 1)
            s += "." + digits.substr(1);
        return s + "E" + std::to_string(d.Exponent);
    }
    // Exponent -4 with digits "12" needs three zeros after the point: 0.00012.
    if (d.Exponent < 0)
        return sign + "0." + std::string(static_cast<std::size_t>(-d.Exponent - 1), '0') + digits;
    const auto wholeLen = static_cast<std::size_t>(d.Exponent + 1);
    std::string whole = digits.substr(0, std::min(wholeLen, digits.size()));
    // Restores the zeros of the integer part that were stripped with the trailing ones: 1200 has
    // digits "12" and exponent 3, so "12" is padded to four places.
    whole.resize(wholeLen, '0');
    const std::string frac = digits.size() > wholeLen ? digits.substr(wholeLen) : std::string();
    return sign + whole + (frac.empty() ? "" : "." + frac);
}

// ---- Server version and class names -----------------------------------------------------------

namespace {
// The major and minor parts of the version word.
std::pair<std::string, std::string> VersionParts(std::string_view versionAnswer) {
    // Pieces are counted from 0: the version is the fourth blank-separated word, and its first two
    // dotted parts are returned.
    const TCachePiece words(versionAnswer, ' ');
    const TCachePiece parts(words.GetPiece(3), '.');
    return {parts.GetPiece(0), parts.GetPiece(1)};
}
} // namespace

std::string StatusErrorText(TServerRequests& server, const std::string& statusVar) {
    // The name of the status variable goes into the expression, not its value, so the variable
    // must still exist on the server at this moment.
    return server.GetValue(Format("$system.Status.GetErrorText(%s)", {statusVar}));
}

std::string ServerVersionAnswer(TServerRequests& server) {
    return server.ServerVersionText();
}

int ServerMajorVersion(std::string_view versionAnswer) {
    // An unreadable version counts as major version 4 here, whereas ServerVersionNumber gives 0
    // for the same answer.
    return ServerTextToIntDef(VersionParts(versionAnswer).first, 4);
}

double ServerVersionNumber(std::string_view versionAnswer) {
    const auto [major, minor] = VersionParts(versionAnswer);
    // "5.2" gives 5 + 2 / 10.0 = 5.2. A part that cannot be read adds 0.
    return ServerTextToIntDef(major, 0) + ServerTextToIntDef(minor, 0) / 10.0;
}

std::string NormalizeClassName(std::string_view name, int majorVersion) {
    // Empty names leave here, because front() below needs at least one character.
    if (name.empty())
        return {};
    const bool dotted = name.find('.') != std::string_view::npos;
    // Up to version 3 the package is dropped and a leading percent sign kept: "Sample.Person"
    // becomes "Person", "%Library.String" becomes "%String". Above it undotted names gain a
    // package: "%String" becomes "%Library.String", "Person" becomes "User.Person".
    if (majorVersion <= 3) {
        if (!dotted)
            return std::string(name);
        std::string shortName = TextAfterLastChar(name, '.');
        return name.front() == '%' ? "%" + shortName : shortName;
    }
    if (dotted)
        return std::string(name);
    if (name.front() == '%')
        return "%Library." + std::string(name.substr(1));
    return "User." + std::string(name);
}

std::string QualifyClassName(std::string_view name, int majorVersion, std::string_view package) {
    if (name.empty())
        return {};
    // Unlike NormalizeClassName, this leaves a dotted name whole even up to version 3. Above that
    // an undotted name takes the given package, so "Person" with "Shop" becomes "Shop.Person";
    // percent names go to %Library regardless of it.
    if (majorVersion <= 3 || name.find('.') != std::string_view::npos)
        return std::string(name);
    if (name.front() == '%')
        return "%Library." + std::string(name.substr(1));
    if (package.empty())
        return "User." + std::string(name);
    return std::string(package) + "." + std::string(name);
}

// ---- Dates -------------------------------------------------------------------------------------

TDateTime HorologPartsToDateTime(std::string_view days, std::string_view seconds) {
    // Days move by a fixed offset and seconds become a fraction of a day, so 43200 adds 0.5. A
    // part that is not a number counts as 0 and raises nothing.
    return (ServerTextToFloat(days).value_or(0) - HorologDayOffset) +
           ServerTextToFloat(seconds).value_or(0) / 86400.0;
}

TDateTime HorologToDateTime(std::string_view horolog) {
    const std::size_t comma = horolog.find(',');
    // A day without seconds means midnight.
    if (comma == std::string_view::npos)
        return HorologPartsToDateTime(horolog, "0");
    return HorologPartsToDateTime(horolog.substr(0, comma), horolog.substr(comma + 1));
}

std::string DateTimeToHorolog(TDateTime value) {
    // Rounding down, not towards zero, keeps the fraction between 0 and 1 before day 0 as well:
    // -1.25 is day -2 and 64800 seconds.
    double days = std::floor(value);
    long long seconds = std::llround((value - days) * 86400.0);
    // Rounding can reach a full day: a fraction of 0.999999 is 86399.91 seconds and rounds to
    // 86400, which must become second 0 of the next day.
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    return Format("%d,%d",
                  {static_cast<std::int64_t>(days) + HorologDayOffset, static_cast<std::int64_t>(seconds)});
}

// ---- Masks and searches ------------------------------------------------------------------------

bool MatchesMask(std::string_view text, std::string_view mask, bool caseSensitive, char many, char one) {
    std::string upperText, upperMask;
    // The upper-case copies are declared outside the condition because text and mask point into
    // them until the end.
    if (!caseSensitive) {
        upperText = Upper(text);
        upperMask = Upper(mask);
        text = upperText;
        mask = upperMask;
    }
    // The many-character sign takes the shortest run that lets the rest match: on a mismatch
    // the last one seen takes one character more.
    std::size_t t = 0, m = 0;
    std::size_t starMask = std::string_view::npos, starText = 0;
    while (t < text.size()) {
        // Tested before the plain comparison, so the many-character sign is not taken literally
        // even where the text holds the same character.
        if (m < mask.size() && mask[m] == many) {
            starMask = m++;
            starText = t;
        } else if (m < mask.size() && (mask[m] == one || mask[m] == text[t])) {
            ++m;
            ++t;
        } else if (starMask != std::string_view::npos) {
            // Matching "abcbc" against "*bc" first uses up the mask at the first "bc" with text
            // left over. It then returns here, lets the star take one character more, and succeeds
            // on the second "bc".
            m = starMask + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // At the end of the text the remaining many-character signs can stand for nothing; any other
    // rest of the mask means no match.
    while (m < mask.size() && mask[m] == many)
        ++m;
    return m == mask.size();
}

bool ListHasPrefix(const std::vector<std::string>& list, std::string_view text) {
    // An empty text would be a prefix of every item, yet it is reported as not found.
    if (text.empty())
        return false;
    for (const std::string& item : list)
        if (std::string_view(item).substr(0, text.size()) == text)
            return true;
    return false;
}

std::optional<TRegExpResult> TRegExpResultList::GetItem(int i) const {
    if (i < 0 || i >= Count())
        return std::nullopt;
    return items_[i];
}

namespace {
QRegularExpression::PatternOptions SetRegExprModifiers(unsigned flags) {
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (flags & remI)
        options |= QRegularExpression::CaseInsensitiveOption;
    if (flags & remS)
        options |= QRegularExpression::DotMatchesEverythingOption;
    // Greediness is reversed when remG is missing: "a.*b" then takes the shortest run, and "a.*?b"
    // the longest.
    if (!(flags & remG))
        options |= QRegularExpression::InvertedGreedinessOption;
    if (flags & remM)
        options |= QRegularExpression::MultilineOption;
    if (flags & remX)
        options |= QRegularExpression::ExtendedPatternSyntaxOption;
    return options;
}

QRegularExpressionMatch RunRegExpr(std::string_view text, std::string_view expression, unsigned flags) {
    const QRegularExpression re(ToQString(expression), SetRegExprModifiers(flags));
    // A faulty expression raises with Qt's message and the error position, so it cannot be
    // mistaken for a text that does not match.
    if (!re.isValid())
        throw ETarvelUserError(FromQString(re.errorString()) + " (pos " +
                               std::to_string(re.patternErrorOffset()) + ")");
    // Finds the first match anywhere in the text; the expression has to anchor itself if it must
    // cover the whole.
    return re.match(ToQString(text));
}

void CollectRegExprMatches(const QRegularExpressionMatch& match, TRegExpResultList& list) {
    // Item 0 is the whole match, with positions counted from 1. Skipped groups leave no gap:
    // "(a)|(b)" on "b" puts the second group at item 1, so an item's index is not always its group
    // number.
    for (int i = 0; i <= match.lastCapturedIndex(); ++i) {
        if (match.capturedStart(i) < 0)
            continue; // a sub-expression that took no part in the match
        list.Add({static_cast<int>(match.capturedStart(i)) + 1, static_cast<int>(match.capturedLength(i)),
                  FromQString(match.captured(i))});
    }
}
} // namespace

bool RegExprMatches(std::string_view text, std::string_view expression, unsigned flags) {
    return RunRegExpr(text, expression, flags).hasMatch();
}

bool RegExprMatchList(std::string_view text, std::string_view expression, TRegExpResultList* list,
                      unsigned flags) {
    if (!list)
        return false;
    // Cleared before the search, so the list holds no old results after a miss or an exception.
    list->Clear();
    const QRegularExpressionMatch match = RunRegExpr(text, expression, flags);
    if (!match.hasMatch())
        return false;
    CollectRegExprMatches(match, *list);
    return true;
}

// ---- Server routines ---------------------------------------------------------------------------

TRoutineType RoutineTypeByExt(std::string_view routineName) {
    // The extension is compared with its dot and in upper case: "X.int" is unknown. An unknown one
    // gives an empty type, which the loaders recognize by DocType 0. INT and BAS share a global
    // and differ in their numbers.
    const std::size_t dot = routineName.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : routineName.substr(dot);
    if (ext == ".INC")
        return {2, "rINC", 0, 1};
    if (ext == ".INT")
        return {3, "ROUTINE", 2, 3};
    if (ext == ".BAS")
        return {5, "ROUTINE", 4, 5};
    if (ext == ".MAC")
        return {4, "rMAC", 6, 7};
    return {};
}

int LoadRoutineText(TServerRequests& connection, const std::string& routineName,
                    std::vector<std::string>& lines) {
    const TRoutineType type = RoutineTypeByExt(routineName);
    if (type.DocType == 0)
        throw ETarvelUserError(Format(text::kUnknownRoutineExtension, {routineName}));
    // The name is placed inside a server expression, so it goes in as a literal, without its
    // extension.
    const std::string name = ServerValueLiteral(RemoveExtension(routineName));
    // G(N,0,0) holds the line count, G(N,0,i) line i.
    const std::int64_t count =
        ServerTextToInteger(connection.GetValue(Format("$G(^%s(%s,0,0),0)", {type.Global, name})))
            .value_or(0);
    // The $G default makes a missing routine count 0 lines, so it returns 0 without an error.
    if (count <= 0)
        return 0;
    // Sends one request per line, 501 in all for a routine of 500 lines; LoadRoutineTextInChunks
    // avoids that. Lines are appended to what the list already holds, with tabs turned into
    // blanks.
    for (std::int64_t i = 1; i <= count; ++i) {
        const std::string line = connection.GetValue(Format("$G(^%s(%s,0,%d),\"\")", {type.Global, name, i}));
        lines.push_back(ReplaceChar(line, '\t', ' '));
    }
    return static_cast<int>(count);
}

namespace {

// Gathers the routine's lines as $LIST elements into chunks CROUTINE(1..CROUTINE), each under
// 30,000 characters unless one line alone is longer. Every helper value is a subscript of
// CROUTINE, so the one kill afterwards leaves nothing behind.
constexpr char kGatherRoutineChunks[] =
    "k CROUTINE s CROUTINE=1,CROUTINE(1)=\"\" f CROUTINE(\"i\")=1:1:$G(^%s(%s,0,0),0) "
    "s CROUTINE(\"e\")=$lb($G(^%s(%s,0,CROUTINE(\"i\")),\"\")) "
    "s:$l(CROUTINE(CROUTINE))+$l(CROUTINE(\"e\"))>29999&&$l(CROUTINE(CROUTINE)) "
    "CROUTINE=CROUTINE+1,CROUTINE(CROUTINE)=\"\" s CROUTINE(CROUTINE)=CROUTINE(CROUTINE)_CROUTINE(\"e\")";
// The root of the array holds the number of chunks and its subscripts hold the chunks, so this
// name equals the one killed at the end.
constexpr char kRoutineChunkCount[] = "CROUTINE";
constexpr char kRoutineChunk[] = "CROUTINE(%d)";
constexpr char kRoutineChunksVar[] = "CROUTINE";

} // namespace

// Has the server pack the lines first, so the number of requests follows the size of the text and
// not its line count. The lines appended are those LoadRoutineText would give.
int LoadRoutineTextInChunks(TServerRequests& connection, const std::string& routineName,
                            std::vector<std::string>& lines) {
    const TRoutineType type = RoutineTypeByExt(routineName);
    if (type.DocType == 0)
        throw ETarvelUserError(Format(text::kUnknownRoutineExtension, {routineName}));
    CheckServerName(TServerName::Routine, routineName);
    const std::string name = ServerValueLiteral(RemoveExtension(routineName));
    // Global and name are passed twice, for the line count and for the line itself. A chunk of
    // 29,990 characters and an element of 20 exceed 29,999, so the element opens a new chunk. No
    // element is ever split, so each chunk can be decoded by itself.
    connection.Execute(Format(kGatherRoutineChunks, {type.Global, name, type.Global, name}));
    const std::int64_t chunks = ServerTextToInteger(connection.GetValue(kRoutineChunkCount)).value_or(0);
    int count = 0;
    for (std::int64_t i = 1; i <= chunks; ++i) {
        TCacheList chunk;
        chunk.SetText(connection.GetValue(Format(kRoutineChunk, {i})));
        // The command always creates chunk 1, so a routine without lines yields one empty chunk,
        // which is passed over.
        if (chunk.Text().empty())
            continue;
        // The callback always returns true, so a false result comes from the list itself and is
        // treated as a damaged reply. Lines read up to then stay in the caller's list.
        const bool whole = chunk.ForEach([&](const TListElement& e) {
            lines.push_back(ReplaceChar(e.Text(), '\t', ' '));
            ++count;
            return true;
        });
        if (!whole)
            throw ETarvelUserError(Format(text::kRoutineReplyDamaged, {routineName}));
    }
    // The gathering command kills this array at its start too, so a load never builds on chunks
    // left by an earlier one.
    connection.Kill(kRoutineChunksVar);
    return count;
}

// ---- Messages, files and the interface ---------------------------------------------------------

TModalResult ShowMessageDlg(const std::string& text, unsigned buttons, TMsgDlgType type,
                            const std::string& caption) {
    // An empty caption stands for the application's title.
    return UserDialogs().MessageDlg(text, type, buttons, caption.empty() ? ApplicationTitle() : caption);
}

void AppendLineToFile(const std::string& fileName, const std::string& line) {
    // Binary mode keeps the CR LF below as written; text mode on Windows would add a second CR.
    std::FILE* f = std::fopen(fileName.c_str(), "ab");
    if (!f) {
        const int code = errno;
        throw EInOutError(std::strerror(code), code);
    }
    const std::string data = line + "\r\n";
    // fwrite may merely fill the buffer, so the flush is needed to learn of a full disk here.
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size() && std::fflush(f) == 0;
    // Saved before fclose, which can overwrite errno; the file is closed whether or not the write
    // succeeded.
    const int code = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        // An exception with code 0 would read as success, so a failure without a code is reported
        // as EIO.
        const int err = code ? code : EIO;
        throw EInOutError(std::strerror(err), err);
    }
}

namespace {
TDocumentOpener* g_opener = nullptr;
} // namespace

void SetDocumentOpener(TDocumentOpener* opener) {
    // The opener is not owned and not deleted here: set it to null before it is destroyed.
    g_opener = opener;
}

bool OpenDocument(const std::string& fileNameOrAddress) {
    // Without an opener nothing is opened and the caller gets false.
    return g_opener ? g_opener->Open(fileNameOrAddress) : false;
}

bool GetVersionInfo(std::vector<std::string>& list) {
    list.clear();
    const std::string version = FromQString(QCoreApplication::applicationVersion());
    // The version decides whether there is any information: without it the result is false and the
    // list stays empty.
    if (version.empty())
        return false;
    const std::string company = FromQString(QCoreApplication::organizationName());
    const std::string product = FromQString(QCoreApplication::applicationName());
    auto valueOf = [&](std::string_view key) -> std::string {
        if (key == "CompanyName")
            return company;
        if (key == "FileDescription" || key == "InternalName" || key == "ProductName")
            return product;
        if (key == "FileVersion" || key == "ProductVersion")
            return version;
        return {};
    };
    // Lines follow the order of the key table, and keys without a value are left out.
    for (const char* key : text::kVersionInfoKeys) {
        const std::string value = valueOf(key);
        if (!value.empty())
            list.push_back(std::string(key) + "=" + value);
    }
    return true;
}

namespace {
bool HasProperty(const QObject* object, const char* name) {
    // Looks among declared properties. Setting an undeclared one would just create a dynamic
    // property without any effect on the control.
    return object->metaObject()->indexOfProperty(name) >= 0;
}
} // namespace

void SetControlsEnabled(std::initializer_list<QObject*> objects, bool value) {
    for (QObject* object : objects) {
        if (!object)
            continue;
        // Null entries are skipped, but an object without this property ends the call, and the
        // objects after it keep their state.
        if (!HasProperty(object, "enabled"))
            return;
        object->setProperty("enabled", value);
    }
}

void SetControlsReadOnly(std::initializer_list<QObject*> objects, bool value) {
    for (QObject* object : objects) {
        if (!object)
            continue;
        // A control that cannot be read-only is disabled instead, hence the inverted value.
        // Objects with neither property are left alone.
        if (HasProperty(object, "readOnly"))
            object->setProperty("readOnly", value);
        else if (HasProperty(object, "enabled"))
            object->setProperty("enabled", !value);
    }
}

std::int64_t GetTicks() {
    // The steady clock never runs backwards, but its zero point is arbitrary: use differences of
    // two readings, not a reading as a time of day.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string TickCountText() {
    return std::to_string(GetTicks());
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
    // Anything that is not a hex digit counts as 0 and is not reported.
    return 0;
}
} // namespace

std::uint8_t HexToByte(std::string_view twoDigits) {
    // Shorter input gives 0 and characters after the second are ignored: "3c" gives 3 * 16 + 12 =
    // 60.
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
        // Width counts hex characters, not bytes. A byte is never divided between lines, so width
        // 5 gives lines of 6.
        if (static_cast<int>(line.size()) >= width) {
            lines.push_back(line);
            line.clear();
        }
    }
    // Added even when empty: bytes that exactly fill their lines are followed by an empty line,
    // and an empty stream gives one. HexLinesToStream reads nothing from such a line.
    lines.push_back(line);
}

void HexLinesToStream(QIODevice& stream, const std::vector<std::string>& lines) {
    // Writes over the stream from its start without shortening it, so longer earlier content
    // remains behind the new bytes. An odd last digit of a line is dropped.
    stream.seek(0);
    QByteArray bytes;
    for (const std::string& line : lines)
        for (std::size_t i = 0; i + 1 < line.size(); i += 2)
            bytes.append(static_cast<char>(HexToByte(std::string_view(line).substr(i, 2))));
    stream.write(bytes);
}

// ---- Name buffers ------------------------------------------------------------------------------

void FillNameBuffer(TNameBuffer& buffer, std::string_view text) {
    // Zeroing first removes the rest of a longer earlier name. Text beyond the buffer is cut off,
    // and a full buffer has no closing zero.
    buffer.fill('\0');
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size()));
}

// The caller owns the buffer and returns it through FreeNameBuffer.
TNameBuffer* AllocNameBuffer(std::string_view text) {
    auto* buffer = new TNameBuffer;
    FillNameBuffer(*buffer, text);
    return buffer;
}

std::string NameBufferText(const TNameBuffer* buffer) {
    if (!buffer)
        return {};
    // Reads by the buffer's size and not up to a zero, as a full buffer has none. Blanks and zeros
    // are stripped at both ends, those inside stay.
    std::string_view text(buffer->data(), buffer->size());
    const auto isPad = [](char c) { return c == ' ' || c == '\0'; };
    while (!text.empty() && isPad(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isPad(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

void FreeNameBuffer(TNameBuffer* buffer) {
    delete buffer;
}

// ---- User-code markers -------------------------------------------------------------------------

int UserCodeStart(const std::vector<std::string>& lines) {
    // All lines are searched for the current marker before the old one is tried, so an old marker
    // further up does not win. The whole line must equal the marker.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text::kUserCodeBegin)
            return static_cast<int>(i);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text::kUserCodeBeginOld)
            return static_cast<int>(i);
    return -1;
}

bool UserCodeIsEmpty(const std::vector<std::string>& lines) {
    const int start = UserCodeStart(lines);
    // Empty means that the end marker directly follows the start. A missing start marker, or one
    // on the last line, gives false.
    return start >= 0 && static_cast<std::size_t>(start) + 1 < lines.size() &&
           lines[start + 1] == text::kUserCodeEnd;
}

} // namespace fenrik
