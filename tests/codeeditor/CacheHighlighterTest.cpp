/*
 * Checks how TSynCacheSyn splits lines of Cache Object Script into tokens and which state it
 * carries from one line to the next. Scan turns one line into Tok records, starting from whatever
 * state the scanner holds, and ScanFromTop chains it over a text and keeps the state after each
 * line. The table cases compare single lines with written-out tokens, while the restyling and
 * random tests scan a line alone from the state stored for the line above and expect the same
 * tokens. A reused scanner therefore needs ResetRange or SetRange before SetLine, and GetRange
 * gives a line's end state once its last token is passed.
 */
#include "codeeditor/CacheHighlighter.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

using namespace fenrik;
using K = TCacheTokenKind;

namespace {

// Two tokens are equal when kind and text agree. The position is not kept, because the tokens of a
// line follow each other without gaps and the order in the vector already fixes it.
struct Tok {
    K kind;
    QString text;
    bool operator==(const Tok&) const = default;
};

// GoogleTest finds this operator through the namespace of Tok, so it has to stay beside the
// struct. Without it a failed comparison of token vectors would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
    return os << int(t.kind) << ":'" << t.text.toStdString() << "'";
}

// Does not reset the scanner: the line starts in the state left by the previous call or set by
// ResetRange or SetRange. SetLine already stands on the first token, so the loop reads before it
// calls Next, and an empty line gives an empty vector.
std::vector<Tok> Scan(TSynCacheSyn& syn, const QString& line) {
    std::vector<Tok> out;
    syn.SetLine(line, 0);
    while (!syn.GetEol()) {
        // Kind and text belong to the current token, so both are taken before Next moves on.
        // fromUtf16 copies the characters, which lets a Tok outlive the line it came from.
        const auto tok = syn.GetToken();
        out.push_back({syn.GetTokenKind(), QString::fromUtf16(tok.data(), qsizetype(tok.size()))});
        syn.Next();
    }
    return out;
}

// Scans lines from the top as the editor does on first display, keeping each line's end state.
struct ScannedText {
    // Both vectors have one entry per line, and index i in each belongs to line i of the scanned
    // text.
    std::vector<std::vector<Tok>> tokens;
    // Entry i is the state after line i, which is also the state that line i + 1 starts from.
    std::vector<TCacheScanState> endStates;
};

// One scanner serves the whole text and is reset just once, before the first line; a reset inside
// the loop would lose open comments, open brackets and the command position.
ScannedText ScanFromTop(const std::vector<QString>& lines) {
    TSynCacheSyn syn;
    syn.ResetRange();
    ScannedText r;
    for (const auto& line : lines) {
        r.tokens.push_back(Scan(syn, line));
        // Has to follow Scan, which runs the line to its end; read earlier, it would give the
        // state in the middle of the line.
        r.endStates.push_back(syn.GetRange());
    }
    return r;
}

struct LineCase {
    // Becomes part of the GoogleTest test name, so it must be unique in the table and consist of
    // letters, digits and underscores.
    const char* name;
    QString line;
    std::vector<Tok> expected;
};

// Test names carry the case's name, not a dump of its bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// One blank. A run of blanks is a single token, so cases with two blanks spell out the longer text
// instead.
const QString sp = QStringLiteral(" ");

} // namespace

class CacheLineTokens : public ::testing::TestWithParam<LineCase> {};

// Each case gets a new scanner in the reset state, so it describes the first line of a text and
// cannot depend on the case before it.
TEST_P(CacheLineTokens, MatchTheExpectedKinds) {
    TSynCacheSyn syn;
    syn.ResetRange();
    EXPECT_EQ(Scan(syn, GetParam().line), GetParam().expected) << GetParam().name;
}

// The expected texts of a case, joined, give back its whole line, blanks included. The same word
// changes kind with its place: "set" is a label in column 1, a command after a leading blank, and
// an identifier after " quit " with one blank, where an argument is due. A doubled quote does not
// continue a string token: "a""b" gives the two strings "a" and "b". In 1..2 the dots stay
// symbols, whereas in 1.5E3 the dot belongs to the number.
INSTANTIATE_TEST_SUITE_P(
    Lines, CacheLineTokens,
    ::testing::Values(
        LineCase{"label_in_column_1_even_when_a_command",
                 "set x=1",
                 {{K::tkLabel, "set"},
                  {K::tkSpace, sp},
                  {K::tkIdentifier, "x"},
                  {K::tkSymbol, "="},
                  {K::tkNumber, "1"}}},
        LineCase{"command_after_one_tab",
                 "\tset x=1",
                 {{K::tkSpace, "\t"},
                  {K::tkKey, "set"},
                  {K::tkSpace, sp},
                  {K::tkIdentifier, "x"},
                  {K::tkSymbol, "="},
                  {K::tkNumber, "1"}}},
        LineCase{"two_blanks_after_a_command_allow_another",
                 " quit  set x",
                 {{K::tkSpace, sp},
                  {K::tkKey, "quit"},
                  {K::tkSpace, "  "},
                  {K::tkKey, "set"},
                  {K::tkSpace, sp},
                  {K::tkIdentifier, "x"}}},
        LineCase{"one_blank_after_a_command_starts_its_argument",
                 " quit set",
                 {{K::tkSpace, sp}, {K::tkKey, "quit"}, {K::tkSpace, sp}, {K::tkIdentifier, "set"}}},
        LineCase{"upper_case_command", " SET", {{K::tkSpace, sp}, {K::tkKey, "SET"}}},
        LineCase{"postconditional_command",
                 " s:x=1 y",
                 {{K::tkSpace, sp},
                  {K::tkKey, "s"},
                  {K::tkSymbol, ":"},
                  {K::tkIdentifier, "x"},
                  {K::tkSymbol, "="},
                  {K::tkNumber, "1"},
                  {K::tkSpace, sp},
                  {K::tkIdentifier, "y"}}},
        LineCase{"command_followed_by_a_tab_is_not_one",
                 " set\tx",
                 {{K::tkSpace, sp}, {K::tkIdentifier, "set"}, {K::tkSpace, "\t"}, {K::tkIdentifier, "x"}}},
        LineCase{"write_directly_followed_by_bang",
                 " write!",
                 {{K::tkSpace, sp}, {K::tkIdentifier, "write"}, {K::tkSymbol, "!"}}},
        LineCase{"long_transaction_command", " tcommit", {{K::tkSpace, sp}, {K::tkKey, "tcommit"}}},
        LineCase{"dollar_functions_and_special_variables",
                 " s x=$piece(y,1)+$ZF(1)+$system+$zwbunpack",
                 {{K::tkSpace, sp},       {K::tkKey, "s"},
                  {K::tkSpace, sp},       {K::tkIdentifier, "x"},
                  {K::tkSymbol, "="},     {K::tkFunction, "$piece"},
                  {K::tkSymbol, "("},     {K::tkIdentifier, "y"},
                  {K::tkSymbol, ","},     {K::tkNumber, "1"},
                  {K::tkSymbol, ")"},     {K::tkSymbol, "+"},
                  {K::tkFunction, "$ZF"}, {K::tkSymbol, "("},
                  {K::tkNumber, "1"},     {K::tkSymbol, ")"},
                  {K::tkSymbol, "+"},     {K::tkIdentifier, "$system"},
                  {K::tkSymbol, "+"},     {K::tkFunction, "$zwbunpack"}}},
        LineCase{"macro_and_extrinsic_function",
                 " w $$$Macro,$$Calc^MyRtn(1)",
                 {{K::tkSpace, sp},
                  {K::tkKey, "w"},
                  {K::tkSpace, sp},
                  {K::tkMacro, "$$$Macro"},
                  {K::tkSymbol, ","},
                  {K::tkUserFunction, "$$Calc"},
                  {K::tkGlobalOrRoutine, "^MyRtn"},
                  {K::tkSymbol, "("},
                  {K::tkNumber, "1"},
                  {K::tkSymbol, ")"}}},
        LineCase{"do_label_of_a_routine",
                 " d foo^rtn",
                 {{K::tkSpace, sp},
                  {K::tkKey, "d"},
                  {K::tkSpace, sp},
                  {K::tkUserFunction, "foo"},
                  {K::tkGlobalOrRoutine, "^rtn"}}},
        LineCase{"class_reference",
                 " d ##class(A.B).M()",
                 {{K::tkSpace, sp},
                  {K::tkKey, "d"},
                  {K::tkSpace, sp},
                  {K::tkClass, "##class"},
                  {K::tkSymbol, "("},
                  {K::tkIdentifier, "A"},
                  {K::tkSymbol, "."},
                  {K::tkIdentifier, "B"},
                  {K::tkSymbol, ")"},
                  {K::tkSymbol, "."},
                  {K::tkIdentifier, "M"},
                  {K::tkSymbol, "("},
                  {K::tkSymbol, ")"}}},
        LineCase{"directive_after_blanks", "  #define", {{K::tkSpace, "  "}, {K::tkPreprocessor, "#define"}}},
        LineCase{"hash_after_code_is_a_symbol",
                 " w #",
                 {{K::tkSpace, sp}, {K::tkKey, "w"}, {K::tkSpace, sp}, {K::tkSymbol, "#"}}},
        LineCase{"embedded_sql_on_one_line",
                 " &sql(select (a) from t) q",
                 {{K::tkSpace, sp},
                  {K::tkEmbeddedSqlOrHtml, "&sql"},
                  {K::tkEmbeddedSqlOrHtml, "(select (a) from t)"},
                  {K::tkSpace, sp},
                  {K::tkKey, "q"}}},
        LineCase{
            "embedded_html_on_one_line",
            " &html<<b>x</b>>",
            {{K::tkSpace, sp}, {K::tkEmbeddedSqlOrHtml, "&html"}, {K::tkEmbeddedSqlOrHtml, "<<b>x</b>>"}}},
        LineCase{"lone_ampersand_is_a_symbol",
                 " s x=a&b",
                 {{K::tkSpace, sp},
                  {K::tkKey, "s"},
                  {K::tkSpace, sp},
                  {K::tkIdentifier, "x"},
                  {K::tkSymbol, "="},
                  {K::tkIdentifier, "a"},
                  {K::tkSymbol, "&"},
                  {K::tkIdentifier, "b"}}},
        LineCase{"block_comment_closed_on_its_line",
                 "/* c */ set",
                 {{K::tkComment, "/* c */"}, {K::tkSpace, sp}, {K::tkKey, "set"}}},
        LineCase{"line_comments_and_lone_slash",
                 " s x=a/b ; end // no",
                 {{K::tkSpace, sp},
                  {K::tkKey, "s"},
                  {K::tkSpace, sp},
                  {K::tkIdentifier, "x"},
                  {K::tkSymbol, "="},
                  {K::tkIdentifier, "a"},
                  {K::tkEmbeddedText, "/"},
                  {K::tkIdentifier, "b"},
                  {K::tkSpace, sp},
                  {K::tkComment, "; end // no"}}},
        LineCase{"numbers_with_exponent_and_range_dots",
                 " s x=1.5E3,1..2",
                 {{K::tkSpace, sp},
                  {K::tkKey, "s"},
                  {K::tkSpace, sp},
                  {K::tkIdentifier, "x"},
                  {K::tkSymbol, "="},
                  {K::tkNumber, "1.5E3"},
                  {K::tkSymbol, ","},
                  {K::tkNumber, "1"},
                  {K::tkSymbol, "."},
                  {K::tkSymbol, "."},
                  {K::tkNumber, "2"}}},
        LineCase{
            "digit_in_column_1_is_a_label", "10 q", {{K::tkLabel, "10"}, {K::tkSpace, sp}, {K::tkKey, "q"}}},
        LineCase{"strings_doubled_quote_and_unterminated",
                 " w \"a\"\"b\",\"open",
                 {{K::tkSpace, sp},
                  {K::tkKey, "w"},
                  {K::tkSpace, sp},
                  {K::tkString, "\"a\""},
                  {K::tkString, "\"b\""},
                  {K::tkSymbol, ","},
                  {K::tkString, "\"open"}}},
        LineCase{"indirection_and_global",
                 " s @x=^G(1)",
                 {{K::tkSpace, sp},
                  {K::tkKey, "s"},
                  {K::tkSpace, sp},
                  {K::tkIndirect, "@x"},
                  {K::tkSymbol, "="},
                  {K::tkGlobalOrRoutine, "^G"},
                  {K::tkSymbol, "("},
                  {K::tkNumber, "1"},
                  {K::tkSymbol, ")"}}},
        LineCase{"non_ascii_characters",
                 QString::fromUtf8(" w \"Привет\",Ж") + QString::fromUcs4(U"\U0001F600") + " q",
                 {{K::tkSpace, sp},
                  {K::tkKey, "w"},
                  {K::tkSpace, sp},
                  {K::tkString, QString::fromUtf8("\"Привет\"")},
                  {K::tkSymbol, ","},
                  {K::tkUnknown, QString::fromUtf8("Ж")},
                  {K::tkUnknown, QString::fromUcs4(U"\U0001F600")},
                  {K::tkSpace, sp},
                  {K::tkKey, "q"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// An embedded block ends at the bracket that matches its first one, so the depth has to travel
// with the range from line to line.
TEST(CacheHighlighter, EmbeddedSqlAcrossLinesWithNestedBrackets) {
    const std::vector<QString> lines = {" &sql(select (a", "  from t) where (x))", " quit"};
    const auto scanned = ScanFromTop(lines);
    EXPECT_EQ(scanned.tokens[0], (std::vector<Tok>{{K::tkSpace, sp},
                                                   {K::tkEmbeddedSqlOrHtml, "&sql"},
                                                   {K::tkEmbeddedSqlOrHtml, "(select (a"}}));
    EXPECT_EQ(scanned.endStates[0].Range, TCacheRange::rsEmbeddedSql);
    // The bracket before select and the one before a are both still open at the end of the line.
    EXPECT_EQ(scanned.endStates[0].BracketDepth, 2);
    // Inside the block the line is a single token, leading blanks included. The depth goes from 2
    // to 1 after t, back to 2 before x, then to 1 and 0 at the last two brackets, which ends the
    // block exactly at the line end.
    EXPECT_EQ(scanned.tokens[1], (std::vector<Tok>{{K::tkEmbeddedSqlOrHtml, "  from t) where (x))"}}));
    EXPECT_EQ(scanned.endStates[1].Range, TCacheRange::rsNormal);
    EXPECT_EQ(scanned.tokens[2], (std::vector<Tok>{{K::tkSpace, sp}, {K::tkKey, "quit"}}));
}

// A comment left open colours the next lines from their first column, so "  middle" yields no
// separate blank token.
TEST(CacheHighlighter, BlockCommentCarriesOverLines) {
    const std::vector<QString> lines = {" s x=1 /* open", "  middle", "end */ set y"};
    const auto scanned = ScanFromTop(lines);
    EXPECT_EQ(scanned.endStates[0].Range, TCacheRange::rsBlockComment);
    EXPECT_EQ(scanned.tokens[1], (std::vector<Tok>{{K::tkComment, "  middle"}}));
    // The comment token stops right after its closing mark and normal scanning resumes on the same
    // line. The word after the blank counts as a command, even though the line itself does not
    // begin with a blank.
    EXPECT_EQ(scanned.tokens[2], (std::vector<Tok>{{K::tkComment, "end */"},
                                                   {K::tkSpace, sp},
                                                   {K::tkKey, "set"},
                                                   {K::tkSpace, sp},
                                                   {K::tkIdentifier, "y"}}));
    EXPECT_EQ(scanned.endStates[2].Range, TCacheRange::rsNormal);
}

// Restyling one line from the state stored for the line above must give the tokens of a scan from
// the top, whatever the scanner looked at before. Each text below depends on more than the range:
// the bracket depth, or the command position that a string at the line start leaves untouched.
TEST(CacheHighlighter, RestylingOneLineMatchesAScanFromTheTop) {
    // The checks after the loop pick texts 2 and 3 by index, so new texts belong at the end. Those
    // two differ in their first line alone, which shows that the line above decides how the second
    // line is read.
    const std::vector<std::vector<QString>> texts = {
        {" &sql(select (a", "  from t) where (x))", " quit"},
        {" &html<<table>", "<tr>x</tr>", "</table>> w 1"},
        {"lbl", "\"a\"set", " q"},
        {" s x=1", "\"a\"set", " q"},
        {" quit", "\tset x=1", " /* a", "b */ d x"},
    };
    for (const auto& lines : texts) {
        const auto scanned = ScanFromTop(lines);
        // Starts at 1 because the first line has no line above it to take a state from.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            // A scanner that just scanned other text, as after painting elsewhere.
            TSynCacheSyn syn;
            syn.ResetRange();
            // Leaves the scanner inside embedded SQL with brackets open, and the next Scan
            // continues from there. SetRange must replace all of that; anything it left behind
            // would show up as wrong tokens below.
            Scan(syn, " &sql(((((");
            Scan(syn, " w \"x\"");
            // The state goes through its int form on purpose, so a part that Pack dropped would
            // make the restyled line differ.
            syn.SetRange(TCacheScanState::Unpack(scanned.endStates[i - 1].Pack()));
            EXPECT_EQ(Scan(syn, lines[i]), scanned.tokens[i]) << lines[i].toStdString();
            // The end state has to agree too, since it is what the following line would start
            // from.
            EXPECT_EQ(syn.GetRange(), scanned.endStates[i]) << lines[i].toStdString();
        }
    }
    // The carried command position decides the word after a leading string.
    EXPECT_EQ(ScanFromTop(texts[2]).tokens[1][1].kind, K::tkKey);
    // Token 1 is the word set, right after the string. After "lbl" a command may still follow, so
    // there it is a key; after " s x=1" the scanner is within an argument, and the string at the
    // line start does not change that, so it is an identifier.
    EXPECT_EQ(ScanFromTop(texts[3]).tokens[1][1].kind, K::tkIdentifier);
}

TEST(CacheHighlighter, ScanStatePacksIntoOneInt) {
    // Covers different ranges, both flags and depths up to 1 << 20, which is 1048576; each must
    // survive the round trip unchanged.
    for (const TCacheScanState s :
         {TCacheScanState{}, TCacheScanState{TCacheRange::rsEmbeddedHtml, true, true, 3},
          TCacheScanState{TCacheRange::rsBlockComment, false, true, 1 << 20}}) {
        EXPECT_EQ(TCacheScanState::Unpack(s.Pack()), s);
    }
    // A flag alone must change the int. If it did not, two lines ending in different command
    // positions would look the same to whoever compares the stored values.
    EXPECT_NE(TCacheScanState{}.Pack(), (TCacheScanState{TCacheRange::rsNormal, true, false, 0}.Pack()));
    // A depth beyond what fits saturates instead of wrapping to another state.
    const auto huge =
        TCacheScanState::Unpack(TCacheScanState{TCacheRange::rsEmbeddedSql, false, false, 1 << 30}.Pack());
    EXPECT_EQ(huge.Range, TCacheRange::rsEmbeddedSql);
    // Sets a lower bound and leaves the exact cap open. A wrapped depth could come back small, or
    // spill into the range checked above.
    EXPECT_GT(huge.BracketDepth, 1 << 20);
}

TEST(CacheHighlighter, EveryKeywordBucketHolds) {
    // A sample of the longest and most alike names of the keyword table, each in its context.
    TSynCacheSyn syn;
    // The leading blank puts the word where a command may stand and makes it token 1. "TStart"
    // shows that letter case does not matter.
    for (const char* c : {"zzdump", "trollback", "TStart", "znspace", "zsync", "xecute", "b", "zwrite"}) {
        // The scanner is shared by all the words, so each one needs a fresh state before its line.
        syn.ResetRange();
        const auto toks = Scan(syn, QStringLiteral(" ") + QLatin1String(c) + QStringLiteral(" x"));
        EXPECT_EQ(toks[1].kind, K::tkKey) << c;
    }
    for (const char* f : {"$zdatetimeh", "$zwbunpack", "$zzenkaku", "$listlength", "$ZTIMESTAMP",
                          "$qsubscript", "$zincrement", "$a", "$zz"}) {
        syn.ResetRange();
        const auto toks = Scan(syn, QStringLiteral(" w ") + QLatin1String(f));
        // The name ends the line, so it must be the last token. Had the scanner recognised just a
        // shorter name at its start, the rest would become a token of its own and be last instead.
        EXPECT_EQ(toks.back().kind, K::tkFunction) << f;
    }
    // Near misses: a known name with a letter too many, or a name that is not in the table.
    // Matching a prefix is not enough to make a keyword.
    for (const char* notKw : {"setx", "zzdumps", "$zdatetimehh", "$sql"}) {
        syn.ResetRange();
        const auto toks = Scan(syn, QStringLiteral(" ") + QLatin1String(notKw));
        EXPECT_NE(toks[1].kind, K::tkKey) << notKw;
        EXPECT_NE(toks[1].kind, K::tkFunction) << notKw;
    }
}

TEST(CacheHighlighter, AttributesOfKindsAndDefaults) {
    TSynCacheSyn syn;
    auto& a = syn.Attributes();
    // Characters the scanner does not know are drawn like identifiers, by the very same attribute
    // object.
    EXPECT_EQ(a.AttributeOf(K::tkUnknown), a.IdentifierAttri);
    // This kind has no attribute, so callers of AttributeOf have to expect a null pointer.
    EXPECT_EQ(a.AttributeOf(K::tkNull), nullptr);
    // SQL and HTML blocks share one token kind, and therefore this one attribute and its name.
    EXPECT_EQ(a.AttributeOf(K::tkEmbeddedSqlOrHtml)->Name(), "Embedded SQL");
    EXPECT_EQ(syn.GetDefaultAttribute(0), a.CommentAttri);
    EXPECT_EQ(syn.GetDefaultAttribute(2), a.KeyAttri);
    EXPECT_EQ(syn.GetDefaultAttribute(4), a.SpaceAttri);
    EXPECT_EQ(syn.GetDefaultAttribute(5), a.SymbolAttri);
    // Indexes 1 and 3 lie between valid ones yet have no default, so a caller cannot treat 0 to 5
    // as all filled.
    EXPECT_EQ(syn.GetDefaultAttribute(1), nullptr);
    EXPECT_EQ(syn.GetDefaultAttribute(3), nullptr);
    EXPECT_EQ(TSynCacheSyn::GetLanguageName(), "Cache Object script");

    syn.SetLine(QStringLiteral(" s x"), 0);
    syn.Next();
    EXPECT_EQ(syn.GetTokenAttribute(), a.KeyAttri);
    // Positions count from 0: the blank is at 0, and Next moves to the command at 1.
    EXPECT_EQ(syn.GetTokenPos(), 1);

    // The last letter, U+0451, lies outside the contiguous Cyrillic block from U+0410 to U+044F,
    // so a plain range test would miss it.
    for (char16_t c : {u'%', u'9', u'Z', u'^', u'a', u'Ч', u'ё'})
        EXPECT_TRUE(TSynCacheSyn::IsWordChar(c)) << int(c);
    // The dollar sign is no word character even though function names such as $piece include it in
    // their token.
    for (char16_t c : {u'$', u'&', u' ', u'.', u'_', u'{'})
        EXPECT_FALSE(TSynCacheSyn::IsWordChar(c)) << int(c);
}

// Random lines built from the characters the scanner treats specially: every token is non-empty,
// the tokens cover the line without gaps, and any line restyled alone matches the scan from the top.
TEST(CacheHighlighter, RandomTextsAreCoveredAndRestyleConsistently) {
    // Each character here is a single UTF-16 unit, so indexing the string never cuts one in half.
    const QString alphabet = QString::fromUtf8(" \t ;/*()<>&sqlhtm$#^@\"0123456789.eE:!,=setwqdx%Ж");
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of a generator that wraps at a power of two repeat after short periods, and
        // the remainders taken below would expose them; the shift drops the lowest eight.
        return seed >> 8;
    };
    for (int round = 0; round < 20; ++round) {
        std::vector<QString> lines;
        for (int i = 0; i < 40; ++i) {
            QString line;
            // Lengths run from 0 to 29, so empty lines are included and must pass a carried state
            // on as well.
            const int length = int(next() % 30);
            for (int c = 0; c < length; ++c)
                line += alphabet[int(next() % alphabet.size())];
            // About one line in four opens an SQL block, because random characters would seldom
            // spell one and the carried bracket depth would hardly be tested.
            if (next() % 4 == 0)
                line = QStringLiteral(" &sql(") + line;
            lines.push_back(line);
        }
        const auto scanned = ScanFromTop(lines);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            int covered = 0;
            for (const auto& t : scanned.tokens[i]) {
                ASSERT_GT(t.text.size(), 0) << lines[i].toStdString();
                covered += int(t.text.size());
            }
            // Both sides count UTF-16 units, so a skipped or repeated character shows as a
            // different sum. For an empty line the sum stays 0.
            EXPECT_EQ(covered, lines[i].size()) << lines[i].toStdString();
            if (i == 0)
                continue;
            TSynCacheSyn syn;
            // The new scanner knows nothing but this state, so it has to hold all that the line
            // depends on.
            syn.SetRange(scanned.endStates[i - 1]);
            EXPECT_EQ(Scan(syn, lines[i]), scanned.tokens[i]) << lines[i].toStdString();
        }
    }
}
