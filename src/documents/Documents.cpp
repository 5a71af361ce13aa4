/*
 * Looks up page objects by left page or document type, with the shared none_ as fallback so that
 * callers get a usable reference.
 */
#include "documents/Documents.h"

namespace fenrik {

TDocumentPage& TDocuments::Page(TLeftPage page) const {
    const auto it = pages_.find(page);
    return it == pages_.end() ? none_ : *it->second;
}

// Pointers are stored without ownership, so an object must be taken back before it dies.
void TDocuments::Register(TLeftPage page, TDocumentPage* document) {
    if (document)
        pages_[page] = document;
    else
        pages_.erase(page);
}

bool TDocuments::Open(TDocumentType type, const std::string& name) {
    TDocumentPage& holder = Holder(type);
    return &holder != &none_ && holder.Open(type, name);
}

TDocumentPage& TDocuments::Holder(TDocumentType type) const {
    // With several matches, the lowest TLeftPage wins.
    for (const auto& [page, document] : pages_)
        if (document->Opens(type))
            return *document;
    return none_;
}

std::vector<TDocumentPage*> TDocuments::Registered() const {
    std::vector<TDocumentPage*> out;
    for (const auto& [page, document] : pages_)
        out.push_back(document);
    return out;
}

} // namespace fenrik
