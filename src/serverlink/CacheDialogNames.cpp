/*
 * Splits document names into base and extension and tests typed names against the grammar their
 * extension selects. TypedNameProblem picks a NameGrammar test by the upper-cased extension and
 * turns a failed test into a message. The name pieces are views into the caller's text, so they
 * must not outlive it; nothing is kept between calls.
 */
#include "serverlink/CacheDialogNames.h"

#include "platform/Text.h"
#include "serverlink/CacheDialogStrings.h"
#include "serverlink/NameGrammar.h"

namespace fenrik {

std::string_view NameExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    // A dot inside a folder name starts no extension: in "/app.v2/page" the dot at 4 lies before
    // the last separator at 7, so the result is empty.
    const std::size_t separator = name.find_last_of("/\\:");
    if (separator != std::string_view::npos && separator > dot)
        return {};
    return name.substr(dot);
}

std::string_view NameWithoutExtension(std::string_view name) {
    return name.substr(0, name.size() - NameExtension(name).size());
}

bool IsDialogExtension(std::string_view ext) {
    const std::string e = Upper(ext);
    for (const char* known : {".INT", ".INC", ".MAC", ".BAS", ".GLB", ".PRJ", ".CLS", ".CSP", ".CSR"})
        if (e == known)
            return true;
    return false;
}

std::string TypedNameProblem(std::string_view name) {
    const std::string ext = Upper(NameExtension(name));
    const std::string_view base = NameWithoutExtension(name);
    const char* problem = nullptr;
    if (ext == ".INT" || ext == ".BAS" || ext == ".INC" || ext == ".MAC") {
        // The routine test needs the type as well, so "abc.mac" is tested as "abc.MAC".
        if (!IsRoutineName(std::string(base) + ext))
            problem = text::kTypedRoutineInvalid;
    } else if (ext == ".CLS") {
        if (!IsClassName(base))
            problem = text::kTypedClassInvalid;
    } else if (ext == ".GLB") {
        // One leading "^" is dropped, so "^Data.glb" and "Data.glb" are both tested as "Data". The
        // empty check keeps front() off an empty base.
        if (!IsGlobalName(!base.empty() && base.front() == '^' ? base.substr(1) : base))
            problem = text::kTypedGlobalInvalid;
    } else if (ext == ".CSP" || ext == ".CSR") {
        if (!IsCspAddress(name))
            problem = text::kTypedCspAddressInvalid;
    } else if (ext == ".PRJ") {
        if (!IsProjectName(base))
            problem = text::kTypedProjectInvalid;
    }
    return problem ? Format(problem, {std::string(name)}) : std::string();
}

bool IsCSPFolderName(std::string_view name) {
    // Separators are refused first, because with "/" put in front "a/b" would be tested as an
    // address of two parts.
    return name.find_first_of("/:") == std::string_view::npos && IsCspAddress("/" + std::string(name));
}

} // namespace fenrik
