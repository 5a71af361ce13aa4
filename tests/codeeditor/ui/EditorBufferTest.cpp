// The selection as the editor buffer reports it, read straight after each change with no event
// handled between: searches and the comment toggle run twice in a row that way.

#include "codeeditor/ui/EditorBuffer.h"
#include "codeeditor/ui/CodeEditor.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fenrik;

namespace {

// Checks what TSynEditBuffer says about the selection of a TSynEdit immediately after a change.
// Each case makes its change on a fresh two-line editor; the flag and both block ends are then
// gathered into one value and compared, so a mismatch prints all of them. Buffer coordinates name
// the character first and then the line, both from 1, while the editor's own calls take the line
// first and count from 0.
struct Selection {
    bool avail;
    TBufferCoord begin, end;
    bool operator==(const Selection&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Selection& s) {
    return os << (s.avail ? "selected " : "none ") << s.begin.Line << ":" << s.begin.Char << "-" << s.end.Line
              << ":" << s.end.Char;
}

} // namespace

TEST(EditorBuffer, SelectionIsReadFromTheEditorAtOnce) {
    const struct {
        const char* name;
        std::function<void(TSynEdit&, TSynEditBuffer&)> change;
        Selection want;
    } cases[] = {
        {"selected forward",
         [](TSynEdit&, TSynEditBuffer& b) {
             b.SetSelection({5, 1}, {8, 1});
         },
         {true, {5, 1}, {8, 1}}},
        {"selected backward, caret at the start",
         [](TSynEdit&, TSynEditBuffer& b) {
             // The caret goes to the second position, before the anchor. The block ends still come
             // back in text order, 1 before 8.
             b.SetSelection({8, 2}, {1, 2});
         },
         {true, {1, 2}, {8, 2}}},
        {"a second selection right after the first",
         [](TSynEdit&, TSynEditBuffer& b) {
             b.SetSelection({1, 1}, {4, 1});
             b.SetSelection({9, 1}, {12, 1});
         },
         {true, {9, 1}, {12, 1}}},
        {"selection dropped by a caret move",
         [](TSynEdit&, TSynEditBuffer& b) {
             b.SetSelection({1, 1}, {4, 1});
             // With nothing selected, both block ends fall together at the caret, here 2:3 as
             // printed.
             b.SetCaretXY({3, 2});
         },
         {false, {3, 2}, {3, 2}}},
        {"selected text replaced",
         [](TSynEdit&, TSynEditBuffer& b) {
             b.SetSelection({5, 1}, {8, 1});
             b.ReplaceLine(0, QStringLiteral("xy"));
         },
         {false, {1, 1}, {1, 1}}},
        {"selected by the editor's own call",
         [](TSynEdit& e, TSynEditBuffer&) { e.setSelection(1, 0, 1, 3); },
         {true, {1, 2}, {4, 2}}},
    };
    for (const auto& c : cases) {
        TSynEdit editor;
        editor.setText(QStringLiteral("abc def abc\nabc def"));
        editor.setCursorPosition(0, 0);
        TSynEditBuffer buffer(editor);
        c.change(editor, buffer);
        EXPECT_EQ((Selection{buffer.SelAvail(), buffer.BlockBegin(), buffer.BlockEnd()}), c.want) << c.name;
        // The text must agree with the flag, as a caller may test either one.
        EXPECT_EQ(buffer.SelText().isEmpty(), !c.want.avail) << c.name;
    }
}
