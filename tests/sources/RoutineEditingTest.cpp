// The editor tabs' rules without widgets: new names, sorted insertion, label jumps, include
// targets, the routine filter and the browser address of a CSP file.

#include "sources/RoutineEditing.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fenrik;

// The " *" after a name is ignored, gaps are filled first, and case counts: "noname1" does not
// occupy Noname1.
TEST(RoutineEditing, NewNamesTakeTheSmallestNumberNoTabCarries) {
    struct Case {
        std::vector<std::string> captions;
        std::string name;
    } cases[] = {
        {{}, "Noname1"},
        {{"Noname1 *", "A.MAC"}, "Noname2"},
        {{"Noname2 *"}, "Noname1"},
        {{"Noname1", "Noname3", "Noname2 *"}, "Noname4"},
        {{"noname1"}, "Noname1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewDocumentName(c.captions), c.name);
}

// The index is that of the first caption greater than the text, so an equal one stays in front:
// "^A" without case goes after "^a", at 1. With case, the captions are not in byte order, and "^C"
// gives 0 because "^a" is already greater; a binary search could answer 2.
TEST(RoutineEditing, SortedInsertIndexComparesLowerCasedUnlessCaseSensitive) {
    const std::vector<std::string> captions = {"^a", "^B", "^c"};
    struct Case {
        const char* text;
        bool caseSensitive;
        int index;
    } cases[] = {
        {"^b", false, 2}, {"^A", false, 1}, {"^z", false, 3},
        {"^", false, 0},  {"^b", true, 2},  {"^C", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FindSortedInsertIndex(captions, c.text, c.caseSensitive), c.index);
    }
    EXPECT_EQ(FindSortedInsertIndex({}, "x", false), 0);
}

TEST(RoutineEditing, LabelJumpsFindTheLabelPlusItsOffset) {
    const QStringList lines = {"Start ; top", " q", "Next(a)", " s x=1", " q", "Last"};
    struct Case {
        const char* target;
        int line;
    } cases[] = {
        {"Start", 0},  {"Next", 2},    {"Next+2", 4},   {"Next+ 1", 3}, {"Next + 1", -1},
        {"Next+x", 2}, {"Last+1", -1}, {"Missing", -1}, {"", -1},       {"Next+-2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(FindLabelLine(lines, c.target), c.line);
    }
}

// The dot ends a word but the percent sign belongs to it. In "#include Lib.INC" column 11 lies in
// Lib, whose own extension is kept, while column 14 lies in INC, which gets another one. The line
// must begin with the directive, apart from blanks.
TEST(RoutineEditing, IncludeLinesNameTheWordAtTheCaret) {
    struct Case {
        const char* line;
        int column;
        std::string target;
    } cases[] = {
        {"#include Macros", 10, "Macros.INC"}, {"  #INCLUDE %occStatus", 14, "%occStatus.INC"},
        {"#include Lib.INC", 11, "Lib.INC"},   {"#include Lib.INC", 14, "INC.INC"},
        {" s x=1 ; #include X", 18, ""},       {"#include", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(IncludeTarget(c.line, c.column), c.target);
    }
    EXPECT_EQ(WordAtColumn("a(bc,d)", 3), "bc");
}

TEST(RoutineEditing, FilterPresetsAreSortedEachOnce) {
    for (const std::vector<std::string>& presets : {RoutineFilterPresets(), CSPFilterPresets()}) {
        EXPECT_TRUE(std::is_sorted(presets.begin(), presets.end()));
        // adjacent_find sees only neighbours, so it proves there are no duplicates because the
        // list is sorted.
        EXPECT_EQ(std::adjacent_find(presets.begin(), presets.end()), presets.end());
    }
    EXPECT_EQ(RoutineFilterPresets().size(), 7u);
    EXPECT_EQ(CSPFilterPresets(), (std::vector<std::string>{"*", "*.CSP", "*.CSP;*.CSR", "*.CSR"}));
}

TEST(RoutineEditing, NamesFiltersAndAddresses) {
    EXPECT_EQ(OtherRoutineName("A.MAC"), "A.INT");
    EXPECT_EQ(OtherRoutineName("A.INT"), "A.MAC");
    EXPECT_EQ(OtherRoutineName("A.INC"), "");
    // With the flag off the filter text is ignored.
    EXPECT_EQ(RoutineFilterText("A*", false), "*.*");
    EXPECT_EQ(RoutineFilterText("", true), "*.*");
    EXPECT_EQ(RoutineFilterText("A*", true), "A*");
    // Patterns are split at the semicolon, and the blank after it does not count.
    EXPECT_TRUE(MatchesFilter("AB.MAC", "X*; A*.MAC", true));
    EXPECT_FALSE(MatchesFilter("ab.MAC", "A*.MAC", true));
    EXPECT_TRUE(MatchesFilter("page.csr", "*.CSR", false));
    EXPECT_EQ(UpperCaseRoutineExt("abc.mac"), "abc.MAC");
    EXPECT_EQ(CSPBrowserAddress("", "USER", {"f", "b.csp"}), "http://localhost:1972/csp/USER/f/b.csp");
    // Path parts are escaped, since a raw # would start a fragment and cut the file name short.
    EXPECT_EQ(CSPBrowserAddress("http://h/csp", "USER", {"my page#1.csp"}),
              "http://h/csp/USER/my%20page%231.csp");
}
