#pragma once
// Class editor pages in a test: put on a page control of the test's own, as the window puts them
// on its editor page control.

#include "support/ClassEditorHostStub.h"

#include <QTabWidget>
#include <QWidget>

namespace fenrik::test {

// The pages the editor places go on pc, after a Design page of pc's own, which is returned.
inline QWidget* PlaceEditorPagesOn(ClassEditorHostStub& host, QTabWidget& pc) {
    host.editorPagePlaced = [&pc](QWidget* page) { pc.addTab(page, QStringLiteral("page")); };
    auto* design = new QWidget;
    pc.addTab(design, QStringLiteral("Design"));
    host.editorTabs[TEditorTab::Design] = design;
    return design;
}

} // namespace fenrik::test
