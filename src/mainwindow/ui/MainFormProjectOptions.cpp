// The window's part of the "Project Options" sheet: the server routine dialogs and the routine
// editors.

#include "codeeditor/ui/CodeEditor.h"
#include "mainwindow/ui/MainForm.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "projects/Strings.h"
#include "projects/ui/ProjectOptionsPage.h"
#include "projects/ui/ProjectPage.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheRoutine.h"
#include "sources/ui/RoutineEditors.h"

#include <QLineEdit>
#include <QListWidget>

namespace fenrik {

// Serves the options sheet in three ways: it adds and deletes form classes through projects_, lets
// the user pick a server routine, and hands routine texts to routines_. Changes to the forms end
// by refilling the sheet, so its lists follow the project tree. ProjectOptions() dereferences
// projectPage_, so whatever refills the sheet can run only once the page is made.
TProjectOptionsPage& TMainForm::ProjectOptions() const {
    return projectPage_->Options();
}

void TMainForm::SetProjectItemsReadOnly(bool readOnly) {
    // The sheet is made by the page, which is not there yet while the sheet is built.
    if (projectPage_)
        projectPage_->SetItemsReadOnly(readOnly);
}

void TMainForm::NewApplicationForms() {
    projects_->pmiAddClassClick(projects_->Tree().ClassesFolder());
    ProjectOptions().FillProjectOptions();
}

void TMainForm::DeleteApplicationForms(const std::vector<std::string>& forms) {
    // Goes from the last name to the first and looks each node up just before deleting it, so no
    // node pointer is kept across a deletion. With A, B and C given, C goes first; if B is then
    // not found, the throw ends the loop with C deleted and A untouched.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        TProjectNode* node = projects_->Tree().FindProjectNodeOfKind(TProjectNodeKind::Class, *it);
        if (!node)
            throw ETarvelUserError(text::kCantFindClassInProject);
        projects_->DeleteProjectItem(*node);
    }
    ProjectOptions().FillProjectOptions();
}

TProjectManager& TMainForm::OptionsProjects() {
    return *projects_;
}

int TMainForm::OptionsServerVersion() {
    return ServerMajorVersion();
}

std::optional<std::string> TMainForm::ChooseServerRoutine(const TServerDialogSpec& spec, bool create) {
    std::unique_ptr<TCustomCacheDialog> dialog;
    if (create)
        dialog = std::make_unique<TCacheSaveDialog>();
    else
        dialog = std::make_unique<TCacheOpenDialog>();
    dialog->CacheConnect = &DataModule().CC;
    dialog->Caption = spec.Caption;
    dialog->OKCaption = spec.OKCaption;
    dialog->Filter = spec.Filter;
    dialog->FilterIndex = spec.FilterIndex;
    dialog->MultiSelect = spec.MultiSelect;
    // A cancelled dialog and an empty name both give nullopt, so a returned value always holds a
    // name.
    if (!ExecuteServerDialog(*dialog) || dialog->FileName().empty())
        return std::nullopt;
    return dialog->FileName();
}

bool TMainForm::RoutineExists(const std::string& name) {
    // The qualifier is needed: inside the class the plain name finds this one-argument method, not
    // the function that takes the server.
    return fenrik::RoutineExists(Server(), name);
}

void TMainForm::DeleteRoutineOnServer(const std::string& name) {
    routines_->DeleteRoutineOnServer(name);
}

bool TMainForm::LoadRoutineText(const std::string& name, std::vector<std::string>& lines) {
    return routines_->LoadRoutineText(name, lines);
}

void TMainForm::OpenProjectRoutine(const std::string& name, bool load) {
    ShowLeftPage(TLeftPage::Routines);
    routines_->OpenRoutine(name, load);
}

void TMainForm::SaveNewRoutine(const std::string& name, const std::string& text) {
    // SaveActiveRoutine gets neither name nor text, so the text must be in the active editor
    // before the save below. If no row comes back, the list keeps its current row.
    if (TSynEdit* editor = routines_->GetActiveRoutineEditor())
        editor->setText(ToQString(text));
    if (QListWidgetItem* row = routines_->AddRoutineListItem(name))
        routines_->RoutinesListView->setCurrentItem(row);
    routines_->SaveActiveRoutine();
}

} // namespace fenrik
