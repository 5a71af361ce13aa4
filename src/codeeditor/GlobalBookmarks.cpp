/*
 * Keeps the bookmark records in one flat vector that is searched linearly, by number or by owner.
 * Set overwrites a record with the same number before it thinks of appending, so a number occurs
 * at most once and a moved bookmark loses its old place. The setters and the getters per owner
 * copy the owner and force its Kind before they call Set or GetOwned; the removals filter the
 * vector directly.
 */
#include "codeeditor/GlobalBookmarks.h"

#include <algorithm>

namespace fenrik {

void TGlobalBookmarksInfo::Set(int number, const TBookmarkOwner& owner, int column, int line) {
    for (TGlobalBookmark& item : items_)
        if (item.Number == number) {
            item = {number, owner, column, line};
            return;
        }
    items_.push_back({number, owner, column, line});
}

void TGlobalBookmarksInfo::SetNodeBookmark(int number, const TBookmarkOwner& node, int column, int line) {
    TBookmarkOwner owner = node;
    owner.Kind = TBookmarkOwnerKind::Node;
    Set(number, owner, column, line);
}

void TGlobalBookmarksInfo::SetSheetBookmark(int number, const TBookmarkOwner& sheet, int column, int line) {
    TBookmarkOwner owner = sheet;
    owner.Kind = TBookmarkOwnerKind::Sheet;
    Set(number, owner, column, line);
}

void TGlobalBookmarksInfo::RemoveBookmark(int number) {
    std::erase_if(items_, [number](const TGlobalBookmark& b) { return b.Number == number; });
}

// The pointer leads into items_, so it holds only until the next bookmark is appended or removed.
const TGlobalBookmark* TGlobalBookmarksInfo::FindBookmark(int number) const {
    for (const TGlobalBookmark& item : items_)
        if (item.Number == number)
            return &item;
    return nullptr;
}

void TGlobalBookmarksInfo::GetBookmarks(std::vector<TGlobalBookmark>& list) const {
    for (const TGlobalBookmark& item : items_)
        if (std::none_of(list.begin(), list.end(),
                         [&](const TGlobalBookmark& b) { return b.Number == item.Number; }))
            list.push_back(item);
}

void TGlobalBookmarksInfo::GetOwned(const TBookmarkOwner& owner, std::vector<TGlobalBookmark>& list) const {
    for (const TGlobalBookmark& item : items_)
        if (item.Owner == owner)
            list.push_back(item);
}

void TGlobalBookmarksInfo::GetNodeBookmarks(const TBookmarkOwner& node,
                                            std::vector<TGlobalBookmark>& list) const {
    TBookmarkOwner owner = node;
    owner.Kind = TBookmarkOwnerKind::Node;
    GetOwned(owner, list);
}

void TGlobalBookmarksInfo::GetSheetBookmarks(const TBookmarkOwner& sheet,
                                             std::vector<TGlobalBookmark>& list) const {
    TBookmarkOwner owner = sheet;
    owner.Kind = TBookmarkOwnerKind::Sheet;
    GetOwned(owner, list);
}

// Kind is compared as given, not forced as in the getters, so the caller must pass the right one;
// that also lets this serve tabs.
void TGlobalBookmarksInfo::RemoveNode(const TBookmarkOwner& owner) {
    std::erase_if(items_, [&](const TGlobalBookmark& b) { return b.Owner == owner; });
}

void TGlobalBookmarksInfo::RemoveClass(const std::string& className) {
    std::erase_if(items_, [&](const TGlobalBookmark& b) {
        // Without the test of Kind, a tab whose document has the same name as the class would lose
        // its bookmarks too.
        return b.Owner.Kind == TBookmarkOwnerKind::Node && b.Owner.Name == className;
    });
}

} // namespace fenrik
