/*
 * Translates a position in the editor's tab control into the page value the rest of the window
 * works with.
 */
#include "frame/FeatureHost.h"

namespace fenrik {

TEditorPage EditorPageOfTab(TEditorTab tab) {
    switch (tab) {
    case TEditorTab::ClassBasic:
        return TEditorPage::ClassPage;
    case TEditorTab::MethodCode:
        return TEditorPage::MethodCode;
    case TEditorTab::QueryText:
        return TEditorPage::QueryText;
    case TEditorTab::DFMCode:
        return TEditorPage::DFMCode;
    case TEditorTab::Storage:
        return TEditorPage::Storage;
    case TEditorTab::Design:
        return TEditorPage::Design;
    case TEditorTab::ProjectOptions:
        return TEditorPage::ProjectOptions;
    case TEditorTab::GlobalView:
        return TEditorPage::GlobalView;
    case TEditorTab::RoutinesView:
        return TEditorPage::RoutinesView;
    case TEditorTab::CSPsView:
        return TEditorPage::CSPsView;
    // Tabs without a case, such as PropertyBasic or Queries, give None; so does a newly added tab
    // until it gets its own case.
    default:
        return TEditorPage::None;
    }
}

} // namespace fenrik
