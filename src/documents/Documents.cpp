#include "documents/Documents.h"

namespace fenrik {

TDocumentPage& TDocuments::Page(TLeftPage page) const {
    const auto it = pages_.find(page);
    return it == pages_.end() ? none_ : *it->second;
}

void TDocuments::Register(TLeftPage page, TDocumentPage* document) {
    if (document)
        pages_[page] = document;
    else
        pages_.erase(page);
}

bool TDocuments::Open(TDocumentType type, const std::string& name) {
    for (const auto& [page, document] : pages_)
        if (document->Opens(type))
            return document->Open(type, name);
    return false;
}

std::vector<TDocumentPage*> TDocuments::Registered() const {
    std::vector<TDocumentPage*> out;
    for (const auto& [page, document] : pages_)
        out.push_back(document);
    return out;
}

} // namespace fenrik
