/*
 * Collects macro names by scanning lines for "#define", first in the edited text and then in each
 * include routine it names. Reload drives this: it empties the two lists, and ScanLines appends
 * one entry to both for each definition, so equal indexes belong together. IncludeLines stands
 * between Reload and the server and keeps what it has read in includes_, which Reload leaves
 * alone.
 */
#include "codeeditor/MacroDictionary.h"

#include "codeeditor/Strings.h"
#include "codeeditor/TextFormat.h"
#include "platform/CodePage.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/RoutineText.h"

namespace fenrik {

TCacheDefineInfo::TCacheDefineInfo(TServerRequests* connection, const QString& includeNames,
                                   const QStringList& text)
    : connection_(connection) {
    Reload(includeNames, text);
}

void TCacheDefineInfo::Reload(const QString& includeNames, const QStringList& text) {
    itemList_.clear();
    insertList_.clear();
    ScanLines(text, {});
    for (const QString& piece : includeNames.split(QLatin1Char(','))) {
        const QString name = piece.trimmed();
        if (name.isEmpty())
            continue;
        // Include names come from the text being edited: only a routine name reaches the server.
        if (!IsRoutineName(FromQString(name) + text::kIncludeExtension))
            continue;
        ScanLines(IncludeLines(name), name);
    }
}

const QStringList& TCacheDefineInfo::IncludeLines(const QString& name) {
    auto it = includes_.find(name);
    if (it != includes_.end())
        return it->second;
    QStringList lines;
    if (connection_) {
        std::vector<std::string> raw;
        LoadRoutineTextInChunks(*connection_, FromQString(name) + text::kIncludeExtension, raw);
        for (const std::string& line : raw)
            lines << ToQString(line);
    }
    // Stored only after the load has succeeded: an error raised above leaves no entry, so the next
    // Reload asks again. An empty routine is stored as well.
    return includes_.emplace(name, std::move(lines)).first->second;
}

void TCacheDefineInfo::ScanLines(const QStringList& lines, const QString& includeName) {
    static const QLatin1String kDefine("#define");
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    for (const QString& line : lines) {
        const int at = line.indexOf(kDefine, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        int start = at + kDefine.size();
        while (start < line.size() && isBlank(line[start]))
            ++start;
        int end = start;
        while (end < line.size() && !isBlank(line[end]))
            ++end;
        // The word runs to the next blank, so "#define Max(%a,%b) 5" gives "Max(%a,%b)": the item
        // shows "$$$Max(%a,%b)" and the insert entry is "Max".
        const QString word = line.mid(start, end - start);
        const QString macro = QLatin1String("$$$") + word;
        itemList_ << (includeName.isEmpty() ? FormatText(text::kItemDefine, {macro})
                                            : FormatText(text::kItemDefineInclude, {macro, includeName}));
        const int paren = word.indexOf(QLatin1Char('('));
        // A macro without arguments still adds an empty string, or the two lists would drift
        // apart.
        insertList_ << (paren >= 0 ? word.left(paren) : QString());
    }
}

} // namespace fenrik
