/*
 * Text rules for the editor tabs: each function works from its arguments, keeps no state between
 * calls and can be called in any order. IncludeTarget builds on WordAtColumn, which cuts the word
 * out of the line. What cannot be resolved comes back as an empty text or -1 instead of an error.
 */
#include "sources/RoutineEditing.h"

#include "codeeditor/RoutineLabels.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/Piece.h"
#include "serverlink/Strings.h"
#include "sources/Strings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

namespace fenrik {

namespace {

constexpr char kIncludeDirective[] = "#include";
constexpr char kIncludeExt[] = ".INC";
constexpr char kMacExt[] = ".MAC";
constexpr char kIntExt[] = ".INT";
constexpr char kAllRoutines[] = "*.*";

bool IsWordBound(QChar c) {
    return c == '\t' || c == ' ' || c == '(' || c == ')' || c == ',' || c == '.' || c == ';';
}

} // namespace

std::string NewDocumentName(const std::vector<std::string>& captions) {
    std::set<std::string> used;
    // A changed tab's mark is taken off first, so its number still counts as taken: with Noname1
    // and Noname3 open the loop stops at Noname2.
    for (const std::string& c : captions)
        used.insert(StripModifiedMark(c));
    for (int n = 1;; ++n) {
        std::string name = text::kNewDocumentName + std::to_string(n);
        if (!used.count(name))
            return name;
    }
}

// Relies on the list being sorted the same way already. A text equal to an existing caption goes
// behind it: B into A, b, C gives 2 without regard to case and 1 with it, as b then sorts after B.
int FindSortedInsertIndex(const std::vector<std::string>& captions, std::string_view text,
                          bool caseSensitive) {
    const std::string key = caseSensitive ? std::string(text) : Lower(text);
    for (std::size_t i = 0; i < captions.size(); ++i)
        if ((caseSensitive ? captions[i] : Lower(captions[i])) > key)
            return static_cast<int>(i);
    return static_cast<int>(captions.size());
}

int FindLabelLine(const QStringList& lines, const QString& target) {
    const int plus = target.indexOf('+');
    const QString label = plus < 0 ? target : target.left(plus);
    const int offset = plus < 0 ? 0 : ServerTextToIntDef(FromQString(target.mid(plus + 1).trimmed()), 0);
    if (label.isEmpty())
        return -1;
    for (int i = 0; i < lines.size(); ++i)
        if (GetLineLabel(lines[i]) == label) {
            // The offset may be negative, so both ends are checked. With the label at index 10,
            // Start+3 gives 13; a later line with the same label is not tried.
            const int line = i + offset;
            return line >= 0 && line < lines.size() ? line : -1;
        }
    return -1;
}

QString WordAtColumn(const QString& line, int column) {
    // A column equal to the length is allowed: it stands behind the last character and still finds
    // the word ending there.
    if (column < 0 || column > line.size())
        return {};
    int start = column;
    while (start > 0 && !IsWordBound(line[start - 1]))
        --start;
    int end = column;
    while (end < line.size() && !IsWordBound(line[end]))
        ++end;
    return line.mid(start, end - start);
}

std::string IncludeTarget(const QString& line, int column) {
    if (!line.trimmed().toLower().startsWith(QLatin1String(kIncludeDirective)))
        return {};
    // In "#include %occStatus" column 12 gives %occStatus.INC, while a column on the directive
    // gives "#include", refused for its "#". A dot ends a word, so the word holds no extension and
    // one is added without a test.
    std::string word = FromQString(WordAtColumn(line, column));
    if (word.empty() || word.starts_with('#'))
        return {};
    return word + kIncludeExt;
}

std::string OtherRoutineName(const std::string& routineName) {
    // The endings are compared in upper case only, so a name ending in ".mac" yields an empty
    // text.
    if (routineName.ends_with(kMacExt))
        return RemoveExtension(routineName) + kIntExt;
    if (routineName.ends_with(kIntExt))
        return RemoveExtension(routineName) + kMacExt;
    return {};
}

std::string RoutineFilterText(const std::string& text, bool active) {
    const std::string applied = active ? text : std::string();
    return applied.empty() ? kAllRoutines : applied;
}

bool MatchesFilter(std::string_view name, std::string_view filter, bool caseSensitive) {
    const TCachePiece masks(filter, ';');
    for (int i = 0; i < masks.Count(); ++i)
        if (MatchesMask(name, Trim(masks.GetPiece(i)), caseSensitive))
            return true;
    return false;
}

std::string UpperCaseRoutineExt(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return name;
    return name.substr(0, dot) + Upper(name.substr(dot));
}

std::string CSPBrowserAddress(const std::string& root, const std::string& nameSpace,
                              const std::vector<std::string>& segments) {
    auto encode = [](const std::string& segment) {
        std::string out;
        for (unsigned char c : segment) {
            // The unsigned byte keeps isalnum defined, and the limit of 128 keeps out letters a
            // locale may add. Other bytes are escaped one by one: %SYS becomes %25SYS.
            if (std::isalnum(c) && c < 128)
                out += static_cast<char>(c);
            else if (c == '-' || c == '.' || c == '_' || c == '~')
                out += static_cast<char>(c);
            else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            }
        }
        return out;
    };
    std::string address = root.empty() ? std::string(text::kDefaultCSPRoot) : root;
    if (address.back() != '/')
        address += '/';
    address += encode(nameSpace);
    // Each segment is encoded alone, so a slash inside one becomes %2F and cannot be taken for a
    // separator.
    for (const std::string& s : segments)
        address += "/" + encode(s);
    return address;
}

std::vector<std::string> RoutineFilterPresets() {
    return {"*.*", "*.BAS", "*.INC", "*.INT", "*.MAC", "*.MAC;*.INC", "*.MAC;*.INT;*.INC"};
}

std::vector<std::string> CSPFilterPresets() {
    return {"*", "*.CSP", "*.CSP;*.CSR", "*.CSR"};
}

} // namespace fenrik
