#include "serverlink/Helpers.h"
#include "serverlink/HookRoutineTemplate.h"
#include "serverlink/ServerRequests.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QObject>
#include <QTemporaryDir>

#include <fstream>
#include <map>
#include <sstream>

using namespace fenrik;

// ---- Formatting and quoting --------------------------------------------------------------------

TEST(Helpers, FormatFillsDirectivesAndRefusesMismatches) {
    // Each argument carries its own type, and the directive must agree with it: %s takes the
    // strings and %d the 64-bit integer.
    EXPECT_EQ(Format("$G(^%s(\"%s\",0,%d),\"\")", {std::string("rMAC"), std::string("X"), std::int64_t{3}}),
              "$G(^rMAC(\"X\",0,3),\"\")");
    EXPECT_EQ(Format("100%% of %d", {std::int64_t{-5}}), "100% of -5");
    // A wrong argument type, a missing argument and a percent sign with nothing after it all end
    // in the same exception type.
    EXPECT_THROW(Format("%d", {std::string("x")}), std::invalid_argument);
    EXPECT_THROW(Format("%s and %s", {std::string("one")}), std::invalid_argument);
    EXPECT_THROW(Format("50%", {}), std::invalid_argument);
}

namespace {
// Reads one ObjectScript string literal from the start of code; returns its value and where
// the closing quote stood, or npos when the literal never closes.
std::pair<std::string, std::size_t> ReadLiteral(const std::string& code) {
    // The scan starts at 1 because code[0] is taken to be the opening quote and is not checked.
    // For "a""b" with its outer quotes, the value is a"b and the closing quote stands at 5.
    std::string value;
    for (std::size_t i = 1; i < code.size(); ++i) {
        if (code[i] != '"') {
            value += code[i];
            continue;
        }
        // Two quotes in a row stand for one quote inside the literal, so both are consumed; a
        // quote with anything else after it closes the literal.
        if (i + 1 < code.size() && code[i + 1] == '"') {
            value += '"';
            ++i;
            continue;
        }
        return {value, i};
    }
    return {value, std::string::npos};
}
} // namespace

TEST(Helpers, DoubleQuotesKeepsHostileValuesInsideTheLiteral) {
    // The entry with a NUL byte gives its length, 8, because a plain C string would end at the NUL
    // and lose "byte".
    const std::string hostile[] = {
        "",
        "plain",
        "\"",
        "\"\"",
        "a\"b",
        "\"_$c(0)_\"",
        "x\"_$c(13,10)_\"y",
        std::string("nul\0byte", 8),
        "line\rbreak\nhere\r\n",
        "^ROUTINE(\"x\")",
        "piece|one|two",
        "\") k ^BLOB s x=(\"",
        "\"\"\"_\"",
        "\xC0\xFF\"",
    };
    for (const std::string& value : hostile) {
        const std::string body = DoubleQuotes(value);
        const std::string code = "s x=\"" + body + "\" w x";
        // s x= takes four characters, so position 4 is the opening quote that ReadLiteral expects.
        // The returned close counts from there, which is why 4 is added back below.
        const auto [read, close] = ReadLiteral(code.substr(4));
        // This has to stop the test, since the position arithmetic below makes no sense with npos.
        ASSERT_NE(close, std::string::npos) << value;
        EXPECT_EQ(read, value);
        // The literal ends exactly where the builder's text ends.
        EXPECT_EQ(code.substr(4 + close + 1), " w x") << value;
        EXPECT_EQ(UndoubleQuotes(body), value);
    }
}

TEST(Helpers, TextRoutines) {
    EXPECT_EQ(UndoubleQuotes("a\"\"b"), "a\"b");
    EXPECT_EQ(UndoubleQuotes("a\"b\""), "ab"); // lone quotes are dropped
    // The first two quotes make one; the third has no partner and goes.
    EXPECT_EQ(UndoubleQuotes("\"\"\""), "\"");

    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa"); // inserted text is not rescanned
    EXPECT_EQ(ReplaceAll("abcABC", "abc", "x"), "xABC");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    // Matches do not overlap: the four letters are two pairs, each replaced once.
    EXPECT_EQ(ReplaceAll("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(ReplaceChar("a\tb\t", '\t', ' '), "a b ");
    EXPECT_EQ(RepeatChar(' ', 3), "   ");
    EXPECT_EQ(RepeatChar(' ', -2), "");

    EXPECT_EQ(TextAfterLastChar("%Library.Persistent", '.'), "Persistent");
    EXPECT_EQ(TextAfterLastChar("NoDot", '.'), "NoDot");
    // Only the part after the last dot goes, because routine names may contain dots themselves.
    EXPECT_EQ(RemoveExtension("Test.Routine.MAC"), "Test.Routine");
    EXPECT_EQ(RemoveExtension("NoExt"), "NoExt");
    EXPECT_EQ(ExtractPackageName("My.App.Form1"), "My.App");
    // Without a dot there is no package, so the result is empty, whereas TextAfterLastChar returns
    // the whole text in that case.
    EXPECT_EQ(ExtractPackageName("Form1"), "");
    std::string s = "21548,43200";
    // CutAtComma changes its argument in place and leaves text without a comma as it is.
    CutAtComma(s);
    EXPECT_EQ(s, "21548");
    s = "no comma";
    CutAtComma(s);
    EXPECT_EQ(s, "no comma");
    EXPECT_EQ(FileNameOnly("/tmp/dir/file.xml"), "file.xml");
    // Both slash and backslash separate folders, whatever system the test runs on, since server
    // paths may be in Windows form.
    EXPECT_EQ(FileNameOnly("C:\\Cache\\csp\\user\\page.csp"), "page.csp");
    EXPECT_EQ(FileNameOnly("bare.txt"), "bare.txt");
    EXPECT_EQ(MinInt(3, -1), -1);

    using Lines = std::vector<std::string>;
    // A carriage return followed by a line feed is one break, and either character alone is also a
    // break.
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n\r\nb\r\n"), (Lines{"a", "", "b"})); // no line after the last break
    // In this order the two characters are not a pair, so they make two breaks and two empty
    // lines.
    EXPECT_EQ(SplitLines("\n\r"), (Lines{"", ""}));
    EXPECT_EQ(SplitLines(""), Lines{});
}

TEST(Helpers, JoinNamesBySeparatorMode) {
    EXPECT_EQ(JoinNames({std::string("User.Form1"), std::string("Prop")}, 3), "User.Form1.Prop");
    EXPECT_EQ(JoinNames({std::string("User.Form1"), std::string("Prop")}, 5), "User.Form1:Prop");
    // A missing name keeps its place as an empty piece, which is why two colons meet.
    EXPECT_EQ(JoinNames({std::string("A"), std::nullopt, std::string("B")}, 4), "A::B");
    EXPECT_EQ(JoinNames({}, 4), "");
}

TEST(Helpers, FormatThousandsKeepsSignDecimalsAndExponent) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only the digits between an optional sign and the first decimal mark or exponent are grouped,
    // so the six decimals of 1000.123456 stay together. Text without leading digits comes back
    // unchanged.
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

    // The first character separates thousands and the second marks decimals, so the comma in the
    // input below now starts the fraction.
    SetFormatSettings({' ', ','});
    EXPECT_EQ(FormatThousands("1234567,5", true), "1 234 567,5");
    // The settings outlive the test, so they are reset here for the tests that follow. The check
    // above is an EXPECT, which lets this line run even when it fails.
    SetFormatSettings({});
}

// ---- Class names -------------------------------------------------------------------------------

TEST(Helpers, ClassNamesByServerVersion) {
    struct Case {
        const char* name;
        int version;
        const char* normalized;
    };
    // Version 3 drops the package and keeps a leading percent sign: %Library.Persistent becomes
    // %Persistent. In the version 5 rows a bare name gains User and a bare percent name gains
    // %Library. Names that already have a package stay as they are there, and an empty name stays
    // empty.
    const Case cases[] = {
        {"%Library.Persistent", 3, "%Persistent"},
        {"User.Form1", 3, "Form1"},
        {"MyApp.Data.Form1", 3, "Form1"},
        {"%Persistent", 3, "%Persistent"},
        {"Form1", 3, "Form1"},
        {"%Library.Persistent", 5, "%Library.Persistent"},
        {"Persistent", 5, "User.Persistent"},
        {"%Persistent", 5, "%Library.Persistent"},
        {"MyApp.Form1", 4, "MyApp.Form1"},
        {"", 5, ""},
        {"", 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeClassName(c.name, c.version), c.normalized) << c.name << " v" << c.version;

    // The given package fills in only for bare names without a percent sign. An empty package
    // falls back to User, and version 3 ignores the package altogether.
    EXPECT_EQ(QualifyClassName("Form1", 5, "MyApp"), "MyApp.Form1");
    EXPECT_EQ(QualifyClassName("Form1", 3, "MyApp"), "Form1");
    EXPECT_EQ(QualifyClassName("Form1", 5, ""), "User.Form1");
    EXPECT_EQ(QualifyClassName("%String", 6, "MyApp"), "%Library.String");
    EXPECT_EQ(QualifyClassName("Other.Type", 6, "MyApp"), "Other.Type");
    EXPECT_EQ(QualifyClassName("", 6, "MyApp"), "");
}

// ---- Dates -------------------------------------------------------------------------------------

TEST(Helpers, GeneralFloatFormat) {
    // Precision counts significant digits. A number whose integer part needs more digits than that
    // switches to exponent form: 123456789012345 fits in 15, but 1e15 needs 16. At 3 digits, 999.6
    // rounds to 1000, which needs four, so it becomes 1E3. On the small side 0.00001 is still
    // written out and 0.000001 is not. Negative zero loses its sign.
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

TEST(Helpers, ServerVersionFromTheFourthWord) {
    // Only the first two parts of the version word count, so 5.0.12 reads as 5.0. A first part
    // that is not a number falls back to 4 for the major version but to 0 for the number, which is
    // how x.7 gives 4 and 0.7.
    const struct {
        const char* answer;
        int major;
        double number;
    } cases[] = {
        {"Cache Objects Version 5.0.12 build 1", 5, 5.0},
        {"Cache Objects Version 4.2", 4, 4.2},
        {"Cache Objects Version 4.3", 4, 4.3},
        {"Cache Objects Version x.7", 4, 0.7},
        {"Cache Objects Version 5", 5, 5.0},
        {"Cache Objects Version +-5.1", 4, 0.1},
        {"", 4, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerMajorVersion(c.answer), c.major) << c.answer;
        EXPECT_DOUBLE_EQ(ServerVersionNumber(c.answer), c.number) << c.answer;
    }
}

TEST(Helpers, HorologConversions) {
    EXPECT_DOUBLE_EQ(HorologToDateTime("21548,43200"), 0.5); // noon of 30 December 1899
    EXPECT_EQ(DateTimeToHorolog(0.5), "21548,43200");
    EXPECT_DOUBLE_EQ(HorologToDateTime("21549"), 1.0);
    // An unreadable day counts as day 0, which is -21548 here. The time is added even to a
    // negative day, giving -21547.5.
    EXPECT_DOUBLE_EQ(HorologToDateTime("x,43200"), -21548 + 0.5);
    EXPECT_DOUBLE_EQ(HorologToDateTime("21548,abc"), 0.0);
    // 3600 seconds are 3600 / 86400 = 1/24 of a day, and the day is 67000 - 21548 = 45452.
    EXPECT_DOUBLE_EQ(HorologPartsToDateTime("67000", "3600"), 67000 - 21548 + 1.0 / 24);

    // Round trips across the $HOROLOG range, before and after day 0 of the date-time.
    for (const char* h :
         {"0,0", "1,86399", "21547,21600", "21548,0", "47117,1", "67000,86399", "99999,43210"})
        EXPECT_EQ(DateTimeToHorolog(HorologToDateTime(h)), h);
}

TEST(Helpers, HorologNeverShowsSecondsOfAFullDay) {
    // Half a second before midnight rounds up into the next day, never to 86400.
    EXPECT_EQ(DateTimeToHorolog(45000 + 86399.6 / 86400), "66549,0");
    // 86399.4 rounds down to 86399, so the day stays 45000 + 21548 = 66548.
    EXPECT_EQ(DateTimeToHorolog(45000 + 86399.4 / 86400), "66548,86399");
    // The carry has to work before day 0 too: the last moment of day -1 becomes the start of day
    // 0, which is 21548.
    EXPECT_EQ(DateTimeToHorolog(-1 + 86399.7 / 86400), "21548,0");
    // This is the largest double below 1. Its whole part is still 0, so the next day can only come
    // from rounding the seconds.
    EXPECT_EQ(DateTimeToHorolog(std::nextafter(1.0, 0.0)), "21549,0");
}

// ---- Masks and regular expressions -------------------------------------------------------------

TEST(Helpers, MatchesMask) {
    struct Case {
        const char* text;
        const char* mask;
        bool caseSensitive;
        bool match;
    };
    // The star takes a run of any length, even none, while the question mark takes exactly one
    // character. For abcbc against *bc the star has to reach past the first bc, because the mask
    // must cover the text to its end. An empty mask matches only empty text.
    const Case cases[] = {
        {"ABC.MAC", "A*.MAC", true, true},
        {"ABC.MAC", "A?.MAC", true, false},
        {"AB.MAC", "A?.MAC", true, true},
        {"", "*", true, true},
        {"", "", true, true},
        {"", "?", true, false},
        {"abc", "", true, false},
        {"abc.mac", "A*.MAC", true, false},
        {"abc.mac", "A*.MAC", false, true},
        {"\xE0\xE1\xE2", "\xC0*", false, true}, // Cyrillic letters upper-case too
        {"\xB8", "\xA8", false, true},
        {"a.b.c", "*.c", true, true},
        {"abcbc", "*bc", true, true},
        {"abcbd", "*bc", true, false},
        {"abc", "a**", true, true},
        {"abc", "*b*", true, true},
        {"axyzbyc", "a*b?c", true, true},
        {"Test.INT", "*.MAC", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.text, c.mask, c.caseSensitive), c.match) << c.text << " ~ " << c.mask;
    // Other signs may stand in; then "*" and "?" are plain characters.
    EXPECT_TRUE(MatchesMask("axb", "a_b", true, '%', '_'));
    // The percent sign takes the rest of the text, where the star and question mark are ordinary
    // characters.
    EXPECT_TRUE(MatchesMask("a*?", "a%", true, '%', '_'));
    EXPECT_FALSE(MatchesMask("axb", "a*b", true, '%', '_'));
    EXPECT_FALSE(MatchesMask("ab", "a?", true, '%', '_'));
}

TEST(Helpers, CaseFollowsTheLettersOfTheCodePage) {
    // Each pair: lower, upper. Cyrillic of Windows-1251 beyond the main alphabet included.
    const std::pair<std::string, std::string> pairs[] = {
        {"abcxyz", "ABCXYZ"},
        {"\xE0\xE1\xFF", "\xC0\xC1\xDF"}, // a, be, ya
        {"\xB8", "\xA8"},                 // yo
        {"\xB4\xBA\xBF\xB3", "\xA5\xAA\xAF\xB2"},
        {"\x83\x90\x9A\x9C\x9D\x9E\x9F\xA2\xBC\xBE", "\x81\x80\x8A\x8C\x8D\x8E\x8F\xA1\xA3\xBD"},
        {"1_%.\xB9\xAB", "1_%.\xB9\xAB"}, // digits and signs have no case
    };
    // Each pair is checked in both directions, so a letter missing from only one of the two
    // conversions still shows up. The pair of digits and signs is equal on both sides and must
    // pass through untouched.
    for (const auto& [lower, upper] : pairs) {
        EXPECT_EQ(Lower(upper), lower) << upper;
        EXPECT_EQ(Upper(lower), upper) << lower;
        EXPECT_EQ(Lower(lower), lower) << lower;
        EXPECT_TRUE(SameText(lower, upper)) << lower;
    }
    EXPECT_FALSE(SameText("abc", "abd"));
    EXPECT_FALSE(SameText("abc", "ab"));
    // 0xE0 pairs with 0xC0, not with its neighbour 0xC1.
    EXPECT_FALSE(SameText("\xE0", "\xC1"));
    EXPECT_TRUE(SameText("", ""));
}

TEST(Helpers, TrimTakesBlanksAndControlCharactersAtTheEnds) {
    // 0xA0, the no-break space of Windows-1251, is not trimmed, although it looks blank.
    const std::pair<std::string, std::string> cases[] = {
        {"  a b  ", "a b"}, {"\t\r\na\r\n", "a"}, {" ", ""}, {"", ""}, {"\xA0x\xA0", "\xA0x\xA0"},
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(Trim(text), trimmed) << text;
}

TEST(Helpers, NumberTextsHaveOneReading) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> integer;
        std::optional<double> number;
        int orDefault; // ServerTextToIntDef with -99
    };
    // One sign is accepted and blanks around the number are ignored, but any other stray character
    // rejects the whole text. A value too large for one type may still fit a wider one: 2147483648
    // is a valid 64-bit integer yet gives the default as an int, and twenty nines are readable
    // only as a double. 1e999 overflows even that and has no value.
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
        EXPECT_EQ(ServerTextToIntDef(c.text, -99), c.orDefault) << c.text;
    }
}

TEST(Helpers, ListHasPrefix) {
    const std::vector<std::string> list = {"%Library.String", "User.Form1"};
    EXPECT_TRUE(ListHasPrefix(list, "User."));
    EXPECT_FALSE(ListHasPrefix(list, "user."));
    // An empty prefix finds nothing, although every text begins with it.
    EXPECT_FALSE(ListHasPrefix(list, ""));
    EXPECT_FALSE(ListHasPrefix({}, "x"));
}

TEST(Helpers, RegularExpressions) {
    EXPECT_TRUE(RegExprMatches("Set x=1", "set", remI));
    // Neither of these options affects case, so the capital S prevents the match.
    EXPECT_FALSE(RegExprMatches("Set x=1", "set", remR | remS));
    EXPECT_TRUE(RegExprMatches("a\nb", "a.b", remS));
    EXPECT_FALSE(RegExprMatches("a\nb", "a.b", 0));
    EXPECT_TRUE(RegExprMatches("x\nstart", "^start", remM));
    EXPECT_FALSE(RegExprMatches("x\nstart", "^start", 0));
    EXPECT_TRUE(RegExprMatches("abc", "a b c", remX));
    // A malformed pattern is reported as a user error rather than as a plain mismatch.
    EXPECT_THROW(RegExprMatches("abc", "(", 0), ETarvelUserError);

    TRegExpResultList list;
    // The leftover entry shows that a match replaces the list instead of adding to it.
    list.Add({9, 9, "stale"});
    ASSERT_TRUE(
        RegExprMatchList("  ##class(User.Form1).Run()", "##class\\(([\\w.%]+)\\)(x)?\\.(\\w+)", &list, remG));
    ASSERT_EQ(list.Count(), 3); // the whole match and the two groups that took part
    // Positions count from 1, so two leading blanks put the match at 3. The eight characters of
    // ##class( then put the class name at 3 + 8 = 11.
    EXPECT_EQ(list.GetItem(0)->Position, 3);
    EXPECT_EQ(list.GetItem(0)->Text, "##class(User.Form1).Run");
    EXPECT_EQ(list.GetItem(1)->Text, "User.Form1");
    EXPECT_EQ(list.GetItem(1)->Position, 11);
    EXPECT_EQ(list.GetItem(1)->Length, 10);
    // The optional group (x)? took no part and leaves no gap, so Run is item 2 although it is the
    // third group in the pattern. Code that reads items by group number must allow for this.
    EXPECT_EQ(list.GetItem(2)->Text, "Run");
    EXPECT_FALSE(list.GetItem(3).has_value());
    EXPECT_FALSE(list.GetItem(-1).has_value());

    // Without the greedy bit every quantifier takes as little as it can.
    ASSERT_TRUE(RegExprMatchList("aaa", "a+", &list, 0));
    EXPECT_EQ(list.GetItem(0)->Text, "a");
    ASSERT_TRUE(RegExprMatchList("aaa", "a+", &list, remG));
    EXPECT_EQ(list.GetItem(0)->Text, "aaa");

    // A failed match also empties the list, so results of the previous call cannot be mistaken for
    // new ones.
    EXPECT_FALSE(RegExprMatchList("abc", "z", &list, 0));
    EXPECT_EQ(list.Count(), 0);
    // The pattern does occur in the text; the answer is false because there is no list to fill.
    EXPECT_FALSE(RegExprMatchList("abc", "a", nullptr, 0));
}

// ---- Server routines ---------------------------------------------------------------------------

TEST(Helpers, RoutineTypeByExtension) {
    struct Case {
        const char* name;
        int type;
        const char* global;
        int image, selected;
    };
    // The text after the last dot decides, and case matters: m.mac is unknown. INT and BAS share a
    // global but differ in type and images. An unknown name gives type 0, an empty global and -1
    // for both images.
    const Case cases[] = {
        {"Inc1.INC", 2, "rINC", 0, 1}, {"R.X.INT", 3, "ROUTINE", 2, 3}, {"B.BAS", 5, "ROUTINE", 4, 5},
        {"M.MAC", 4, "rMAC", 6, 7},    {"m.mac", 0, "", -1, -1},        {"NoExt", 0, "", -1, -1},
        {"Page.csp", 0, "", -1, -1},
    };
    for (const Case& c : cases) {
        const TRoutineType t = RoutineTypeByExt(c.name);
        EXPECT_EQ(t.DocType, c.type) << c.name;
        EXPECT_EQ(t.Global, c.global) << c.name;
        EXPECT_EQ(t.ImageIndex, c.image) << c.name;
        EXPECT_EQ(t.SelectedIndex, c.selected) << c.name;
    }
}

namespace {
// Answers evaluate requests from a table and records what it was asked.
class FakeServer : public TServerRequests {
public:
    std::string GetValue(const std::string& expression) override {
        asked.push_back(expression);
        // An expression missing from the table yields an empty string rather than an error, so a
        // mistyped key in a test shows up as empty text or a zero count.
        auto it = answers.find(expression);
        return it == answers.end() ? std::string() : it->second;
    }
    std::string SetValue(const std::string&, const std::string&) override { return {}; }
    std::string Execute(const std::string&) override { return {}; }
    std::string Kill(const std::string&) override { return {}; }
    std::string ExecuteTerminal(const std::string&) override { return {}; }

    std::map<std::string, std::string> answers;
    std::vector<std::string> asked;
};
} // namespace

TEST(Helpers, LoadRoutineTextReadsEveryLineAndAppends) {
    FakeServer server;
    // Node 0 holds the number of lines and the lines themselves start at 1. The extension selects
    // the global and is left out of the name.
    server.answers["$G(^rMAC(\"Test.One\",0,0),0)"] = "3";
    server.answers["$G(^rMAC(\"Test.One\",0,1),\"\")"] = "Test.One\t; first";
    server.answers["$G(^rMAC(\"Test.One\",0,2),\"\")"] = "\tw \"x\"\t";
    server.answers["$G(^rMAC(\"Test.One\",0,3),\"\")"] = "";
    std::vector<std::string> lines = {"kept"};
    EXPECT_EQ(LoadRoutineText(server, "Test.One.MAC", lines), 3);
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "Test.One ; first", " w \"x\" ", ""}));
    // One request for the count and one for each of the three lines.
    EXPECT_EQ(server.asked.size(), 4u);
}

TEST(Helpers, LoadRoutineTextQuotesTheNameAndToleratesOddCounts) {
    FakeServer server;
    std::vector<std::string> lines;
    // The quotes inside the name must arrive doubled, so that the name stays one subscript instead
    // of becoming code. The count is not a number, reads as 0, and no line request follows.
    server.answers["$G(^ROUTINE(\"a\"\")_$c(0)_(\"\"\",0,0),0)"] = "junk";
    EXPECT_EQ(LoadRoutineText(server, "a\")_$c(0)_(\".INT", lines), 0);
    ASSERT_EQ(server.asked.size(), 1u);
    EXPECT_EQ(server.asked[0], "$G(^ROUTINE(\"a\"\")_$c(0)_(\"\"\",0,0),0)");

    server.asked.clear();
    // A negative count is treated as no lines, and the result is 0 rather than -4.
    server.answers["$G(^rINC(\"Neg\",0,0),0)"] = "-4";
    EXPECT_EQ(LoadRoutineText(server, "Neg.INC", lines), 0);
    EXPECT_TRUE(lines.empty());
}

TEST(Helpers, LoadRoutineTextRefusesUnknownExtensions) {
    FakeServer server;
    std::vector<std::string> lines;
    try {
        LoadRoutineText(server, "Notes.TXT", lines);
        FAIL() << "no exception";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Unknown routine extension: Notes.TXT");
    }
    // The extension is checked before the first request goes out.
    EXPECT_TRUE(server.asked.empty());
}

// ---- Messages, files and the interface ---------------------------------------------------------

TEST(Helpers, ShowMessageDlgUsesTheDialogServiceAndTheApplicationTitle) {
    test::ScriptedDialogs dialogs;
    SetApplicationTitle("Fenrik");
    dialogs.answers.push_back(TModalResult::mrYes);
    EXPECT_EQ(ShowMessageDlg("Delete?", mbYes | mbNo, TMsgDlgType::mtConfirmation), TModalResult::mrYes);
    // Only one answer was queued and the first dialog used it; this one still returns mrOk.
    EXPECT_EQ(ShowMessageDlg("Note", mbOK, TMsgDlgType::mtWarning, "Own caption"), TModalResult::mrOk);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    // With no caption given, the application title takes its place.
    EXPECT_EQ(dialogs.shown[0].caption, "Fenrik");
    EXPECT_EQ(dialogs.shown[0].buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(dialogs.shown[1].caption, "Own caption");
    EXPECT_EQ(dialogs.shown[1].type, TMsgDlgType::mtWarning);
}

TEST(Helpers, AppendLineToFileCreatesAppendsAndReportsFailures) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("log.txt").toStdString();
    AppendLineToFile(file, "first");
    AppendLineToFile(file, "second \xC0");
    // Binary mode keeps the stream from translating line ends, so the carriage returns and the raw
    // 0xC0 byte are compared exactly as written.
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "first\r\nsecond \xC0\r\n");

    EXPECT_THROW(AppendLineToFile(dir.path().toStdString(), "into a folder"), EInOutError);
    // Missing parent folders are not created; the write fails instead.
    EXPECT_THROW(AppendLineToFile(dir.filePath("missing/dir/log.txt").toStdString(), "x"), EInOutError);
}

TEST(Helpers, OpenDocumentGoesThroughTheInstalledOpener) {
    struct Opener : TDocumentOpener {
        std::vector<std::string> opened;
        bool Open(const std::string& what) override {
            opened.push_back(what);
            return true;
        }
    } opener;
    // With no opener installed the call reports false, and nothing is recorded.
    EXPECT_FALSE(OpenDocument("http://localhost:1972/csp/user/a.csp"));
    SetDocumentOpener(&opener);
    EXPECT_TRUE(OpenDocument("/tmp/doc file.html"));
    // The opener lives on this test's stack, so its pointer must be withdrawn before the test
    // returns, or a later OpenDocument would use a dead object.
    SetDocumentOpener(nullptr);
    EXPECT_EQ(opener.opened, std::vector<std::string>{"/tmp/doc file.html"});
}

TEST(Helpers, VersionInfoListsTheDeclaredKeysInOrder) {
    std::vector<std::string> list = {"stale"};
    // Without a version there is nothing to report, and the old content of the list is cleared all
    // the same.
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_FALSE(GetVersionInfo(list));
    EXPECT_TRUE(list.empty());

    QCoreApplication::setOrganizationName("Ostravine");
    QCoreApplication::setApplicationName("Fenrik");
    QCoreApplication::setApplicationVersion("1.2.3");
    ASSERT_TRUE(GetVersionInfo(list));
    EXPECT_EQ(list, (std::vector<std::string>{"CompanyName=Ostravine", "FileDescription=Fenrik",
                                              "FileVersion=1.2.3", "InternalName=Fenrik",
                                              "ProductName=Fenrik", "ProductVersion=1.2.3"}));
    QCoreApplication::setApplicationVersion(QString());
}

namespace {
// Declares both properties to Qt, so the helpers can reach them by name. FakeButton has only
// enabled, which makes the two classes differ in exactly the way SetControlsReadOnly cares about.
// Q_OBJECT in a source file also needs the moc include at the end of this file.
class FakeEdit : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(bool readOnly MEMBER readOnly)
public:
    bool enabled = true;
    bool readOnly = false;
};

class FakeButton : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled MEMBER enabled)
public:
    bool enabled = true;
};
} // namespace

TEST(Helpers, SetControlsEnabledAndReadOnly) {
    FakeEdit edit;
    FakeButton first, last;
    QObject plain;
    // A null entry is skipped, so the edit after it is still disabled, while an object without the
    // property ends the walk.
    SetControlsEnabled({&first, nullptr, &edit, &plain, &last}, false);
    EXPECT_FALSE(first.enabled);
    EXPECT_FALSE(edit.enabled);
    EXPECT_TRUE(last.enabled); // stopped at the object without the property
    // Setting an undeclared name on a QObject would create a dynamic property, so this confirms
    // that the helper looks before it writes.
    EXPECT_FALSE(plain.property("enabled").isValid());

    // The call above disabled the edit; it is enabled again so that the next call can be seen
    // leaving it alone.
    edit.enabled = true;
    SetControlsReadOnly({&edit, nullptr, &plain, &last}, true);
    EXPECT_TRUE(edit.readOnly);
    EXPECT_TRUE(edit.enabled); // untouched: it has ReadOnly
    // With no readOnly property the button is disabled instead. Unlike SetControlsEnabled, this
    // walk goes on past the plain object.
    EXPECT_FALSE(last.enabled);
    EXPECT_FALSE(plain.property("readOnly").isValid());
}

TEST(Helpers, TicksMoveForward) {
    const std::int64_t a = GetTicks();
    const std::int64_t b = std::stoll(TickCountText());
    // Both readings may fall in the same tick, so equality is allowed.
    EXPECT_LE(a, b);
}

// ---- Hex dumps ---------------------------------------------------------------------------------

TEST(Helpers, HexDigits) {
    EXPECT_EQ(ByteToHex(0), "00");
    EXPECT_EQ(ByteToHex(0xAB), "AB");
    EXPECT_EQ(ByteToHex(0x0F), "0F");
    // The counter is an int because a byte would wrap from 255 to 0 and the loop would never end.
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(HexToByte(ByteToHex(static_cast<std::uint8_t>(b))), b);
    EXPECT_EQ(HexToByte("ff"), 0xFF);
    // A text with fewer than two digits gives 0, the same result as "00".
    EXPECT_EQ(HexToByte("F"), 0);
}

TEST(Helpers, HexLinesRoundTripAndLineBreaks) {
    // The length is explicit because the data begins with a zero byte.
    QByteArray data("\x00\x01\xFE\xFF\x10", 5);
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    in.seek(3); // reading starts from the start whatever the position
    std::vector<std::string> lines;
    // The 4 counts hex digits, so each full line holds two bytes and the fifth byte gets a line of
    // its own.
    StreamToHexLines(in, lines, 4);
    EXPECT_EQ(lines, (std::vector<std::string>{"0001", "FEFF", "10"}));

    lines.clear();
    QByteArray two("\x01\x02", 2);
    QBuffer small(&two);
    small.open(QIODevice::ReadOnly);
    StreamToHexLines(small, lines, 4);
    EXPECT_EQ(lines, (std::vector<std::string>{"0102", ""})); // the last line is always added

    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    // These are the lines made above plus an empty one and an odd digit, and the output must still
    // equal the original five bytes.
    HexLinesToStream(sink, {"0001", "FEFF", "10", "", "7"}); // a lone last digit gives nothing
    EXPECT_EQ(out, data);
}

// ---- Name buffers and user-code markers --------------------------------------------------------

TEST(Helpers, NameBuffers) {
    // Blanks around the name are trimmed. The buffer belongs to the caller and goes back through
    // FreeNameBuffer.
    TNameBuffer* b = AllocNameBuffer("  User.Form1 ");
    EXPECT_EQ(NameBufferText(b), "User.Form1");
    FreeNameBuffer(b);
    EXPECT_EQ(NameBufferText(nullptr), "");

    const std::string longName(80, 'x');
    b = AllocNameBuffer(longName);
    EXPECT_EQ(NameBufferText(b), std::string(64, 'x')); // kept to the buffer, no overrun
    // The buffer still holds 64 letters from the long name, so the shorter text must end properly
    // or some of them would show behind it.
    FillNameBuffer(*b, "short");
    EXPECT_EQ(NameBufferText(b), "short");
    FreeNameBuffer(b);
}

TEST(Helpers, UserCodeMarkers) {
    const std::vector<std::string> empty = {" s x=1", " ;Beginning of user code", " ;End of user code", " q"};
    const std::vector<std::string> filled = {" ;Beginning of user code", " w 1", " ;End of user code"};
    const std::vector<std::string> old = {" ;Begining of user code", " ;End of user code"};
    const std::vector<std::string> both = {" ;Begining of user code", " w 1", " ;Beginning of user code",
                                           " ;End of user code"};
    const std::vector<std::string> none = {" ;End of user code"};
    // The result is the index of the opening marker, counted from 0, or -1 when there is none.
    EXPECT_EQ(UserCodeStart(empty), 1);
    // The block counts as empty when the closing marker stands directly after the opening one,
    // here at 2 after 1.
    EXPECT_TRUE(UserCodeIsEmpty(empty));
    EXPECT_FALSE(UserCodeIsEmpty(filled));
    EXPECT_EQ(UserCodeStart(old), 0);
    EXPECT_TRUE(UserCodeIsEmpty(old));
    EXPECT_EQ(UserCodeStart(both), 2); // the current spelling wins
    EXPECT_EQ(UserCodeStart(none), -1);
    EXPECT_FALSE(UserCodeIsEmpty(none));
    // An opening marker without a closing one is not an empty block.
    EXPECT_FALSE(UserCodeIsEmpty({" ;Beginning of user code"}));
}

// ---- Hook routine template ---------------------------------------------------------------------

TEST(Helpers, HookRoutineTemplateLayout) {
    const std::string& text = HookRoutineTemplate();
    // The exact byte count means that any edit to the template, even a single blank, has to be
    // matched here.
    EXPECT_EQ(text.size(), 2479u);
    // The size is unsigned, so subtracting 2 from a shorter text would wrap around and substr
    // would throw.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    std::vector<std::string> lines;
    // Only the full pair is taken as a break here. SplitLines also breaks at a lone carriage
    // return or line feed, which would hide the bare breaks that the next check looks for.
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find("\r\n", from);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare line break in: " << line;
    EXPECT_EQ(lines[0], " ; Brindock hook routine. See corresponding functions for details.");

    // The header is comment lines up to the first empty line.
    std::size_t i = 0;
    while (i < lines.size() && !lines[i].empty()) {
        EXPECT_EQ(lines[i].substr(0, 2), " ;") << lines[i];
        ++i;
    }
    for (const char* word : {"Username", "ObjectName", "ObjectType", "&OpenMode", "&Message", "\"CLS\"",
                             "\"INT\"", "\"MAC\"", "\"BAS\"", "\"CSP\"", "\"CSR\""})
        EXPECT_NE(text.find(word), std::string::npos) << word;

    // The labels, in order, each followed by " q 0" and an empty line.
    std::vector<std::string> labels;
    // A label starts in the first column, while code and comment lines start with a blank, so the
    // first character tells them apart.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].empty() || lines[k][0] == ' ')
            continue;
        labels.push_back(lines[k]);
        // This guards the two lookups below, which would otherwise read past the end if a label
        // stood too near the last line.
        ASSERT_LT(k + 2, lines.size());
        EXPECT_EQ(lines[k + 1], " q 0");
        EXPECT_EQ(lines[k + 2], "");
    }
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "PostRead(UserName, ObjectName, ObjectType, &OpenMode, &Message)",
                          "PreRead(UserName, ObjectName, ObjectType, &OpenMode, &Message)",
                          "PreSave(UserName, ObjectName, ObjectType, &OpenMode, &Message)",
                          "PostSave(UserName, ObjectName, ObjectType, &OpenMode, &Message)",
                          "PostModify(UserName, ObjectName, ObjectType, &OpenMode, &Message)",
                          "PostClose(Username, ObjectName, ObjectType, &OpenMode, &Message)",
                      }));
}

#include "HelpersTest.moc"
