#pragma once
// The rules of the routine and CSP editor tabs that need no widgets: names for new documents,
// where a name goes in a sorted list, label jumps, "#include" targets, the macro and intermediate
// twins, and the routine filter's text.

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

// "Noname" followed by the smallest number from 1 that no tab (its caption without the change
// mark) carries yet.
std::string NewDocumentName(const std::vector<std::string>& captions);

// The first index whose caption sorts after the text (byte order; both lower-cased unless
// case-sensitive), else the count.
int FindSortedInsertIndex(const std::vector<std::string>& captions, std::string_view text,
                          bool caseSensitive);

// The line index of "label+offset": the first line whose label is the label, plus the offset
// (trimmed, 0 when missing or no number); -1 when no line has the label or the line is past the end.
int FindLabelLine(const QStringList& lines, const QString& target);

// The run of characters around the column (0-based) bounded by tab, blank, "(", ")", ",", "." or ";".
QString WordAtColumn(const QString& line, int column);

// On a "#include" line (any case, blanks around): the routine named at the column, with ".INC"
// when it has no extension; empty otherwise.
std::string IncludeTarget(const QString& line, int column);

// ".MAC" gives its ".INT" and ".INT" its ".MAC"; empty for other kinds.
std::string OtherRoutineName(const std::string& routineName);

// The routine filter as applied: an inactive filter counts as empty, an empty one as "*.*".
std::string RoutineFilterText(const std::string& text, bool active);

// The presets of the routine and CSP filter boxes, sorted, each once.
std::vector<std::string> RoutineFilterPresets();
std::vector<std::string> CSPFilterPresets();

// The name matches one of the filter's masks (separated by ";", case-sensitive).
bool MatchesFilter(std::string_view name, std::string_view filter, bool caseSensitive);

// The extension of a routine name upper-cased, the base name kept.
std::string UpperCaseRoutineExt(const std::string& name);

// The address opened by "View in browser": the root (with "/" appended when missing), the
// namespace, "/", then each path segment percent-encoded.
std::string CSPBrowserAddress(const std::string& root, const std::string& nameSpace,
                              const std::vector<std::string>& segments);

} // namespace fenrik
