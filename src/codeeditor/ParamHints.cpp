/*
 * Finds where a caret stands in a call by counting brackets and commas in a single line. A hint
 * starts with a backward GetParamIndex, which hands out the column of the call's "("; forward
 * calls take that column back and tell whether the caret is still inside. For macro calls,
 * FindMacroCall gives the name that MacroParamsFromItems looks up in an item list.
 */
#include "codeeditor/ParamHints.h"

#include <algorithm>

namespace fenrik {

// The scan begins behind the given column, so the opening bracket itself is not counted: in
// "f(a(b),c)" with column 1 the ")" at 5 only closes the inner pair and 8 is returned.
int FindClosingParen(const QString& line, int column) {
    int depth = 0;
    for (int i = std::max(0, column + 1); i < line.size(); ++i) {
        if (line[i] == QLatin1Char('('))
            ++depth;
        else if (line[i] == QLatin1Char(')')) {
            if (depth == 0)
                return i;
            --depth;
        }
    }
    return -1;
}

int GetParamIndex(const QString& line, int caretColumn, int& callColumn, bool forward) {
    const int caret = std::clamp(caretColumn, 0, int(line.size()));
    // Commas of nested calls do not count: with the caret behind "f(a,g(b,c),d" two commas remain,
    // callColumn becomes 1 and the result is 3. Without a "(" the result is still a number, so
    // callColumn must be checked.
    if (!forward) {
        callColumn = -1;
        int commas = 0;
        int depth = 0;
        for (int i = caret - 1; i >= 0; --i) {
            const QChar c = line[i];
            if (c == QLatin1Char(',') && depth == 0) {
                ++commas;
            } else if (c == QLatin1Char(')')) {
                ++depth;
            } else if (c == QLatin1Char('(')) {
                if (depth == 0) {
                    callColumn = i;
                    break;
                }
                --depth;
            }
        }
        return commas + 1;
    }
    const int call = callColumn;
    if (call < 0 || call >= caretColumn)
        return -1;
    // A caret directly before the ")" is still inside the call, hence "<" and not "<=".
    const int close = FindClosingParen(line, call);
    if (close >= 0 && close < caretColumn)
        return -1;
    if (caretColumn == call + 1)
        return 1;
    int commas = 0;
    int depth = 0;
    for (int i = call + 1; i < caret; ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char(',') && depth == 0) {
            ++commas;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (depth == 0)
                break;
            --depth;
        }
    }
    return commas + 1;
}

bool FindMacroCall(const QString& line, int caretColumn, QString& macroText) {
    int open = std::min(caretColumn, int(line.size()) - 1);
    while (open >= 0 && line[open] != QLatin1Char('('))
        --open;
    if (open < 0)
        return false;
    int dollar = open - 1;
    while (dollar >= 0 && line[dollar] != QLatin1Char('$'))
        --dollar;
    // The test for 2 keeps both look-backs inside the line. In "$$$Sq(" dollar is 2 and open is 5,
    // which gives "Sq".
    if (dollar < 2 || line[dollar - 1] != QLatin1Char('$') || line[dollar - 2] != QLatin1Char('$'))
        return false;
    macroText = QLatin1String("$$$") + line.mid(dollar + 1, open - dollar - 1);
    return true;
}

bool MacroParamsFromItems(const QStringList& itemList, const QString& macroText, QString& params) {
    for (const QString& item : itemList) {
        // Without a "=" indexOf gives -1, and left then keeps the whole item.
        const QString name = item.left(item.indexOf(QLatin1Char('=')));
        const int paren = name.indexOf(QLatin1Char('('));
        // The name must match whole: $$$A( is not $$$ABC(.
        if ((paren < 0 ? name : name.left(paren)) != macroText)
            continue;
        const int open = name.lastIndexOf(QLatin1Char('('));
        const int close = name.lastIndexOf(QLatin1Char(')'));
        const int from = open < 0 ? 0 : open + 1;
        const int to = close < 0 ? int(name.size()) : close;
        // A negative length would make mid take the rest of the text, so a ")" before the "(" is
        // held to an empty list.
        params = name.mid(from, std::max(0, to - from));
        return true;
    }
    return false;
}

} // namespace fenrik
