#include "documents/DocumentPage.h"

namespace fenrik {

void ReloadTabs(TDocumentPage& page) {
    const int active = page.ActiveTab();
    const std::vector<TDocumentTab> tabs = page.Tabs();
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        if (tabs[i].Modified)
            page.ActivateTab(i);
        // A refused question keeps the tab's edits marked.
        if (page.ReloadTab(i))
            page.MarkTabSaved(i);
    }
    if (active >= 0)
        page.ActivateTab(active);
}

} // namespace fenrik
