#pragma once
// The names the server file dialogs deal in: a document name is its server name followed by an
// extension that tells its kind (".MAC", ".cls", ".glb", ".csp" ...). Here are the rules on
// those extensions, and the check a typed name passes before any server text is built from it.

#include <string>
#include <string_view>

namespace fenrik {

// The extension of a name with its dot: from the last "." that follows the last folder separator
// ("/", "\" or ":"); empty when there is none.
std::string_view NameExtension(std::string_view name);
// The name without NameExtension.
std::string_view NameWithoutExtension(std::string_view name);

// One of the nine extensions the dialogs know, in any case: ".INT", ".INC", ".MAC", ".BAS",
// ".GLB", ".PRJ", ".CLS", ".CSP", ".CSR".
bool IsDialogExtension(std::string_view ext);

// Why a typed document name cannot be sent to the server, or empty when it can: the part before
// the extension must fit the grammar of its kind (routine, class or global name, or project name
// without control characters), and a CSP document must be a CSP address. Names with another
// extension, or none, are not checked here.
std::string TypedNameProblem(std::string_view name);
// A CSP folder name: one part of a CSP address.
bool IsCSPFolderName(std::string_view name);

} // namespace fenrik
