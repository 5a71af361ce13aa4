/*
 * Keeps a filter's mask and switch, updating the controls before the handler hears of a change;
 * setting an equal value does nothing.
 */
#include "frame/FilterState.h"

#include "platform/CodePage.h"

namespace fenrik {

void TFilterState::SetFilter(const std::string& value) {
    if (value == filter_)
        return;
    filter_ = value;
    UpdateControls();
    if (active_)
        Fire();
}

void TFilterState::SetActive(bool value) {
    if (value == active_)
        return;
    active_ = value;
    UpdateControls();
    Fire();
}

void TFilterState::ItemPicked(const std::string& text) {
    SetFilter(text);
}

// Fires at most once: while off, SetFilter stays silent and SetActive fires; while on, only a
// changed mask fires.
void TFilterState::Submitted(const std::string& text) {
    SetFilter(text);
    SetActive(true);
}

void TFilterState::Fire() {
    if (OnApplyFilter)
        OnApplyFilter(*this, filter_, active_);
}

bool HistoryHasItem(const std::vector<std::string>& history, const std::string& text) {
    // Converted first, so that case folding works on characters rather than code page bytes.
    const QString wanted = ToQString(text);
    for (const std::string& item : history)
        if (ToQString(item).compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace fenrik
