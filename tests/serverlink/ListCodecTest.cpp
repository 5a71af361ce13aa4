/*
 * Pins the byte form of server lists and the way TCacheList builds, reads, walks and changes them.
 * An element is a length byte that counts itself, a type byte and a payload; the types used here
 * are 1 for strings, 4 and 5 for integers from zero up and below zero, and 6 and 7 for decimals of
 * the same two signs. Build and the Encode functions write these bytes, SetText takes them as they
 * are, and GetItem, GetInteger, ForEach and Walk read them back. Tests that compare bytes fix the
 * format itself, while the round trips show that writer and reader agree.
 */
#include "serverlink/ListCodec.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

using namespace fenrik;

namespace {

// Takes ints so that bytes above 127 can be written as plain numbers; the cast keeps the low eight
// bits, so 255 becomes the byte FF.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b)
        s.push_back(static_cast<char>(v));
    return s;
}

// Gives decimal numbers with commas, not hexadecimal, so that a failed comparison reads like the
// Bytes tables. The loop variable is unsigned, since a signed char would print 248 as -8.
std::string Hex(const std::string& s) {
    std::string out;
    char buf[8];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%d,", c);
        out += buf;
    }
    return out;
}

} // namespace

TEST(ListCodec, BuildGivesTheServersBytes) {
    // Payloads are little-endian: 300 is 44 + 1 * 256. A negative integer of n payload bytes is
    // the payload minus 256^n, so -1 needs no payload (0 - 1) and -256 needs one zero byte (0 -
    // 256). Decimals put a signed scale byte in front: 248 is -8, and 128, 209, 240, 8 is
    // 150000000, which gives 1.5. For -1.5 the same four bytes stand as a two's complement: 128,
    // 46, 15, 247. Zero drops its payload in both forms.
    struct Case {
        const char* what;
        TListValue value;
        std::string bytes;
    } cases[] = {
        {"abc", std::string("abc"), Bytes({5, 1, 'a', 'b', 'c'})},
        {"0", std::int64_t(0), Bytes({2, 4})},
        {"300", std::int64_t(300), Bytes({4, 4, 44, 1})},
        {"-1", std::int64_t(-1), Bytes({2, 5})},
        {"-256", std::int64_t(-256), Bytes({3, 5, 0})},
        {"1.5", 1.5, Bytes({7, 6, 248, 128, 209, 240, 8})},
        {"-1.5", -1.5, Bytes({7, 7, 248, 128, 46, 15, 247})},
        {"0.0", 0.0, Bytes({3, 6, 248})},
        {"nil", std::monostate{}, Bytes({1})},
        {"empty string", std::string(), Bytes({2, 1})},
    };
    for (const auto& c : cases) {
        TCacheList l;
        l.Build({c.value});
        EXPECT_EQ(Hex(l.Text()), Hex(c.bytes)) << c.what;
    }
}

TEST(ListCodec, LongFormStartsAt254Bytes) {
    // With its length and type bytes, 253 characters make 255, the largest count one byte can
    // hold. One character more switches to the long form: a zero, then a two-byte length that
    // counts the type byte and the text but not itself, here 255, 0 for 1 + 254.
    const std::string s253(253, 'x'), s254(254, 'y');
    EXPECT_EQ(TCacheList::EncodeString(s253).substr(0, 2), Bytes({255, 1}));
    EXPECT_EQ(TCacheList::EncodeString(s254).substr(0, 4), Bytes({0, 255, 0, 1}));
    TCacheList l = TCacheList::CreateFrom({s253, s254, std::int64_t(7)});
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.GetItem(1), s253);
    EXPECT_EQ(l.GetItem(2), s254);
    EXPECT_EQ(l.GetInteger(3), 7);
}

TEST(ListCodec, RoundTripsIntegersAcrossTheRange) {
    // The values sit where the payload grows by a byte: -256 still fits one byte as 0, while -257
    // needs two, 255 and 254, since 65536 - 257 is 65279. The two limits use the full width.
    std::vector<std::int64_t> values = {0,
                                        1,
                                        -1,
                                        127,
                                        128,
                                        255,
                                        256,
                                        -255,
                                        -256,
                                        -257,
                                        65535,
                                        -65536,
                                        std::numeric_limits<std::int64_t>::max(),
                                        std::numeric_limits<std::int64_t>::min(),
                                        std::numeric_limits<std::int64_t>::min() + 1};
    std::mt19937_64 rng(42);
    // Shifting by 0 to 63 bits spreads the values over all magnitudes, where unshifted random
    // numbers would nearly all need the full eight bytes. The fixed seed makes a failure
    // repeatable.
    for (int k = 0; k < 200; ++k)
        values.push_back(static_cast<std::int64_t>(rng()) >> (k % 64));
    for (std::int64_t v : values) {
        TCacheList l = TCacheList::CreateFrom({v});
        EXPECT_EQ(l.GetInteger(1), v);
        EXPECT_EQ(l.GetItem(1), std::to_string(v));
    }
}

TEST(ListCodec, RoundTripsDecimalsAtEightPlaces) {
    // Half of the last place goes to the even neighbour: 0.000000005 lies between 0 and 1 units
    // and gives 0, 0.000000015 gives 2, and 0.000000025 gives 2 as well. The text drops trailing
    // zeros, and the point too when nothing follows it.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1.5, "1.5"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {-0.25, "-0.25"},
        {123.456, "123.456"},
        {0.00000001, "0.00000001"},
        {0.000000005, "0"},
        {0.000000015, "0.00000002"},
        {0.000000025, "0.00000002"},
        {1.000000004, "1"},
        {-1.000000006, "-1.00000001"},
        {98765432109.5, "98765432109.5"},
        {-999999999999.99, "-999999999999.99"},
    };
    for (const auto& c : cases) {
        TCacheList l = TCacheList::CreateFrom({c.value});
        EXPECT_EQ(l.GetItem(1), c.text) << c.value;
    }
    // Typed values of up to eight places come back as typed; a ninth place of 5 rounds to even.
    // (At most 15 significant digits: what a double holds.)
    std::mt19937_64 rng(7);
    for (int k = 0; k < 3000; ++k) {
        // Three shapes take turns: k = 0 is large, k = 1 is plain with eight places, k = 2 has a
        // ninth place of 5. The ranges below hold each shape to 15 digits or fewer: 12 + 2, 7 + 8
        // and 5 + 9.
        const bool large = k % 3 == 0;
        const bool half = !large && k % 2 == 0;
        const std::uint64_t whole = rng() % (large ? 1000000000000ull : half ? 100000ull : 10000000ull);
        // Large numbers get two places, written in units of the eighth: 37 becomes 37000000, which
        // prints as .37000000.
        const std::uint64_t places = large ? rng() % 100 * 1000000 : rng() % 100000000;
        char typed[64];
        std::snprintf(typed, sizeof typed, half ? "%llu.%08llu5" : "%llu.%08llu",
                      static_cast<unsigned long long>(whole), static_cast<unsigned long long>(places));
        // Computes the expected rounding in integers, apart from the codec's own arithmetic: with
        // a ninth place of 5, an odd eighth place goes up and an even one stays.
        std::uint64_t kept = places + (half && places % 2 == 1 ? 1 : 0);
        // Rounding can carry into the whole part: 99999999 + 1 is 100000000, so the whole grows by
        // one and the fraction becomes zero.
        std::uint64_t keptWhole = whole + kept / 100000000;
        kept %= 100000000;
        std::string expected = std::to_string(keptWhole);
        // The added leading 1 keeps the zeros in front: 25 becomes 100000025 and, without its
        // first digit, "00000025".
        std::string frac = std::to_string(kept + 100000000).substr(1);
        while (!frac.empty() && frac.back() == '0')
            frac.pop_back();
        if (!frac.empty())
            expected += "." + frac;
        TCacheList l = TCacheList::CreateFrom({std::strtod(typed, nullptr)});
        EXPECT_EQ(l.GetItem(1), expected) << typed;
    }
}

TEST(ListCodec, DecodesOtherScalesTheServerMayUse) {
    // mantissa 15, scale -1 (255) is 1.5; mantissa 3, scale +2 is 300
    TCacheList l;
    // The third element is a negative decimal: one payload byte of 240 is 240 - 256 = -16, and
    // scale -1 makes it -1.6.
    l.SetText(Bytes({4, 6, 255, 15, 4, 6, 2, 3, 4, 7, 255, 240}));
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.GetItem(1), "1.5");
    EXPECT_EQ(l.GetItem(2), "300");
    EXPECT_EQ(l.GetItem(3), "-1.6");
}

TEST(ListCodec, LongStringsAndMixedListsRoundTrip) {
    std::string big;
    // Because 7 is odd, i * 7 runs through all 256 byte values, among them NUL, quotes and line
    // breaks, so text that was cut or escaped on the way would show.
    for (int i = 0; i < 30000; ++i)
        big.push_back(static_cast<char>(i * 7));
    TCacheList l =
        TCacheList::CreateFrom({std::string("a\"b"), big, std::int64_t(-5), 2.25, std::monostate{}});
    ASSERT_EQ(l.Count(), 5);
    EXPECT_EQ(l.GetItem(1), "a\"b");
    EXPECT_EQ(l.GetItem(2), big);
    EXPECT_EQ(l.GetItem(3), "-5");
    EXPECT_EQ(l.GetItem(4), "2.25");
    EXPECT_EQ(l.GetItem(5), "");
    // An index past the end reads as an empty string, just as the undefined fifth element does;
    // Count is what tells them apart.
    EXPECT_EQ(l.GetItem(6), "");
    std::vector<std::string> walked;
    EXPECT_TRUE(l.ForEach([&](const TListElement& e) {
        walked.push_back(e.Text());
        return true;
    }));
    EXPECT_EQ(walked, (std::vector<std::string>{"a\"b", big, "-5", "2.25", ""}));
}

TEST(ListCodec, TooLongAListIsRefused) {
    TCacheList l;
    // One part fits the limit and two do not, so it is the total over all elements that counts,
    // not the size of each.
    const std::string part(20000, 'x');
    EXPECT_THROW(l.Build({part, part}), ETarvelUserError);
    try {
        l.Build({std::string(40000, 'z')});
        FAIL();
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "MAX LIST LENGTH (32768) EXCEEDED");
    }
    EXPECT_NO_THROW(l.Build({std::string(32000, 'x')}));
}

TEST(ListCodec, MalformedListsReadAsEmpty) {
    // One bad element empties the whole list, even when the elements before it are sound, as in
    // the last row. The single byte 1 is also what Build gives for one undefined value, yet a list
    // made of that byte alone counts no elements. In the fourth row the long form promises 10
    // bytes and 2 follow.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"single byte", Bytes({1})},
        {"element runs past the end", Bytes({5, 1, 'a'})},
        {"long form without its length", Bytes({3, 1, 'a', 0, 5})},
        {"long form past the end", Bytes({0, 10, 0, 1, 'a'})},
        {"second element past the end", Bytes({3, 1, 'a', 9, 1})},
    };
    for (const auto& c : cases) {
        TCacheList l;
        l.SetText(c.bytes);
        EXPECT_EQ(l.Count(), 0) << c.what;
        EXPECT_EQ(l.GetItem(1), "") << c.what;
        EXPECT_FALSE(l.ForEach([](const TListElement&) { return true; })) << c.what;
    }
    TCacheList unknown;
    // A type the codec does not know is no damage: its length byte still leads to the next
    // element, so it counts and reads as empty.
    unknown.SetText(Bytes({3, 9, 'x', 2, 4}));
    EXPECT_EQ(unknown.Count(), 2);
    EXPECT_EQ(unknown.GetItem(1), "");
    EXPECT_EQ(unknown.GetItem(2), "0");
}

TEST(ListCodec, SetItemReplacesOrPads) {
    TCacheList l = TCacheList::CreateFrom({std::string("a"), std::string("b")});
    EXPECT_EQ(l.GetItem(3), "");
    // SetItem takes an element that is already encoded, not plain text. The new one is longer than
    // the old, so the elements behind it have to move.
    l.SetItem(1, TCacheList::EncodeString("longer"));
    EXPECT_EQ(l.GetItem(1), "longer");
    EXPECT_EQ(l.GetItem(2), "b");

    TCacheList one = TCacheList::CreateFrom({std::int64_t(1)});
    // Items 2 and 3 do not exist yet and are filled with undefined elements of one byte each, the
    // two 1 bytes expected below.
    one.SetItem(4, TCacheList::EncodeString("x"));
    EXPECT_EQ(one.Count(), 4);
    EXPECT_EQ(one.Text(), Bytes({3, 4, 1}) + Bytes({1, 1}) + Bytes({3, 1, 'x'}));
}

TEST(ListCodec, SetItemTextChoosesTheElementType) {
    // Text becomes a number when the number would read back as the same text. "1.50" would return
    // as "1.5" and "007" as "7", so both stay strings, as do "+5", ".5" and "1e15". The last row
    // shows that a plain spelling is not enough: with 13 digits before the point it stays a string
    // too.
    struct Case {
        const char* text;
        std::string element;
    } cases[] = {
        {"12", TCacheList::EncodeInteger(12)},
        {"-7", TCacheList::EncodeInteger(-7)},
        {"1.5", TCacheList::EncodeDecimal(1.5)},
        {"-0.25", TCacheList::EncodeDecimal(-0.25)},
        {"1.50", TCacheList::EncodeString("1.50")},
        {"abc", TCacheList::EncodeString("abc")},
        {"1e15", TCacheList::EncodeString("1e15")},
        {"007", TCacheList::EncodeString("007")},
        {"+5", TCacheList::EncodeString("+5")},
        {".5", TCacheList::EncodeString(".5")},
        {"", TCacheList::EncodeString("")},
        {"1234567890123.5", TCacheList::EncodeString("1234567890123.5")},
    };
    for (const auto& c : cases) {
        TCacheList l;
        l.SetItemText(1, c.text);
        EXPECT_EQ(Hex(l.Text()), Hex(c.element)) << c.text;
    }
}

TEST(ListCodec, WalkHandsOutViewsAndReadsNumbersFromTheBytes) {
    // decimal 3 x 10^2, a 9-byte integer past 64 bits, an unknown type
    const std::string bytes =
        TCacheList::CreateFrom({std::string("text"), std::int64_t(-300),
                                std::numeric_limits<std::int64_t>::min(), -2.5, 0.125, std::monostate{}})
            .Text() +
        Bytes({4, 6, 2, 3, 11, 4, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 9, 'x'});
    // An optional without a value means the element cannot be given in that form: -2.5 has no
    // integer, while a decimal of 300 has one. The integer 2^64 does not fit 64 bits, so it keeps
    // its exact text and a double but has no integer.
    struct Row {
        TListElement::Kind kind;
        std::string text;
        std::optional<std::int64_t> integer;
        std::optional<double> number;
    } rows[] = {
        {TListElement::String, "text", std::nullopt, std::nullopt},
        {TListElement::Integer, "-300", -300, -300.0},
        {TListElement::Integer, "-9223372036854775808", std::numeric_limits<std::int64_t>::min(), -0x1p63},
        {TListElement::Decimal, "-2.5", std::nullopt, -2.5},
        {TListElement::Decimal, "0.125", std::nullopt, 0.125},
        {TListElement::Undefined, "", std::nullopt, std::nullopt},
        {TListElement::Decimal, "300", 300, 300.0},
        {TListElement::Integer, "18446744073709551616", std::nullopt, 0x1p64},
        {TListElement::Unknown, "", std::nullopt, std::nullopt},
    };
    std::size_t i = 0;
    EXPECT_TRUE(TCacheList::Walk(bytes, [&](const TListElement& e) {
        // The data must point into the caller's buffer, which therefore has to outlive the
        // element. Empty data is let through, since its pointer need not lie there.
        EXPECT_TRUE(e.data.empty() || (e.data.data() >= bytes.data() &&
                                       e.data.data() + e.data.size() <= bytes.data() + bytes.size()))
            << "a copy, not a view: element " << i + 1;
        // Keeps a walk that hands out too many elements from reading past the table; the count
        // after the walk reports the surplus.
        if (i < std::size(rows)) {
            const Row& r = rows[i];
            EXPECT_EQ(e.kind, r.kind) << i + 1;
            EXPECT_EQ(e.Text(), r.text) << i + 1;
            EXPECT_EQ(e.AsInteger(), r.integer) << i + 1;
            EXPECT_EQ(e.AsNumber(), r.number) << i + 1;
        }
        ++i;
        return true;
    }));
    EXPECT_EQ(i, std::size(rows));

    TCacheList l;
    l.SetText(bytes);
    EXPECT_EQ(l.GetInteger(2), -300);
    // GetInteger gives 0 where AsInteger gives no value, here for -2.5 and below for 2^64, so a
    // result of 0 does not prove that the element holds zero.
    EXPECT_EQ(l.GetInteger(4), 0);
    EXPECT_EQ(l.GetInteger(7), 300);
    EXPECT_EQ(l.GetInteger(8), 0);
    EXPECT_FALSE(TCacheList::Walk(Bytes({5, 1, 'a'}), [](const TListElement&) { return true; }));
}
