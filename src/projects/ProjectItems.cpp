/*
 * Turns text picked in the server dialogs or shown in the tree into the names a project stores,
 * and classifies routines by their extension or by the labels they hold. The functions keep no
 * state and change neither server nor project. RemoveEveryExtension does the stripping for the
 * class, global and project names, which then differ in how the rest is split or prefixed.
 */
#include "projects/ProjectItems.h"

#include "documents/DocumentPage.h"
#include "platform/Text.h"
#include "projects/ProjectTree.h"

namespace fenrik {

bool SelectionIsEmpty(const std::vector<std::string>& chosen) {
    return Trim(JoinLines(chosen)).empty();
}

std::string RemoveEveryExtension(std::string_view text, std::string_view ext) {
    return WithoutExtension(std::string(text), std::string(ext));
}

std::vector<std::string> ChosenClassNames(const std::vector<std::string>& chosen) {
    std::vector<std::string> names;
    for (const std::string& entry : chosen) {
        const std::string cleaned = RemoveEveryExtension(entry, ".cls");
        std::size_t start = 0;
        // "A.cls,B.cls" has been cleaned to "A,B" and yields "A" and "B"; an entry without a comma
        // yields itself.
        for (;;) {
            const std::size_t comma = cleaned.find(',', start);
            names.push_back(
                cleaned.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    return names;
}

std::optional<std::string> ChosenGlobalName(std::string_view chosen) {
    std::string name = RemoveEveryExtension(chosen, ".glb");
    if (name.empty() || name == "^")
        return std::nullopt;
    if (name[0] != '^')
        name.insert(0, "^");
    return name;
}

std::string ProjectNameFromFile(std::string_view chosen) {
    return RemoveEveryExtension(chosen, ".prj");
}

std::string GlobalNameOfNode(std::string_view caption) {
    // Without a "(" find returns npos, and substr then keeps the whole caption.
    return std::string(caption.substr(0, caption.find('(')));
}

bool IsValidHookRoutine(const std::vector<std::string>& lines) {
    for (const char* label : {"PostRead", "PreRead", "PreSave", "PostSave", "PostModify", "PostClose"})
        if (!ListHasPrefix(lines, label))
            return false;
    return true;
}

int RoutineListImage(std::string_view routineName) {
    const std::size_t dot = routineName.rfind('.');
    // The dot stays in ext and the comparison is case-sensitive, so "a.int" gets -1.
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : routineName.substr(dot);
    if (ext == ".INT" || ext == ".MAC" || ext == ".BAS")
        return RoutineNodeImage(routineName);
    return -1;
}

} // namespace fenrik
