#include "mainwindow/ui/DocumentTabs.h"

#include <QTabWidget>

namespace fenrik {

QTabWidget* TDocumentTabs::Tabs(TLeftPage page) const {
    return page == TLeftPage::Routines ? routines_ : page == TLeftPage::CSP ? csp_ : nullptr;
}

int TDocumentTabs::TabCount(TLeftPage page) const {
    const QTabWidget* tabs = Tabs(page);
    return tabs ? tabs->count() : 0;
}

void TDocumentTabs::ActivateTab(TLeftPage page, int index) {
    if (QTabWidget* tabs = Tabs(page))
        tabs->setCurrentIndex(index);
}

} // namespace fenrik
