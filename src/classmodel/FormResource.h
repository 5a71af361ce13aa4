#pragma once
// The conversion of a stored form resource (a design kept in the BLOB store, in the class
// library's binary form) to form text. The designer reads that format; the class model cannot
// include the designer, so the designer installs the conversion here at start-up.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fenrik::classmodel {

// The form text of a form resource; none when the bytes are no form resource. Raises
// ETarvelUserError for a resource that is damaged.
using TFormResourceToText = std::function<std::optional<std::string>(std::string_view resource)>;

// Installs the conversion; an empty function removes it.
void SetFormResourceToText(TFormResourceToText convert);
// The installed conversion; empty when none is installed.
const TFormResourceToText& FormResourceToText();

} // namespace fenrik::classmodel
