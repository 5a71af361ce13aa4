#include "serverlink/ListCodec.h"

#include "platform/Errors.h"
#include "serverlink/ConnectionStrings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fenrik {
namespace {

constexpr unsigned char kString = 1;
constexpr unsigned char kInteger = 4;
constexpr unsigned char kNegInteger = 5;
constexpr unsigned char kDecimal = 6;
constexpr unsigned char kNegDecimal = 7;
constexpr unsigned char kScaleByte = 256 - 8;

using u128 = unsigned __int128;

// Wraps the type byte and data in the short or long length form.
std::string Wrap(unsigned char type, std::string_view data) {
    const std::size_t n = data.size() + 1;
    if (n > 0xFFFF)
        throw ETarvelUserError(text::kListTooLong);
    std::string out;
    if (n <= 254) {
        out.reserve(n + 1);
        out.push_back(static_cast<char>(n + 1));
    } else {
        out.reserve(n + 3);
        out.push_back('\0');
        out.push_back(static_cast<char>(n & 0xFF));
        out.push_back(static_cast<char>(n >> 8));
    }
    out.push_back(static_cast<char>(type));
    out.append(data);
    return out;
}

// The fewest bytes of v, low byte first; inverted bytes for the negative forms.
void AppendMagnitude(std::string& out, u128 v, bool invert) {
    while (v != 0) {
        unsigned char b = static_cast<unsigned char>(v & 0xFF);
        out.push_back(static_cast<char>(invert ? 255 - b : b));
        v >>= 8;
    }
}

// Rebuilds a magnitude from data bytes (last byte most significant). False when it cannot fit.
bool ReadMagnitude(std::string_view data, bool invert, u128& v) {
    if (data.size() > 16)
        return false;
    v = 0;
    for (std::size_t i = data.size(); i-- > 0;) {
        unsigned char b = static_cast<unsigned char>(data[i]);
        v = (v << 8) | (invert ? 255 - b : b);
    }
    return true;
}

std::string U128ToString(u128 v) {
    if (v == 0)
        return "0";
    char buf[48];
    int i = 48;
    while (v != 0) {
        buf[--i] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    }
    return std::string(buf + i, buf + 48);
}

// A decimal printed exactly from its mantissa and power of ten, with "." as separator and no
// trailing zeros; very large powers fall back to an exponent form.
std::string FormatDecimal(bool negative, u128 mantissa, int exp10) {
    std::string digits = U128ToString(mantissa);
    std::string out;
    if (mantissa == 0)
        return "0";
    if (exp10 >= 0) {
        if (digits.size() + static_cast<std::size_t>(exp10) <= 30) {
            out = digits + std::string(static_cast<std::size_t>(exp10), '0');
        } else {
            std::string frac = digits.substr(1);
            while (!frac.empty() && frac.back() == '0')
                frac.pop_back();
            out = digits.substr(0, 1) + (frac.empty() ? "" : "." + frac) + "E" +
                  std::to_string(exp10 + static_cast<int>(digits.size()) - 1);
        }
    } else {
        const std::size_t places = static_cast<std::size_t>(-static_cast<long>(exp10));
        if (digits.size() <= places)
            digits.insert(0, places - digits.size() + 1, '0');
        std::string whole = digits.substr(0, digits.size() - places);
        std::string frac = digits.substr(digits.size() - places);
        while (!frac.empty() && frac.back() == '0')
            frac.pop_back();
        out = frac.empty() ? whole : whole + "." + frac;
    }
    return negative ? "-" + out : out;
}

// General format with the given significant digits, in the class library's rule: fixed notation
// when the value is at least 0.00001 and has no more integer digits than the precision.
std::string FormatGeneral(double v, int precision) {
    if (v == 0)
        return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
    // buf: [-]d.ddddde[+-]XX
    std::string s(buf);
    const std::size_t e = s.find('e');
    const int exponent = std::atoi(s.c_str() + e + 1);
    std::string mant = s.substr(0, e);
    const bool negative = mant[0] == '-';
    if (negative)
        mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
        if (c != '.')
            digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out;
    if (std::fabs(v) >= 0.00001 && exponent < precision) {
        if (exponent >= 0) {
            const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= intDigits)
                out = digits + std::string(intDigits - digits.size(), '0');
            else
                out = digits.substr(0, intDigits) + "." + digits.substr(intDigits);
        } else {
            out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += "E" + std::string(exponent < 0 ? "-" : "") + std::to_string(std::abs(exponent));
    }
    return negative ? "-" + out : out;
}

bool ParseInt64(std::string_view text, std::int64_t& v) {
    if (text.empty())
        return false;
    const char* b = text.data();
    const char* e = b + text.size();
    if (*b == '+')
        ++b;
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

bool ParseDouble(std::string_view text, double& v) {
    if (text.empty())
        return false;
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    v = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && errno == 0 && std::isfinite(v);
}

// round(v x 10^8), halves to even, taken from the shortest decimal text of v so that a value
// typed as 999999999999.99 is sent as exactly that and not as its binary neighbour.
u128 ScaledMantissa(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string s(buf, r.ptr);
    const std::size_t e = s.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            digits.push_back(s[i]);
    const int exponent = std::atoi(s.c_str() + e + 1);
    const long k = static_cast<long>(exponent) - static_cast<long>(digits.size()) + 9;
    if (k >= 0) {
        if (digits.size() + static_cast<std::size_t>(k) > 36)
            throw ETarvelUserError(text::kListTooLong);
        digits.append(static_cast<std::size_t>(k), '0');
        u128 m = 0;
        for (char c : digits)
            m = m * 10 + static_cast<unsigned>(c - '0');
        return m;
    }
    const long keepCount = static_cast<long>(digits.size()) + k;
    if (keepCount < 0)
        return 0;
    const std::string keep = digits.substr(0, static_cast<std::size_t>(keepCount));
    const std::string rest = digits.substr(static_cast<std::size_t>(keepCount));
    u128 m = 0;
    for (char c : keep)
        m = m * 10 + static_cast<unsigned>(c - '0');
    const bool aboveHalf =
        rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool exactlyHalf = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
    if (aboveHalf || (exactlyHalf && (m & 1)))
        ++m;
    return m;
}

} // namespace

std::string TListElement::Text() const {
    u128 c = 0;
    switch (kind) {
    case String:
        return std::string(data);
    case Integer:
        if (!ReadMagnitude(data, type == kNegInteger, c))
            return {};
        return type == kNegInteger ? "-" + U128ToString(c + 1) : U128ToString(c);
    case Decimal: {
        if (data.empty() || !ReadMagnitude(data.substr(1), type == kNegDecimal, c))
            return {};
        // The scale byte is a signed power of ten: 248 stands for 10^-8.
        const int exp10 = static_cast<signed char>(static_cast<unsigned char>(data[0]));
        return type == kNegDecimal ? FormatDecimal(true, c + 1, exp10) : FormatDecimal(false, c, exp10);
    }
    case Undefined:
    case Unknown:
        break;
    }
    return {};
}

TCacheList TCacheList::CreateFrom(std::initializer_list<TListValue> values) {
    TCacheList l;
    l.Build(values);
    return l;
}

void TCacheList::Build(std::span<const TListValue> values) {
    std::string out;
    for (const TListValue& v : values) {
        if (std::holds_alternative<std::int64_t>(v))
            out += EncodeInteger(std::get<std::int64_t>(v));
        else if (std::holds_alternative<double>(v))
            out += EncodeDecimal(std::get<double>(v));
        else if (std::holds_alternative<std::string>(v))
            out += EncodeString(std::get<std::string>(v));
        else
            out += EmptyElement();
        if (out.size() > MaxListLength)
            throw ETarvelUserError(text::kListTooLong);
    }
    SetText(std::move(out));
}

void TCacheList::SetText(std::string bytes) {
    text_ = std::move(bytes);
    countValid_ = false;
}

std::string TCacheList::EncodeInteger(std::int64_t value) {
    std::string data;
    if (value >= 0) {
        AppendMagnitude(data, static_cast<u128>(value), false);
        return Wrap(kInteger, data);
    }
    // -v-1 without overflow for the smallest value
    AppendMagnitude(data, static_cast<u128>(~static_cast<std::uint64_t>(value)), true);
    return Wrap(kNegInteger, data);
}

std::string TCacheList::EncodeDecimal(double value) {
    if (!std::isfinite(value))
        return EncodeString("");
    const u128 m = ScaledMantissa(std::fabs(value));
    std::string data(1, static_cast<char>(kScaleByte));
    if (value >= 0 || m == 0) {
        AppendMagnitude(data, m, false);
        return Wrap(kDecimal, data);
    }
    AppendMagnitude(data, m - 1, true);
    return Wrap(kNegDecimal, data);
}

std::string TCacheList::EncodeString(std::string_view value) {
    if (value.size() > MaxListLength)
        throw ETarvelUserError(text::kListTooLong);
    return Wrap(kString, value);
}

bool TCacheList::NextElement(std::string_view bytes, std::size_t& pos, TListElement& out) {
    const std::size_t left = bytes.size() - pos;
    if (left == 0)
        return false;
    const unsigned char l = static_cast<unsigned char>(bytes[pos]);
    std::size_t total;
    std::size_t header;
    if (l == 0) {
        if (left < 3)
            return false;
        const std::size_t n = static_cast<unsigned char>(bytes[pos + 1]) |
                              (static_cast<std::size_t>(static_cast<unsigned char>(bytes[pos + 2])) << 8);
        total = n + 3;
        header = 3;
    } else {
        total = l;
        header = 1;
    }
    if (total > left)
        return false;
    if (total <= header) {
        out.kind = TListElement::Undefined;
        out.data = {};
    } else {
        const unsigned char type = static_cast<unsigned char>(bytes[pos + header]);
        out.data = bytes.substr(pos + header + 1, total - header - 1);
        switch (type) {
        case kString:
            out.kind = TListElement::String;
            break;
        case kInteger:
        case kNegInteger:
            out.kind = TListElement::Integer;
            break;
        case kDecimal:
        case kNegDecimal:
            out.kind = TListElement::Decimal;
            break;
        default:
            out.kind = TListElement::Unknown;
            break;
        }
        out.type = type;
    }
    pos += total;
    return true;
}

int TCacheList::Count() const {
    if (countValid_)
        return count_;
    int n = 0;
    if (text_.size() > 1) {
        std::size_t pos = 0;
        TListElement e;
        while (pos < text_.size()) {
            if (!NextElement(text_, pos, e)) {
                n = 0;
                break;
            }
            ++n;
        }
    }
    count_ = n;
    countValid_ = true;
    return n;
}

std::size_t TCacheList::OffsetOf(int i) const {
    if (i < 1 || i > Count())
        return std::string::npos;
    std::size_t pos = 0;
    TListElement e;
    for (int k = 1; k < i; ++k)
        NextElement(text_, pos, e);
    return pos;
}

std::string TCacheList::GetItem(int i) const {
    std::size_t pos = OffsetOf(i);
    if (pos == std::string::npos)
        return {};
    TListElement e;
    NextElement(text_, pos, e);
    return e.Text();
}

std::int64_t TCacheList::GetInteger(int i) const {
    std::int64_t v = 0;
    return ParseInt64(GetItem(i), v) ? v : 0;
}

void TCacheList::SetItem(int i, std::string_view element) {
    if (i < 1)
        return;
    const int count = Count();
    if (i <= count) {
        std::size_t pos = OffsetOf(i);
        std::size_t end = pos;
        TListElement e;
        NextElement(text_, end, e);
        text_.replace(pos, end - pos, element);
    } else {
        text_.append(static_cast<std::size_t>(i - count - 1), '\x01');
        text_.append(element);
    }
    countValid_ = false;
}

void TCacheList::SetItemText(int i, std::string_view text) {
    std::int64_t iv = 0;
    if (ParseInt64(text, iv) && std::to_string(iv) == text) {
        SetItem(i, EncodeInteger(iv));
        return;
    }
    double dv = 0;
    if (!ParseDouble(text, dv))
        dv = 0;
    const int precision = std::clamp(static_cast<int>(text.size()) - 1, 1, 18);
    if (FormatGeneral(dv, precision) == text && std::fabs(dv) < 1e12) {
        SetItem(i, EncodeDecimal(dv));
        return;
    }
    SetItem(i, EncodeString(text));
}

} // namespace fenrik
