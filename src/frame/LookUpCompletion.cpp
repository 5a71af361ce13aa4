/*
 * Works out the completion of a type-ahead box from plain lists and texts, without touching a
 * widget. CompleteTyped finds the match while typing, CompletionListItems takes its index to fill
 * the drop-down list, and IndexOnExit settles the item when the box is left.
 */
#include "frame/LookUpCompletion.h"

namespace fenrik {

namespace {

// The first item below the delimiter equal to the text or beginning with it, without case.
int FindCompletion(const QStringList& items, const QString& delimiter, const QString& text) {
    const QString upper = text.toUpper();
    // Without a delimiter indexOf gives -1, so the search starts at item 0.
    for (int i = items.indexOf(delimiter) + 1; i < items.size(); ++i)
        if (items[i] != delimiter && items[i].toUpper().startsWith(upper))
            return i;
    return -1;
}

} // namespace

std::optional<TLookUpMatch> CompleteTyped(const QStringList& items, const QString& delimiter,
                                          const QString& typed, const QString& qualified) {
    if (typed.isEmpty())
        return std::nullopt;
    const int length = static_cast<int>(typed.size());
    // Typing "pe" against "Person" gives the text "person" with the caret at 2 and 4 characters
    // selected.
    if (const int i = FindCompletion(items, delimiter, typed); i >= 0)
        return TLookUpMatch{i, typed + items[i].mid(length), length,
                            static_cast<int>(items[i].size()) - length};
    if (qualified.isEmpty() || qualified.compare(typed, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    const int i = FindCompletion(items, delimiter, qualified);
    if (i < 0)
        return std::nullopt;
    // For the qualified text "User.Per" and the item "User.Person" the selection starts at 8 and
    // covers 3 characters, however little was typed.
    const int known = static_cast<int>(qualified.size());
    return TLookUpMatch{i, items[i], known, static_cast<int>(items[i].size()) - known};
}

QStringList CompletionListItems(const QStringList& items, int matchedIndex, const QString& typed) {
    QStringList list;
    if (matchedIndex < 0)
        return list;
    const QString upper = typed.toUpper();
    for (int i = matchedIndex; i < items.size(); ++i) {
        // Ends at the first item that does not fit, so matches further down appear only if the
        // list keeps them together.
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
                               const QString& delimiter, const QString& qualified) {
    if (items.isEmpty())
        return std::nullopt;
    if (text != delimiter && IndexOfItem(items, text) < 0 && !qualified.isEmpty())
        if (const int named = IndexOfItem(items, qualified); named >= 0 && items[named] != delimiter)
            return named;
    // A last index that is negative or past the end, as after the list shrank, falls back to the
    // first item.
    int index = lastIndex < 0 ? 0 : (lastIndex < items.size() ? lastIndex : 0);
    // With the items A, delimiter, B, index 1 moves to 2; with A, delimiter only, it moves back to
    // 0. A list of nothing but delimiters gives no index.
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
    // The delimiter is treated as no item, so the box cannot keep it as its text.
    const int equal = text == delimiter ? -1 : IndexOfItem(items, text);
    if (equal < 0 || items[equal] != text)
        return index;
    return std::nullopt;
}

int MakeShortCut(int key, unsigned shift) {
    if (key > 255)
        return 0;
    // A code up to 255 stays below the modifier values, so the sums cannot collide: 0x28 with Ctrl
    // gives 0x4028.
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
