// The editing commands on an editor's text: comment toggle, prefix continuation, brace jump and the
// caret's status text.

#include "codeeditor/EditorCommands.h"

#include <gtest/gtest.h>

using namespace fenrik;

TEST(EditorCommands, CommentToggleDecidesByTheFirstLineAndKeepsBreaks) {
    struct Case {
        QString text, toggled;
    };
    for (const Case& c : {
             Case{"  s a=1\r\n  s b=2\r\n", "  ;s a=1\r\n  ;s b=2\r\n"},
             Case{"  ;s a=1\r\n  ;s b=2\r\n", "  s a=1\r\n  s b=2\r\n"},
             // The first line decides: uncommenting leaves the code line alone.
             Case{"; x\r\n s y\r\n", " x\r\n s y\r\n"},
             // Commenting leaves commented and empty lines as they are; blank-only lines get it at their end.
             Case{"s a\n;b\n\n  \n", ";s a\n;b\n\n ; \n"},
             // No break is added after a last line without one.
             Case{"\ts x", "\t;s x"},
         }) {
        EXPECT_EQ(ToggleLineComment(c.text, ";"), c.toggled) << c.text.toStdString();
    }
    EXPECT_EQ(FirstTextColumn(""), 0);
    EXPECT_EQ(FirstTextColumn(" \t x"), 4);
    EXPECT_EQ(FirstTextColumn("   "), 3);
    EXPECT_TRUE(IsCommentedLine("\t ;x", ";"));
    EXPECT_FALSE(IsCommentedLine("x;", ";"));
}

TEST(EditorCommands, ToggleTakesEveryWholeLineTheSelectionTouches) {
    struct Case {
        TBufferCoord from, to;
        QStringList after;
    };
    const QStringList text{"s a=1", "s b=2", "s c=3"};
    for (const Case& c : {
             // Mid line 1 to mid line 2: both whole lines, neither split.
             Case{{3, 1}, {2, 2}, {";s a=1", ";s b=2", "s c=3"}},
             // A selection ending at column 1 stops at the line above.
             Case{{1, 1}, {1, 3}, {";s a=1", ";s b=2", "s c=3"}},
             // Backwards the same.
             Case{{4, 3}, {2, 2}, {"s a=1", ";s b=2", ";s c=3"}},
         }) {
        TMemoryCodeBuffer buffer(text);
        buffer.SetSelection(c.from, c.to);
        ASSERT_TRUE(ToggleSelectedLines(buffer, ";"));
        EXPECT_EQ(buffer.Text(), c.after);
        EXPECT_EQ(buffer.UndoCount(), 1);
        // The lines stay selected: a second toggle restores them.
        ASSERT_TRUE(ToggleSelectedLines(buffer, ";"));
        EXPECT_EQ(buffer.Text(), text);
    }
    TMemoryCodeBuffer none(text, {3, 1});
    EXPECT_FALSE(ToggleSelectedLines(none, ";"));
    EXPECT_EQ(none.UndoCount(), 0);
}

TEST(EditorCommands, EnterContinuesCommentAndDotPrefixes) {
    struct Case {
        const char* name;
        QString line;
        int caret;
        QStringList after; // empty: a plain Enter
        TBufferCoord newCaret;
    };
    for (const Case& c : {
             Case{"end of a comment", "  ; abc", 8, {"  ; abc", "  ; "}, {4, 2}},
             Case{"inside the comment", "  ; abc", 6, {"  ; a", "  ;bc"}, {4, 2}},
             Case{"end of a dot block", " . . s x=1", 11, {" . . s x=1", " . . "}, {6, 2}},
             Case{"at the indentation", "  ; abc", 3, {}, {}},
             Case{"plain code", "  s x=1", 8, {}, {}},
             Case{"prefix alone", "  ;", 4, {}, {}},
         }) {
        TMemoryCodeBuffer buffer({c.line}, {c.caret, 1});
        const bool consumed = ContinueLinePrefix(buffer);
        EXPECT_EQ(consumed, !c.after.isEmpty()) << c.name;
        if (!consumed) {
            EXPECT_EQ(buffer.Text(), QStringList{c.line}) << c.name;
            continue;
        }
        EXPECT_EQ(buffer.Text(), c.after) << c.name;
        EXPECT_EQ(buffer.CaretXY(), c.newCaret) << c.name;
        EXPECT_EQ(buffer.UndoCount(), 1) << c.name;
    }
}

TEST(EditorCommands, BraceJumpSkipsNestingAndComments) {
    const QStringList code{
        "if a {",              // 1
        "  if b { s x=1 }",    // 2
        "  s y=1 ; } {",       // 3
        "  /* } { */ s z=1",   // 4
        "}",                   // 5
        "while c {  ; } here", // 6
        "}",                   // 7
    };
    struct Case {
        TBufferCoord from, to; // from == to: no jump
    };
    for (const Case& c : {
             Case{{6, 1}, {1, 5}}, Case{{1, 5}, {6, 1}}, Case{{9, 6}, {1, 7}}, Case{{1, 7}, {9, 6}},
             Case{{8, 2}, {16, 2}}, Case{{2, 1}, {2, 1}}, // not a brace
             Case{{30, 1}, {30, 1}},                      // past the line's end
         }) {
        TMemoryCodeBuffer buffer(code, c.from);
        EXPECT_EQ(JumpToMatchingBrace(buffer), !(c.from == c.to)) << c.from.Char << ":" << c.from.Line;
        EXPECT_EQ(buffer.CaretXY(), c.to) << c.from.Char << ":" << c.from.Line;
    }
    EXPECT_TRUE(IsInLineComment("a // b", 5));
    EXPECT_FALSE(IsInLineComment("a / / b", 6));
    EXPECT_FALSE(IsInLineComment("a ; b", 2));
}

TEST(EditorCommands, CaretStatusCountsEmptyLinesOnlyWhenAsked) {
    QStringList text;
    for (int i = 1; i <= 12; ++i)
        text << (i == 3 || i == 7 ? QStringLiteral(" \t") : QStringLiteral("s x=%1").arg(i));
    TMemoryCodeBuffer buffer(text, {5, 10});
    EXPECT_EQ(CaretStatusText(buffer, true), QStringLiteral("5:10"));
    EXPECT_EQ(CaretStatusText(buffer, false), QStringLiteral("5:8"));
    buffer.SetCaretXY({1, 20});
    EXPECT_EQ(CaretStatusText(buffer, true), QStringLiteral("1:20"));
    EXPECT_EQ(CaretStatusText(buffer, false), std::nullopt);
    for (QChar c : QStringLiteral("%09AZaz"))
        EXPECT_TRUE(IsIdentChar(c)) << QString(c).toStdString();
    for (QChar c : QStringLiteral("_$. ") + QString::fromUtf8("Я"))
        EXPECT_FALSE(IsIdentChar(c)) << QString(c).toStdString();
}

TEST(SmartTabs, TabGoesUnderTheNextWordAboveAndBackspaceToTheIndentationAbove) {
    const QStringList lines = {
        "set abc = 1",   // 0
        "",              // 1
        "    s x=1",     // 2
        "        s y=2", // 3
        "        ",      // 4
    };
    struct Case {
        int line, column, tab, backspace;
    };
    for (const Case& c : {
             Case{1, 0, 4, -1},   // the word after the one above the caret
             Case{1, 4, 8, -1},   // from inside "abc": the next word
             Case{1, 10, -1, -1}, // nothing after the last word: a plain Tab
             Case{0, 0, -1, -1},  // no line above
             Case{3, 8, -1, 4},   // in the indentation: back to the indentation above
             Case{3, 9, 10, -1},  // inside the text: a plain Backspace; the empty line is skipped
             Case{4, 8, 10, 4},   // a line of blanks
             Case{2, 4, 8, 0},    // back to the margin
         }) {
        EXPECT_EQ(SmartTabColumn(lines, c.line, c.column), c.tab) << c.line << ":" << c.column;
        EXPECT_EQ(SmartBackspaceColumn(lines, c.line, c.column), c.backspace) << c.line << ":" << c.column;
    }
    EXPECT_EQ(TrimTrailingBlanks(" s x=1 \t "), " s x=1");
    EXPECT_EQ(TrimTrailingBlanks("  "), "");
}
