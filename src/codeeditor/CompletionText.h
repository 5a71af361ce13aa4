#pragma once
// The text work of completion that needs no class or server: the names a line declares with NEW
// or DIM, dropping accessor methods beside their property, putting the chosen name into the line,
// and laying out one painted item.

#include <QString>
#include <QStringList>
#include <functional>

namespace fenrik {

class TCodeBuffer;

// Names of "new"/"n" commands (lower case only) before the line's comment.
QStringList NewDeclaredNames(const QString& line);
// Names of "dim" statements (any case) before a "'" comment.
QStringList DimDeclaredNames(const QString& line);

// For every property item (display text containing "=property"), the items of its "Get" and "Set"
// accessor methods leave both lists.
void RemoveAccessorItems(QStringList& itemList, QStringList& insertList);

// Replaces the identifier run around the caret by the chosen item's name, with "()" for a function
// or procedure unless a "(" follows; the caret goes behind the name (between the brackets). One
// undo step.
void InsertCompletion(TCodeBuffer& buffer, const QString& itemValue);

// Where the parts of an item are drawn: the kind word in the normal style, the name in bold in a
// column as wide as "PROCEDURE" or the bold kind word, the details after it.
struct TCompletionItemLayout {
    QString KindWord;
    QString Name;
    QString Details;
    int KindX = 0;
    int NameX = 0;
    int DetailsX = 0;
    int Width = 0;
};
TCompletionItemLayout LayoutCompletionItem(const QString& itemValue, int x,
                                           const std::function<int(const QString&)>& normalWidth,
                                           const std::function<int(const QString&)>& boldWidth);

} // namespace fenrik
