#pragma once
// Values of the emulated server: byte strings that remember whether they were made as numbers
// (a $LIST reply encodes numbers as integer or decimal elements, text as string elements).

#include <cstdint>
#include <string>
#include <string_view>

namespace fenrik::emu {

constexpr std::size_t kMaxString = 32767;

struct Value {
    std::string s;
    bool num = false;

    Value() = default;
    Value(std::string text) : s(std::move(text)) {}
    Value(const char* text) : s(text) {}
    static Value Number(std::string canonical) {
        Value v(std::move(canonical));
        v.num = true;
        return v;
    }
    static Value Int(long long n) { return Number(std::to_string(n)); }
    bool operator==(const Value& o) const { return s == o.s; }
};

// A decimal number: mantissa * 10^exp, the mantissa kept to at most 19 digits.
struct Dec {
    bool neg = false;
    unsigned long long mant = 0;
    int exp = 0;
};

// Reads the longest numeric prefix of a text as the server does ("12abc" is 12, "" and "abc" are 0).
Dec ParseNumber(std::string_view text);
// The canonical text of a number: no leading zeros, no trailing fraction zeros, no "+", "-0" is "0",
// ".5" without the zero.
std::string FormatNumber(const Dec& d);
inline std::string Canonic(std::string_view text) {
    return FormatNumber(ParseNumber(text));
}
bool IsCanonicNumber(std::string_view text);
// Compares two canonical number texts numerically: <0, 0, >0.
int CompareCanonic(std::string_view a, std::string_view b);

Value NumValue(std::string_view text); // +text
Value IntValue(long long n);
bool IsTrue(const Value& v);     // numeric value not 0
long long ToInt(const Value& v); // numeric value truncated toward zero (saturating)
double ToDouble(const Value& v);
bool IsInteger(const Value& v, long long* out); // the numeric value is a whole number in range

// Arithmetic; throws ServerError("<DIVIDE>") on a zero divisor and "<MAXNUMBER>" on overflow.
Value Add(const Value& a, const Value& b);
Value Sub(const Value& a, const Value& b);
Value Mul(const Value& a, const Value& b);
Value Div(const Value& a, const Value& b);
Value IntDiv(const Value& a, const Value& b);
Value Mod(const Value& a, const Value& b);
Value Pow(const Value& a, const Value& b);
Value Negate(const Value& a);

// ASCII case of names (commands, functions, namespaces); other bytes stay.
std::string Upper(std::string_view s);
std::string Lower(std::string_view s);

// The server's error: its name in angle brackets, with an optional detail after it.
struct ServerError {
    std::string name;   // "<UNDEFINED>"
    std::string detail; // " *x"
    std::string Text() const { return name + detail; }
};

[[noreturn]] void Throw(const char* name, std::string detail = {});
void CheckLength(const std::string& s); // <MAXSTRING> beyond kMaxString

} // namespace fenrik::emu
