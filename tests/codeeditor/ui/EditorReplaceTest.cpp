// Replace in a real editor: the places found in the text before the run, applied while the text
// changes under them, in either direction, with and without questions.

#include "codeeditor/ui/EditorReplace.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorBuffer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace fenrik;

TEST(EditorReplace, EveryOriginalOccurrenceOnceInEitherDirection) {
    using R = TModalResult;
    const struct {
        const char* name;
        QString text, pattern, replacement;
        bool backward, all;
        std::vector<R> answers; // none: no questions
        QString after;
        bool cancelled;
        // Where the caret ends, as one replacement after another leaves it: after the last one
        // forward, at the start of the last one backward; not looked at when Char is 0.
        TBufferCoord caret;
    } cases[] = {
        {"backward, replacement holding the pattern",
         "aaa",
         "a",
         "aa",
         true,
         true,
         {},
         "aaaaaa",
         false,
         {1, 1}},
        {"forward, replacement holding the pattern",
         "aaa",
         "a",
         "aa",
         false,
         true,
         {},
         "aaaaaa",
         false,
         {7, 1}},
        {"forward over lines, growing",
         "a.a\r\na.a",
         "a",
         "bbb",
         false,
         true,
         {},
         "bbb.bbb\r\nbbb.bbb",
         false,
         {8, 2}},
        {"backward over lines, shrinking",
         "ab.ab\r\nab",
         "ab",
         "x",
         true,
         true,
         {},
         "x.x\r\nx",
         false,
         {1, 1}},
        {"one only, forward", "a a a", "a", "b", false, false, {}, "b a a", false, {2, 1}},
        {"one only, backward", "a a a", "a", "b", true, false, {}, "a a b", false, {5, 1}},
        {"skipped, then replaced",
         "a a a",
         "a",
         "bb",
         false,
         true,
         {R::mrNo, R::mrYes, R::mrNo},
         "a bb a",
         false,
         {0, 0}},
        {"yes to all stops the questions",
         "a a a",
         "a",
         "b",
         false,
         true,
         {R::mrNo, R::mrYesToAll},
         "a b b",
         false,
         {6, 1}},
        {"yes to all, then the rest on the same line moved by the first",
         "a a a a",
         "a",
         "bbb",
         false,
         true,
         {R::mrYes, R::mrYesToAll},
         "bbb bbb bbb bbb",
         false,
         {16, 1}},
        {"cancelled half way",
         "a a a",
         "a",
         "b",
         false,
         true,
         {R::mrYes, R::mrCancel},
         "b a a",
         true,
         {0, 0}},
        // Characters of two bytes in the editor's text, before and between the occurrences.
        {"forward past letters of two bytes",
         QStringLiteral("жa ёa\r\nяa"),
         "a",
         QStringLiteral("бб"),
         false,
         true,
         {},
         QStringLiteral("жбб ёбб\r\nябб"),
         false,
         {4, 2}},
        {"backward past letters of two bytes",
         QStringLiteral("жa ёa\r\nяa"),
         "a",
         QStringLiteral("бб"),
         true,
         true,
         {},
         QStringLiteral("жбб ёбб\r\nябб"),
         false,
         {2, 1}},
        // Lines broken by LF or CR alone count as broken by CR LF in the searched text.
        {"forward over lines broken by LF and by CR",
         "a\nba\rca\r\na",
         "a",
         "xy",
         false,
         true,
         {},
         "xy\nbxy\rcxy\r\nxy",
         false,
         {3, 4}},
        {"asked over lines broken by LF",
         "a\na a\na",
         "a",
         "bb",
         false,
         true,
         {R::mrYes, R::mrNo, R::mrYes, R::mrYes},
         "bb\na bb\nbb",
         false,
         {0, 0}},
        // A character of four bytes is two in the searched text.
        {"backward past a character of four bytes",
         QStringLiteral("\U0001F600a\r\n\U0001F600a"),
         "a",
         "b",
         true,
         true,
         {},
         QStringLiteral("\U0001F600b\r\n\U0001F600b"),
         false,
         {0, 0}},
    };
    for (const auto& c : cases) {
        TSynEdit editor;
        editor.setEolMode(QsciScintilla::EolWindows);
        editor.setText(c.text);
        std::size_t asked = 0;
        TReplaceQuestion ask;
        if (!c.answers.empty())
            ask = [&] { return asked < c.answers.size() ? c.answers[asked++] : R::mrCancel; };
        TReplaceRun run;
        run.Pattern = c.pattern;
        run.Replacement = c.replacement;
        run.Backward = c.backward;
        bool cancelled = false;
        // To the end of the searched text, which is longer than the editor's where a line break is
        // a CR or LF alone.
        const int found = ReplaceInSynEdit(editor, run, 0, int(c.text.size()) * 2, c.all, ask, cancelled);
        EXPECT_GT(found, 0) << c.name;
        EXPECT_EQ(editor.text(), c.after) << c.name;
        EXPECT_EQ(cancelled, c.cancelled) << c.name;
        if (c.caret.Char > 0) {
            TSynEditBuffer buffer(editor);
            EXPECT_EQ(buffer.CaretXY(), c.caret) << c.name;
            EXPECT_FALSE(buffer.SelAvail()) << c.name;
        }
        // The whole run is one undo step.
        editor.undo();
        EXPECT_EQ(editor.text(), c.text) << c.name;
    }
}
