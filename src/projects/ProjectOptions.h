#pragma once
// The rules of the project's options page that need no display: what the choice boxes list and
// select, how a box's text becomes a setting, and the auto-create forms the page adds.

#include "projects/Project.h"

#include <string>
#include <vector>

namespace fenrik {

// The entries of a choice box (icon, logo, locale) and the one to select, -1 for none.
struct TChoiceEntries {
    std::vector<std::string> Items;
    int Selected = -1;
    bool operator==(const TChoiceEntries&) const = default;
};

// "(None)" first when there are names, then the names in order; the current setting selected
// (none when it is not listed), the first entry when nothing is set.
TChoiceEntries ChoiceEntries(const std::vector<std::string>& names, const std::string& current);
// The setting a choice box's text stands for: "(None)" is no setting.
std::string ChoiceSetting(const std::string& text);
// The logo time a typed text gives: its integer value, -1 when it is none.
std::int32_t LogoTimeOfText(const std::string& text);
// The routine boxes: an empty entry, then the project's routines (not its includes).
std::vector<std::string> RoutineChoices(const TTarvelProject* project);

std::vector<std::string> ImageNames(const TTarvelProject& project);
std::vector<std::string> IconNames(const TTarvelProject& project);
std::vector<std::string> LocaleNames(const TTarvelProject& project);

// Adds the line "class=" for every chosen form that has no row yet (rows compared exactly), in
// the chosen order; the classes added, as the rows to append.
std::vector<std::string> AddAutoCreateForms(TTarvelProject& project, const std::vector<std::string>& rows,
                                            const std::vector<std::string>& chosen);

// A file chooser's filter from the "Text (*.txt)|*.txt|..." form: the descriptions, joined as
// the local file dialogs take them.
std::string LocalFileFilter(const std::string& filter);

} // namespace fenrik
