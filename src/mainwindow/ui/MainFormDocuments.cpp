// The window's part of the routine, CSP and global editors: the navigation bar, the server
// dialogs and completion for their editors.

#include "classeditor/ClassCommands.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "codeeditor/ui/CodeAssistFeature.h"
#include "codeeditor/ui/EditorServices.h"
#include "codeeditor/ui/Highlighters.h"
#include "frame/CommandRegistry.h"
#include "frame/ui/ErrorGuard.h"
#include "frame/ui/FilterControl.h"
#include "mainwindow/ui/MainForm.h"
#include "projects/ui/ProjectPage.h"
#include "serverlink/Settings.h"
#include "sources/Strings.h"
#include "sources/ui/RoutineEditors.h"

#include <QAction>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

namespace fenrik {

// Creates the routine, globals and CSP editors and serves them as host with settings,
// highlighters, guarded calls and server dialogs. It must run once codeAssist_ and editorServices_
// are set, since it copies both for the detach path, and before a connected command can use the
// editors. Attaching runs through AttachCodeEditor and then applies the editor options; a change
// of tabs updates the layout and then the commands.
void TMainForm::CreateDocumentEditors() {
    documentAssist_ = codeAssist_;
    documentServices_ = editorServices_;
    routines_ = &AddFeature(std::make_unique<TRoutineEditors>(*this));
    routines_->SetLabelsBox(cbLabelsList);
    globals_ = &AddFeature(std::make_unique<TGlobalsPage>(*this));
    csp_ = &AddFeature(std::make_unique<TCSPEditors>(*this));
    connect(tbViewOther, &QAction::triggered, this,
            [this] { RunGuarded([this] { routines_->tbViewOtherClick(); }); });
    connect(miNavigationToolbar, &QAction::triggered, this, [this] { Navigation1Click(); });
}

void TMainForm::ConnectDocumentEditors() {
    // Apply Changes saves the routine or CSP tab shown; elsewhere it applies the class page.
    CommandRegistry().SetHandler(TCommandId::ApplyChanges, [this] {
        // The page is read when the command runs, not when the handler is set, so one handler
        // serves whichever page is shown.
        const TEditorPage shown = EditorPageShown();
        if (shown == TEditorPage::RoutinesView)
            routines_->SaveActiveRoutine();
        else if (shown == TEditorPage::CSPsView)
            csp_->SaveActiveCSP();
        else
            classPages_->miApplyChangesClick();
    });
}

// The control that opened a jump (the labels box) keeps the focus until its event ends.
void TMainForm::FocusControlLater(QWidget* control) {
    // Requests don't pile up: the old timeout handler is removed before the new one is connected,
    // and starting a running timer begins its interval again. If A and then B are asked for before
    // the timeout, the handler runs once and B gets the focus. The disconnect drops every timeout
    // connection to the window, so this timer can't serve it for anything else.
    controlFocusTarget_ = control;
    disconnect(tmControlFocus, &QTimer::timeout, this, nullptr);
    connect(tmControlFocus, &QTimer::timeout, this, [this] {
        // Stopped by its own handler, so a repeating timer acts only once for each request.
        tmControlFocus->stop();
        if (controlFocusTarget_)
            controlFocusTarget_->setFocus();
        controlFocusTarget_ = nullptr;
    });
    tmControlFocus->start();
}

void TMainForm::Navigation1Click() {
    tlbNavigation->setVisible(miNavigationToolbar->isChecked());
    // Showing the bar doesn't by itself enable it: that depends on whether the document of the
    // left page shown uses navigation.
    EnableNavigation(Documents().Page(LeftPageShown()).UsesNavigation());
}

std::string TMainForm::CSPRoot() const {
    return DataModule().VR.GetValue(text::kCSPRootSetting).AsString();
}

void TMainForm::CSPTabsChanged() {
    UpdateLayout();
    CommandsChanged();
}

std::string TMainForm::ConnectionNamespace() const {
    return DataModule().CC.NameSpace();
}

bool TMainForm::ConfirmNodeDelete() const {
    return DataModule().VR.GetValue("GlobalConfirmNodeDelete").AsBool();
}

bool TMainForm::ExecuteServerDialog(TCustomCacheDialog& dialog) {
    return TCompileHost::ExecuteDialog(dialog);
}

void TMainForm::AttachRoutineEditor(TSynEdit* editor, bool basic) {
    (void)basic;
    AttachCodeEditor(editor, TCodeEditorKind::Routine);
    editorServices_->ApplyEditorOptions(editor);
}

// Both highlighters belong to the class pages, so classPages_ must be set before the first call
// and the caller must not delete the result.
const THighlighter* TMainForm::RoutineHighlighter(bool basic) {
    if (basic)
        return &classPages_->BasicHighlighter();
    return &classPages_->CacheHighlighter();
}

void TMainForm::AttachCSPEditor(TSynEdit* editor) {
    AttachCodeEditor(editor, TCodeEditorKind::Csp);
    editorServices_->ApplyEditorOptions(editor);
}

void TMainForm::DetachCSPEditor(TSynEdit* editor) {
    DetachRoutineEditor(editor);
}

TEditorServices* TMainForm::SheetEditorServices() {
    return editorServices_;
}

void TMainForm::DetachRoutineEditor(TSynEdit* editor) {
    // Each part is skipped when null, unlike in DetachCodeEditor, which uses both pointers
    // untested. CSP editors are detached through here too.
    if (documentAssist_)
        documentAssist_->DetachCodeEditor(editor);
    if (documentServices_)
        documentServices_->DetachCodeEditor(editor);
}

bool TMainForm::Guarded(const std::function<void()>& work) {
    return RunGuarded(work);
}

void TMainForm::RoutineTabsChanged() {
    UpdateLayout();
    CommandsChanged();
}

} // namespace fenrik
