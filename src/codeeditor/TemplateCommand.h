#pragma once
// Ctrl+J in a code editor: the template named by the word before the caret expands at once, or
// the matching templates are offered in a list whose choice replaces that word.

#include "codeeditor/CodeBuffer.h"
#include "codeeditor/CodeInsight.h"

#include <QString>
#include <QStringList>

namespace fenrik {

// The run of ASCII letters and digits that ends at the caret column (from 1) on the line; empty
// when the caret stands past the line's end or after any other character.
QString TemplateWordBeforeCaret(const QString& line, int caretChar);

struct TTemplateOffer {
    const TCodeInsight* Exact = nullptr; // the template named exactly by the word, case ignored
    QStringList ItemList;                // "name=description"
    QStringList InsertList;              // names
};
// The templates of the language whose names begin with the word, or all of them when none does.
TTemplateOffer OfferTemplates(const TCodeInsightAdaptor& store, int language, const QString& word);
// The name of a list item: its text before the first "=".
QString TemplateNameOfItem(const QString& item);

// Replaces the selection by the code, as one undo step: the caret goes where the code's first "|"
// stood (that "|" goes; later ones stay), else after the code. Line breaks become the editor's.
void InsertTemplateCode(TCodeBuffer& buffer, const QString& code);

// Ctrl+J's whole step on an editor: selects the word before the caret and either expands the
// template it names (true) or fills the offer to be shown (false).
bool ExpandOrOfferTemplate(TCodeBuffer& buffer, const TCodeInsightAdaptor& store, int language,
                           TTemplateOffer& offer);

} // namespace fenrik
