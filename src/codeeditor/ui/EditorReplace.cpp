#include "codeeditor/ui/EditorReplace.h"

#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorBuffer.h"

#include <algorithm>

namespace fenrik {

namespace {

using Base = QsciScintillaBase;

// The occurrences left once nobody is asked, replaced in one change of the editor's text: from the
// start of the first to the end of the last, with the text between them kept. An editor change
// costs the same for one occurrence as for a whole run of them. The caret ends as the replacements
// one by one leave it: after the last one forward, at the start of the last one backward.
void ReplaceAtOnce(TSynEdit& editor, const std::vector<std::pair<long, long>>& ranges,
                   const QString& replacement, bool backward) {
    if (ranges.empty())
        return;
    const long from = ranges.front().first, to = ranges.back().second;
    const auto* bytes = reinterpret_cast<const char*>(
        editor.SendScintilla(Base::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    const QByteArray with = replacement.toUtf8();
    QByteArray text;
    text.reserve(qsizetype(to - from) + qsizetype(ranges.size()) * with.size());
    long kept = from;
    for (const auto& [start, end] : ranges) {
        text.append(bytes + (kept - from), qsizetype(start - kept));
        text.append(with);
        kept = end;
    }
    const long lastEnd = from + long(text.size());
    text.append(bytes + (kept - from), qsizetype(to - kept));
    editor.SendScintilla(Base::SCI_SETTARGETSTART, static_cast<unsigned long>(from));
    editor.SendScintilla(Base::SCI_SETTARGETEND, static_cast<unsigned long>(to));
    editor.SendScintilla(Base::SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.constData());
    const long caret = backward ? from : lastEnd;
    editor.SendScintilla(Base::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
    editor.SendScintilla(Base::SCI_SCROLLCARET);
}

} // namespace

int ReplaceInSynEdit(TSynEdit& editor, const TReplaceRun& run, int begin, int end, bool all,
                     const TReplaceQuestion& ask, bool& cancelled) {
    cancelled = false;
    TSynEditBuffer buffer(editor);
    const QStringList lines = buffer.Lines();
    const QString text = lines.join(QStringLiteral("\r\n"));
    const TLineOffsets offsets(lines);
    std::vector<int> targets =
        ReplaceTargets(run.Pattern, text, begin, end, run.WholeWords, run.CaseSensitive, run.Backward);
    if (targets.empty())
        return 0;
    if (!all)
        targets.resize(1);
    const int length = int(run.Pattern.size());
    bool asking = bool(ask);
    // Forward, the replacements before an occurrence on its line move it by what they added.
    int shiftLine = 0, shift = 0;
    auto coordOf = [&](int offset) {
        TBufferCoord c = offsets.Coord(offset);
        if (!run.Backward && c.Line == shiftLine)
            c.Char += shift;
        return c;
    };
    editor.beginUndoAction();
    std::size_t next = 0;
    // Each occurrence is shown and asked about until the user answers Yes to All.
    while (asking && next < targets.size()) {
        TBufferCoord start = offsets.Coord(targets[next++]);
        if (start.Line != shiftLine) {
            shiftLine = start.Line;
            shift = 0;
        }
        if (!run.Backward)
            start.Char += shift;
        buffer.SetSelection(start, {start.Char + length, start.Line});
        const TModalResult answer = ask();
        if (answer == TModalResult::mrCancel || answer == TModalResult::mrNone) {
            cancelled = true;
            break;
        }
        if (answer == TModalResult::mrNo)
            continue;
        if (answer == TModalResult::mrYesToAll)
            asking = false;
        editor.replaceSelectedText(run.Replacement);
        shift += int(run.Replacement.size()) - length;
        if (run.Backward)
            buffer.SetCaretXY(start);
    }
    if (!cancelled && next < targets.size()) {
        std::vector<std::pair<long, long>> ranges;
        ranges.reserve(targets.size() - next);
        for (std::size_t i = next; i < targets.size(); ++i)
            ranges.emplace_back(buffer.PositionOf(coordOf(targets[i])),
                                buffer.PositionOf(coordOf(targets[i] + length)));
        if (run.Backward)
            std::reverse(ranges.begin(), ranges.end());
        ReplaceAtOnce(editor, ranges, run.Replacement, run.Backward);
    }
    editor.endUndoAction();
    return int(targets.size());
}

} // namespace fenrik
