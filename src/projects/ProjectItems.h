#pragma once
// How the names chosen in the server dialogs become project items, and which routines may serve
// as a project's hook routine.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

// The dialog chose nothing: the names joined by line breaks are blank.
bool SelectionIsEmpty(const std::vector<std::string>& chosen);
// Class names of the chosen entries: every ".cls" removed (any letter case), split at ",".
std::vector<std::string> ChosenClassNames(const std::vector<std::string>& chosen);
// A chosen global as an item name: ".glb" removed (any letter case), "^" prefixed; none for a
// name that is only "^" or empty.
std::optional<std::string> ChosenGlobalName(std::string_view chosen);
// The project named by a chosen file: every ".prj" removed, any letter case.
std::string ProjectNameFromFile(std::string_view chosen);
// A global tree node's caption up to its first "(".
std::string GlobalNameOfNode(std::string_view caption);
// Every ".ext" removed from the text, any letter case.
std::string RemoveEveryExtension(std::string_view text, std::string_view ext);
// True when, for each label the document life cycle calls, some line begins with it.
bool IsValidHookRoutine(const std::vector<std::string>& lines);
// The routine list's image of a routine: none (-1) for extensions other than INT, MAC and BAS.
int RoutineListImage(std::string_view routineName);

} // namespace fenrik
