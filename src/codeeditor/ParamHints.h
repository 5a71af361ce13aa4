#pragma once
// Scanners of the parameter hint: which argument of a call the caret stands in, where the call's
// ")" is, and the "$$$" macro call around the caret. Columns are character indexes from 0; the
// caret column is the number of characters before the caret.

#include <QString>
#include <QStringList>

namespace fenrik {

// Backward (building the hint): scans left from the caret; the first "(" at depth 0 is the call's,
// its column goes to callColumn (-1 when there is none). Forward (following the caret) reads the
// remembered callColumn: -1 when the caret stands at or before the "(" or behind the call's ")".
// The result is the parameter number from 1.
int GetParamIndex(const QString& line, int caretColumn, int& callColumn, bool forward);
// The column of the ")" that closes the bracket at column, -1 when the line has none.
int FindClosingParen(const QString& line, int column);
// "$$$Name" for the nearest "(" at or left of the caret preceded by "$$$Name".
bool FindMacroCall(const QString& line, int caretColumn, QString& macroText);
// The parameter list of the first macro item whose name is exactly macroText ("$$$Sq" finds
// "$$$Sq(%a)=define..." and gives "%a"; a macro without parameters gives its own name).
bool MacroParamsFromItems(const QStringList& itemList, const QString& macroText, QString& params);

} // namespace fenrik
