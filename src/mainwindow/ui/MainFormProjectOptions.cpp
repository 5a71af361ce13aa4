// The window's part of the "Project Options" sheet: the page itself, the server routine dialogs,
// the routine editors and the locale and string dialogs it asks for.

#include "codeeditor/ui/CodeEditor.h"
#include "mainwindow/ui/MainForm.h"
#include "mainwindow/ui/NewLocaleForm.h"
#include "mainwindow/ui/RoutineEditors.h"
#include "mainwindow/ui/StringResourceForm.h"
#include "platform/CodePage.h"
#include "projects/ui/ProjectOptionsPage.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheRoutine.h"

#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// The manager's view until the project page takes that place: the options follow the project.
class TOptionsOnlyView : public TProjectView {
public:
    explicit TOptionsOnlyView(TProjectOptionsPage& page) : page_(page) {}
    void TreeChanged(TProjectNode*) override {}
    void FillProjectOptions() override { page_.FillProjectOptions(); }

private:
    TProjectOptionsPage& page_;
};

} // namespace

void TMainForm::CreateProjectOptions() {
    projectOptions_ = new TProjectOptionsPage(*this, tsProjOptions);
    (new QVBoxLayout(tsProjOptions))->addWidget(projectOptions_);
    projectOptionsView_ = std::make_unique<TOptionsOnlyView>(*projectOptions_);
    projects_->SetView(projectOptionsView_.get());
}

void TMainForm::FillProjectOptions() {
    projectOptions_->FillProjectOptions();
}

void TMainForm::SetProjectReadOnly(bool readOnly) {
    projectOptions_->SetProjectReadOnly(readOnly);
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
    if (!ExecuteServerDialog(*dialog) || dialog->FileName().empty())
        return std::nullopt;
    return dialog->FileName();
}

bool TMainForm::RoutineExists(const std::string& name) {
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
    if (TSynEdit* editor = routines_->GetActiveRoutineEditor())
        editor->setText(ToQString(text));
    if (QListWidgetItem* row = routines_->AddRoutineListItem(name))
        routines_->RoutinesListView->setCurrentItem(row);
    routines_->SaveActiveRoutine();
}

std::optional<std::string> TMainForm::AskNewLocale() {
    TNewLocaleForm form(this);
    form.edtLocaleName->clear();
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return FromQString(form.edtLocaleName->text());
}

bool TMainForm::EditStringResource(std::string& id, std::string& value) {
    TStringResourceForm form(this);
    form.edtId->setText(ToQString(id));
    form.edtValue->setText(ToQString(value));
    if (form.exec() != QDialog::Accepted)
        return false;
    id = FromQString(form.edtId->text());
    value = FromQString(form.edtValue->text());
    return true;
}

} // namespace fenrik
