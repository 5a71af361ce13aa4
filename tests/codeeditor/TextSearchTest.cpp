// Matching, offsets, the Replace All plan, the globals tree's caption test and the incremental
// search's state.

#include "codeeditor/TextSearch.h"

#include <gtest/gtest.h>

using namespace fenrik;

// Positions count from 1, and 0 means no match, also for an empty pattern or text.
TEST(TextSearch, MatchAtHonoursWholeWordsCaseAndDirection) {
    struct Case {
        QString pattern, text;
        bool whole, caseSensitive, backward;
        int position;
    };
    // In the long sample, a whole-word search skips "reset" and "set1" but accepts "set%" at 12
    // and "set_x" at 17: a digit continues a word, while a percent sign or an underscore ends it.
    for (const Case& c : {
             Case{"set", "reset set1 set% set_x", true, false, false, 12},
             Case{"set", "reset set1 set% set_x", true, false, true, 17},
             Case{"set", "reset set1 set% set_x", false, false, false, 3},
             Case{"SET", "reset set1", false, true, false, 0},
             Case{"SET", "reset set1", false, false, true, 7},
             Case{"set", "set", true, false, false, 1},
             Case{"", "abc", false, false, false, 0},
             Case{"a", "", false, false, false, 0},
             Case{QString::fromUtf8("ДА"), QString::fromUtf8("нет да"), false, false, false, 5},
         })
        EXPECT_EQ(MatchAt(c.pattern, c.text, c.whole, c.caseSensitive, c.backward), c.position)
            << c.pattern.toStdString() << " in " << c.text.toStdString() << (c.backward ? " backward" : "");
}

TEST(TextSearch, SearchAgainFindsOverlapsForwardAndNeverTheSelectedMatchBackward) {
    // The selected match starts at index 2 ("aaa" at 2); forward sees from one past its start.
    const QString text = "xxaaaa";
    TFindRec rec;
    rec.Text = "aaa";
    rec.Origin = 0;
    rec.StartOffset = 3;
    ASSERT_TRUE(SearchInText(text, rec));
    // Position counts from 1 at StartOffset, so the sum less one is a zero-based index into the
    // whole text.
    EXPECT_EQ(rec.StartOffset + rec.Position - 1, 3); // the overlapping one
    // The match has to start before the given index but may reach past it: the one at 2 covers 2
    // to 4 and still counts for limit 3. Here -1 means none, since 0 is a valid index.
    EXPECT_EQ(MatchStartingBefore("aaa", text, 3, false, false), 2);
    EXPECT_EQ(MatchStartingBefore("aaa", text, 2, false, false), -1);
    rec.Backward = true;
    // Backward with Origin 0, only the text before index 2 is searched, and that is "xx". With
    // Origin 1 below, the whole text counts and the last match, index 3, is reported as position
    // 4.
    rec.StartOffset = 2;
    EXPECT_FALSE(SearchInText(text, rec));
    rec.Origin = 1;
    ASSERT_TRUE(SearchInText(text, rec));
    EXPECT_EQ(rec.Position, 4);
}

TEST(TextSearch, OffsetsCountTwoCharactersPerLineBreak) {
    TMemoryCodeBuffer buffer({"ab", "cde", "fghij"}, {5, 3});
    // Two full lines with their breaks take 4 and 5 characters, and column 5 adds 4 more, which
    // makes 13.
    EXPECT_EQ(EditorCaretOffset(buffer), 13);
    EXPECT_EQ(EditorText(buffer), "ab\r\ncde\r\nfghij");
    const TLineOffsets offsets(buffer.Lines());
    // Offset 8 lies between the two characters of the second line break and must survive the round
    // trip as well.
    for (int offset : {0, 1, 4, 8, 9, 13})
        EXPECT_EQ(offsets.Offset(offsets.Coord(offset)), offset);
    EXPECT_EQ(offsets.Coord(13), (TBufferCoord{5, 3}));
    EXPECT_EQ(offsets.Coord(4), (TBufferCoord{1, 2}));
}

TEST(TextSearch, ReplaceAllVisitsEachOriginalOccurrenceOnce) {
    // Targets are indexes into the original text, so a replacement that contains the pattern is
    // not searched again. Going forward, each index has to be moved by the growth so far: "aaa" to
    // "aa" uses 0, 1 and 2 with shifts 0, 1 and 2. Going backward, the text to the left is still
    // unchanged and needs no shift.
    auto apply = [](QString text, const QString& from, const QString& to, int begin, bool backward,
                    bool whole = false) {
        const QString original = text;
        const std::vector<int> targets =
            ReplaceTargets(from, original, begin, int(original.size()), whole, false, backward);
        // Applied as an editor would, each at its place in the changing text.
        int shift = 0;
        for (int at : targets) {
            text.replace(at + (backward ? 0 : shift), from.size(), to);
            shift += int(to.size() - from.size());
        }
        return text;
    };
    EXPECT_EQ(apply("aaa", "a", "aa", 0, true), "aaaaaa");
    EXPECT_EQ(apply("aaa", "a", "aa", 0, false), "aaaaaa");
    EXPECT_EQ(apply("a.a.a", "a", "b", 2, false), "a.b.b");
    EXPECT_EQ(apply("aaaa", "aa", "x", 0, false), "xx");
    EXPECT_EQ(apply("set reset set", "set", "s", 0, false, true), "s reset s");
    EXPECT_TRUE(ReplaceTargets("a", QStringLiteral("bbb"), 0, 3, false, false, true).empty());
}

TEST(TextSearch, GlobalsTreeCaptionsNeedBlanksAroundAWholeWord) {
    EXPECT_TRUE(CaptionMatches("a b c", "b", false, true));
    // The start of a caption does not count as a blank, so a leading word fails the whole-word
    // test.
    EXPECT_FALSE(CaptionMatches("b c", "b", false, true));
    EXPECT_FALSE(CaptionMatches("a bb b c", "b", false, true)); // only the first occurrence counts
    EXPECT_TRUE(CaptionMatches("^Data(1)", "data", false, false));
    EXPECT_FALSE(CaptionMatches("^Data(1)", "data", true, false));
    const QStringList captions{"x", "a b c", "y", "a b d"};
    // The third argument decides whether the starting caption itself may match. The search does
    // not wrap: backward from 1 gives -1 although caption 3 would match.
    EXPECT_EQ(FindCaption(captions, 1, true, false, "b", false, true), 1);
    EXPECT_EQ(FindCaption(captions, 1, false, false, "b", false, true), 3);
    EXPECT_EQ(FindCaption(captions, 3, false, true, "b", false, true), 1);
    EXPECT_EQ(FindCaption(captions, 1, false, true, "b", false, true), -1);
}

TEST(TextSearch, IncrementalSearchEndsOnlyWhileActive) {
    TFindRec rec;
    rec.Text = "kept";
    // The search writes straight into this record, so starting it discards the text Search Again
    // would use.
    TIncrementalSearch search(rec);
    // A focus loss while inactive leaves Search Again's text alone.
    EXPECT_FALSE(search.End());
    EXPECT_EQ(rec.Text, "kept");

    search.Start();
    EXPECT_EQ(rec.Text, "");
    EXPECT_EQ(search.KeyPress('a'), TIncrementalSearch::TKey::Search);
    EXPECT_EQ(search.KeyPress('b'), TIncrementalSearch::TKey::Search);
    EXPECT_EQ(search.StatusText(), "Search for: ab");
    // Backspace shortens the text and asks only for a new status line, not for another search.
    // Escape ends the mode and empties the text.
    EXPECT_EQ(search.KeyPress(QChar(8)), TIncrementalSearch::TKey::ShowStatus);
    EXPECT_EQ(rec.Text, "a");
    EXPECT_EQ(search.KeyPress(QChar(27)), TIncrementalSearch::TKey::Ended);
    EXPECT_FALSE(search.Active());
    EXPECT_EQ(rec.Text, "");
    EXPECT_EQ(search.KeyPress('x'), TIncrementalSearch::TKey::Ignored);
}
