#pragma once
// Binary forms assembled byte by byte for the tests, laid out as the class library writes them.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace fenrik::test {

// Writes the binary form the way the class library lays it out.
class TBytes {
public:
    std::string b;

    TBytes& U8(std::uint8_t v) {
        b.push_back(static_cast<char>(v));
        return *this;
    }
    TBytes& Le(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    TBytes& Short(std::string_view s) {
        U8(static_cast<std::uint8_t>(s.size()));
        b += s;
        return *this;
    }
    TBytes& Prop(std::string_view name) { return Short(name); }
    TBytes& End() { return U8(0); }

    // Values, each with its tag.
    TBytes& Int8(std::int8_t v) { return U8(2).Le(static_cast<std::uint8_t>(v), 1); }
    TBytes& Int16(std::int16_t v) { return U8(3).Le(static_cast<std::uint16_t>(v), 2); }
    TBytes& Int32(std::int32_t v) { return U8(4).Le(static_cast<std::uint32_t>(v), 4); }
    TBytes& Int64(std::int64_t v) { return U8(19).Le(static_cast<std::uint64_t>(v), 8); }
    // 1.5 as the 10-byte extended type: mantissa 0xC000000000000000, exponent 16383.
    TBytes& ExtendedOneAndAHalf() { return U8(5).Le(0xC000000000000000ull, 8).Le(16383, 2); }
    TBytes& Double(double v) { return U8(21).Le(std::bit_cast<std::uint64_t>(v), 8); }
    TBytes& Single(float v) { return U8(15).Le(std::bit_cast<std::uint32_t>(v), 4); }
    TBytes& Currency(std::int64_t tenThousandths) {
        return U8(16).Le(static_cast<std::uint64_t>(tenThousandths), 8);
    }
    TBytes& Date(double v) { return U8(17).Le(std::bit_cast<std::uint64_t>(v), 8); }
    TBytes& String(std::string_view s) { return U8(6).Short(s); }
    TBytes& LString(std::string_view s) {
        U8(12).Le(s.size(), 4);
        b += s;
        return *this;
    }
    TBytes& WString(std::u16string_view s) {
        U8(18).Le(s.size(), 4);
        for (char16_t c : s)
            Le(c, 2);
        return *this;
    }
    TBytes& Utf8(std::string_view s) {
        U8(20).Le(s.size(), 4);
        b += s;
        return *this;
    }
    TBytes& Ident(std::string_view s) { return U8(7).Short(s); }
    TBytes& Binary(std::string_view s) {
        U8(10).Le(s.size(), 4);
        b += s;
        return *this;
    }

    // A resource header of an RCDATA resource named by a text, with the data's size.
    static std::string Resource(const std::string& form, std::string_view name = "TFORM1") {
        TBytes h;
        h.U8(0xFF).Le(10, 2);
        h.b += name;
        h.U8(0).Le(0x1030, 2).Le(form.size(), 4);
        return h.b + form;
    }
};

} // namespace fenrik::test
