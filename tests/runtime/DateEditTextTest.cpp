/*
 * Checks the text helpers behind a date edit without creating a control. A format is first
 * adjusted to the wanted year digits, and the input mask is made from the result; typed text is
 * then parsed in the order the format gives, or recognised as blank.
 */
#include "runtime/DateEditText.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace fenrik;

namespace {

// Day 0 is 30 December 1899, so earlier dates such as 1800 come out negative.
TDateTime Day(int y, int m, int d) {
    return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

TEST(DateEditText, TheFormatTakesTheYearDigitsAndGivesItsMask) {
    struct Row {
        const char* format;
        TYearDigits digits;
        const char* expected;
        const char* mask;
    };
    const Row rows[] = {
        {"M/d/yyyy", TYearDigits::dyDefault, "M/d/yyyy", "!99/99/9999;1;_"},
        {"dd.MM.yy", TYearDigits::dyFour, "dd.MM.yyyy", "!99.99.9999;1;_"},
        {"yyyy-MM-dd", TYearDigits::dyTwo, "yy-MM-dd", "!99-99-99;1;_"},
    };
    for (const Row& r : rows) {
        const std::string format = DateEditFormat(r.format, r.digits);
        EXPECT_EQ(format, r.expected) << r.format;
        EXPECT_EQ(DateEditMask(format, '_'), r.mask) << r.format;
    }
}

TEST(DateEditText, ATypedTextIsReadInTheFormatsOrderOfParts) {
    struct Row {
        const char* text;
        const char* format;
        std::optional<TDateTime> expected;
    };
    // Two-digit years fall within about fifty years of today, so the expectation is computed. In
    // 2024 the century is 2000 and year 12 is 2012; in 2060 it is 2100, and 2112 lies past 2110,
    // giving 2012.
    const int century = (QDate::currentDate().year() + 50) / 100 * 100;
    const int year12 = century + 12 > QDate::currentDate().year() + 50 ? century - 88 : century + 12;
    // A day that does not exist, a missing or fourth part and a six-digit year give no value.
    const Row rows[] = {
        {"3/4/2024", "M/d/yyyy", Day(2024, 3, 4)},   {"03/04/2024", "M/d/yyyy", Day(2024, 3, 4)},
        {"4.3.2024", "dd.MM.yyyy", Day(2024, 3, 4)}, {"2024-03-04", "yyyy-MM-dd", Day(2024, 3, 4)},
        {"4.3.12", "dd.MM.yy", Day(year12, 3, 4)},   {"12/30/1899", "M/d/yyyy", 0.0},
        {"1/1/1800", "M/d/yyyy", Day(1800, 1, 1)},   {"2/30/2024", "M/d/yyyy", std::nullopt},
        {"3/4", "M/d/yyyy", std::nullopt},           {"", "M/d/yyyy", std::nullopt},
        {"3/4/2024/5", "M/d/yyyy", std::nullopt},    {"3/4/123456", "M/d/yyyy", std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ParseEditDate(r.text, r.format), r.expected) << r.text;
}

TEST(DateEditText, OnlyBlanksAndSeparatorsMakeABlankText) {
    EXPECT_TRUE(IsBlankDateText("", ' '));
    EXPECT_TRUE(IsBlankDateText("  /  /    ", ' '));
    EXPECT_TRUE(IsBlankDateText("__.__.____", '_'));
    EXPECT_FALSE(IsBlankDateText("1_.__.____", '_'));
}

} // namespace
