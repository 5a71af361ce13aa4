#pragma once
// The binary form format of the class library ("TPF0" followed by the root object), as older
// form classes kept their design in the server's BLOB store: a resource header, then the binary
// form. Every value carries its type tag, so a design is read without component metadata; the
// design-text writer then gives the form text of the same design.

#include "designer/DesignModel.h"
#include "platform/Errors.h"

#include <memory>
#include <string>
#include <string_view>

namespace fenrik {

// Bytes that are no binary form; Offset is where the reader stopped, counted from 0.
class EBinaryFormError : public ETarvelUserError {
public:
    EBinaryFormError(const std::string& message, std::size_t offset);
    std::size_t Offset;
};

// Reads a binary form from its signature on. Raises EBinaryFormError.
std::unique_ptr<TDesign> ReadBinaryForm(std::string_view bytes);

// Reads a form resource: the resource header, then the binary form. A stream that begins with
// the signature itself is read as a bare binary form. Raises EBinaryFormError.
std::unique_ptr<TDesign> ReadFormResource(std::string_view bytes);

// True when the bytes begin like a form resource or a bare binary form.
bool LooksLikeFormResource(std::string_view bytes);

// Hands the class model the conversion of stored form resources to form text, for classes whose
// design still lives in the BLOB store. Called once at start-up.
void InstallFormResourceConverter();

} // namespace fenrik
