#include "frame/LookUpCompletion.h"

namespace fenrik {

std::optional<TLookUpMatch> CompleteTyped(const QStringList& items, const QString& delimiter,
                                          const QString& typed) {
    if (typed.isEmpty())
        return std::nullopt;
    const QString upper = typed.toUpper();
    const int length = upper.size();
    const int delimiterAt = items.indexOf(delimiter);
    for (int i = delimiterAt + 1; i < items.size(); ++i) {
        const QString& item = items[i];
        if (item == delimiter)
            continue;
        const QString itemUpper = item.toUpper();
        if (itemUpper == upper)
            return TLookUpMatch{i, typed, length, 0};
        if (itemUpper.startsWith(upper))
            return TLookUpMatch{i, typed + item.mid(length), length, static_cast<int>(item.size()) - length};
    }
    return std::nullopt;
}

QStringList CompletionListItems(const QStringList& items, int matchedIndex, const QString& typed) {
    QStringList list;
    if (matchedIndex < 0)
        return list;
    const QString upper = typed.toUpper();
    for (int i = matchedIndex; i < items.size(); ++i) {
        if (!items[i].toUpper().startsWith(upper))
            break;
        list << items[i];
    }
    return list;
}

int IndexOfItem(const QStringList& items, const QString& text) {
    for (int i = 0; i < items.size(); ++i)
        if (items[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<int> IndexOnExit(const QStringList& items, const QString& text, int lastIndex,
                               const QString& delimiter) {
    if (items.isEmpty())
        return std::nullopt;
    int index = lastIndex < 0 ? 0 : (lastIndex < items.size() ? lastIndex : 0);
    if (items[index] == delimiter) {
        int below = index + 1;
        while (below < items.size() && items[below] == delimiter)
            ++below;
        int above = index - 1;
        while (above >= 0 && items[above] == delimiter)
            --above;
        if (below < items.size())
            index = below;
        else if (above >= 0)
            index = above;
        else
            return std::nullopt;
    }
    const int equal = text == delimiter ? -1 : IndexOfItem(items, text);
    if (equal < 0 || items[equal] != text)
        return index;
    return std::nullopt;
}

int MakeShortCut(int key, unsigned shift) {
    if (key > 255)
        return 0;
    int value = key;
    if (shift & ssShift)
        value += 0x2000;
    if (shift & ssCtrl)
        value += 0x4000;
    if (shift & ssAlt)
        value += 0x8000;
    return value;
}

} // namespace fenrik
