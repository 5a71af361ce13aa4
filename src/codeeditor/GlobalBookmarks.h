#pragma once
// Bookmarks 0 to 9 across all code editors: each number belongs to one place in the program, a
// method's code or a routine or CSP editor tab. Owners are kept by name, never by a widget or
// tree node that a closed tab or a rebuilt tree frees: a method by class and method name, a tab
// by document name and type.

#include <string>
#include <vector>

namespace fenrik {

enum class TBookmarkOwnerKind : unsigned char { Node = 0, Sheet = 1 };

struct TBookmarkOwner {
    TBookmarkOwnerKind Kind = TBookmarkOwnerKind::Node;
    std::string Name;   // the class, or the document
    std::string Member; // the method, or the document type
    bool operator==(const TBookmarkOwner&) const = default;

    static TBookmarkOwner Method(std::string className, std::string methodName) {
        return {TBookmarkOwnerKind::Node, std::move(className), std::move(methodName)};
    }
    static TBookmarkOwner Sheet(std::string documentName, std::string documentType) {
        return {TBookmarkOwnerKind::Sheet, std::move(documentName), std::move(documentType)};
    }
};

struct TGlobalBookmark {
    int Number = 0;
    TBookmarkOwner Owner;
    int Column = 1;
    int Line = 1;
};

class TGlobalBookmarksInfo {
public:
    // Moves the record of that number to the owner and place, or appends one.
    void SetNodeBookmark(int number, const TBookmarkOwner& node, int column, int line);
    void SetSheetBookmark(int number, const TBookmarkOwner& sheet, int column, int line);
    // Removes the record of that number, wherever it is.
    void RemoveBookmark(int number);
    // The record of that number; none when there is none.
    const TGlobalBookmark* FindBookmark(int number) const;
    // Appends every record whose number is not yet in the list.
    void GetBookmarks(std::vector<TGlobalBookmark>& list) const;
    void GetNodeBookmarks(const TBookmarkOwner& node, std::vector<TGlobalBookmark>& list) const;
    void GetSheetBookmarks(const TBookmarkOwner& sheet, std::vector<TGlobalBookmark>& list) const;
    // Every record of the owner goes: a deleted method, a closed tab.
    void RemoveNode(const TBookmarkOwner& owner);
    // Every record of a method of the class goes: the class left the class list.
    void RemoveClass(const std::string& className);
    const std::vector<TGlobalBookmark>& Items() const { return items_; }

private:
    void Set(int number, const TBookmarkOwner& owner, int column, int line);
    void GetOwned(const TBookmarkOwner& owner, std::vector<TGlobalBookmark>& list) const;

    std::vector<TGlobalBookmark> items_;
};

} // namespace fenrik
