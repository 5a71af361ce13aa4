#pragma once
// Which left page's kind a document type is.

#include "documents/DocumentTypes.h"

namespace fenrik {

inline bool IsRoutineType(TDocumentType type) {
    return type >= TDocumentType::Include && type <= TDocumentType::Basic;
}

inline bool IsCSPType(TDocumentType type) {
    return type == TDocumentType::CSPPage || type == TDocumentType::CSPRule;
}

} // namespace fenrik
