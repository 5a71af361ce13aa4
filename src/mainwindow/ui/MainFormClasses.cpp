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
    QWidget* first = nullptr;
    for (int i = 0; i < PC->count(); ++i) {
        const bool shown = PC->widget(i)->property("Tag").toInt() == tag;
        PC->setTabVisible(i, shown);
        if (shown && !first)
            first = PC->widget(i);
    }
    if (first && !PC->isTabVisible(PC->currentIndex()))
        PC->setCurrentWidget(first);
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
    QWidget* pages[] = {tsClass, tsProperty, tsMethod, tsParameter, tsQuery};
    if (tag >= 0 && tag < 5)
        PC->setCurrentWidget(pages[tag]);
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
    return *FClassFilter;
}

void TMainForm::AddClassFilterHistory(const std::string& text) {
    FClassFilter->AddHistory(text);
}

} // namespace fenrik
