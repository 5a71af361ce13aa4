#pragma once
// What the code editors' commands, templates, bookmarks and focus handlers ask of the main
// window beyond every feature's host. The window implements it; tests answer it.

#include "codeeditor/GlobalBookmarks.h"
#include "frame/FeatureHost.h"

namespace fenrik {

class TCodeInsightAdaptor;
class TSynEdit;

// A feature's part of the bookmarks across editors, registered with the editor services: whose
// bookmarks its editors show (the selected method, a routine or CSP tab), and showing an owner
// of its own again.
class TBookmarkOwners {
public:
    virtual ~TBookmarkOwners() = default;
    // An owner without a name for an editor not the feature's or that keeps no bookmarks now.
    virtual TBookmarkOwner OwnerOf(TSynEdit* /*editor*/) { return {}; }
    // Shows the owner's method or tab and answers its editor; none when the owner is not the
    // feature's or is gone.
    virtual TSynEdit* ShowOwner(const TBookmarkOwner& /*owner*/) { return nullptr; }
};

class TEditorServicesHost : public virtual TFeatureHost {
public:
    // The changed-on-server check of the document the editor shows.
    virtual void CheckEditorDocument(TSynEdit* editor) = 0;
    // The one template store of the window.
    virtual const TCodeInsightAdaptor& CodeTemplates() const = 0;
};

} // namespace fenrik
