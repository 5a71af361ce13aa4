// The token scanner as a table: each row configures a scanner, scans a text and lists the tokens
// it must give, as Kind'text'line:column.

#include "classmodel/Scanner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace fenrik::classmodel;

namespace {

// The names returned here are part of the expected strings in the table, so changing one means
// changing its rows. There is no default case; a kind without its own case falls through to the
// question mark.
const char* KindName(TTokenKind k) {
    switch (k) {
    case ttComment:
        return "Comment";
    case ttEnd:
        return "End";
    case ttUnknown:
        return "Unknown";
    case ttHexNumber:
        return "Hex";
    case ttIdentifier:
        return "Ident";
    case ttInteger:
        return "Int";
    case ttKeyword:
        return "Keyword";
    case ttReal:
        return "Real";
    case ttSpecial:
        return "Special";
    case ttString:
        return "String";
    }
    return "?";
}

// Writes the whole token list as one string, so a row checks kind, text, position, order and
// number of tokens in a single comparison. The closing End token is in the list and is written
// too: an empty text gives End''1:1.
std::string Render(const TScanner& s) {
    std::string out;
    for (int i = 0; i < s.TokenCount(); ++i) {
        // GetToken gives null outside the list; the loop's bounds keep the index inside it.
        const TToken& t = *s.GetToken(i);
        if (!out.empty())
            out += ' ';
        // Text goes out as it stands, without escapes, and need not be as long as what was read.
        // For 0x1Fg the hex token is 1F at column 1, while g stands at column 5 because the prefix
        // counts for the position.
        out += std::string(KindName(t.Kind)) + "'" + t.Text + "'" + std::to_string(t.Line) + ":" +
               std::to_string(t.Column);
    }
    return out;
}

// As the CDL reader sets up its scanner over the whole text.
void Cdl(TScanner& s) {
    // These become part of identifiers. As the dollar sign is among them, $1F is an identifier
    // here and not the hex number 1F that the default setup gives.
    s.SetAdditionalChars(".,$%^+-*\\_");
    s.CommentBegin = "/*";
    s.CommentEnd = "*/";
    s.CommentLine = "//";
    s.SetSpecialChars("\";={}()[]");
    // With this on, class is a keyword while Class stays an identifier.
    s.SetKeywordsCaseSensitive(true);
    s.SetKeywords({"class", "not"});
}

// Replaces the default braces as block markers and leaves the line comment marker as it is.
void CStyleComments(TScanner& s) {
    s.CommentBegin = "/*";
    s.CommentEnd = "*/";
}

} // namespace

// Lines and columns count from 1, and End stands one column after the last character. A string's
// column is that of its opening quote, so "a""b" gives columns 1 and 4. A block comment's column
// is that of its first letter, but a line comment's is the one right after the marker: in a //
// note it is 5, the space, although the text is trimmed to note.
TEST(Scanner, Tokens) {
    using Setup = std::function<void(TScanner&)>;
    // Leaves the scanner at its defaults, which the rows show to be braces and // for comments, a
    // dollar sign for hex numbers and no special characters.
    const Setup plain = [](TScanner&) {};
    const struct {
        const char* what;
        Setup setup;
        // A std::string and not a pointer, because some rows hold a NUL and pass their length with
        // it.
        std::string text;
        std::string tokens;
    } cases[] = {
        {"CR LF is one line break", plain, "a\r\nb", "Ident'a'1:1 Ident'b'2:1 End''2:2"},
        {"a lone CR is one", plain, "a\rb", "Ident'a'1:1 Ident'b'2:1 End''2:2"},
        {"a lone LF is one", plain, "a\nb", "Ident'a'1:1 Ident'b'2:1 End''2:2"},
        {"an empty stream gives the end alone", plain, "", "End''1:1"},
        {"a real", plain, "12.5", "Real'12.5'1:1 End''1:5"},
        {"a full stop before a letter ends the integer", plain, "12.a",
         "Int'12'1:1 Unknown'.'1:3 Ident'a'1:4 End''1:5"},
        {"a final full stop ends it too", plain, "12.", "Int'12'1:1 Unknown'.'1:3 End''1:4"},
        {"0.5 and 0,5 are reals", plain, "0.5 0,5", "Real'0.5'1:1 Real'0,5'1:5 End''1:8"},
        {"after a leading zero the comma is taken without looking further", plain, "0, x",
         "Real'0,'1:1 Ident'x'1:4 End''1:5"},
        {"a hex number without its prefix, ending before what ends it", plain, "0x1Fg",
         "Hex'1F'1:1 Ident'g'1:5 End''1:6"},
        {"a dollar sign begins a hex number when it is neither special nor a letter", plain, "$1F ",
         "Hex'1F'1:1 End''1:5"},
        {"with the dollar special, $1F is the dollar and the scan goes on after it",
         [](TScanner& s) { s.SetSpecialChars("$"); }, "$1F", "Special'$'1:1 Int'1'1:2 Ident'F'1:3 End''1:4"},
        {"with the dollar special, 0x1F stays a number", [](TScanner& s) { s.SetSpecialChars("$"); }, "0x1F",
         "Hex'1F'1:1 End''1:5"},
        {"in the CDL configuration a dollar begins an identifier", Cdl, "$$$Macro $1F",
         "Ident'$$$Macro'1:1 Ident'$1F'1:10 End''1:13"},
        {"an unclosed single quote is unknown up to its line's end", plain, "'abc\nx",
         "Unknown'abc'1:1 Ident'x'2:1 End''2:2"},
        {"a doubled quote makes two strings", plain, "\"a\"\"b\"", "String'a'1:1 String'b'1:4 End''1:7"},
        {"a block comment over two lines, the second at its first letter", CStyleComments,
         "/* one\r\n  two */ x", "Comment'one'1:4 Comment'two'2:3 Ident'x'2:10 End''2:11"},
        {"an unclosed block comment runs to the end", CStyleComments, "/* one\ntwo",
         "Comment'one'1:4 Comment'two'2:1 End''2:4"},
        {"a line comment", plain, "a // note \r\nb", "Ident'a'1:1 Comment'note'1:5 Ident'b'2:1 End''2:2"},
        {"the default markers: braces make a comment", plain, "a { b } c",
         "Ident'a'1:1 Comment'b'1:5 Ident'c'1:9 End''1:10"},
        {"a closing marker of letters matches in any case", [](TScanner& s) { s.CommentEnd = "end"; },
         "{ x END y", "Comment'x'1:3 Ident'y'1:9 End''1:10"},
        {"a NUL between tokens is skipped", plain, std::string("a\0b", 3),
         "Ident'a'1:1 Ident'b'1:3 End''1:4"},
        {"a NUL inside an identifier ends it", plain, std::string("ab\0cd", 5),
         "Ident'ab'1:1 Ident'cd'1:4 End''1:6"},
        {"a NUL inside a string makes it unknown", plain, std::string("\"a\0b", 4),
         "Unknown'a'1:1 Ident'b'1:4 End''1:5"},
        {"keywords, case-insensitive by default", [](TScanner& s) { s.SetKeywords({"Class"}); }, "CLASS x",
         "Keyword'CLASS'1:1 Ident'x'1:7 End''1:8"},
        {"keywords with case", Cdl, "class Class not",
         "Keyword'class'1:1 Ident'Class'1:7 Keyword'not'1:13 End''1:16"},
        {"without figures a digit ends an identifier", [](TScanner& s) { s.AllowFigures = false; }, "a1",
         "Ident'a'1:1 Int'1'1:2 End''1:3"},
        {"without identifiers a word is unknown", [](TScanner& s) { s.AllowIdentifier = false; }, "a 1",
         "Unknown'a'1:1 Int'1'1:3 End''1:4"},
        {"special characters and the rest", [](TScanner& s) { s.SetSpecialChars("=;"); }, "x=1;#",
         "Ident'x'1:1 Special'='1:2 Int'1'1:3 Special';'1:4 Unknown'#'1:5 End''1:6"},
        {"a tab is one column", plain, "\tx", "Ident'x'1:2 End''1:3"},
    };
    for (const auto& c : cases) {
        // A new scanner for each row, so no setting carries over to the next.
        TScanner s;
        // Settings have to be in place before Scan, which reads the whole text in one call.
        c.setup(s);
        s.Scan(c.text);
        EXPECT_EQ(Render(s), c.tokens) << c.what;
    }
}

// The handler sets both flags on the first token. Stopping and dropping are independent: with
// addToList true the token is kept even though the scan ends there, with false the list stays
// empty.
TEST(Scanner, TheEventSeesEveryTokenAndCanStopOrDrop) {
    const struct {
        bool add;
        int count;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        TScanner s;
        int seen = 0;
        s.OnTokenRead = [&](TScanner&, TToken& token, bool& addToList, bool& stop) {
            ++seen;
            // The handler is called before the token is in the list and can decide whether it gets
            // there.
            EXPECT_EQ(token.Text, "first");
            addToList = c.add;
            stop = true;
        };
        s.Scan("first second third");
        EXPECT_EQ(seen, 1);
        // A count of 1 is the token first by itself, so a stopped scan adds no End token.
        EXPECT_EQ(s.TokenCount(), c.count);
    }
}

TEST(Scanner, SetsReadBackInCodeOrderAndAScanReplacesTheTokens) {
    TScanner s;
    s.SetAdditionalChars("_%b.");
    // The letter b is missing from what is read back, and the rest comes in code order, whatever
    // order it was given in: % is 37, the full stop 46 and _ 95.
    EXPECT_EQ(s.AdditionalChars(), "%._");
    s.SetSpecialChars("];=");
    EXPECT_EQ(s.SpecialChars(), ";=]");
    s.Scan("one two");
    s.Scan("three");
    // These are three and End. Had the second scan added to the first, one, two and their End
    // would be counted as well, making five.
    ASSERT_EQ(s.TokenCount(), 2);
    EXPECT_EQ(s.GetToken(0)->Text, "three");
    // An index below zero or equal to the count gives null instead of failing, so callers can look
    // past either end.
    EXPECT_EQ(s.GetToken(-1), nullptr);
    EXPECT_EQ(s.GetToken(2), nullptr);
}
