#pragma once
// Text routines of the program's byte strings (code-page text): filling a format, case by the
// letters of the code page, blanks, quotes, lines, replacing, names and wildcard masks.

#include "platform/CodeLines.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fenrik {

using TFormatArg = std::variant<std::string, std::int64_t>;

// Fills "%s" with a text and "%d" with a number, in order; "%%" is one percent sign. A
// directive that does not fit its argument, or a missing argument, raises std::invalid_argument.
std::string Format(std::string_view format, std::initializer_list<TFormatArg> args);

// ---- Case and blanks ---------------------------------------------------------------------------

// Case by the letters of the code page, Latin and Cyrillic: the one rule for every
// case-insensitive comparison of names and texts in the program.
std::string Lower(std::string_view text);
std::string Upper(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
// The text without the blanks and control characters (codes up to 32) at either end; a view
// into text, so text must outlive it.
std::string_view Trim(std::string_view text);

// ---- Texts and quoting -------------------------------------------------------------------------

// The body of an ObjectScript string literal: every double quote doubled. The only way a value
// is placed between double quotes in server text.
std::string DoubleQuotes(std::string_view text);
// Every pair of double quotes becomes one; a lone double quote is dropped.
std::string UndoubleQuotes(std::string_view text);
// The lines of a text as a string list takes them: a line ends at a carriage return, a line
// feed or the pair; a break at the very end starts no further line.
std::vector<std::string> SplitLines(std::string_view text);
// The same lines as a method's code keeps them.
TCodeLines SplitCodeLines(std::string_view text);
// The same into lines when every byte of the text is ASCII; false, lines untouched, otherwise.
bool SplitPlainLines(std::string_view text, TCodeLines& lines);
// The lines joined with a carriage return and a line feed between them.
std::string JoinLines(const std::vector<std::string>& lines);
// Every occurrence of oldText, left to right, without rescanning inserted text.
std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText);
std::string ReplaceChar(std::string_view text, char from, char to);
std::string RepeatChar(char c, int n);
std::string TextAfterLastChar(std::string_view text, char c);
std::string RemoveExtension(std::string_view text);
std::string ExtractPackageName(std::string_view name);
void CutAtComma(std::string& text);
// The file-name part of a path; both "/" and "\" end a folder.
std::string FileNameOnly(std::string_view path);
// One value of JoinNames: a text, or nothing (which adds no text but still gets a separator).
using TJoinValue = std::optional<std::string>;
// Joins with "." when mode is below 4 (the server's major version), with ":" otherwise.
std::string JoinNames(std::initializer_list<TJoinValue> parts, int mode);
std::string JoinNames(const std::vector<TJoinValue>& parts, int mode);
inline int MinInt(int a, int b) {
    return a < b ? a : b;
}

// ---- Masks and searches ------------------------------------------------------------------------

bool MatchesMask(std::string_view text, std::string_view mask, bool caseSensitive, char many = '*',
                 char one = '?');
bool ListHasPrefix(const std::vector<std::string>& list, std::string_view text);

} // namespace fenrik
