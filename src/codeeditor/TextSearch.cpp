/*
 * Searches plain text and editor buffers and converts between text offsets and line and column
 * positions. Searches in text rest on MatchIn, which counts from 0, while MatchAt and SearchInText
 * report positions from 1 with 0 for no match. EditorText, EditorCaretOffset and TLineOffsets
 * share one rule, two characters for each line break, and must change together. Caption search and
 * the state of an incremental search stand beside these.
 */
#include "codeeditor/TextSearch.h"

#include "codeeditor/Strings.h"
#include "codeeditor/TextFormat.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace fenrik {

namespace {

bool IsWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// The edges of the given view count as word boundaries, so cutting a text at some place also makes
// a boundary there.
bool IsWholeWordAt(QStringView text, int index, int length) {
    return (index == 0 || !IsWordChar(text[index - 1])) &&
           (index + length >= text.size() || !IsWordChar(text[index + length]));
}

Qt::CaseSensitivity Sensitivity(bool caseSensitive) {
    return caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

} // namespace

// A match refused by the whole-word test moves the search on by one character, so overlapping
// places are tried too. Going backward, index 0 ends the loop explicitly, because lastIndexOf
// takes -1 as "from the last character" and would start over.
int MatchIn(const QString& pattern, QStringView text, bool wholeWords, bool caseSensitive, bool backward) {
    if (pattern.isEmpty() || text.size() < pattern.size())
        return -1;
    const Qt::CaseSensitivity cs = Sensitivity(caseSensitive);
    if (!backward) {
        for (qsizetype i = text.indexOf(pattern, 0, cs); i >= 0; i = text.indexOf(pattern, i + 1, cs))
            if (!wholeWords || IsWholeWordAt(text, int(i), int(pattern.size())))
                return int(i);
        return -1;
    }
    // The last place a match can start: a larger "from" lets Qt read past a view's end.
    for (qsizetype i = text.lastIndexOf(pattern, text.size() - pattern.size(), cs); i >= 0;
         i = i == 0 ? -1 : text.lastIndexOf(pattern, i - 1, cs))
        if (!wholeWords || IsWholeWordAt(text, int(i), int(pattern.size())))
            return int(i);
    return -1;
}

int MatchAt(const QString& pattern, QStringView text, bool wholeWords, bool caseSensitive, bool backward) {
    return MatchIn(pattern, text, wholeWords, caseSensitive, backward) + 1;
}

// Only the start of the match must lie before the limit; its end may reach past it. In "ab ab" a
// limit of 4 finds "ab" at 3, while a limit of 3 finds the one at 0.
int MatchStartingBefore(const QString& pattern, QStringView text, int before, bool wholeWords,
                        bool caseSensitive) {
    const qsizetype last = std::min<qsizetype>(before - 1, text.size() - pattern.size());
    if (pattern.isEmpty() || last < 0)
        return -1;
    const Qt::CaseSensitivity cs = Sensitivity(caseSensitive);
    for (qsizetype i = text.lastIndexOf(pattern, last, cs); i >= 0;
         i = i == 0 ? -1 : text.lastIndexOf(pattern, i - 1, cs))
        if (!wholeWords || IsWholeWordAt(text, int(i), int(pattern.size())))
            return int(i);
    return -1;
}

// With Origin 0 only the part behind StartOffset is searched, or the part before it when going
// backward. Position counts within that part: "foo" in "foo bar foo" from offset 4 gives Position
// 5, which is offset 4 + 5 - 1 = 8 of the whole text.
bool SearchInText(const QString& text, TFindRec& record) {
    QStringView seen(text);
    if (record.Origin == 0) {
        const int start = std::clamp(record.StartOffset, 0, int(text.size()));
        seen = record.Backward ? seen.left(start) : seen.mid(start);
    }
    record.Position = MatchAt(record.Text, seen, record.WholeWords, record.CaseSensitive, record.Backward);
    return record.Position > 0;
}

QString EditorText(const TCodeBuffer& buffer) {
    return buffer.Lines().join(QStringLiteral("\r\n"));
}

int EditorCaretOffset(const TCodeBuffer& buffer) {
    const TBufferCoord caret = buffer.CaretXY();
    int offset = 0;
    for (int i = 0; i < caret.Line - 1; ++i)
        offset += int(buffer.Line(i).size()) + 2;
    return offset + caret.Char - 1;
}

TLineOffsets::TLineOffsets(const QStringList& lines) {
    starts_.reserve(size_t(lines.size()) + 1);
    int offset = 0;
    for (const QString& line : lines) {
        starts_.push_back(offset);
        offset += int(line.size()) + 2;
    }
    // An empty list still gets one start, so Coord and Offset have an entry to read.
    if (starts_.empty())
        starts_.push_back(0);
}

TBufferCoord TLineOffsets::Coord(int offset) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const int line = std::max(0, int(it - starts_.begin()) - 1);
    return {offset - starts_[size_t(line)] + 1, line + 1};
}

// The line is held to the known range, but the column is taken as it is.
int TLineOffsets::Offset(TBufferCoord coord) const {
    const int line = std::clamp(coord.Line - 1, 0, int(starts_.size()) - 1);
    return starts_[size_t(line)] + coord.Char - 1;
}

// Targets never overlap: "aa" in "aaa" gives only 0 going forward and only 1 going backward.
// Backward targets come in falling order, so replacing them in that order does not move those
// still to come; in forward order a replacement of another length shifts the ones behind it.
std::vector<int> ReplaceTargets(const QString& pattern, QStringView text, int begin, int end, bool wholeWords,
                                bool caseSensitive, bool backward) {
    std::vector<int> targets;
    begin = std::clamp(begin, 0, int(text.size()));
    end = std::clamp(end, begin, int(text.size()));
    const int length = int(pattern.size());
    if (length == 0)
        return targets;
    // Both ends of what is left stay the ends of the first range for whole words, as a search that
    // starts again at the caret sees them.
    int from = begin, to = end;
    for (;;) {
        const int found = MatchIn(pattern, text.mid(from, to - from), wholeWords, caseSensitive, backward);
        if (found < 0)
            break;
        targets.push_back(from + found);
        if (backward)
            to = from + found;
        else
            from += found + length;
    }
    return targets;
}

// Whole words here need a blank on both sides of the first occurrence, unlike IsWholeWordAt, which
// accepts the ends of the text.
bool CaptionMatches(const QString& caption, const QString& text, bool caseSensitive, bool wholeWords) {
    const Qt::CaseSensitivity cs = Sensitivity(caseSensitive);
    const qsizetype at = caption.indexOf(text, 0, cs);
    if (at < 0 || text.isEmpty())
        return false;
    if (!wholeWords)
        return true;
    const qsizetype after = at + text.size();
    return at > 0 && caption[at - 1] == QLatin1Char(' ') && after < caption.size() &&
           caption[after] == QLatin1Char(' ');
}

// The flag first lets the caption at start be tested itself; without it the search begins at the
// neighbour, so a repeated search moves on. It does not wrap around at either end.
int FindCaption(const QStringList& captions, int start, bool first, bool backward, const QString& text,
                bool caseSensitive, bool wholeWords) {
    const int step = backward ? -1 : 1;
    for (int i = first ? start : start + step; i >= 0 && i < captions.size(); i += step)
        if (CaptionMatches(captions[i], text, caseSensitive, wholeWords))
            return i;
    return -1;
}

void TIncrementalSearch::Start() {
    End();
    active_ = true;
    record_.Text.clear();
}

// The result tells whether a search was running, so a second call changes nothing and returns
// false.
bool TIncrementalSearch::End() {
    if (!active_)
        return false;
    active_ = false;
    record_.Text.clear();
    return true;
}

// Character 8 is the backspace: it shortens the text and asks only for a new status, even when
// nothing is left to remove. Other characters below 32 end the search, and the rest extend the
// text, which the caller is then told to search for.
TIncrementalSearch::TKey TIncrementalSearch::KeyPress(QChar c) {
    if (!active_)
        return TKey::Ignored;
    if (c == QChar(8)) {
        if (!record_.Text.isEmpty())
            record_.Text.chop(1);
        return TKey::ShowStatus;
    }
    if (c.unicode() >= 32) {
        record_.Text += c;
        return TKey::Search;
    }
    End();
    return TKey::Ended;
}

QString TIncrementalSearch::StatusText() const {
    return FormatText(text::kSearchFor, {record_.Text});
}

} // namespace fenrik
