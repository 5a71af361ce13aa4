#pragma once
// How palette classes and the server's wrapper classes name each other.

#include <string>

namespace fenrik {

class TDesignObject;

// "%TM" followed by the class name from its second character: CButton gives %TMButton.
std::string ServerClassName(const std::string& className);
// "C" followed by the server class name from its fourth character: %TMButton gives CButton.
std::string PaletteClassName(const std::string& serverClassName);
// The class name the property help looks up: the design surface counts as CForm.
std::string HelpClassName(const std::string& className);
// "Name: %TMClass" for the designer's lists; empty for no object or no name. A given name is used
// instead of the object's own.
std::string DesignerDisplayName(const TDesignObject* object, const std::string* name = nullptr);

} // namespace fenrik
