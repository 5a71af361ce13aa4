/*
 * Finds the names a code line declares, thins a member list for completion, and puts a chosen item
 * into the text or lays it out for painting. The two declaration scans share one reader that hands
 * back where a name list ended, so one line can hold several declarations. Items are display texts
 * such as "name=kind details", and the functions that take them cut the name off the front
 * themselves. The insertion changes a buffer; the rest works on the strings and lists it is given.
 */
#include "codeeditor/CompletionText.h"

#include "codeeditor/CodeBuffer.h"
#include "codeeditor/RoutineLabels.h"
#include "codeeditor/Strings.h"
#include "platform/CodePage.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace fenrik {

namespace {

// A list of names after a declaring word: "a, b,c" up to the first blank not after a comma.
int ReadNameList(const QString& text, int from, QStringList& names) {
    int i = from;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    QString name;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(',')) {
            // Empty names are dropped, so "a,,b" gives a and b.
            if (!name.isEmpty())
                names << name;
            name.clear();
            while (i + 1 < text.size() && text[i + 1] == QLatin1Char(' '))
                ++i;
        } else if (c == QLatin1Char(' ')) {
            break;
        } else {
            name += c;
        }
    }
    if (!name.isEmpty())
        names << name;
    // This is the index of the blank that ended the list, not the one past it, because that blank
    // may also be the leading one of the next " n " or " dim ".
    return i;
}

} // namespace

QStringList NewDeclaredNames(const QString& line) {
    QString text = line + QLatin1Char(' ');
    // With both spellings made one, a single search finds them. This must come before the comment
    // is located, as it shifts the positions behind it.
    text.replace(QLatin1String(" new "), QLatin1String(" n "));
    int comment = int(text.indexOf(QLatin1Char(';')));
    if (comment < 0)
        comment = int(text.indexOf(QLatin1String("//")));
    QStringList names;
    int from = 0;
    for (;;) {
        // The leading blank is part of the pattern, so a word in the first column is not taken for
        // the command. " new a,b new c" becomes " n a,b n c ": the first list ends at index 6,
        // where the next match starts.
        const int at = int(text.indexOf(QLatin1String(" n "), from));
        if (at < 0 || (comment >= 0 && comment < at))
            break;
        from = std::max(ReadNameList(text, at + 2, names), at + 1);
    }
    return names;
}

QStringList DimDeclaredNames(const QString& line) {
    const QString text = line + QLatin1Char(' ');
    QStringList names;
    int from = 0;
    for (;;) {
        const int at = int(text.indexOf(QLatin1String(" dim "), from, Qt::CaseInsensitive));
        if (at < 0)
            break;
        const int quote = int(text.indexOf(QLatin1Char('\'')));
        if (quote >= 0 && quote < at)
            break;
        from = std::max(ReadNameList(text, at + 5, names), at + 1);
    }
    return names;
}

void RemoveAccessorItems(QStringList& itemList, QStringList& insertList) {
    // One pass to name every property's accessors and one to drop them: a class summary lists
    // hundreds of members, and a scan per property was quadratic.
    QSet<QString> accessors;
    for (const QString& item : itemList)
        if (item.contains(QLatin1String("=property"))) {
            const QString property = item.left(item.indexOf(QLatin1Char('=')));
            accessors.insert(property + QLatin1String("Get"));
            accessors.insert(property + QLatin1String("Set"));
        }
    if (accessors.isEmpty())
        return;
    QHash<QString, int> dropped; // each item dropped takes one of its name's insert entries
    itemList.removeIf([&](const QString& item) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            return false;
        const QString name = item.left(eq);
        if (!accessors.contains(name))
            return false;
        ++dropped[name];
        return true;
    });
    // The insert list is sorted on its own: drop the accessors' names wherever they stand.
    insertList.removeIf([&](const QString& name) {
        // The count protects further entries of the same name: with one AgeGet item dropped and
        // two AgeGet inserts, the first goes and the second stays.
        const auto it = dropped.find(name);
        if (it == dropped.end() || it.value() == 0)
            return false;
        --it.value();
        return true;
    });
}

void InsertCompletion(TCodeBuffer& buffer, const QString& itemValue) {
    const TBufferCoord caret = buffer.CaretXY();
    const int index = caret.Line - 1;
    QString line = buffer.Line(index);
    const int at = std::max(0, caret.Char - 1);
    // A caret beyond the line's end gets blanks up to it, so the scans below start inside the
    // string.
    if (line.size() < at)
        line += QString(at - line.size(), QLatin1Char(' '));
    auto inRun = [](QChar c) { return IsLabelChar(c) || c == QLatin1Char('$'); };
    int start = at;
    while (start > 0 && inRun(line[start - 1]))
        --start;
    int end = at;
    while (end < line.size() && inRun(line[end]))
        ++end;
    int nameEnd = int(itemValue.size());
    // The earliest of the three marks ends the name, whichever it is.
    for (QChar stop : {QLatin1Char('('), QLatin1Char(')'), QLatin1Char('=')}) {
        const int p = int(itemValue.indexOf(stop));
        if (p >= 0)
            nameEnd = std::min(nameEnd, p);
    }
    const QString name = itemValue.left(nameEnd);
    const bool callable =
        itemValue.contains(QLatin1String("function")) || itemValue.contains(QLatin1String("procedure"));
    const bool brackets = callable && !(end < line.size() && line[end] == QLatin1Char('('));
    const QString suffix = brackets ? QStringLiteral("()") : QString();
    buffer.ReplaceLine(index, line.left(start) + name + suffix + line.mid(end));
    // With start 5, the name Abs and added brackets the column is 5 + 3 + 2 + 1 - 1 = 10, which is
    // the closing bracket's.
    buffer.SetCaretXY({start + int(name.size()) + int(suffix.size()) + 1 - (brackets ? 1 : 0), caret.Line});
}

TCompletionItemLayout LayoutCompletionItem(const QString& itemValue, int x,
                                           const std::function<int(const QString&)>& normalWidth,
                                           const std::function<int(const QString&)>& boldWidth) {
    TCompletionItemLayout l;
    const int eq = int(itemValue.indexOf(QLatin1Char('=')));
    l.Name = eq < 0 ? itemValue : itemValue.left(eq);
    const QString rest = eq < 0 ? QString() : itemValue.mid(eq + 1);
    const int blank = int(rest.indexOf(QLatin1Char(' ')));
    // The kind word keeps its trailing blank, so its measured width includes the gap before the
    // name.
    l.KindWord = blank < 0 ? rest : rest.left(blank + 1);
    l.Details = blank < 0 ? QString() : rest.mid(blank + 1);
    l.KindX = x + 1;
    const int column = std::max(normalWidth(UiText(text::kPaintKindRoom)), boldWidth(l.KindWord));
    l.NameX = x + column;
    l.DetailsX = l.NameX + boldWidth(l.Name);
    // This is the right edge, with x included, not the distance from x.
    l.Width = l.DetailsX + normalWidth(l.Details);
    return l;
}

} // namespace fenrik
