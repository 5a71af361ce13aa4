/*
 * Translates between two ways of addressing text: callers use lines and character columns counted
 * from 1, while Scintilla uses byte positions counted from 0. Reads and edits go to the editor as
 * messages or widget calls, and no text or position is kept here, so each answer reflects the
 * editor at that moment. PositionOf and CoordOf do the conversion for selections, whereas the
 * caret has its own pair of methods because it may stand in virtual space. Edits are wrapped in an
 * undo action, and their text is sent as UTF-8.
 */
#include "codeeditor/ui/EditorBuffer.h"

#include "codeeditor/ui/CodeEditor.h"

#include <algorithm>

namespace fenrik {

using Base = QsciScintillaBase;

long TSynEditBuffer::Send(unsigned int message, unsigned long w, long l) const {
    return editor_.SendScintilla(message, w, l);
}

int TSynEditBuffer::LineCount() const {
    return int(Send(Base::SCI_GETLINECOUNT));
}

QString TSynEditBuffer::Line(int index) const {
    // An index outside the text gives an empty string, which a caller can't tell from an empty
    // line.
    if (index < 0 || index >= LineCount())
        return {};
    QString text = editor_.text(index);
    // The widget returns the line with its break; CR LF takes two rounds of the loop.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

// Characters are counted, not bytes, so a multi-byte character is one column. Three columns into
// virtual space after a line of 5 characters gives 5 + 3 + 1 = 9.
TBufferCoord TSynEditBuffer::CaretXY() const {
    const long pos = Send(Base::SCI_GETCURRENTPOS);
    const long line = Send(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long start = Send(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long chars = Send(Base::SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), pos);
    const long virtualSpace = Send(Base::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0);
    return {int(chars + virtualSpace) + 1, int(line) + 1};
}

void TSynEditBuffer::SetCaretXY(TBufferCoord caret) {
    const int line = std::max(0, caret.Line - 1);
    const long start = Send(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = Send(Base::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    const long lineChars = Send(Base::SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), end);
    // Column 9 on a line of 5 characters gives want 8 and inLine 5, and the remaining 3 become
    // virtual space below.
    const long want = std::max(0, caret.Char - 1);
    const long inLine = std::min(want, lineChars);
    const long pos = Send(Base::SCI_POSITIONRELATIVE, static_cast<unsigned long>(start), inLine);
    Send(Base::SCI_SETSELECTION, static_cast<unsigned long>(pos), pos);
    // This must follow SCI_SETSELECTION, which places the caret on real text. Caret and anchor get
    // the same amount, or the space between them would be selected.
    if (want > lineChars) {
        Send(Base::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0, want - lineChars);
        Send(Base::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0, want - lineChars);
    }
    Send(Base::SCI_SCROLLCARET);
}

// The editor widget's own selection flag follows a selection set by message only once events ran;
// a search run twice in a row must see the selection the first one made.
bool TSynEditBuffer::SelAvail() const {
    return Send(Base::SCI_GETSELECTIONEMPTY) == 0;
}

QString TSynEditBuffer::SelText() const {
    if (!SelAvail())
        return {};
    return editor_.text(int(Send(Base::SCI_GETSELECTIONSTART)), int(Send(Base::SCI_GETSELECTIONEND)));
}

void TSynEditBuffer::ReplaceLine(int index, const QString& text) {
    if (index < 0 || index >= LineCount())
        return;
    const QByteArray bytes = text.toUtf8();
    editor_.beginUndoAction();
    Send(Base::SCI_SETTARGETSTART, static_cast<unsigned long>(Send(Base::SCI_POSITIONFROMLINE, index)));
    // The line end position lies before the line break, so the break survives the replacement.
    Send(Base::SCI_SETTARGETEND, static_cast<unsigned long>(Send(Base::SCI_GETLINEENDPOSITION, index)));
    editor_.SendScintilla(Base::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                          bytes.constData());
    editor_.endUndoAction();
}

void TSynEditBuffer::ReplaceSelection(const QString& text) {
    editor_.beginUndoAction();
    editor_.replaceSelectedText(text);
    editor_.endUndoAction();
}

void TSynEditBuffer::InsertLine(int index, const QString& text) {
    const QString eol = editor_.eolMode() == QsciScintilla::EolWindows ? QStringLiteral("\r\n")
                        : editor_.eolMode() == QsciScintilla::EolMac   ? QStringLiteral("\r")
                                                                       : QStringLiteral("\n");
    editor_.beginUndoAction();
    // Past the last line there is no line start to insert at, so the break goes in front of the
    // text: index 3 in a text of 3 lines makes a fourth. Otherwise the break goes after it and
    // pushes the old line down.
    if (index >= LineCount()) {
        editor_.append(eol + text);
    } else {
        const QByteArray bytes = (text + eol).toUtf8();
        editor_.SendScintilla(Base::SCI_INSERTTEXT,
                              static_cast<unsigned long>(Send(Base::SCI_POSITIONFROMLINE, index)),
                              bytes.constData());
    }
    editor_.endUndoAction();
}

bool TSynEditBuffer::ReadOnly() const {
    return editor_.isReadOnly();
}

long TSynEditBuffer::PositionOf(TBufferCoord c) const {
    // Line and column are both clamped to the text, so column 9 on a line of 5 characters gives
    // the position after the fifth.
    const int line = std::clamp(c.Line - 1, 0, std::max(0, LineCount() - 1));
    const long start = Send(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = Send(Base::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    const long lineChars = Send(Base::SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), end);
    return Send(Base::SCI_POSITIONRELATIVE, static_cast<unsigned long>(start),
                std::clamp(long(c.Char - 1), 0L, lineChars));
}

TBufferCoord TSynEditBuffer::CoordOf(long position) const {
    const long line = Send(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long start = Send(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return {int(Send(Base::SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), position)) + 1,
            int(line) + 1};
}

// Start and end are in text order whichever way the selection was made. Without a selection both
// ends are the caret, virtual space included.
TBufferCoord TSynEditBuffer::BlockBegin() const {
    return SelAvail() ? CoordOf(Send(Base::SCI_GETSELECTIONSTART)) : CaretXY();
}

TBufferCoord TSynEditBuffer::BlockEnd() const {
    return SelAvail() ? CoordOf(Send(Base::SCI_GETSELECTIONEND)) : CaretXY();
}

void TSynEditBuffer::SetSelection(TBufferCoord start, TBufferCoord end) {
    const long anchor = PositionOf(start), caret = PositionOf(end);
    // The message takes the caret first and the anchor second, so the caret ends up at the end
    // argument.
    Send(Base::SCI_SETSELECTION, static_cast<unsigned long>(caret), anchor);
    Send(Base::SCI_SCROLLRANGE, static_cast<unsigned long>(anchor), caret);
}

void TSynEditBuffer::ReplaceLines(int first, int count, const QStringList& lines) {
    const int n = LineCount();
    // A range that starts outside the text or holds no line is left to the base class.
    if (first < 0 || first >= n || count < 1)
        return TCodeBuffer::ReplaceLines(first, count, lines);
    // The range is cut at the last line: first 8 and count 5 in 10 lines gives last 9. The new
    // lines may be more or fewer than those replaced, as the whole block is one target.
    const int last = std::min(first + count, n) - 1;
    const QByteArray bytes = lines.join(LineBreak()).toUtf8();
    editor_.beginUndoAction();
    Send(Base::SCI_SETTARGETSTART, static_cast<unsigned long>(Send(Base::SCI_POSITIONFROMLINE, first)));
    Send(Base::SCI_SETTARGETEND, static_cast<unsigned long>(Send(Base::SCI_GETLINEENDPOSITION, last)));
    editor_.SendScintilla(Base::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                          bytes.constData());
    editor_.endUndoAction();
}

QString TSynEditBuffer::LineBreak() const {
    return editor_.eolMode() == QsciScintilla::EolWindows ? QStringLiteral("\r\n")
           : editor_.eolMode() == QsciScintilla::EolMac   ? QStringLiteral("\r")
                                                          : QStringLiteral("\n");
}

} // namespace fenrik
