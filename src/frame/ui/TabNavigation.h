#pragma once
// Moving through a page control's tabs by keys and the wheel lands only on tabs that are shown:
// the pages a node does not use keep their tabs hidden, and the toolkit's own stepping would
// make such a page the current one.

#include <functional>

class QTabWidget;

namespace fenrik {

// Left and Right on the tab bar, Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgUp and Ctrl+PgDn on the page
// control and the wheel over the tabs step to the next shown and enabled tab, or stay. userStep
// hears of such a step before the tab changes: it is the user's, like a click on a tab.
void StepOverHiddenTabs(QTabWidget* pages, std::function<void()> userStep = {});

} // namespace fenrik
