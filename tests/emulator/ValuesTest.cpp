// Numbers, collation and the $LIST codec of the emulator.

#include <gtest/gtest.h>

#include "emulator/ListCodec.h"
#include "emulator/Store.h"
#include "emulator/Values.h"

using namespace fenrik::emu;

namespace {

TEST(EmulatorNumbers, CanonicalForms) {
    struct {
        const char* in;
        const char* canon;
    } cases[] = {
        {"", "0"},
        {"abc", "0"},
        {"12abc", "12"},
        {"007", "7"},
        {"-0", "0"},
        {"+-+5", "-5"},
        {"0.50", ".5"},
        {"-0.5", "-.5"},
        {"1.", "1"},
        {"1e3", "1000"},
        {"1E-2", ".01"},
        {"1E", "1"},
        {"123456789012345678901", "123456789012345678900"},
        {"0.0000001", ".0000001"},
        {"-12.3400e1", "-123.4"},
    };
    // Conversion reads the longest numeric beginning and ignores the rest. Signs fold together, so
    // "+-+5" has one minus and gives -5; "1E" has no exponent digits and stays 1. Of the 21-digit
    // number 19 digits survive, and the last two become zeros.
    for (auto& c : cases)
        EXPECT_EQ(Canonic(c.in), c.canon) << c.in;
    // A text is canonical only if it is spelled exactly as the conversion would print it, so a
    // leading zero, a trailing zero or a signed zero rules it out.
    EXPECT_TRUE(IsCanonicNumber("-1.5"));
    EXPECT_FALSE(IsCanonicNumber("01"));
    EXPECT_FALSE(IsCanonicNumber("1.0"));
    EXPECT_FALSE(IsCanonicNumber("-0"));
    EXPECT_FALSE(IsCanonicNumber(""));
    // A number too large to hold raises an error instead of turning into infinity.
    EXPECT_THROW(Canonic("1E999"), ServerError);
}

TEST(EmulatorNumbers, ExactDecimalArithmetic) {
    // Binary floating point would give .30000000000000004 here; the arithmetic has to stay
    // decimal.
    EXPECT_EQ(Add(Value(".1"), Value(".2")).s, ".3");
    EXPECT_EQ(Sub(Value("1"), Value("1.1")).s, "-.1");
    EXPECT_EQ(Mul(Value("1.5"), Value("-4")).s, "-6");
    // The exact product is 9999999999800000000001, which has 22 digits, so its final 1 is lost to
    // the limit on digits.
    EXPECT_EQ(Mul(Value("99999999999"), Value("99999999999")).s, "9999999999800000000000");
    EXPECT_EQ(Div(Value("10"), Value("4")).s, "2.5");
    // The remainder follows the divisor's sign, so -1 modulo 5 is 4. Integer division instead cuts
    // toward zero: -4.5 becomes -4 and not -5. The two do not pair up as in C++.
    EXPECT_EQ(Mod(Value("-1"), Value("5")).s, "4");
    EXPECT_EQ(IntDiv(Value("-9"), Value("2")).s, "-4");
    EXPECT_THROW(Div(Value("1"), Value("0")), ServerError);
    EXPECT_THROW(Mod(Value("1"), Value("")), ServerError);
    // One past the largest signed 64-bit integer must not wrap around to a negative number.
    EXPECT_EQ(Add(Value("9223372036854775807"), Value("1")).s, "9223372036854775808");
}

TEST(EmulatorNumbers, CompareAndCollate) {
    EXPECT_LT(CompareCanonic("-10", "-9"), 0);
    EXPECT_LT(CompareCanonic(".5", "1"), 0);
    EXPECT_GT(CompareCanonic("10", "9.99"), 0);
    EXPECT_EQ(CompareCanonic("2", "2"), 0);
    SubLess less;
    // Canonical numbers sort before all other text and by value among themselves. "9a" is not a
    // number, so 10 comes before it, and 9 comes before 10 although the characters compare the
    // other way.
    EXPECT_TRUE(less(SubKey::From(Value("10")), SubKey::From(Value("9a"))));
    EXPECT_TRUE(less(SubKey::From(Value("-1")), SubKey::From(Value("0"))));
    EXPECT_TRUE(less(SubKey::From(Value("9")), SubKey::From(Value("10"))));
    EXPECT_TRUE(less(SubKey::From(Value("A")), SubKey::From(Value("a"))));
    // Text "2" and the integer 2 must form the same subscript, or one node could be stored twice.
    EXPECT_FALSE(less(SubKey::From(Value("2")), SubKey::From(Value::Int(2))));
}

TEST(EmulatorListCodec, RoundTripsEveryElementType) {
    std::string list;
    ListAppend(list, Value("text"));
    // An element without a value differs from an empty string: it decodes to an item that holds
    // nothing.
    ListAppendUndefined(list);
    ListAppend(list, Value::Int(-256));
    ListAppend(list, Value::Number("123456789012"));
    ListAppend(list, Value::Number("-.001"));
    // 300 characters no longer fit a one-byte length, so this element takes a longer header than
    // the others.
    ListAppend(list, Value(std::string(300, 'x')));
    std::vector<ListItem> items;
    ASSERT_TRUE(ListDecode(list, items));
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0]->s, "text");
    EXPECT_FALSE(items[1].has_value());
    EXPECT_EQ(items[2]->s, "-256");
    EXPECT_TRUE(items[2]->num);
    EXPECT_EQ(items[3]->s, "123456789012");
    EXPECT_EQ(items[4]->s, "-.001");
    EXPECT_EQ(items[5]->s.size(), 300u);
}

TEST(EmulatorListCodec, ReadsTheClientsDecimalsAndRejectsMalformedLists) {
    // 1.5 as the client writes it: scale 248, mantissa 150,000,000
    std::vector<ListItem> items;
    ASSERT_TRUE(ListDecode(std::string("\x07\x06\xf8\x80\xd1\xf0\x08", 7), items));
    EXPECT_EQ(items[0]->s, "1.5");
    ASSERT_TRUE(ListDecode(std::string("\x07\x07\xf8\x80\x2e\x0f\xf7", 7), items));
    EXPECT_EQ(items[0]->s, "-1.5");
    ASSERT_TRUE(ListDecode(std::string("\x03\x06\xf8", 3), items));
    EXPECT_EQ(items[0]->s, "0");
    // The literal is split because "a" and "b" are hex digits and would otherwise be read as part
    // of the \x01 escape. The explicit lengths keep NUL bytes, at which a plain C string would
    // end. Malformed input makes ListDecode return false, not throw.
    EXPECT_FALSE(ListDecode(std::string("\x05\x01"
                                        "ab",
                                        4),
                            items));                             // runs past the end
    EXPECT_FALSE(ListDecode(std::string("\x00\x05", 2), items)); // short long-form header
    EXPECT_FALSE(ListDecode(std::string("\x00", 1), items));
    // a decimal far beyond the largest number the server holds
    EXPECT_FALSE(ListDecode(std::string("\x0b\x06\x7f\xff\xff\xff\xff\xff\xff\xff\xff", 11), items));
}

// An element the two-byte length cannot count takes the four-byte form, not a length cut short.
TEST(EmulatorListCodec, LongElementsTakeTheFourByteLength) {
    std::string list;
    ListAppendString(list, std::string(70000, 'x'));
    ListAppend(list, Value::Int(7));
    // Seven header bytes, then 70,001 for the type byte and the text, then three for the integer.
    // The stored length counts the type byte but not the header, while ListElementLength below
    // spans the whole element, 70,008.
    ASSERT_EQ(list.size(), 7 + 70001 + 3u);
    EXPECT_EQ(list.substr(0, 7), std::string("\0\0\0\x71\x11\x01\0", 7)); // 70,001 = 0x11171
    std::vector<ListItem> items;
    ASSERT_TRUE(ListDecode(list, items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->s, std::string(70000, 'x'));
    EXPECT_EQ(items[1]->s, "7");
    EXPECT_EQ(ListElementLength(list, 0), 70008u);
    list.pop_back();
    EXPECT_FALSE(ListDecode(list, items));                             // the last runs past the end
    EXPECT_FALSE(ListDecode(std::string("\0\0\0\0\0\0\0", 7), items)); // counts nothing
    EXPECT_FALSE(ListDecode(std::string("\0\0\0\x05", 4), items));     // short header
}

// Lines and chunks are read by walking the nodes that exist: a damaged count costs nothing, a line
// missing between two reads as empty, and a text past the bound is refused.
TEST(EmulatorStore, LinesWalkTheNodesThatExist) {
    GlobalStore store({"USER"});
    const Path parent{SubKey::From(Value("r"))};
    auto line = [&](long long i, const char* text) {
        store.Set("USER", "g", {parent[0], SubKey::From(Value::Int(i))}, Value(text));
    };
    line(1, "a");
    line(3, "c");
    line(5, "e");
    // A sibling with a subscript that is not a number must be passed over by Lines.
    store.Set("USER", "g", {parent[0], SubKey::From(Value("x"))}, Value("not a line"));
    long long last = -1;
    EXPECT_EQ(store.Lines("USER", "g", parent, 1000000000000000000, "\n", kMaxStoredText, &last),
              "a\n\nc\n\ne");
    EXPECT_EQ(last, 5);
    EXPECT_EQ(store.Lines("USER", "g", parent, 3, "\r\n"), "a\r\n\r\nc");
    // A count of zero must also reset last, which still holds 5 from the earlier call.
    EXPECT_EQ(store.Lines("USER", "g", parent, 0, "\n", kMaxStoredText, &last), "");
    EXPECT_EQ(last, 0);
    EXPECT_EQ(store.Lines("USER", "g", parent, 9, ""), "ace");
    line(1000000000000000, "far");
    // Reaching this line with separators would take about 10^15 newlines for the gap, far past the
    // bound, so the call throws. With an empty separator the gap adds nothing and the same nodes
    // read as "acefar".
    EXPECT_THROW(store.Lines("USER", "g", parent, 1000000000000000, "\n"), ServerError);
    EXPECT_EQ(store.Lines("USER", "g", parent, 1000000000000000, ""), "acefar");
    // The bound applies to the finished text: "ace" has three characters and the limit is 2.
    EXPECT_THROW(store.Lines("USER", "g", parent, 9, "", 2), ServerError);
}

TEST(EmulatorStore, KillPrunesEmptyParentsAndOrderWalksSiblings) {
    GlobalStore store({"USER"});
    auto P = [](std::initializer_list<const char*> subs) {
        Path p;
        for (const char* s : subs)
            p.push_back(SubKey::From(Value(s)));
        return p;
    };
    store.Set("USER", "g", P({"a", "1"}), Value("x"));
    store.Set("USER", "g", P({"b"}), Value("y"));
    // 10 means the node has no value of its own but has descendants. Once its only child is killed
    // it must vanish altogether, so that the walk below starts at "b" and not at an empty "a".
    EXPECT_EQ(store.Data("USER", "g", P({"a"})), 10);
    store.Kill("USER", "g", P({"a", "1"}));
    EXPECT_EQ(store.Data("USER", "g", P({"a"})), 0);
    // An empty last subscript asks for the first sibling in the given direction, and an empty
    // result means there are no more.
    EXPECT_EQ(store.Order("USER", "g", P({""}), 1), "b");
    EXPECT_EQ(store.Order("USER", "g", P({"b"}), -1), "");
    EXPECT_THROW(store.Get("NOPE", "g", P({"b"})), ServerError);
    EXPECT_EQ(store.Get("NOPE", "%shared", {}), std::nullopt); // "%" globals need no namespace of their own
}

} // namespace
