#include "codeeditor/ui/EditorReplace.h"

#include "codeeditor/ui/CodeEditor.h"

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

// The editor's text as the search reads it, its lines joined with CR LF, and the way back from an
// offset in it to the editor's byte position. Read once from the editor's own buffer: asking the
// editor line by line costs more than the whole search.
class TEditorText {
public:
    explicit TEditorText(TSynEdit& editor) {
        length_ = editor.SendScintilla(Base::SCI_GETLENGTH);
        bytes_ = reinterpret_cast<const char*>(editor.SendScintilla(Base::SCI_GETCHARACTERPOINTER));
        text_ = QString::fromUtf8(bytes_, qsizetype(length_));
        // Every line break is a CR LF when there are as many as breaks; otherwise they are made so.
        const long breaks = editor.SendScintilla(Base::SCI_GETLINECOUNT) - 1;
        const bool crlf = text_.count(QStringView(u"\r\n")) == breaks;
        if (!crlf) {
            text_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            text_.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            text_.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        }
        // One byte per character and the same line breaks: an offset is the position.
        same_ = crlf && text_.size() == qsizetype(length_);
    }
    const QString& Text() const { return text_; }

    // Asked in the order of the text, each walk goes on from the one before.
    long PositionOf(int offset) {
        if (same_)
            return offset;
        while (offset_ < offset && position_ < length_) {
            const auto c = static_cast<unsigned char>(bytes_[position_]);
            if (c == '\r' || c == '\n') {
                position_ += c == '\r' && position_ + 1 < length_ && bytes_[position_ + 1] == '\n' ? 2 : 1;
                offset_ += 2;
            } else {
                // A UTF-8 sequence's lead byte tells its length; four bytes are two UTF-16 units.
                const int bytes = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                position_ = std::min(position_ + bytes, length_);
                offset_ += bytes == 4 ? 2 : 1;
            }
        }
        return position_;
    }

private:
    const char* bytes_ = nullptr;
    long length_ = 0;
    QString text_;
    bool same_ = false;
    long position_ = 0;
    int offset_ = 0;
};

} // namespace

int ReplaceInSynEdit(TSynEdit& editor, const TReplaceRun& run, int begin, int end, bool all,
                     const TReplaceQuestion& ask, bool& cancelled) {
    cancelled = false;
    TEditorText text(editor);
    std::vector<int> targets =
        ReplaceTargets(run.Pattern, text.Text(), begin, end, run.WholeWords, run.CaseSensitive, run.Backward);
    if (targets.empty())
        return 0;
    if (!all)
        targets.resize(1);
    // The editor's byte ranges of the occurrences, walked in the order of the text.
    const std::size_t count = targets.size();
    const int length = int(run.Pattern.size());
    std::vector<std::pair<long, long>> ranges(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = run.Backward ? count - 1 - k : k;
        const long start = text.PositionOf(targets[i]);
        ranges[i] = {start, text.PositionOf(targets[i] + length)};
    }
    const long with = long(run.Replacement.toUtf8().size());
    bool asking = bool(ask);
    // Forward, the replacements made move the occurrences after them by what they added.
    long shift = 0;
    editor.beginUndoAction();
    std::size_t next = 0;
    // Each occurrence is shown and asked about until the user answers Yes to All.
    while (asking && next < count) {
        const long start = ranges[next].first + shift, stop = ranges[next].second + shift;
        ++next;
        editor.SendScintilla(Base::SCI_SETSELECTION, static_cast<unsigned long>(stop), start);
        editor.SendScintilla(Base::SCI_SCROLLRANGE, static_cast<unsigned long>(start), stop);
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
        if (run.Backward) {
            editor.SendScintilla(Base::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(start));
            editor.SendScintilla(Base::SCI_SCROLLCARET);
        } else {
            shift += with - (stop - start);
        }
    }
    if (!cancelled && next < count) {
        std::vector<std::pair<long, long>> rest(ranges.begin() + long(next), ranges.end());
        for (auto& [start, stop] : rest) {
            start += shift;
            stop += shift;
        }
        if (run.Backward)
            std::reverse(rest.begin(), rest.end());
        ReplaceAtOnce(editor, rest, run.Replacement, run.Backward);
    }
    editor.endUndoAction();
    return int(count);
}

} // namespace fenrik
