#pragma once
// Find, replace and search over code: the last search's settings, matching with whole words and
// case, offsets over an editor's lines joined with CR LF, the plan of a Replace All, the globals
// tree's caption test and the incremental search's state. Offsets here are character offsets.

#include "codeeditor/CodeBuffer.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <string>
#include <vector>

namespace fenrik {

struct TFindRec {
    int Origin = 1; // 0 from the cursor, 1 the entire scope
    bool WholeWords = false;
    bool CaseSensitive = false;
    int Scope = 0; // 0 every method of the class, 1 the selected method
    bool Backward = false;
    int StartOffset = 0;
    QString Text;
    std::string ClassName; // where the last match was found
    std::string MethodName;
    int Position = 0; // from 1
};

// The index (from 0) of the first match in text, the last one backward; -1 when none or when
// pattern or text is empty. With whole words neither neighbour of a match is an ASCII letter or
// digit; the ends of text count as neither.
int MatchIn(const QString& pattern, QStringView text, bool wholeWords, bool caseSensitive, bool backward);
// The same as a position from 1; 0 when none.
int MatchAt(const QString& pattern, QStringView text, bool wholeWords, bool caseSensitive, bool backward);
// The nearest match that starts before the index, overlapping it or not; -1 when none.
int MatchStartingBefore(const QString& pattern, QStringView text, int before, bool wholeWords,
                        bool caseSensitive);
// From the cursor the text before StartOffset (backward) or after it is searched, else all of it;
// Position becomes the MatchAt result. True on a match.
bool SearchInText(const QString& text, TFindRec& record);

// An editor's lines joined with CR LF, and the caret's offset in that text.
QString EditorText(const TCodeBuffer& buffer);
int EditorCaretOffset(const TCodeBuffer& buffer);

// Offsets in lines joined with CR LF and the editor's coordinates, both ways.
class TLineOffsets {
public:
    explicit TLineOffsets(const QStringList& lines);
    TBufferCoord Coord(int offset) const;
    int Offset(TBufferCoord coord) const;

private:
    std::vector<int> starts_;
};

// The occurrences a Replace All visits in text between begin and end (those count as its ends for
// whole words), in the order of the search: forward each after the one before, backward each
// before it; none overlaps another, and text a replacement inserts is never searched again.
std::vector<int> ReplaceTargets(const QString& pattern, QStringView text, int begin, int end, bool wholeWords,
                                bool caseSensitive, bool backward);

// The globals tree's test of a node caption: contains the text (case ignored unless it counts);
// with whole words the caption's first occurrence must have a blank right before and after it.
bool CaptionMatches(const QString& caption, const QString& text, bool caseSensitive, bool wholeWords);
// The first caption that matches, walking from start (first search) or from the one after it
// (before it, backward) to the end of the list; -1 when none.
int FindCaption(const QStringList& captions, int start, bool first, bool backward, const QString& text,
                bool caseSensitive, bool wholeWords);

// The incremental search: typed characters grow the record's search text.
class TIncrementalSearch {
public:
    explicit TIncrementalSearch(TFindRec& record) : record_(record) {}

    bool Active() const { return active_; }
    // Ends a running search, then starts with an empty text.
    void Start();
    // Only while active: inactive with an empty text. True when it ended a search.
    bool End();

    enum class TKey { Search, ShowStatus, Ended, Ignored };
    // A typed character: 32 and up grows the text (then search again), Backspace shortens it,
    // anything else ends the search. Ignored while inactive.
    TKey KeyPress(QChar c);
    // "Search for: %s" with the text.
    QString StatusText() const;

private:
    TFindRec& record_;
    bool active_ = false;
};

} // namespace fenrik
