// The window's part of the editor services: the template store in the settings folder, the
// method code editor's bookmarks, and the search commands.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "codeeditor/CodeInsight.h"
#include "codeeditor/Strings.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorServices.h"
#include "documents/DocumentLifeCycle.h"
#include "frame/ui/ErrorGuard.h"
#include "mainwindow/ui/Commands.h"
#include "mainwindow/ui/MainForm.h"
#include "platform/LocalPath.h"
#include "platform/SettingsHive.h"
#include "platform/UserDialogs.h"
#include "search/ui/EditorSearch.h"

#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

namespace fenrik {

// Set-up takes two steps: CreateEditorServices makes the editor feature and the template store,
// and ConnectEditorServices binds the feature to the class editor, the search and the command
// actions. The second step dereferences editorServices_, classEditor_ and commands_, so all three
// must exist before it runs. The short methods below pass their calls on or answer from the
// window's tabs.
void TMainForm::CreateEditorServices() {
    editorServices_ = &AddFeature(std::make_unique<TEditorServices>(
        *this, [](const std::function<void()>& work) { return RunGuarded(work); },
        TEditorServicesPlaces{cbLabelsList, btJumpNextBrance}));
    // The templates live beside the settings, where the user may write.
    const QString folder = QFileInfo(LocalPath(Hive().FileName())).absolutePath();
    codeTemplates_ = std::make_unique<TCodeInsightAdaptor>(
        LocalPathText(QDir(folder).filePath(QString::fromLatin1(text::kTemplateFileName))));
    // The store is assigned before its files are opened, so codeTemplates_ is set even when
    // opening reports a problem. A non-empty text only leads to a warning.
    const std::string problem = OpenCodeTemplates(
        *codeTemplates_,
        LocalPathText(QDir(folder).filePath(QString::fromLatin1(text::kOldTemplateFileName))));
    if (!problem.empty())
        Dialogs().MessageDlg(problem, TMsgDlgType::mtWarning, mbOK, "");
}

void TMainForm::ConnectEditorServices() {
    classEditor_->SetEditorServices(*editorServices_, ClassPages().CodeEditor);
    search_ = new TEditorSearch(*this, editorServices_->FindRec(), this);
    editorServices_->OnSearchAgain = [this] { search_->miSearchAgainClick(); };
    editorServices_->BuildEditorPopupMenu(
        {commands_->Action(TCommandId::Close), nullptr, commands_->Action(TCommandId::Cut),
         commands_->Action(TCommandId::Copy), commands_->Action(TCommandId::Paste), nullptr});
    // The left page is looked up each time the menu pops up, so the menu fits the page shown at
    // that moment.
    editorServices_->OnEditorPopup = [this](QMenu& popup) {
        TMainCommands::EditorPopupMenuPopup(popup, LeftPageShown());
    };
}

void TMainForm::CheckEditorDocument(TSynEdit*) {
    LifeCycle().CheckDocumentChanged();
}

TSynEdit* TMainForm::MethodCodeEditor() const {
    return ClassPages().CodeEditor;
}

bool TMainForm::MethodCodeTabVisible() const {
    // A page that is not in PC gives index -1, for which Qt answers false.
    return PC->isTabVisible(PC->indexOf(EditorPage(TEditorPage::MethodCode)));
}

void TMainForm::UpdateCaretStatus() {
    // The caret status may be asked for before CreateEditorServices has run.
    if (editorServices_)
        editorServices_->UpdateCaretStatus();
}

void TMainForm::ApplyEditorOptionsToAll() {
    editorServices_->ApplyEditorOptionsToAll();
}

} // namespace fenrik
