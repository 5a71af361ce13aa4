#include "serverlink/ListCodec.h"

#include "platform/Errors.h"
#include "platform/TextConvert.h"
#include "serverlink/ConnectionStrings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace fenrik {
namespace {

constexpr unsigned char kString = TListElement::TypeString;
constexpr unsigned char kInteger = TListElement::TypeInteger;
constexpr unsigned char kNegInteger = TListElement::TypeNegInteger;
constexpr unsigned char kDecimal = TListElement::TypeDecimal;
constexpr unsigned char kNegDecimal = TListElement::TypeNegDecimal;
constexpr unsigned char kScaleByte = 256 - 8;

using u128 = unsigned __int128;

// The length prefix and type byte of an element of `size` data bytes, in the short or long form,
// into head (4 bytes); returns how many.
std::size_t Header(char* head, unsigned char type, std::size_t size) {
    const std::size_t n = size + 1;
    if (n > 0xFFFF)
        throw ETarvelUserError(text::kListTooLong);
    std::size_t h = 0;
    if (n <= 254) {
        head[h++] = static_cast<char>(n + 1);
    } else {
        head[h++] = '\0';
        head[h++] = static_cast<char>(n & 0xFF);
        head[h++] = static_cast<char>(n >> 8);
    }
    head[h++] = static_cast<char>(type);
    return h;
}

// The fewest bytes of v, low byte first, into buf (16 bytes); inverted bytes for the negative forms.
std::size_t MagnitudeBytes(char* buf, u128 v, bool invert) {
    const unsigned mask = invert ? 0xFF : 0;
    std::size_t n = 0;
    for (; (v >> 64) != 0; v >>= 8)
        buf[n++] = static_cast<char>((static_cast<unsigned>(v) & 0xFF) ^ mask);
    for (auto low = static_cast<std::uint64_t>(v); low != 0; low >>= 8)
        buf[n++] = static_cast<char>((static_cast<unsigned>(low) & 0xFF) ^ mask);
    return n;
}

// Rebuilds a magnitude from data bytes (last byte most significant). False when it cannot fit.
bool ReadMagnitude(std::string_view data, bool invert, u128& v) {
    if (data.size() > 16)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const unsigned mask = invert ? 0xFF : 0;
    // Two 64-bit halves: cheaper than shifting a 128-bit value byte by byte.
    const std::size_t lowCount = std::min<std::size_t>(data.size(), 8);
    std::uint64_t low = 0;
    for (std::size_t k = lowCount; k-- > 0;)
        low = (low << 8) | (p[k] ^ mask);
    std::uint64_t high = 0;
    for (std::size_t k = data.size(); k-- > lowCount;)
        high = (high << 8) | (p[k] ^ mask);
    v = (static_cast<u128>(high) << 64) | low;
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

// round(v x 10^8), halves to even, taken from the shortest decimal text of v so that a value
// typed as 999999999999.99 is sent as exactly that and not as its binary neighbour.
u128 ScaledMantissa(double v) {
    // Below a million the product is within 0.02 of the shortest text's scaled value, so when it is
    // not near a half it rounds the same way, with no text made.
    if (v < 1e6) {
        const double m = v * 1e8;
        const double r = std::nearbyint(m);
        if (std::fabs(m - r) < 0.375)
            return static_cast<std::uint64_t>(r);
    }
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

// A number's element is short: length, type, up to 17 data bytes, made in place and appended once.
void AppendInteger(std::string& out, std::int64_t value) {
    char el[20];
    std::size_t n;
    if (value >= 0) {
        el[1] = static_cast<char>(kInteger);
        n = MagnitudeBytes(el + 2, static_cast<std::uint64_t>(value), false);
    } else {
        // -v-1 without overflow for the smallest value
        el[1] = static_cast<char>(kNegInteger);
        n = MagnitudeBytes(el + 2, ~static_cast<std::uint64_t>(value), true);
    }
    el[0] = static_cast<char>(n + 2);
    out.append(el, n + 2);
}

void AppendDecimal(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out.append("\x02\x01", 2); // the empty string
        return;
    }
    const u128 m = ScaledMantissa(std::fabs(value));
    const bool positive = value >= 0 || m == 0;
    char el[20];
    el[1] = static_cast<char>(positive ? kDecimal : kNegDecimal);
    el[2] = static_cast<char>(kScaleByte);
    const std::size_t n = 1 + MagnitudeBytes(el + 3, positive ? m : m - 1, !positive);
    el[0] = static_cast<char>(n + 2);
    out.append(el, n + 2);
}

void AppendString(std::string& out, std::string_view value) {
    if (value.size() > TCacheList::MaxListLength)
        throw ETarvelUserError(text::kListTooLong);
    char head[4];
    out.append(head, Header(head, kString, value.size()));
    out.append(value);
}

// A number element's sign, magnitude and power of ten; false for other kinds and past 128 bits.
bool ReadNumber(const TListElement& e, bool& negative, u128& magnitude, int& exp10) {
    std::string_view data = e.data;
    exp10 = 0;
    if (e.kind == TListElement::Decimal) {
        if (data.empty())
            return false;
        // The scale byte is a signed power of ten: 248 stands for 10^-8.
        exp10 = static_cast<signed char>(static_cast<unsigned char>(data[0]));
        data.remove_prefix(1);
    } else if (e.kind != TListElement::Integer) {
        return false;
    }
    negative = e.type == kNegInteger || e.type == kNegDecimal;
    if (!ReadMagnitude(data, negative, magnitude))
        return false;
    if (negative) {
        if (magnitude == ~u128(0))
            return false;
        ++magnitude; // the stored form is -v-1
    }
    return true;
}

} // namespace

std::string TListElement::Text() const {
    bool negative = false;
    u128 c = 0;
    int exp10 = 0;
    switch (kind) {
    case String:
        return std::string(data);
    case Integer:
        if (!ReadNumber(*this, negative, c, exp10))
            return {};
        return negative ? "-" + U128ToString(c) : U128ToString(c);
    case Decimal:
        if (!ReadNumber(*this, negative, c, exp10))
            return {};
        return FormatDecimal(negative, c, exp10);
    case Undefined:
    case Unknown:
        break;
    }
    return {};
}

std::optional<std::int64_t> TListElement::AsInteger() const {
    bool negative = false;
    u128 m = 0;
    int exp10 = 0;
    if (!ReadNumber(*this, negative, m, exp10))
        return std::nullopt;
    constexpr u128 kMax = static_cast<u128>(std::numeric_limits<std::int64_t>::max());
    for (; exp10 > 0 && m != 0; --exp10) {
        if (m > kMax)
            return std::nullopt;
        m *= 10;
    }
    for (; exp10 < 0 && m != 0; ++exp10) {
        if (m % 10 != 0)
            return std::nullopt;
        m /= 10;
    }
    if (m > kMax + (negative ? 1 : 0))
        return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(m))
                    : static_cast<std::int64_t>(m);
}

std::optional<double> TListElement::AsNumber() const {
    bool negative = false;
    u128 m = 0;
    int exp10 = 0;
    if (!ReadNumber(*this, negative, m, exp10))
        return std::nullopt;
    // Powers of ten a double holds exactly: dividing by one rounds once, as reading the text would.
    static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double v = (m >> 64) == 0 ? static_cast<double>(static_cast<std::uint64_t>(m)) : static_cast<double>(m);
    if (exp10 < 0)
        v = -exp10 <= 22 ? v / kExact[-exp10] : v * std::pow(10.0, exp10);
    else if (exp10 > 0)
        v = exp10 <= 22 ? v * kExact[exp10] : v * std::pow(10.0, exp10);
    return negative ? -v : v;
}

TCacheList TCacheList::CreateFrom(std::initializer_list<TListValue> values) {
    TCacheList l;
    l.Build(values);
    return l;
}

void TCacheList::Build(std::span<const TListValue> values) {
    std::size_t estimate = 0;
    for (const TListValue& v : values)
        estimate += 12 + (std::holds_alternative<std::string>(v) ? std::get<std::string>(v).size() : 0);
    std::string out;
    out.reserve(std::min(estimate, MaxListLength + 16));
    for (const TListValue& v : values) {
        if (const auto* i = std::get_if<std::int64_t>(&v))
            AppendInteger(out, *i);
        else if (const auto* d = std::get_if<double>(&v))
            AppendDecimal(out, *d);
        else if (const auto* s = std::get_if<std::string>(&v))
            AppendString(out, *s);
        else
            out.push_back('\x01');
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
    std::string out;
    AppendInteger(out, value);
    return out;
}

std::string TCacheList::EncodeDecimal(double value) {
    std::string out;
    AppendDecimal(out, value);
    return out;
}

std::string TCacheList::EncodeString(std::string_view value) {
    std::string out;
    AppendString(out, value);
    return out;
}

int TCacheList::CountOf(std::string_view bytes) {
    // A lone byte is not a list the server sends; it reads as empty.
    if (bytes.size() <= 1)
        return 0;
    int n = 0;
    std::size_t pos = 0;
    TListElement e;
    while (pos < bytes.size()) {
        if (!NextElement(bytes, pos, e))
            return 0;
        ++n;
    }
    return n;
}

int TCacheList::Count() const {
    if (!countValid_) {
        count_ = CountOf(text_);
        countValid_ = true;
    }
    return count_;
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

std::optional<TListElement> TCacheList::ElementAt(int i) const {
    std::size_t pos = OffsetOf(i);
    if (pos == std::string::npos)
        return std::nullopt;
    TListElement e;
    NextElement(text_, pos, e);
    return e;
}

std::string TCacheList::GetItem(int i) const {
    const auto e = ElementAt(i);
    return e ? e->Text() : std::string();
}

std::int64_t TCacheList::GetInteger(int i) const {
    const auto e = ElementAt(i);
    if (!e)
        return 0;
    if (e->kind == TListElement::String)
        return ServerTextToInteger(e->data).value_or(0);
    return e->AsInteger().value_or(0);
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
    // Only a number's own canonical text becomes a number element.
    if (const auto iv = ServerTextToInteger(text); iv && std::to_string(*iv) == text) {
        SetItem(i, EncodeInteger(*iv));
        return;
    }
    const double dv = ServerTextToFloat(text).value_or(0);
    const int precision = std::clamp(static_cast<int>(text.size()) - 1, 1, 18);
    if (FloatToGeneralText(dv, precision) == text && std::fabs(dv) < 1e12) {
        SetItem(i, EncodeDecimal(dv));
        return;
    }
    SetItem(i, EncodeString(text));
}

} // namespace fenrik
