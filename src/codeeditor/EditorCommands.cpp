/*
 * Works out comment toggling, line continuation, brace jumps, smart tab columns and the caret's
 * status text from the lines of the text. The commands that edit the buffer or move its caret
 * return false without touching it when they do not apply. Buffer columns and lines count from 1,
 * so indexes into strings are one less, while the smart tab functions count from 0 throughout.
 * Toggling a selection goes through the string version, so both follow the same rules.
 */
#include "codeeditor/EditorCommands.h"

#include <QStringList>
#include <algorithm>

namespace fenrik {

namespace {

bool IsBlankOrControl(QChar c) {
    return c.unicode() <= 32;
}

// An empty line counts as blank too, since the test holds for no characters at all.
bool IsBlankLine(const QString& line) {
    return std::all_of(line.begin(), line.end(), IsBlankOrControl);
}

bool IsBlankOrTab(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The text cut into lines, each keeping the break that ended it.
struct TLine {
    QString Text;
    QString Break;
};

// "\r\n" counts as one break, so "a\r\nb" gives "a" with "\r\n" and "b" with an empty break. Text
// that ends in a break gets no extra empty line, and joining the parts again restores the text
// exactly.
std::vector<TLine> SplitKeepingBreaks(const QString& text) {
    std::vector<TLine> lines;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
            continue;
        const int breakLength =
            text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n') ? 2 : 1;
        lines.push_back({text.mid(start, i - start), text.mid(i, breakLength)});
        i += breakLength - 1;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back({text.mid(start), {}});
    return lines;
}

} // namespace

bool IsCommentedLine(const QString& text, const QString& prefix) {
    int i = 0;
    while (i < text.size() && IsBlankOrControl(text[i]))
        ++i;
    return QStringView(text).mid(i).startsWith(prefix);
}

int FirstTextColumn(const QString& line) {
    if (line.isEmpty())
        return 0;
    for (int i = 0; i < line.size(); ++i)
        if (!IsBlankOrTab(line[i]))
            return i + 1;
    return int(line.size());
}

QString ToggleLineComment(const QString& text, const QString& prefix) {
    // Line breaks count as control characters here, so empty lines at the top are skipped and the
    // first line with text decides for the whole text.
    const bool uncomment = IsCommentedLine(text, prefix);
    QString out;
    for (TLine& line : SplitKeepingBreaks(text)) {
        if (uncomment) {
            // Lines without the prefix pass through unchanged, so a mixed block can be
            // uncommented.
            if (IsCommentedLine(line.Text, prefix))
                line.Text.remove(line.Text.indexOf(prefix), prefix.size());
        } else if (!line.Text.isEmpty() && !IsCommentedLine(line.Text, prefix)) {
            // The column counts from 1 and the insert position from 0: for a tab followed by "set
            // x=1" the column is 2 and the prefix goes in at index 1, behind the tab. In a line of
            // blanks it lands before the last one.
            line.Text.insert(FirstTextColumn(line.Text) - 1, prefix);
        }
        out += line.Text + line.Break;
    }
    return out;
}

bool ToggleSelectedLines(TCodeBuffer& buffer, const QString& prefix) {
    if (!buffer.SelAvail() || buffer.ReadOnly())
        return false;
    const TBufferCoord begin = buffer.BlockBegin(), end = buffer.BlockEnd();
    const int first = begin.Line - 1;
    int last = std::min(end.Line - 1, buffer.LineCount() - 1);
    // The line on which a selection ends at column 1 has none of its text selected. The selection
    // set at the end of this function has that same form when a line follows, so the next toggle
    // covers the same lines.
    if (end.Char == 1 && last > first)
        --last;
    QStringList lines;
    for (int i = first; i <= last; ++i)
        lines << buffer.Line(i);
    // Joining and splitting at the same character keeps the number of lines, empty ones at the end
    // included, as long as the prefix holds no line break.
    const QStringList toggled =
        ToggleLineComment(lines.join(QLatin1Char('\n')), prefix).split(QLatin1Char('\n'));
    buffer.ReplaceLines(first, last - first + 1, toggled);
    // The toggled lines stay selected, so a second toggle undoes the first.
    buffer.SetSelection({1, first + 1}, last + 1 < buffer.LineCount()
                                            ? TBufferCoord{1, last + 2}
                                            : TBufferCoord{int(buffer.Line(last).size()) + 1, last + 1});
    return true;
}

bool ContinueLinePrefix(TCodeBuffer& buffer) {
    const TBufferCoord caret = buffer.CaretXY();
    const QString line = buffer.Line(caret.Line - 1);
    if (line.isEmpty() || caret.Line < 1 || caret.Line > buffer.LineCount() || buffer.ReadOnly())
        return false;
    // Columns from 1, as the editor counts them; p is the first column after the indentation.
    int p = 1;
    while (p <= line.size() && IsBlankOrTab(line[p - 1]))
        ++p;
    const QString indentation = line.left(p - 1);
    QString prefix;
    // The caret has to be behind the prefix character; in front of it Enter works as usual.
    if (p <= line.size() && line[p - 1] == QLatin1Char(';') && caret.Char > p) {
        prefix = QStringLiteral(";");
        ++p;
    } else if (p <= line.size() && line[p - 1] == QLatin1Char('.') && caret.Char > p) {
        const int start = p++;
        // The whole run of dots, blanks and semicolons is the prefix, so ". . ;" carries over
        // nested dots together with a comment mark.
        while (p <= line.size() && (IsBlankOrTab(line[p - 1]) || line[p - 1] == QLatin1Char('.') ||
                                    line[p - 1] == QLatin1Char(';')))
            ++p;
        prefix = line.mid(start - 1, p - start);
    } else {
        return false;
    }
    QString moved = line.mid(caret.Char - 1);
    // Blanks alone behind the caret count as the end of the line: they stay where they are instead
    // of moving down.
    if (std::all_of(moved.begin(), moved.end(), IsBlankOrTab))
        moved.clear();
    QString tail = moved;
    if (moved.isEmpty()) {
        const int start = p;
        // With no text to move, the blanks behind the prefix are repeated, so "  ; abc" opens "  ;
        // " below it.
        while (p <= line.size() && IsBlankOrTab(line[p - 1]))
            ++p;
        tail = line.mid(start - 1, p - start);
    }
    // Nothing follows the prefix, so the comment or dot block is not continued and the usual Enter
    // applies.
    if (p > line.size())
        return false;
    const QString kept = moved.isEmpty() ? line : line.left(caret.Char - 1);
    buffer.ReplaceLines(caret.Line - 1, 1, {kept, indentation + prefix + tail});
    buffer.SetCaretXY({int(indentation.size() + prefix.size()) + 1, caret.Line + 1});
    return true;
}

bool IsInLineComment(const QString& line, int position) {
    for (int i = std::min(position, int(line.size())); i >= 1; --i) {
        if (line[i - 1] == QLatin1Char(';'))
            return true;
        // The mark counts from its second slash: in "a // b" position 3 is still outside and
        // position 4 is inside.
        if (line[i - 1] == QLatin1Char('/') && i >= 2 && line[i - 2] == QLatin1Char('/'))
            return true;
    }
    return false;
}

bool JumpToMatchingBrace(TCodeBuffer& buffer) {
    const TBufferCoord caret = buffer.CaretXY();
    const QString line = buffer.Line(caret.Line - 1);
    if (line.isEmpty() || caret.Char > line.size())
        return false;
    const QChar at = line[caret.Char - 1];
    const int lines = buffer.LineCount();
    if (at == QLatin1Char('{')) {
        int depth = 0;
        bool inBlock = false;
        int from = caret.Char + 1; // column of the line where the scan starts
        // Depth and block state carry over from line to line; only the first line starts behind
        // the brace, later ones at column 1.
        for (int l = caret.Line; l <= lines; ++l, from = 1) {
            const QString text = buffer.Line(l - 1);
            for (int c = from; c <= text.size(); ++c) {
                const QChar ch = text[c - 1];
                const QChar next = c < text.size() ? text[c] : QChar();
                if (ch == QLatin1Char('}') && !inBlock) {
                    // Depth counts the inner pairs still open. In "{ a { b } }" the inner brace
                    // raises it to 1 and its partner lowers it to 0, so the last brace is the
                    // match.
                    if (depth == 0) {
                        buffer.SetCaretXY({c, l});
                        return true;
                    }
                    --depth;
                } else if (ch == QLatin1Char('{') && !inBlock) {
                    ++depth;
                } else if (ch == QLatin1Char(';') || (ch == QLatin1Char('/') && next == QLatin1Char('/'))) {
                    // This leaves the inner loop alone; the scan goes on with the next line.
                    break;
                } else if (ch == QLatin1Char('/') && next == QLatin1Char('*')) {
                    inBlock = true;
                } else if (ch == QLatin1Char('*') && next == QLatin1Char('/')) {
                    inBlock = false;
                }
            }
        }
        return false;
    }
    if (at != QLatin1Char('}'))
        return false;
    int depth = 0;
    bool inBlock = false;
    for (int l = caret.Line; l >= 1; --l) {
        const QString text = buffer.Line(l - 1);
        const int from = l == caret.Line ? caret.Char - 1 : int(text.size());
        for (int c = from; c >= 1; --c) {
            const QChar ch = text[c - 1];
            const QChar before = c >= 2 ? text[c - 2] : QChar();
            // Backwards a "*/" opens a block comment and "/*" closes it.
            if (ch == QLatin1Char('/') && before == QLatin1Char('*')) {
                inBlock = true;
                continue;
            }
            if (ch == QLatin1Char('*') && before == QLatin1Char('/')) {
                inBlock = false;
                continue;
            }
            // Going backwards, a line comment's mark lies to the left of the brace and has not
            // been met yet, so the part before the brace is searched for it. The test stands last
            // so that it runs for braces only.
            if (inBlock || (ch != QLatin1Char('{') && ch != QLatin1Char('}')) || IsInLineComment(text, c))
                continue;
            if (ch == QLatin1Char('}')) {
                ++depth;
            } else if (depth == 0) {
                buffer.SetCaretXY({c, l});
                return true;
            } else {
                --depth;
            }
        }
    }
    return false;
}

std::optional<QString> CaretStatusText(const TCodeBuffer& buffer, bool calculateEmptyLines) {
    const TBufferCoord caret = buffer.CaretXY();
    int line = caret.Line;
    if (!calculateEmptyLines) {
        // Past the last line there is no text to test for blanks, so no number is given.
        if (caret.Line > buffer.LineCount())
            return std::nullopt;
        for (int i = 0; i < caret.Line; ++i)
            if (IsBlankLine(buffer.Line(i)))
                --line;
    }
    return QStringLiteral("%1:%2").arg(caret.Char).arg(line);
}

bool IsIdentChar(QChar c) {
    const char16_t u = c.unicode();
    return u == '%' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// ---- smart tabs and trailing blanks ------------------------------------------------------------

namespace {

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

int Indentation(const QString& line) {
    int i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return i;
}

} // namespace

int SmartTabColumn(const QStringList& lines, int line, int column) {
    for (int i = std::min(line, int(lines.size())) - 1; i >= 0; --i) {
        const QString& above = lines[i];
        if (above.size() <= column)
            continue;
        int c = column;
        while (c < above.size() && !IsBlank(above[c]))
            ++c;
        while (c < above.size() && IsBlank(above[c]))
            ++c;
        // The nearest line that is long enough decides alone, even when no further word follows in
        // it. Below "set x = 1", column 0 leads to 4 and column 4 to 6.
        return c < above.size() ? c : -1;
    }
    return -1;
}

int SmartBackspaceColumn(const QStringList& lines, int line, int column) {
    if (line < 0 || line >= lines.size() || column <= 0 || Indentation(lines[line]) < column)
        return -1;
    for (int i = line - 1; i >= 0; --i) {
        // Blank lines are passed over, as their indentation says nothing about the code's nesting.
        if (lines[i].trimmed().isEmpty())
            continue;
        const int indent = Indentation(lines[i]);
        // Lines indented as far or further are skipped: from column 8, with lines indented 0, 4
        // and 8 above in that order, the answer is 4.
        if (indent < column)
            return indent;
    }
    return -1;
}

QString TrimTrailingBlanks(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && IsBlank(line[end - 1]))
        --end;
    return line.left(end);
}

} // namespace fenrik
