// The window's entry points of the class editor, and what the class editor asks of the window:
// the editor pages by their tags, the left pages, the wait cursor and the class filter.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/CdlImportFeature.h"
#include "classeditor/ui/ClassEditor.h"
#include "frame/ui/FilterControl.h"
#include "mainwindow/Startup.h"
#include "mainwindow/ui/MainForm.h"

#include <QApplication>
#include <QTabWidget>

namespace fenrik {

TClassListService& TMainForm::ClassList() const {
    return classEditor_->Explorer();
}

TCacheClass* TMainForm::FindClass(const std::string& name) {
    return classEditor_->Explorer().FindRegisteredClass(name);
}

void TMainForm::LoadClass(const std::string& name, bool withSupers) {
    classEditor_->Explorer().LoadClass(name, withSupers);
}

void TMainForm::InitClassModel() {
    classEditor_->Explorer().InitClassModel();
}

void TMainForm::RefilterClassTree() {
    classEditor_->Explorer().RefilterClassTree();
}

void TMainForm::ImportCDLFile(const std::string& FileName, int& Answer) {
    cdlImport_->ImportCDLFile(FileName, Answer);
}

// ---- The class editor's host -------------------------------------------------------------------

TServerRequests& TMainForm::Server() {
    return DataModule().CC;
}

TVRegistry& TMainForm::Settings() {
    return DataModule().VR;
}

void TMainForm::ShowClassProgress(const std::string& text, const std::string& className, int percent) {
    DataModule().ShowClassProgress(text, className, percent);
}

std::string TMainForm::StartClassName() const {
    return connectionDialog_.Values().ClassName;
}

void TMainForm::ShowEditorPagesOfTag(int tag) {
    auto ofTag = [tag](const QWidget* page) { return page && page->property("Tag").toInt() == tag; };
    // The page that stays in front, chosen and brought forward before the others are hidden: a
    // hidden current page would hand the front to whichever tab is next, and each such passing
    // page runs the page change (the left page, the layout) for nothing.
    QWidget* front = ofTag(PC->currentWidget()) ? PC->currentWidget() : nullptr;
    for (int i = 0; i < PC->count() && !front; ++i)
        if (ofTag(PC->widget(i)))
            front = PC->widget(i);
    if (front) {
        PC->setTabVisible(PC->indexOf(front), true);
        PC->setCurrentWidget(front);
    }
    for (int i = 0; i < PC->count(); ++i)
        if (PC->widget(i) != front)
            PC->setTabVisible(i, ofTag(PC->widget(i)));
}

void TMainForm::SetEditorPageVisible(TEditorPage page, bool visible) {
    if (QWidget* widget = EditorPage(page))
        PC->setTabVisible(PC->indexOf(widget), visible);
}

void TMainForm::HideEditorPages() {
    for (int i = PC->count() - 1; i >= 0; --i)
        PC->setTabVisible(i, false);
}

void TMainForm::ActivateBasicPage(int tag) {
    static constexpr TEditorTab kBasicTabs[] = {TEditorTab::ClassBasic, TEditorTab::PropertyBasic,
                                                TEditorTab::MethodBasic, TEditorTab::ParameterBasic,
                                                TEditorTab::QueryBasic};
    if (tag >= 0 && tag < 5)
        PC->setCurrentWidget(PlacedEditorPage(kBasicTabs[tag]));
}

TEditorPage TMainForm::EditorPageShown() const {
    return CommandWindowState().editorPage;
}

TLeftPage TMainForm::LeftPageShown() const {
    return CommandWindowState().leftPage;
}

void TMainForm::SetLeftPageVisible(TLeftPage page, bool visible) {
    pcClasses->setTabVisible(pcClasses->indexOf(LeftPage(page)), visible);
}

void TMainForm::BeginWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TMainForm::EndWaitCursor() {
    QApplication::restoreOverrideCursor();
}

TFilterState& TMainForm::ClassFilter() {
    return *classFilter_;
}

void TMainForm::AddClassFilterHistory(const std::string& text) {
    classFilter_->AddHistory(text);
}

// One server dialog for the compile and the class commands.
bool TMainForm::ExecuteDialog(TCustomCacheDialog& dialog) {
    return TCompileHost::ExecuteDialog(dialog);
}

} // namespace fenrik
