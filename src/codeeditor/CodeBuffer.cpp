/*
 * Gives the editor-independent parts of a text buffer and a complete buffer held in memory. Caret
 * positions count from 1 and line indexes from 0. The memory buffer saves its lines and caret
 * before each edit, and Undo takes back the latest saved state. Selections are handled as offsets
 * into the lines joined by newlines, which Offset computes.
 */
#include "codeeditor/CodeBuffer.h"

#include <algorithm>

namespace fenrik {

QStringList TCodeBuffer::Lines() const {
    QStringList lines;
    const int n = LineCount();
    lines.reserve(n);
    for (int i = 0; i < n; ++i)
        lines << Line(i);
    return lines;
}

QString TCodeBuffer::TextBeforeCaret() const {
    const TBufferCoord caret = CaretXY();
    QString text = Line(caret.Line - 1).left(std::max(0, caret.Char - 1));
    // The caret may stand beyond the end of the line. "ab" with the caret at Char 6 becomes "ab"
    // and three blanks, so the result has Char - 1 characters.
    if (text.size() < caret.Char - 1)
        text += QString(caret.Char - 1 - text.size(), QLatin1Char(' '));
    return text;
}

void TCodeBuffer::ReplaceLines(int first, int count, const QStringList& lines) {
    // Editors that cannot group edits: line by line.
    for (int i = 0; i < count && i < lines.size(); ++i)
        ReplaceLine(first + i, lines[i]);
    // Lines beyond count are inserted: three lines for a count of 1 replace one and insert two.
    for (int i = count; i < lines.size(); ++i)
        InsertLine(first + i, lines[i]);
}

TMemoryCodeBuffer::TMemoryCodeBuffer(const QStringList& lines, TBufferCoord caret)
    : lines_(lines), caret_(caret) {
    selStart_ = selEnd_ = caret;
}

// An index outside the text gives an empty line, so callers need no check.
QString TMemoryCodeBuffer::Line(int index) const {
    return index >= 0 && index < lines_.size() ? lines_[index] : QString();
}

void TMemoryCodeBuffer::SaveUndo() {
    undo_.push_back({lines_, caret_});
}

bool TMemoryCodeBuffer::Undo() {
    if (undo_.empty())
        return false;
    lines_ = undo_.back().Lines;
    caret_ = undo_.back().Caret;
    undo_.pop_back();
    selStart_ = selEnd_ = caret_;
    return true;
}

void TMemoryCodeBuffer::ReplaceLine(int index, const QString& text) {
    // Tested before SaveUndo, so an ignored call leaves no undo step.
    if (index < 0 || index >= lines_.size())
        return;
    SaveUndo();
    lines_[index] = text;
}

void TMemoryCodeBuffer::InsertLine(int index, const QString& text) {
    SaveUndo();
    lines_.insert(std::clamp(index, 0, int(lines_.size())), text);
}

int TMemoryCodeBuffer::Offset(TBufferCoord c) const {
    int offset = 0;
    for (int i = 0; i < c.Line - 1 && i < lines_.size(); ++i)
        offset += int(lines_[i].size()) + 1;
    return offset + std::min(int(Line(c.Line - 1).size()), c.Char - 1);
}

// A selection made backwards has its start after its end; comparing offsets puts them in order.
TBufferCoord TMemoryCodeBuffer::BlockBegin() const {
    return Offset(selStart_) <= Offset(selEnd_) ? selStart_ : selEnd_;
}

TBufferCoord TMemoryCodeBuffer::BlockEnd() const {
    return Offset(selStart_) <= Offset(selEnd_) ? selEnd_ : selStart_;
}

void TMemoryCodeBuffer::ReplaceLines(int first, int count, const QStringList& lines) {
    if (first < 0 || first > lines_.size())
        return;
    // Saved once for the whole block, so one Undo takes it back.
    SaveUndo();
    lines_.remove(first, std::min(count, int(lines_.size()) - first));
    for (int i = 0; i < lines.size(); ++i)
        lines_.insert(first + i, lines[i]);
}

void TMemoryCodeBuffer::SetSelection(TBufferCoord start, TBufferCoord end) {
    selStart_ = start;
    selEnd_ = end;
    caret_ = end;
}

QString TMemoryCodeBuffer::SelText() const {
    const QString all = lines_.join(QLatin1Char('\n'));
    const int a = Offset(selStart_), b = Offset(selEnd_);
    return all.mid(std::min(a, b), std::abs(b - a));
}

void TMemoryCodeBuffer::ReplaceSelection(const QString& text) {
    SaveUndo();
    QString all = lines_.join(QLatin1Char('\n'));
    const int a = std::min(Offset(selStart_), Offset(selEnd_));
    const int b = std::max(Offset(selStart_), Offset(selEnd_));
    all.replace(a, b - a, text);
    lines_ = all.split(QLatin1Char('\n'));
    // The caret stands after the inserted text.
    const QString before = all.left(a + text.size());
    caret_.Line = int(before.count(QLatin1Char('\n'))) + 1;
    // Without a newline lastIndexOf gives -1, so "ab" yields 2 + 1 = 3, the column after "b".
    caret_.Char = int(before.size() - before.lastIndexOf(QLatin1Char('\n')));
    selStart_ = selEnd_ = caret_;
}

} // namespace fenrik
