#pragma once
// What the code editors' commands, templates, bookmarks and focus handlers ask of the main
// window beyond every feature's host. The window implements it; tests answer it.

#include "codeeditor/GlobalBookmarks.h"
#include "frame/FeatureHost.h"

namespace fenrik {

class TCodeInsightAdaptor;
class TSynEdit;

// The routine and CSP editors' part: the owner of a tab's editor, and showing a tab again.
class TSheetBookmarks {
public:
    virtual ~TSheetBookmarks() = default;
    virtual TBookmarkOwner OwnerOf(TSynEdit* /*editor*/) { return {}; }
    virtual TSynEdit* ShowOwner(const TBookmarkOwner& /*owner*/) { return nullptr; }
};

class TEditorServicesHost : public virtual TFeatureHost {
public:
    // The changed-on-server check of the document the editor shows.
    virtual void CheckEditorDocument(TSynEdit* editor) = 0;
    // Whose bookmarks the editor shows now: the selected method, or the editor's tab; an owner
    // without a name when the editor keeps none.
    virtual TBookmarkOwner BookmarkOwnerOf(TSynEdit* editor) = 0;
    // Shows the owner's method or tab and answers its editor; none when the owner is gone.
    virtual TSynEdit* ShowBookmarkOwner(const TBookmarkOwner& owner) = 0;
    // The one template store of the window.
    virtual const TCodeInsightAdaptor& CodeTemplates() const = 0;
};

} // namespace fenrik
