// The window's part of the open project: the connection, form classes, the project's document
// events, the server dialogs of the project commands, the class save with the class tree around
// it, the Project tab and what the export takes of the window.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ClassTree.h"
#include "classeditor/ui/ClassEditor.h"
#include "documents/DocumentLifeCycle.h"
#include "mainwindow/ui/MainForm.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/DataModule.h"
#include "serverlink/Settings.h"
#include "serverlink/Strings.h"

#include <QTabWidget>

namespace fenrik {

TMConnect& TMainForm::ProjectConnection() {
    return DataModule().CC;
}

std::string TMainForm::EximPath() {
    return Settings().GetValue(text::kSettingEximPath).AsString();
}

void TMainForm::SetEximPath(const std::string& path) {
    Settings().SetValue(text::kSettingEximPath, path);
}

bool TMainForm::IsFormClass(const std::string& className) const {
    return classEditor_->Explorer().Classes().IsFormClassName(className);
}

bool TMainForm::ProjectDocumentEvent(TDocumentEvent event, const std::string& projectName) {
    return LifeCycle().DocumentEvent(event, projectName, TDocumentType::Project);
}

std::optional<std::vector<std::string>> TMainForm::ChooseServerFiles(const TServerDialogSpec& spec) {
    TCacheOpenDialog dialog;
    dialog.CacheConnect = &DataModule().CC;
    dialog.Caption = spec.Caption;
    if (!spec.OKCaption.empty())
        dialog.OKCaption = spec.OKCaption;
    dialog.Filter = spec.Filter;
    dialog.FilterIndex = spec.FilterIndex;
    dialog.MultiSelect = spec.MultiSelect;
    if (!dialog.Execute())
        return std::nullopt;
    return dialog.Files();
}

void TMainForm::SaveProjectClass(const std::string& className) {
    classEditor_->SaveClass(className);
}

void TMainForm::ShowProjectTab(bool visible) {
    SetLeftPageVisible(TLeftPage::Project, visible);
}

bool TMainForm::BeginClassTreeUpdate() {
    if (LeftPageShown() != TLeftPage::Classes)
        return false;
    classEditor_->Explorer().ClassTree().BeginUpdate();
    return true;
}

void TMainForm::EndClassTreeUpdate() {
    classEditor_->Explorer().ClassTree().EndUpdate();
}

void TMainForm::MakeClassCurrent(const std::string& className) {
    TClassExplorer& explorer = classEditor_->Explorer();
    if (TClassTreeNode* node =
            explorer.FindClassTreeNode(TClassNodeKind::Class, className, nullptr, className))
        explorer.SetCurrentClassNode(node);
}

void TMainForm::ShowClassBasicPage() {
    // With an empty class tree every sheet stays hidden.
    QWidget* page = EditorPage(TEditorPage::ClassPage);
    if (const int basic = PC->indexOf(page); basic >= 0 && PC->isTabVisible(basic))
        PC->setCurrentWidget(page);
}

void TMainForm::ActivateLeftPage(TLeftPage page) {
    ShowLeftPage(page);
    pcClassesChange();
    // The editor page the change handler brought forward may have pulled another left page along.
    ShowLeftPage(page);
}

} // namespace fenrik
