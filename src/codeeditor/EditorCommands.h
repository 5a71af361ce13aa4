#pragma once
// The ObjectScript-aware editing commands of the code editors, on the editor's text: the comment
// toggle, the prefix continuation on Enter, the brace jump and the caret's place as the status
// bar shows it.

#include "codeeditor/CodeBuffer.h"

#include <QString>
#include <optional>

namespace fenrik {

// The text after its leading blanks and control characters starts with the prefix.
bool IsCommentedLine(const QString& text, const QString& prefix);
// 0 for an empty line; else the first column (from 1) that is neither blank nor tab, or the last
// column of a line of blanks and tabs.
int FirstTextColumn(const QString& line);
// Comments every line (the prefix at its first text column) unless the text's first line is
// commented, which uncomments every commented line instead. Line breaks stay as they were.
QString ToggleLineComment(const QString& text, const QString& prefix);
// The toggle over every whole line the selection touches (a selection ending at column 1 stops at
// the line above), as one undo step; nothing without a selection or in a read-only buffer.
bool ToggleSelectedLines(TCodeBuffer& buffer, const QString& prefix);

// Enter inside a ";" comment or a dot block of an ObjectScript editor: opens the next line with
// the same indentation and prefix. False when Enter should work as usual.
bool ContinueLinePrefix(TCodeBuffer& buffer);

// Some column from position (from 1) back to column 1 holds ";" or the second "/" of "//".
bool IsInLineComment(const QString& line, int position);
// On "{" or "}" right of the caret: the caret moves to its partner. False when nothing moved.
bool JumpToMatchingBrace(TCodeBuffer& buffer);

// "column:line" of the caret. Without calculateEmptyLines, lines that are empty after trimming
// are not counted, up to the caret line; nothing then when the caret is past the last line.
std::optional<QString> CaretStatusText(const TCodeBuffer& buffer, bool calculateEmptyLines);

// "%", digits and ASCII letters.
bool IsIdentChar(QChar c);

// Smart tabs: the column (from 0) a Tab at the column goes to, under the start of the next word
// of the nearest line above that reaches past the column; -1 when none does (a plain Tab).
int SmartTabColumn(const QStringList& lines, int line, int column);
// Smart tab delete: with the caret in the line's leading blanks, the column a Backspace goes back
// to, the indentation of the nearest line above indented less; -1 for a plain Backspace.
int SmartBackspaceColumn(const QStringList& lines, int line, int column);
// The line without its trailing blanks and tabs.
QString TrimTrailingBlanks(const QString& line);

} // namespace fenrik
