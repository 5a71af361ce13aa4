#include "codeeditor/ui/EditorReplace.h"

#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorBuffer.h"

namespace fenrik {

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
    editor.beginUndoAction();
    for (int at : targets) {
        TBufferCoord start = offsets.Coord(at);
        if (start.Line != shiftLine) {
            shiftLine = start.Line;
            shift = 0;
        }
        if (!run.Backward)
            start.Char += shift;
        buffer.SetSelection(start, {start.Char + length, start.Line});
        if (asking) {
            const TModalResult answer = ask();
            if (answer == TModalResult::mrCancel || answer == TModalResult::mrNone) {
                cancelled = true;
                break;
            }
            if (answer == TModalResult::mrNo)
                continue;
            if (answer == TModalResult::mrYesToAll)
                asking = false;
        }
        editor.replaceSelectedText(run.Replacement);
        shift += int(run.Replacement.size()) - length;
        if (run.Backward)
            buffer.SetCaretXY(start);
    }
    editor.endUndoAction();
    return int(targets.size());
}

} // namespace fenrik
