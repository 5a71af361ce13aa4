/*
 * Checks conversions between text and numbers, dates and bytes: grouped thousands, general float
 * notation, $HOROLOG stamps, number texts and hex lines. Most tests walk a table of cases, and
 * opposite conversions are also run one after the other to show that nothing is lost. The format
 * settings are shared state, so the test that changes them sets them back.
 */
#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <string>
#include <vector>

using namespace fenrik;

TEST(TextConvert, FormatThousandsKeepsSignDecimalsAndExponent) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"1234567.5", "1,234,567.5"},
        {"-1234", "-1,234"},
        {"+123456", "+123,456"},
        {"999", "999"},
        {"1000.123456", "1,000.123456"},
        {"1234E10", "1,234E10"},
        {"12345e-3", "12,345e-3"},
        {"", ""},
        {"-", "-"},
        {"abc", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatThousands(c.in, true), c.out) << c.in;
    EXPECT_EQ(FormatThousands("1234567.5", false), "1234567.5");

    // The thousands sign comes first, then the decimal sign.
    SetFormatSettings({' ', ','});
    EXPECT_EQ(FormatThousands("1234567,5", true), "1 234 567,5");
    // The settings outlive this test, so the defaults are put back.
    SetFormatSettings({});
}

TEST(TextConvert, GeneralFloatFormat) {
    // The exponent form starts when the rounded value has more whole digits than the precision, or
    // lies below 0.00001. At precision 3, 99.96 rounds to 100 and stays plain, while 999.6 rounds
    // to 1000, four digits, and becomes 1E3.
    const struct {
        double value;
        int precision;
        const char* text;
    } cases[] = {
        {0, 15, "0"},
        {-0.0, 15, "0"},
        {1.5, 15, "1.5"},
        {-0.25, 15, "-0.25"},
        {0.1, 15, "0.1"},
        {1.0 / 3, 15, "0.333333333333333"},
        {123456789012345, 15, "123456789012345"},
        {1e15, 15, "1E15"},
        {2e20, 15, "2E20"},
        {0.00001, 15, "0.00001"},
        {0.000001, 15, "1E-6"},
        {-1.5e-6, 15, "-1.5E-6"},
        {0.0000099999999, 5, "0.00001"}, // the rounded value decides the notation
        {99.96, 3, "100"},
        {999.6, 3, "1E3"},
        {1234.5678, 8, "1234.5678"},
        {1234.5678, 6, "1234.57"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToGeneralText(c.value, c.precision), c.text) << c.value << " / " << c.precision;
}

TEST(TextConvert, HorologConversions) {
    // A stamp is a day number and the seconds since midnight. Day 21548 is date-time 0, and 43200
    // of 86400 seconds is half a day.
    EXPECT_DOUBLE_EQ(HorologToDateTime("21548,43200"), 0.5); // noon of 30 December 1899
    EXPECT_EQ(DateTimeToHorolog(0.5), "21548,43200");
    EXPECT_DOUBLE_EQ(HorologToDateTime("21549"), 1.0);
    // A part that is not a number counts as 0: here the day, leaving -21548 plus the half day, and
    // below the seconds.
    EXPECT_DOUBLE_EQ(HorologToDateTime("x,43200"), -21548 + 0.5);
    EXPECT_DOUBLE_EQ(HorologToDateTime("21548,abc"), 0.0);
    EXPECT_DOUBLE_EQ(HorologPartsToDateTime("67000", "3600"), 67000 - 21548 + 1.0 / 24);

    // Round trips across the $HOROLOG range, before and after day 0 of the date-time.
    for (const char* h :
         {"0,0", "1,86399", "21547,21600", "21548,0", "47117,1", "67000,86399", "99999,43210"})
        EXPECT_EQ(DateTimeToHorolog(HorologToDateTime(h)), h);
}

TEST(TextConvert, HorologNeverShowsSecondsOfAFullDay) {
    // Half a second before midnight rounds up into the next day, never to 86400.
    EXPECT_EQ(DateTimeToHorolog(45000 + 86399.6 / 86400), "66549,0");
    // 86399.4 rounds down, so the day stays 45000 + 21548 = 66548.
    EXPECT_EQ(DateTimeToHorolog(45000 + 86399.4 / 86400), "66548,86399");
    // The same carry below zero: day -1 is 21547 and moves on to 21548.
    EXPECT_EQ(DateTimeToHorolog(-1 + 86399.7 / 86400), "21548,0");
    // The largest double below 1.0 is far less than half a second short of midnight, so it carries
    // too.
    EXPECT_EQ(DateTimeToHorolog(std::nextafter(1.0, 0.0)), "21549,0");
}

TEST(TextConvert, NumberTextsHaveOneReading) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> integer;
        std::optional<double> number;
        int orDefault; // ServerTextToIntDef with -99
    };
    // An empty optional means the text is refused. One sign and outer blanks are allowed, and the
    // two readings are judged apart: "1e3" is a number but no integer, and twenty nines overflow
    // 64 bits yet fit a double as 1e20.
    const Case cases[] = {
        {"12", 12, 12.0, 12},
        {"+12", 12, 12.0, 12},
        {" -7 ", -7, -7.0, -7},
        {"+-7", {}, {}, -99},
        {"-+7", {}, {}, -99},
        {"--7", {}, {}, -99},
        {"+", {}, {}, -99},
        {"", {}, {}, -99},
        {"1.5", {}, 1.5, -99},
        {"-.5", {}, -0.5, -99},
        {"1,5", {}, {}, -99},
        {"5x", {}, {}, -99},
        {"0x10", {}, {}, -99},
        {"1e3", {}, 1000.0, -99},
        {"2147483648", 2147483648, 2147483648.0, -99}, // beyond an int
        {"99999999999999999999", {}, 1e20, -99},       // beyond 64 bits
        {"1e999", {}, {}, -99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerTextToInteger(c.text), c.integer) << c.text;
        EXPECT_EQ(ServerTextToFloat(c.text), c.number) << c.text;
        // The default stands in for whatever the integer reading refuses, and also for 2147483648,
        // one past the largest 32-bit int.
        EXPECT_EQ(ServerTextToIntDef(c.text, -99), c.orDefault) << c.text;
    }
}

TEST(TextConvert, HexDigits) {
    EXPECT_EQ(ByteToHex(0), "00");
    EXPECT_EQ(ByteToHex(0xAB), "AB");
    EXPECT_EQ(ByteToHex(0x0F), "0F");
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(HexToByte(ByteToHex(static_cast<std::uint8_t>(b))), b);
    EXPECT_EQ(HexToByte("ff"), 0xFF);
    // A single digit gives 0, which the caller cannot tell from "00".
    EXPECT_EQ(HexToByte("F"), 0);
}

TEST(TextConvert, HexLinesRoundTripAndLineBreaks) {
    QByteArray data("\x00\x01\xFE\xFF\x10", 5);
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    in.seek(3); // reading starts from the start whatever the position
    std::vector<std::string> lines;
    // The width counts hex digits, not bytes: 4 puts two bytes on a line, so five bytes end in a
    // half-filled one.
    StreamToHexLines(in, lines, 4);
    EXPECT_EQ(lines, (std::vector<std::string>{"0001", "FEFF", "10"}));

    lines.clear();
    QByteArray two("\x01\x02", 2);
    QBuffer small(&two);
    small.open(QIODevice::ReadOnly);
    StreamToHexLines(small, lines, 4);
    // Two bytes fill the first line exactly, which leaves the last one empty.
    EXPECT_EQ(lines, (std::vector<std::string>{"0102", ""})); // the last line is always added

    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    // The empty line adds no byte, so a list ending in one, as above, still reads back to the same
    // data.
    HexLinesToStream(sink, {"0001", "FEFF", "10", "", "7"}); // a lone last digit gives nothing
    EXPECT_EQ(out, data);
}
