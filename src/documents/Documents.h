#pragma once
// The document object of each left page. Features register the object of their page; the
// document commands ask for the page shown and never switch over the pages themselves.

#include "documents/DocumentPage.h"
#include "frame/FeatureHost.h"

#include <map>
#include <string>
#include <vector>

namespace fenrik {

class TDocuments {
public:
    // The page's document object; a page no feature registered answers one that does nothing.
    TDocumentPage& Page(TLeftPage page) const;
    // The feature of the page registers its object; nullptr takes it back.
    void Register(TLeftPage page, TDocumentPage* document);
    // Opens the named document on the page whose object opens its type; false when no page does
    // or the page has no such document.
    bool Open(TDocumentType type, const std::string& name);
    // The object of the page that holds documents of the type; one that does nothing when none does.
    TDocumentPage& Holder(TDocumentType type) const;
    // The registered objects, in the order of the left pages.
    std::vector<TDocumentPage*> Registered() const;

private:
    std::map<TLeftPage, TDocumentPage*> pages_;
    mutable TDocumentPage none_;
};

// What a feature that registers or reaches document pages asks of the main window.
class TDocumentsHost : public virtual TFeatureHost {
public:
    virtual TDocuments& Documents() = 0;
    // Brings the left page forward with its editor page, as a click on its tab does.
    virtual void ActivateLeftPage(TLeftPage page) { ShowLeftPage(page); }
};

} // namespace fenrik
