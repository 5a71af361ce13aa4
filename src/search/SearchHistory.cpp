/*
 * Keeps recent search texts in order, without duplicates and within a limit.
 */
#include "search/SearchHistory.h"

namespace fenrik {

void TSearchHistory::MoveToTop(const QString& text) {
    if (text.isEmpty())
        return;
    // Backwards, so a removal does not shift entries still to be checked.
    for (qsizetype i = items_.size() - 1; i >= 0; --i)
        if (items_[i].compare(text, Qt::CaseInsensitive) == 0)
            items_.removeAt(i);
    items_.prepend(text);
    while (items_.size() > limit_)
        items_.removeLast();
}

} // namespace fenrik
