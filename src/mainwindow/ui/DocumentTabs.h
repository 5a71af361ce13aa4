#pragma once
// The routine and CSP editor tabs as the class commands' Close All sees them.

#include "mainwindow/ClassCommandsPages.h"

class QTabWidget;

namespace fenrik {

class TDocumentTabs : public TDocumentTabsSeam {
public:
    TDocumentTabs(QTabWidget* routines, QTabWidget* csp) : routines_(routines), csp_(csp) {}
    int TabCount(TLeftPage page) const override;
    void ActivateTab(TLeftPage page, int index) override;

private:
    QTabWidget* Tabs(TLeftPage page) const;
    QTabWidget* routines_;
    QTabWidget* csp_;
};

} // namespace fenrik
