#include "platform/Text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace fenrik;

TEST(Text, FormatFillsDirectivesAndRefusesMismatches) {
    EXPECT_EQ(Format("$G(^%s(\"%s\",0,%d),\"\")", {std::string("rMAC"), std::string("X"), std::int64_t{3}}),
              "$G(^rMAC(\"X\",0,3),\"\")");
    EXPECT_EQ(Format("100%% of %d", {std::int64_t{-5}}), "100% of -5");
    EXPECT_THROW(Format("%d", {std::string("x")}), std::invalid_argument);
    EXPECT_THROW(Format("%s and %s", {std::string("one")}), std::invalid_argument);
    EXPECT_THROW(Format("50%", {}), std::invalid_argument);
}

namespace {
// Reads one ObjectScript string literal from the start of code; returns its value and where
// the closing quote stood, or npos when the literal never closes.
std::pair<std::string, std::size_t> ReadLiteral(const std::string& code) {
    std::string value;
    for (std::size_t i = 1; i < code.size(); ++i) {
        if (code[i] != '"') {
            value += code[i];
            continue;
        }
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

TEST(Text, DoubleQuotesKeepsHostileValuesInsideTheLiteral) {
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
        const auto [read, close] = ReadLiteral(code.substr(4));
        ASSERT_NE(close, std::string::npos) << value;
        EXPECT_EQ(read, value);
        // The literal ends exactly where the builder's text ends.
        EXPECT_EQ(code.substr(4 + close + 1), " w x") << value;
        EXPECT_EQ(UndoubleQuotes(body), value);
    }
}

TEST(Text, TextRoutines) {
    EXPECT_EQ(UndoubleQuotes("a\"\"b"), "a\"b");
    EXPECT_EQ(UndoubleQuotes("a\"b\""), "ab"); // lone quotes are dropped
    EXPECT_EQ(UndoubleQuotes("\"\"\""), "\"");

    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa"); // inserted text is not rescanned
    EXPECT_EQ(ReplaceAll("abcABC", "abc", "x"), "xABC");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAll("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(ReplaceChar("a\tb\t", '\t', ' '), "a b ");
    EXPECT_EQ(RepeatChar(' ', 3), "   ");
    EXPECT_EQ(RepeatChar(' ', -2), "");

    EXPECT_EQ(TextAfterLastChar("%Library.Persistent", '.'), "Persistent");
    EXPECT_EQ(TextAfterLastChar("NoDot", '.'), "NoDot");
    EXPECT_EQ(RemoveExtension("Test.Routine.MAC"), "Test.Routine");
    EXPECT_EQ(RemoveExtension("NoExt"), "NoExt");
    EXPECT_EQ(ExtractPackageName("My.App.Form1"), "My.App");
    EXPECT_EQ(ExtractPackageName("Form1"), "");
    std::string s = "21548,43200";
    CutAtComma(s);
    EXPECT_EQ(s, "21548");
    s = "no comma";
    CutAtComma(s);
    EXPECT_EQ(s, "no comma");
    EXPECT_EQ(FileNameOnly("/tmp/dir/file.xml"), "file.xml");
    EXPECT_EQ(FileNameOnly("C:\\Cache\\csp\\user\\page.csp"), "page.csp");
    EXPECT_EQ(FileNameOnly("bare.txt"), "bare.txt");
    EXPECT_EQ(MinInt(3, -1), -1);

    using Lines = std::vector<std::string>;
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n\r\nb\r\n"), (Lines{"a", "", "b"})); // no line after the last break
    EXPECT_EQ(SplitLines("\n\r"), (Lines{"", ""}));
    EXPECT_EQ(SplitLines(""), Lines{});
    // Code lines keep the same lines whether the breaks are all CR LF or mixed.
    EXPECT_EQ(SplitCodeLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitCodeLines("a\r\n\r\nb\r\n"), (Lines{"a", "", "b"}));
    EXPECT_EQ(SplitCodeLines("\r\n"), Lines{""});
    EXPECT_EQ(SplitCodeLines(""), Lines{});
}

// Texts long enough to be searched in blocks: every break kind at every offset of a block, a CR LF
// split across two blocks among them, and the last line with and without a break after it.
TEST(Text, SplitLinesFindsEveryBreakWhereverItFalls) {
    const struct {
        const char* name;
        std::string_view brk;
    } breaks[] = {{"LF", "\n"}, {"CR", "\r"}, {"CR LF", "\r\n"}};
    for (const auto& [name, brk] : breaks) {
        for (const bool closed : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (closed ? ", closed" : ", open"));
            std::vector<std::string> lines;
            std::string text;
            for (std::size_t length = 0; length <= 40; ++length) {
                lines.push_back(std::string(length, static_cast<char>('a' + length % 26)));
                if (length > 0)
                    text += brk;
                text += lines.back();
            }
            if (closed)
                text += brk;
            EXPECT_EQ(SplitLines(text), lines);
            EXPECT_EQ(SplitCodeLines(text), lines);
        }
    }
    // An empty line between a CR and a LF that do not pair, past the first block.
    const std::string pad(20, 'x');
    EXPECT_EQ(SplitLines(pad + "\n\r" + pad), (std::vector<std::string>{pad, "", pad}));
}

// Code lines are the text's lines joined with CR LF, whatever mix of breaks and bytes past 127 it
// has and wherever they fall in its blocks: against the plain split, over texts of every length up
// to a few blocks.
TEST(Text, SplitCodeLinesKeepsTheLinesOfAnyText) {
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        // Lines from a byte or two to a few blocks long, the shortest in texts long enough to grow
        // by half and more; every other text with a byte past 127.
        const unsigned breaks = 2 + 48 * (round % 3 == 0) + 8 * (round % 3 == 1);
        std::string text(random() % (round % 3 == 0 ? 400 : 120), ' ');
        for (char& c : text) {
            const unsigned r = random() % 100;
            c = r < breaks ? "\r\n"[r % 2] : round % 2 == 1 && r == 99 ? '\xC0' : 'a' + r % 26;
        }
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_EQ(SplitCodeLines(text), TCodeLines(SplitLines(text)));
        TCodeLines plain;
        ASSERT_EQ(SplitPlainLines(text, plain), text.find('\xC0') == std::string::npos);
    }
}

// Splits only ASCII text: a byte past 127 anywhere, in a block or in the tail, leaves the list as it
// was; otherwise the list is replaced.
TEST(Text, SplitPlainLinesRefusesTextPastAscii) {
    const std::string pad(20, 'x');
    for (const std::string& text :
         {std::string("\xC0"), pad + "\xC0\r\n" + pad, pad + "\r\n" + pad + "\xFF"}) {
        TCodeLines lines{"kept"};
        EXPECT_FALSE(SplitPlainLines(text, lines));
        EXPECT_EQ(lines, TCodeLines{"kept"});
    }
    TCodeLines lines{"old"};
    EXPECT_TRUE(SplitPlainLines(pad + "\r\n\r\n" + pad, lines));
    EXPECT_EQ(lines, (TCodeLines{pad, "", pad}));
}

TEST(Text, JoinNamesBySeparatorMode) {
    EXPECT_EQ(JoinNames({std::string("User.Form1"), std::string("Prop")}, 3), "User.Form1.Prop");
    EXPECT_EQ(JoinNames({std::string("User.Form1"), std::string("Prop")}, 5), "User.Form1:Prop");
    EXPECT_EQ(JoinNames({std::string("A"), std::nullopt, std::string("B")}, 4), "A::B");
    EXPECT_EQ(JoinNames({}, 4), "");
}

TEST(Text, MatchesMask) {
    struct Case {
        const char* text;
        const char* mask;
        bool caseSensitive;
        bool match;
    };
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
    EXPECT_TRUE(MatchesMask("a*?", "a%", true, '%', '_'));
    EXPECT_FALSE(MatchesMask("axb", "a*b", true, '%', '_'));
    EXPECT_FALSE(MatchesMask("ab", "a?", true, '%', '_'));
}

TEST(Text, CaseFollowsTheLettersOfTheCodePage) {
    // Each pair: lower, upper. Cyrillic of Windows-1251 beyond the main alphabet included.
    const std::pair<std::string, std::string> pairs[] = {
        {"abcxyz", "ABCXYZ"},
        {"\xE0\xE1\xFF", "\xC0\xC1\xDF"}, // a, be, ya
        {"\xB8", "\xA8"},                 // yo
        {"\xB4\xBA\xBF\xB3", "\xA5\xAA\xAF\xB2"},
        {"\x83\x90\x9A\x9C\x9D\x9E\x9F\xA2\xBC\xBE", "\x81\x80\x8A\x8C\x8D\x8E\x8F\xA1\xA3\xBD"},
        {"1_%.\xB9\xAB", "1_%.\xB9\xAB"}, // digits and signs have no case
    };
    for (const auto& [lower, upper] : pairs) {
        EXPECT_EQ(Lower(upper), lower) << upper;
        EXPECT_EQ(Upper(lower), upper) << lower;
        EXPECT_EQ(Lower(lower), lower) << lower;
        EXPECT_TRUE(SameText(lower, upper)) << lower;
    }
    EXPECT_FALSE(SameText("abc", "abd"));
    EXPECT_FALSE(SameText("abc", "ab"));
    EXPECT_FALSE(SameText("\xE0", "\xC1"));
    EXPECT_TRUE(SameText("", ""));
}

TEST(Text, TrimTakesBlanksAndControlCharactersAtTheEnds) {
    const std::pair<std::string, std::string> cases[] = {
        {"  a b  ", "a b"}, {"\t\r\na\r\n", "a"}, {" ", ""}, {"", ""}, {"\xA0x\xA0", "\xA0x\xA0"},
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(Trim(text), trimmed) << text;
}

TEST(Text, ListHasPrefix) {
    const std::vector<std::string> list = {"%Library.String", "User.Form1"};
    EXPECT_TRUE(ListHasPrefix(list, "User."));
    EXPECT_FALSE(ListHasPrefix(list, "user."));
    EXPECT_FALSE(ListHasPrefix(list, ""));
    EXPECT_FALSE(ListHasPrefix({}, "x"));
}
