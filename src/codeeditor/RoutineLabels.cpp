#include "codeeditor/RoutineLabels.h"

#include <algorithm>

namespace fenrik {

namespace {

bool IsBlankOrTab(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// A line that may carry a label: its first character is none of blank, tab, "#", "(" and ")".
bool IsLabelLine(const QString& line) {
    if (line.isEmpty())
        return false;
    const QChar c = line.front();
    return !IsBlankOrTab(c) && c != QLatin1Char('#') && c != QLatin1Char('(') && c != QLatin1Char(')');
}

struct TLabelSignature {
    QString Name;
    QString FormalList;
};

// The name is made of the label characters up to the first "(" or blank; others on the way are
// skipped. The formal list runs from that "(" to the next ")" or the end of the line.
TLabelSignature ParseLabelLine(const QString& line) {
    TLabelSignature s;
    int i = 0;
    for (; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('(') || c == QLatin1Char(' '))
            break;
        if (IsLabelChar(c))
            s.Name += c;
    }
    if (i < line.size() && line[i] == QLatin1Char('(')) {
        const int close = line.indexOf(QLatin1Char(')'), i + 1);
        s.FormalList = close < 0 ? line.mid(i + 1) : line.mid(i + 1, close - i - 1);
    }
    return s;
}

} // namespace

bool IsLabelChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '%' ||
           (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
}

QString GetLineLabel(const QString& line) {
    if (line.isEmpty() || IsBlankOrTab(line.front()))
        return {};
    int n = 0;
    while (n < line.size() && IsLabelChar(line[n]))
        ++n;
    return line.left(n);
}

void CollectLineLabels(const QStringList& lines, QStringList& target) {
    for (const QString& line : lines) {
        const QString label = GetLineLabel(line);
        if (!label.isEmpty())
            target << label;
    }
}

QStringList CollectLabelSignatures(const QStringList& lines) {
    QStringList list;
    for (const QString& line : lines) {
        if (!IsLabelLine(line))
            continue;
        const TLabelSignature s = ParseLabelLine(line);
        // A line such as ";comment" or "+1" at the line start names no label.
        if (!s.Name.isEmpty())
            list << s.Name + QLatin1Char('=') + s.FormalList;
    }
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char('='), 0, 0)
                   .compare(b.section(QLatin1Char('='), 0, 0), Qt::CaseInsensitive) < 0;
    });
    return list;
}

bool FindLabelParams(const QStringList& lines, QString name, QString& formalList) {
    if (name.startsWith(QLatin1String("$$")))
        name.remove(0, 2);
    formalList.clear();
    for (const QString& entry : CollectLabelSignatures(lines)) {
        const int eq = entry.indexOf(QLatin1Char('='));
        if (entry.left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            formalList = entry.mid(eq + 1);
            return true;
        }
    }
    return false;
}

QString LabelFormalList(const QStringList& lines, int lineIndex) {
    for (int i = std::min(lineIndex, int(lines.size()) - 1); i >= 0; --i) {
        const QString& line = lines[i];
        // Body lines begin with a blank or, in editors that keep them, a tab.
        if (line.isEmpty() || IsBlankOrTab(line.front()))
            continue;
        const int open = line.indexOf(QLatin1Char('('));
        const int close = line.indexOf(QLatin1Char(')'));
        if (open < 0 || close < 0)
            return {};
        return close > open ? line.mid(open + 1, close - open - 1) : QString();
    }
    return {};
}

QString CollectIncludeNames(const QStringList& lines) {
    static const QLatin1String kDirective("#include");
    QStringList names;
    for (const QString& line : lines) {
        const int at = line.indexOf(kDirective, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        // The name begins after the directive and the one character behind it.
        QString rest = line.mid(at + kDirective.size() + 1).trimmed();
        const auto end = std::find_if(rest.begin(), rest.end(), IsBlankOrTab);
        rest.truncate(end - rest.begin());
        if (!rest.isEmpty())
            names << rest;
    }
    return names.join(QLatin1Char(','));
}

} // namespace fenrik
