#pragma once
// The class editor's part of the bookmarks across editors: a mark in the method code editor
// belongs to the method selected in the class tree, and going to it selects that method again.
// It also tells the editor services what the class tree does to the methods' marks.

#include "classeditor/ClassEditorSeams.h"
#include "codeeditor/EditorServicesHost.h"

namespace fenrik {

class TClassEditorHost;
class TClassExplorer;
class TEditorServices;
class TSynEdit;

class TClassEditorBookmarks : public TClassBookmarks, public TBookmarkOwners {
public:
    // Joins the explorer and the editor services for its lifetime.
    TClassEditorBookmarks(TClassEditorHost& host, TClassExplorer& explorer, TEditorServices& services,
                          TSynEdit* methodCode);
    ~TClassEditorBookmarks() override;
    TClassEditorBookmarks(const TClassEditorBookmarks&) = delete;
    TClassEditorBookmarks& operator=(const TClassEditorBookmarks&) = delete;

    // TClassBookmarks.
    void RestoreClassBookmarks(TClassTreeNode* node) override;
    void UpdateCaretStatus() override;
    void DropClassBookmarks(TClassTreeNode* node) override;
    void ClassRemoved(const std::string& className) override;
    void EndIncrementalSearch() override;
    // TBookmarkOwners: the method code editor while its page is in front.
    TBookmarkOwner OwnerOf(TSynEdit* editor) override;
    TSynEdit* ShowOwner(const TBookmarkOwner& owner) override;

private:
    TClassEditorHost& host_;
    TClassExplorer& explorer_;
    TEditorServices& services_;
    TSynEdit* methodCode_;
};

} // namespace fenrik
