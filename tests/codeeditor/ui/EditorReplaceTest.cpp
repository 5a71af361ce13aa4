// Replace in a real editor: the places found in the text before the run, applied while the text
// changes under them, in either direction, with and without questions.

#include "codeeditor/ui/EditorReplace.h"
#include "codeeditor/ui/CodeEditor.h"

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
    } cases[] = {
        {"backward, replacement holding the pattern", "aaa", "a", "aa", true, true, {}, "aaaaaa", false},
        {"forward, replacement holding the pattern", "aaa", "a", "aa", false, true, {}, "aaaaaa", false},
        {"forward over lines, growing",
         "a.a\r\na.a",
         "a",
         "bbb",
         false,
         true,
         {},
         "bbb.bbb\r\nbbb.bbb",
         false},
        {"backward over lines, shrinking", "ab.ab\r\nab", "ab", "x", true, true, {}, "x.x\r\nx", false},
        {"one only, forward", "a a a", "a", "b", false, false, {}, "b a a", false},
        {"one only, backward", "a a a", "a", "b", true, false, {}, "a a b", false},
        {"skipped, then replaced",
         "a a a",
         "a",
         "bb",
         false,
         true,
         {R::mrNo, R::mrYes, R::mrNo},
         "a bb a",
         false},
        {"yes to all stops the questions",
         "a a a",
         "a",
         "b",
         false,
         true,
         {R::mrNo, R::mrYesToAll},
         "a b b",
         false},
        {"cancelled half way", "a a a", "a", "b", false, true, {R::mrYes, R::mrCancel}, "b a a", true},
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
        const int found = ReplaceInSynEdit(editor, run, 0, int(c.text.size()), c.all, ask, cancelled);
        EXPECT_GT(found, 0) << c.name;
        EXPECT_EQ(editor.text(), c.after) << c.name;
        EXPECT_EQ(cancelled, c.cancelled) << c.name;
        // The whole run is one undo step.
        editor.undo();
        EXPECT_EQ(editor.text(), c.text) << c.name;
    }
}
