/*
 * Decimal arithmetic, comparison and conversion for numbers held as text. An operation parses its
 * operands into Dec, computes there, and turns the result back into canonical text marked as a
 * number. Sums and products stay in 128-bit integers where the exponents allow; inexact quotients,
 * remainders and powers go through long double and come back by way of a printed string that is
 * parsed again. Normalize is where rounding, range checks and the stripping of trailing zeros
 * happen, and later whole-number tests and text comparisons depend on that form. Failures leave as
 * a thrown ServerError.
 */
#include "emulator/Values.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "emulator/Strings.h"

namespace fenrik::emu {

namespace {

using u128 = unsigned __int128;

// Nineteen digits is the most that fits an unsigned long long whatever the digits are, since its
// maximum is about 1.8E19.
constexpr int kMaxDigits = 19;
constexpr int kMaxExponent = 145; // the server's largest number is about 9.2E145

const unsigned long long kPow10[20] = {1ULL,
                                       10ULL,
                                       100ULL,
                                       1000ULL,
                                       10000ULL,
                                       100000ULL,
                                       1000000ULL,
                                       10000000ULL,
                                       100000000ULL,
                                       1000000000ULL,
                                       10000000000ULL,
                                       100000000000ULL,
                                       1000000000000ULL,
                                       10000000000000ULL,
                                       100000000000000ULL,
                                       1000000000000000ULL,
                                       10000000000000000ULL,
                                       100000000000000000ULL,
                                       1000000000000000000ULL,
                                       10000000000000000000ULL};

// Returns 1 for 0, and the bound on n keeps the lookup inside the table for 20-digit values.
int DigitCount(unsigned long long m) {
    int n = 1;
    while (n < 20 && m >= kPow10[n])
        ++n;
    return n;
}

// Brings a wide magnitude down to at most kMaxDigits digits, rounding half up.
Dec Normalize(bool neg, u128 mag, long long exp) {
    Dec d;
    if (mag == 0)
        return d;
    const u128 limit = kPow10[kMaxDigits - 1] * static_cast<u128>(10); // 10^19
    bool roundUp = false;
    // Digits drop from the low end, so the last one removed, the highest of those dropped, decides
    // the rounding. Rounding works on the magnitude, so negative values round away from zero at a
    // half. If the increment turns nineteen nines into 10^19, the loop runs once more and drops a
    // zero.
    while (mag >= limit) {
        unsigned digit = static_cast<unsigned>(mag % 10);
        mag /= 10;
        ++exp;
        roundUp = digit >= 5;
        if (mag < limit && roundUp) {
            ++mag;
            roundUp = false;
        }
    }
    // Gives each value a single form: 1500 becomes mantissa 15 with exponent 2. IsWhole needs this
    // to read a negative exponent as a fraction.
    while (mag != 0 && mag % 10 == 0) {
        mag /= 10;
        ++exp;
    }
    d.neg = neg;
    d.mant = static_cast<unsigned long long>(mag);
    // The sum is the number of digits before the decimal point, so 1E145 gives 146 and passes
    // while 1E146 gives 147 and throws. Values too small, such as 1E-147, become 0 without an
    // error.
    if (exp + DigitCount(d.mant) > kMaxExponent + 1)
        Throw(kErrMaxNumber);
    if (exp + DigitCount(d.mant) < -kMaxExponent)
        return Dec{};
    d.exp = static_cast<int>(exp);
    return d;
}

long double ToLong(const Dec& d) {
    long double x = static_cast<long double>(d.mant) * std::pow(10.0L, static_cast<long double>(d.exp));
    return d.neg ? -x : x;
}

// Prints 18 significant digits and parses them back, so a quotient such as 3.5 loses its padding
// zeros in Normalize. Infinity and NaN have no decimal form and raise the overflow error.
Dec FromLong(long double x) {
    if (!std::isfinite(x))
        Throw(kErrMaxNumber);
    if (x == 0)
        return Dec{};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", x);
    return ParseNumber(buf);
}

Value Make(const Dec& d) {
    return Value::Number(FormatNumber(d));
}

Dec D(const Value& v) {
    return ParseNumber(v.s);
}

// Writes out only on success, and out may be null. The limit is tested after each multiplication,
// which also keeps m from overflowing 128 bits at large exponents.
bool IsWhole(const Dec& d, long long* out) {
    if (d.mant == 0) {
        if (out)
            *out = 0;
        return true;
    }
    if (d.exp < 0)
        return false; // normalized: no trailing zeros, so a negative exponent means a fraction
    u128 m = d.mant;
    for (int i = 0; i < d.exp; ++i) {
        m *= 10;
        if (m > static_cast<u128>(std::numeric_limits<long long>::max()))
            return false;
    }
    if (m > static_cast<u128>(std::numeric_limits<long long>::max()))
        return false;
    if (out)
        *out = d.neg ? -static_cast<long long>(m) : static_cast<long long>(m);
    return true;
}

// Scales both mantissas to the smaller exponent: 1.5 + .25 is 15E-1 and 25E-2, so 150 + 25 gives
// 175E-2.
Dec AddDec(Dec a, Dec b) {
    if (a.mant == 0)
        return b;
    if (b.mant == 0)
        return a;
    int e = std::min(a.exp, b.exp);
    int sa = a.exp - e, sb = b.exp - e;
    // The power table ends at 10^19, and a mantissa below 10^19 times that stays below 10^38,
    // which leaves room for the sum in 128 bits. Wider gaps are added in long double.
    if (sa > 19 || sb > 19)
        return FromLong(ToLong(a) + ToLong(b));
    u128 ma = static_cast<u128>(a.mant) * kPow10[sa];
    u128 mb = static_cast<u128>(b.mant) * kPow10[sb];
    if (a.neg == b.neg)
        return Normalize(a.neg, ma + mb, e);
    if (ma >= mb)
        return Normalize(a.neg, ma - mb, e);
    return Normalize(b.neg, mb - ma, e);
}

} // namespace

// The thrown type does not derive from std::exception, so handlers must catch ServerError itself.
void Throw(const char* name, std::string detail) {
    throw ServerError{name, std::move(detail)};
}

void CheckLength(const std::string& s) {
    if (s.size() > kMaxString)
        Throw(kErrMaxString);
}

// Any run of signs is accepted and each minus flips the result, so "--5" is 5. Parsing stops
// quietly at the first character that does not fit, and can throw only through the range check in
// Normalize.
Dec ParseNumber(std::string_view t) {
    std::size_t i = 0;
    bool neg = false;
    while (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-')
            neg = !neg;
        ++i;
    }
    u128 mag = 0;
    long long exp = 0;
    int digits = 0;
    bool roundUp = false, dropped = false;
    auto take = [&](char c, bool fraction) {
        unsigned dgt = static_cast<unsigned>(c - '0');
        // Leading zeros use up no precision, but those after the point still shift the exponent:
        // .005 becomes 5E-3.
        if (digits == 0 && dgt == 0) {
            if (fraction)
                --exp;
            return;
        }
        if (digits < kMaxDigits) {
            mag = mag * 10 + dgt;
            ++digits;
            if (fraction)
                --exp;
        } else {
            // Only the first digit beyond the nineteenth affects rounding. Further integer digits
            // still raise the exponent to keep the magnitude; further fraction digits have no
            // effect.
            if (!dropped) {
                roundUp = dgt >= 5;
                dropped = true;
            }
            if (!fraction)
                ++exp;
        }
    };
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        take(t[i++], false);
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            take(t[i++], true);
    }
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        std::size_t j = i + 1;
        bool eneg = false;
        if (j < t.size() && (t[j] == '+' || t[j] == '-'))
            eneg = t[j++] == '-';
        // An E without digits after it is ignored, so "12E" is 12.
        if (j < t.size() && t[j] >= '0' && t[j] <= '9') {
            long long e = 0;
            while (j < t.size() && t[j] >= '0' && t[j] <= '9') {
                // Stops growing the exponent below a million, so a long digit run cannot overflow;
                // Normalize then rejects it or turns it into 0.
                if (e < 100000)
                    e = e * 10 + (t[j] - '0');
                ++j;
            }
            exp += eneg ? -e : e;
        }
    }
    if (roundUp)
        ++mag;
    if (mag == 0)
        return Dec{};
    return Normalize(neg, mag, exp);
}

std::string FormatNumber(const Dec& d) {
    // Tests the mantissa before the sign, so the negated zeros that Sub and Negate can produce
    // print as "0".
    if (d.mant == 0)
        return "0";
    std::string digits = std::to_string(d.mant);
    std::string out = d.neg ? "-" : "";
    if (d.exp >= 0) {
        out += digits;
        out.append(static_cast<std::size_t>(d.exp), '0');
        return out;
    }
    // Position of the decimal point within the digits: 123E-2 gives 1 and prints "1.23", while
    // 5E-3 gives -2 and prints ".005".
    long long pos = static_cast<long long>(digits.size()) + d.exp;
    if (pos > 0) {
        out += digits.substr(0, static_cast<std::size_t>(pos));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(pos));
    } else {
        out += '.';
        out.append(static_cast<std::size_t>(-pos), '0');
        out += digits;
    }
    return out;
}

// A text is canonical when parsing and formatting give it back unchanged, so "1.0", "007" and "-0"
// fail. Texts that overflow count as not canonical instead of throwing.
bool IsCanonicNumber(std::string_view t) {
    if (t.empty() || t.size() > 170)
        return false;
    char c = t[0];
    if (!(c == '-' || c == '.' || (c >= '0' && c <= '9')))
        return false;
    for (char ch : t)
        if (!(ch == '-' || ch == '.' || (ch >= '0' && ch <= '9')))
            return false;
    try {
        return Canonic(t) == t;
    } catch (const ServerError&) {
        return false;
    }
}

int CompareCanonic(std::string_view a, std::string_view b) {
    Dec x = ParseNumber(a), y = ParseNumber(b);
    int sx = x.mant == 0 ? 0 : (x.neg ? -1 : 1);
    int sy = y.mant == 0 ? 0 : (y.neg ? -1 : 1);
    if (sx != sy)
        return sx < sy ? -1 : 1;
    if (sx == 0)
        return 0;
    // Same sign: compare magnitudes by order of the leading digit, then digit by digit.
    std::string dx = std::to_string(x.mant), dy = std::to_string(y.mant);
    // Counts digits before the point, so 9 (1) is below 10 (2) without looking at digits. On a tie
    // the shorter digit string is padded: 1.5 against 1.25 compares "150" with "125".
    long long ox = static_cast<long long>(dx.size()) + x.exp;
    long long oy = static_cast<long long>(dy.size()) + y.exp;
    int mag;
    if (ox != oy) {
        mag = ox < oy ? -1 : 1;
    } else {
        std::size_t n = std::max(dx.size(), dy.size());
        dx.resize(n, '0');
        dy.resize(n, '0');
        mag = dx.compare(dy);
        mag = mag < 0 ? -1 : (mag > 0 ? 1 : 0);
    }
    return sx < 0 ? -mag : mag;
}

Value NumValue(std::string_view text) {
    return Value::Number(Canonic(text));
}
Value IntValue(long long n) {
    return Value::Int(n);
}

bool IsTrue(const Value& v) {
    // Relies on number values holding canonical text, where zero has the one spelling "0".
    if (v.num)
        return v.s != "0";
    return ParseNumber(v.s).mant != 0;
}

long long ToInt(const Value& v) {
    Dec d = D(v);
    if (d.mant == 0)
        return 0;
    u128 m = d.mant;
    if (d.exp >= 0) {
        for (int i = 0; i < d.exp; ++i) {
            m *= 10;
            if (m > static_cast<u128>(std::numeric_limits<long long>::max()))
                return d.neg ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
        }
    } else {
        // Dropping low digits truncates toward zero: -2.7 becomes -2.
        for (int i = 0; i < -d.exp && m != 0; ++i)
            m /= 10;
    }
    if (m > static_cast<u128>(std::numeric_limits<long long>::max()))
        return d.neg ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    return d.neg ? -static_cast<long long>(m) : static_cast<long long>(m);
}

double ToDouble(const Value& v) {
    return static_cast<double>(ToLong(D(v)));
}

bool IsInteger(const Value& v, long long* out) {
    return IsWhole(D(v), out);
}

Value Add(const Value& a, const Value& b) {
    return Make(AddDec(D(a), D(b)));
}

Value Sub(const Value& a, const Value& b) {
    Dec y = D(b);
    y.neg = !y.neg;
    return Make(AddDec(D(a), y));
}

// Two mantissas below 10^19 multiply to less than 10^38, so the product is exact until Normalize
// rounds it.
Value Mul(const Value& a, const Value& b) {
    Dec x = D(a), y = D(b);
    if (x.mant == 0 || y.mant == 0)
        return Value::Number("0");
    return Make(
        Normalize(x.neg != y.neg, static_cast<u128>(x.mant) * y.mant, static_cast<long long>(x.exp) + y.exp));
}

Value Div(const Value& a, const Value& b) {
    Dec x = D(a), y = D(b);
    if (y.mant == 0)
        Throw(kErrDivide);
    long long ix, iy;
    // Exact whole quotients stay in integers; 7 / 2 leaves a remainder and goes on to long double.
    if (IsWhole(x, &ix) && IsWhole(y, &iy) && iy != -1 && ix % iy == 0)
        return Value::Int(ix / iy);
    return Make(FromLong(ToLong(x) / ToLong(y)));
}

// Both routes truncate toward zero, so -7 by 2 gives -3.
Value IntDiv(const Value& a, const Value& b) {
    Dec x = D(a), y = D(b);
    if (y.mant == 0)
        Throw(kErrDivide);
    long long ix, iy;
    if (IsWhole(x, &ix) && IsWhole(y, &iy) && iy != -1)
        return Value::Int(ix / iy);
    return Make(FromLong(std::trunc(ToLong(x) / ToLong(y))));
}

Value Mod(const Value& a, const Value& b) {
    Dec x = D(a), y = D(b);
    if (y.mant == 0)
        Throw(kErrDivide);
    long long ix, iy;
    if (IsWhole(x, &ix) && IsWhole(y, &iy) && iy != -1) {
        long long r = ix % iy;
        // C++ gives the remainder the dividend's sign, while the result here follows the divisor:
        // -7 by 3 goes from -1 to 2, and 7 by -3 from 1 to -2. The floor below does the same for
        // fractions.
        if (r != 0 && ((r < 0) != (iy < 0)))
            r += iy;
        return Value::Int(r);
    }
    long double lx = ToLong(x), ly = ToLong(y);
    return Make(FromLong(lx - ly * std::floor(lx / ly)));
}

Value Pow(const Value& a, const Value& b) {
    Dec x = D(a), y = D(b);
    long long ix, iy;
    // Small whole powers multiply repeatedly, which is exact while the result fits nineteen
    // digits. Exponent 0 gives 1 even for base 0, and overflow throws from Mul.
    if (IsWhole(x, &ix) && IsWhole(y, &iy) && iy >= 0 && iy < 200) {
        Value r = Value::Int(1);
        for (long long i = 0; i < iy; ++i)
            r = Mul(r, a);
        return r;
    }
    // These two checks must come before std::pow, whose infinity or NaN would otherwise be
    // reported by FromLong as an overflow.
    if (x.mant == 0 && y.neg)
        Throw(kErrIllegalValue);
    if (x.neg && !IsWhole(y, nullptr))
        Throw(kErrIllegalValue);
    return Make(FromLong(std::pow(ToLong(x), ToLong(y))));
}

Value Negate(const Value& a) {
    Dec x = D(a);
    x.neg = !x.neg;
    return Make(x);
}

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

std::string Lower(std::string_view s) {
    std::string l(s);
    for (char& c : l)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l;
}

} // namespace fenrik::emu
