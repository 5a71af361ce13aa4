#include "serverlink/CacheDialogNames.h"

#include "platform/CodePage.h"
#include "serverlink/CacheDialogStrings.h"
#include "serverlink/Helpers.h"

#include <QString>

namespace fenrik {

namespace {

bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

bool IsLetterOrDigit(char c) {
    const auto u = static_cast<unsigned char>(c);
    return IsLetter(u) || (u >= '0' && u <= '9');
}

bool IsAlnumRun(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (!IsLetterOrDigit(c))
            return false;
    return true;
}

bool IsWord(std::string_view s) {
    return !s.empty() && IsLetter(static_cast<unsigned char>(s.front())) && IsAlnumRun(s);
}

// Parts joined by single dots, the whole optionally led by "%"; the first part is a word, the
// others words too when wordsOnly, else runs of letters and digits.
bool IsDottedName(std::string_view name, bool wordsOnly) {
    if (!name.empty() && name.front() == '%')
        name.remove_prefix(1);
    for (bool first = true;; first = false) {
        const std::size_t dot = name.find('.');
        const std::string_view part = name.substr(0, dot);
        if (!(first || wordsOnly ? IsWord(part) : IsAlnumRun(part)))
            return false;
        if (dot == std::string_view::npos)
            return true;
        name.remove_prefix(dot + 1);
    }
}

bool HasControl(std::string_view s) {
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127)
            return true;
    }
    return false;
}

bool IsCSPPart(std::string_view part) {
    return !part.empty() && part != "." && part != ".." && !HasControl(part) &&
           part.find_first_of("\\\"") == std::string_view::npos;
}

bool IsCSPAddress(std::string_view address) {
    if (address.empty() || address.front() != '/')
        return false;
    address.remove_prefix(1);
    if (!address.empty() && address.back() == '/')
        address.remove_suffix(1);
    for (;;) {
        const std::size_t slash = address.find('/');
        if (!IsCSPPart(address.substr(0, slash)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        address.remove_prefix(slash + 1);
    }
}

} // namespace

std::string_view NameExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    const std::size_t separator = name.find_last_of("/\\:");
    if (separator != std::string_view::npos && separator > dot)
        return {};
    return name.substr(dot);
}

std::string_view NameWithoutExtension(std::string_view name) {
    return name.substr(0, name.size() - NameExtension(name).size());
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool SameTextNoCase(std::string_view a, std::string_view b) {
    return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) == 0;
}

bool StartsWithNoCase(std::string_view text, std::string_view start) {
    return ToQString(text).startsWith(ToQString(start), Qt::CaseInsensitive);
}

bool IsDialogExtension(std::string_view ext) {
    const std::string e = UpperAscii(ext);
    for (const char* known : {".INT", ".INC", ".MAC", ".BAS", ".GLB", ".PRJ", ".CLS", ".CSP", ".CSR"})
        if (e == known)
            return true;
    return false;
}

std::string TypedNameProblem(std::string_view name) {
    const std::string ext = UpperAscii(NameExtension(name));
    const std::string_view base = NameWithoutExtension(name);
    const char* problem = nullptr;
    if (ext == ".INT" || ext == ".BAS" || ext == ".INC" || ext == ".MAC") {
        if (!IsDottedName(base, false))
            problem = text::kTypedRoutineInvalid;
    } else if (ext == ".CLS") {
        if (!IsDottedName(base, true))
            problem = text::kTypedClassInvalid;
    } else if (ext == ".GLB") {
        if (!IsDottedName(!base.empty() && base.front() == '^' ? base.substr(1) : base, false))
            problem = text::kTypedGlobalInvalid;
    } else if (ext == ".CSP" || ext == ".CSR") {
        if (!IsCSPAddress(name))
            problem = text::kTypedCspAddressInvalid;
    } else if (ext == ".PRJ") {
        if (base.empty() || HasControl(base))
            problem = text::kTypedProjectInvalid;
    }
    return problem ? Format(problem, {std::string(name)}) : std::string();
}

bool IsCSPFolderName(std::string_view name) {
    return IsCSPPart(name) && name.find_first_of("/:") == std::string_view::npos;
}

} // namespace fenrik
