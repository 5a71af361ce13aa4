// The window's part of the editor services: the template store in the settings folder, whose
// bookmarks an editor shows, showing a bookmark's method or tab again, and the search commands.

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
#include "mainwindow/ui/EditorSearch.h"
#include "mainwindow/ui/MainForm.h"
#include "platform/LocalPath.h"
#include "platform/SettingsHive.h"
#include "serverlink/Helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

namespace fenrik {

namespace {

TBookmarkOwner MethodOwner(TClassTreeNode* node) {
    const TCacheMethod* method = node ? NodeMethod(node->Data()) : nullptr;
    TClassTreeNode* classNode = node ? ClassNodeOf(node) : nullptr;
    const TCacheClass* cls = classNode ? NodeClass(classNode->Data()) : nullptr;
    if (!method || !cls)
        return {};
    return TBookmarkOwner::Method(cls->Name, method->Name);
}

// What the class editor tells the bookmarks and the caret panel.
class TWindowClassBookmarks : public TClassBookmarks {
public:
    explicit TWindowClassBookmarks(TMainForm& window) : window_(window) {}
    void RestoreClassBookmarks(TClassTreeNode* node) override {
        window_.EditorServices().RestoreBookmarks(window_.ClassPages().CodeEditor, MethodOwner(node));
    }
    void UpdateCaretStatus() override { window_.UpdateCaretStatus(); }
    void DropClassBookmarks(TClassTreeNode* node) override {
        const TBookmarkOwner owner = MethodOwner(node);
        if (!owner.Name.empty())
            window_.EditorServices().Bookmarks().RemoveNode(owner);
    }
    void ClassRemoved(const std::string& className) override {
        window_.EditorServices().Bookmarks().RemoveClass(className);
    }
    void EndIncrementalSearch() override { window_.EditorServices().EndIncrementalSearch(); }

private:
    TMainForm& window_;
};

} // namespace

void TMainForm::CreateEditorServices() {
    editorServices_ = &AddFeature(std::make_unique<TEditorServices>(
        *this, [](const std::function<void()>& work) { return RunGuarded(work); },
        TEditorServicesPlaces{cbLabelsList, btJumpNextBrance}));
    // The templates live beside the settings, where the user may write.
    const QString folder = QFileInfo(LocalPath(Hive().FileName())).absolutePath();
    codeTemplates_ = std::make_unique<TCodeInsightAdaptor>(
        LocalPathText(QDir(folder).filePath(QString::fromLatin1(text::kTemplateFileName))));
    const std::string problem = OpenCodeTemplates(
        *codeTemplates_,
        LocalPathText(QDir(folder).filePath(QString::fromLatin1(text::kOldTemplateFileName))));
    if (!problem.empty())
        Dialogs().MessageDlg(problem, TMsgDlgType::mtWarning, mbOK, "");
}

void TMainForm::ConnectEditorServices() {
    classBookmarks_ = std::make_unique<TWindowClassBookmarks>(*this);
    classEditor_->Explorer().SetBookmarks(classBookmarks_.get());
    search_ = new TEditorSearch(*this, editorServices_->FindRec());
    editorServices_->OnSearchAgain = [this] { search_->miSearchAgainClick(); };
    editorServices_->BuildEditorPopupMenu(
        {commands_->Action(TCommandId::Close), nullptr, commands_->Action(TCommandId::Cut),
         commands_->Action(TCommandId::Copy), commands_->Action(TCommandId::Paste), nullptr});
    editorServices_->OnEditorPopup = [this](QMenu& popup) {
        TMainCommands::EditorPopupMenuPopup(popup, LeftPageShown());
    };
}

void TMainForm::CheckEditorDocument(TSynEdit*) {
    LifeCycle().CheckDocumentChanged();
}

TBookmarkOwner TMainForm::BookmarkOwnerOf(TSynEdit* editor) {
    if (editor && editor == ClassPages().CodeEditor) {
        if (PC->currentWidget() != tsMethodCode)
            return {};
        return MethodOwner(classEditor_->Explorer().ClassTree().Selected());
    }
    return sheetBookmarks_ ? sheetBookmarks_->OwnerOf(editor) : TBookmarkOwner{};
}

TSynEdit* TMainForm::ShowBookmarkOwner(const TBookmarkOwner& owner) {
    if (owner.Kind == TBookmarkOwnerKind::Sheet)
        return sheetBookmarks_ ? sheetBookmarks_->ShowOwner(owner) : nullptr;
    TClassExplorer& explorer = classEditor_->Explorer();
    TClassTreeNode* node =
        explorer.FindClassTreeNode(TClassNodeKind::Method, owner.Name, nullptr, owner.Member);
    if (!node || NodeKind(node) != TClassNodeKind::Method)
        return nullptr;
    if (LeftPageShown() != TLeftPage::Classes)
        ShowLeftPage(TLeftPage::Classes);
    if (node != explorer.ClassTree().Selected() && !explorer.SelectNode(node))
        return nullptr;
    ShowEditorPage(TEditorPage::MethodCode);
    TSynEdit* editor = ClassPages().CodeEditor;
    // Selecting an already selected node shows no page: the marks are made again all the same.
    editorServices_->RestoreBookmarks(editor, owner);
    return editor;
}

void TMainForm::UpdateCaretStatus() {
    if (editorServices_)
        editorServices_->UpdateCaretStatus();
}

void TMainForm::ApplyEditorOptionsToAll() {
    editorServices_->ApplyEditorOptionsToAll();
}

} // namespace fenrik
