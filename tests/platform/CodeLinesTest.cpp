#include "platform/CodeLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fenrik;

using Lines = std::vector<std::string>;

// No lines and one empty line are different code, and so are a line holding a break and two lines.
TEST(CodeLines, KeepsLinesApartFromTheirText) {
    const TCodeLines none;
    const TCodeLines oneEmpty{""};
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(oneEmpty.size(), 1u);
    EXPECT_NE(none, oneEmpty);
    EXPECT_EQ(none.Text(), oneEmpty.Text());

    const TCodeLines twoLines{"a", "b"};
    const TCodeLines oneWithBreak{"a\r\nb"};
    EXPECT_EQ(twoLines.Text(), "a\r\nb");
    EXPECT_EQ(oneWithBreak.Text(), "a\r\nb");
    EXPECT_NE(twoLines, oneWithBreak);

    const Lines list{" s x=1", "", " q x"};
    const TCodeLines code = list;
    EXPECT_EQ(code.ToList(), list);
    EXPECT_EQ(code, list);
    EXPECT_EQ(code.front(), " s x=1");
    EXPECT_EQ(code.back(), " q x");
    EXPECT_EQ(code.end() - code.begin(), 3);
}

// Removing lines at the start, in the middle, at the end and all of them, then changing one: the
// lines after the change still read back whole.
TEST(CodeLines, EditsKeepEveryOtherLine) {
    const Lines start{"one", "", "three", "four", "five"};
    const struct {
        std::size_t from, to;
        Lines left;
    } cases[] = {
        {0, 1, {"", "three", "four", "five"}},
        {0, 2, {"three", "four", "five"}},
        {1, 3, {"one", "four", "five"}},
        {3, 5, {"one", "", "three"}},
        {4, 5, {"one", "", "three", "four"}},
        {0, 5, {}},
        {2, 2, start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        TCodeLines code = start;
        code.erase(code.begin() + static_cast<std::ptrdiff_t>(c.from),
                   code.begin() + static_cast<std::ptrdiff_t>(c.to));
        EXPECT_EQ(code.ToList(), c.left);
        EXPECT_EQ(code, TCodeLines(c.left)); // the same text and bounds as lines made afresh
        code.push_back("added");
        EXPECT_EQ(code.back(), "added");
    }

    TCodeLines code = start;
    code.Set(1, "two, longer now");
    code.Set(4, "");
    EXPECT_EQ(code.ToList(), (Lines{"one", "two, longer now", "three", "four", ""}));
    EXPECT_EQ(code.Text(), "one\r\ntwo, longer now\r\nthree\r\nfour\r\n");
    code.insert(code.begin(), "zero");
    code.insert(code.begin() + 3, "");
    code.insert(code.end(), "six");
    EXPECT_EQ(code.ToList(), (Lines{"zero", "one", "two, longer now", "", "three", "four", "", "six"}));
    EXPECT_EQ(code, TCodeLines(code.ToList()));
}
