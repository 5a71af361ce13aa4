/*
 * Default compile, whole-page tab reloading and closing driven through the page's virtual methods,
 * and a case-blind extension remover.
 */
#include "documents/DocumentPage.h"

#include "platform/Text.h"

namespace fenrik {

void TDocumentPage::Compile(TDocumentCompiler& compiler) {
    compiler.CompileCurrentClass();
}

void ReloadTabs(TDocumentPage& page) {
    // Read before the loop, because ActivateTab below changes which tab is active.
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

void CloseAllTabs(TDocumentPage& page) {
    for (int count = static_cast<int>(page.Tabs().size()); count > 0;) {
        page.ActivateTab(count - 1);
        page.Close();
        const int left = static_cast<int>(page.Tabs().size());
        // No tab went away, so looping again would ask the same question forever.
        if (left >= count)
            return;
        count = left;
    }
}

std::string WithoutExtension(const std::string& name, const std::string& extension) {
    const std::string lower = Lower(name);
    const std::string ext = Lower(extension);
    std::string out;
    std::size_t from = 0;
    // Offsets found in the lowered copy cut the original, keeping its case: "A.INT.int" without
    // ".int" gives "A".
    for (std::size_t at = lower.find(ext); at != std::string::npos; at = lower.find(ext, from)) {
        out += name.substr(from, at - from);
        from = at + ext.size();
    }
    return out + name.substr(from);
}

} // namespace fenrik
