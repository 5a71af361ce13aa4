/*
 * Turns class names into one another by cutting a fixed-length prefix and putting the rest into a
 * format. DesignerDisplayName builds on ServerClassName to label a design object.
 */
#include "designer/NameRules.h"

#include "designer/DesignModel.h"
#include "designer/Strings.h"
#include "platform/Text.h"

namespace fenrik {

std::string ServerClassName(const std::string& className) {
    return Format(text::kServerClassFormat, {className.size() > 1 ? className.substr(1) : std::string()});
}

std::string PaletteClassName(const std::string& serverClassName) {
    // substr throws when its start lies past the end, so a shorter name gives an empty remainder.
    return Format(text::kPaletteClassFormat,
                  {serverClassName.size() > 3 ? serverClassName.substr(3) : std::string()});
}

std::string HelpClassName(const std::string& className) {
    return className == text::kDesignRootClass ? std::string(text::kFormClassForHelp) : className;
}

std::string DesignerDisplayName(const TDesignObject* object, const std::string* name) {
    if (!object)
        return {};
    const std::string& n = name ? *name : object->Name();
    if (n.empty())
        return {};
    return Format(text::kDisplayNameFormat, {n, ServerClassName(object->ClassName())});
}

} // namespace fenrik
