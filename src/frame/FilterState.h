#pragma once
// The state of a filter box: a name mask and whether it is applied. Switching the filter on or
// off fires OnApplyFilter; changing the mask fires it only while the filter is on. The box's
// widgets follow through UpdateControls.

#include <functional>
#include <string>
#include <vector>

namespace fenrik {

class TFilterState {
public:
    virtual ~TFilterState() = default;

    const std::string& Filter() const { return filter_; }
    bool Active() const { return active_; }
    void SetFilter(const std::string& value);
    void SetActive(bool value);

    // An item was picked from the history while the list is closed.
    void ItemPicked(const std::string& text);
    // Enter in the box: the text becomes the filter and the filter is switched on.
    void Submitted(const std::string& text);

    // Handlers of the owning list get the box, the mask and whether it applies.
    std::function<void(TFilterState& sender, const std::string& filter, bool active)> OnApplyFilter;

protected:
    // The button shows Active, the box's text shows Filter.
    virtual void UpdateControls() {}

private:
    void Fire();

    std::string filter_;
    bool active_ = false;
};

// True when the history holds the text already, compared without case.
bool HistoryHasItem(const std::vector<std::string>& history, const std::string& text);

} // namespace fenrik
