#include "designer/NameRules.h"

#include "designer/DesignModel.h"
#include "designer/Strings.h"
#include "serverlink/Helpers.h"

namespace fenrik {

namespace S = designer_strings;

std::string ServerClassName(const std::string& className) {
    return Format(S::kServerClassFormat, {className.size() > 1 ? className.substr(1) : std::string()});
}

std::string PaletteClassName(const std::string& serverClassName) {
    return Format(S::kPaletteClassFormat,
                  {serverClassName.size() > 3 ? serverClassName.substr(3) : std::string()});
}

std::string HelpClassName(const std::string& className) {
    return className == S::kDesignRootClass ? std::string(S::kFormClassForHelp) : className;
}

std::string DesignerDisplayName(const TDesignObject* object, const std::string* name) {
    if (!object)
        return {};
    const std::string& n = name ? *name : object->Name();
    if (n.empty())
        return {};
    return Format(S::kDisplayNameFormat, {n, ServerClassName(object->ClassName())});
}

} // namespace fenrik
