/*
 * Turns project data into the lists an options page shows, and texts from that page back into
 * settings. ChoiceEntries and ChoiceSetting mirror each other: one puts the "(None)" entry in
 * front of the names, the other maps that entry back to an empty setting. AddAutoCreateForms is
 * the one function here that changes the project; the others compute a result from their
 * arguments.
 */
#include "projects/ProjectOptions.h"

#include "platform/TextConvert.h"
#include "projects/Strings.h"

#include <algorithm>

namespace fenrik {

TChoiceEntries ChoiceEntries(const std::vector<std::string>& names, const std::string& current) {
    TChoiceEntries e;
    if (!names.empty())
        e.Items.push_back(text::kNone);
    e.Items.insert(e.Items.end(), names.begin(), names.end());
    if (!current.empty()) {
        const auto it = std::find(e.Items.begin(), e.Items.end(), current);
        // The position counts the "(None)" entry, so with names "A" and "B" a current "B" gives 2,
        // not 1.
        e.Selected = it == e.Items.end() ? -1 : static_cast<int>(it - e.Items.begin());
    } else if (!e.Items.empty()) {
        e.Selected = 0;
    }
    return e;
}

std::string ChoiceSetting(const std::string& text) {
    return text == text::kNone ? std::string() : text;
}

std::int32_t LogoTimeOfText(const std::string& text) {
    return ServerTextToIntDef(text, -1);
}

std::vector<std::string> RoutineChoices(const TTarvelProject* project) {
    // The empty entry stands even without a project, so a null pointer gives a list of one.
    std::vector<std::string> names{std::string()};
    if (project)
        for (const auto& item : project->Routines)
            names.push_back(item->Name);
    return names;
}

namespace {
template <typename Items, typename Field> std::vector<std::string> Names(const Items& items, Field field) {
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back((*item).*field);
    return names;
}
} // namespace

std::vector<std::string> ImageNames(const TTarvelProject& project) {
    return Names(project.Images, &TImageItem::Name);
}
std::vector<std::string> IconNames(const TTarvelProject& project) {
    return Names(project.Icons, &TImageItem::Name);
}
std::vector<std::string> LocaleNames(const TTarvelProject& project) {
    return Names(project.StringTables, &TStringTableItem::Locale);
}

std::vector<std::string> AddAutoCreateForms(TTarvelProject& project, const std::vector<std::string>& rows,
                                            const std::vector<std::string>& chosen) {
    // The working copy grows with each addition, so a form chosen twice is added once: rows "A"
    // with chosen "B", "A", "B" give just "B".
    std::vector<std::string> listed = rows, added;
    for (const std::string& form : chosen) {
        if (std::find(listed.begin(), listed.end(), form) != listed.end())
            continue;
        listed.push_back(form);
        added.push_back(form);
        project.AutoCreate.Add(form + "=");
    }
    return added;
}

std::string LocalFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        const std::size_t bar = filter.find('|', at);
        parts.push_back(filter.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos)
            break;
        at = bar + 1;
    }
    std::string out;
    // Descriptions sit at even positions and their masks right after them, hence the step of two:
    // "Text|*.txt|All (*.*)|*.*" becomes "Text (*.txt);;All (*.*)".
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        if (!out.empty())
            out += ";;";
        out += parts[i];
        // A description without its masks gets them, so the dialog can filter.
        if (parts[i].find('(') == std::string::npos && i + 1 < parts.size())
            out += " (" + parts[i + 1] + ")";
    }
    return out;
}

} // namespace fenrik
