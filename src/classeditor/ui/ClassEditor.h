#pragma once
// The class editor as one feature of the main window: the class tree under the filter box on the
// "Classes" page, its pop-up menu, and the member list pages of the tree's folders, over the class
// explorer (ClassExplorer.h), which keeps the list, the tree and the rules. The window makes it with
// itself as the host; the editor places its pages.

#include "classeditor/ClassCommands.h"
#include "classeditor/ClassDocument.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/MemberClipboard.h"
#include "frame/CompileSeams.h"
#include "frame/FrameSeams.h"
#include "platform/ui/QtClipboard.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace fenrik {

class TClassDocuments;
class TClassEditorBookmarks;
class TClassEditorHost;
class TClassTreeModel;
class TClassTreeView;
class TEditorServices;
class TFilterControl;
class TGuardedSelectionModel;
class TSynEdit;

class TClassEditor : public QObject,
                     public TFrameFeature,
                     public TClassSaveSeam,
                     public TClassCreation,
                     private TClassExplorerView,
                     private TClassCommandsWindow {
    Q_OBJECT
public:
    // Places the Classes page, shown and in front, and the member list pages.
    explicit TClassEditor(TClassEditorHost& host, QObject* parent = nullptr);
    ~TClassEditor() override;

    TClassExplorer& Explorer() { return *explorer_; }
    // Save, the close questions and Save As for the other commands of the window.
    TClassCommands& Commands() { return *commands_; }
    TCloseParticipant* CloseParticipant() override { return commands_.get(); }
    // Where the window fills the class commands' server open dialog, the "Messages" page and Save
    // All of the other pages; the editor keeps its own dialogs.
    void SetOtherPages(TClassCommandsWindow* window) { otherPages_ = window; }
    // Refresh All reads the class model again: what else goes with it (the classes read for
    // completion).
    void SetBeforeRebuild(std::function<void()> hook) { beforeRebuild_ = std::move(hook); }
    // Opening a class by name selected it on the Classes page: the window brings the page's
    // editor pages forward with the class page in front.
    void SetClassShown(std::function<void()> hook) { classShown_ = std::move(hook); }
    // The method code editor's bookmarks join the editor services' bookmarks across editors.
    void SetEditorServices(TEditorServices& services, TSynEdit* methodCode);
    // Cut, Copy and Paste of members; Paste waits for its reader.
    TClassMemberClipboard& MemberClipboard() { return *memberClipboard_; }

    // The compile commands' class save and options dialog.
    void SaveClass(const std::string& className) override;
    void ShowCompileOptions() override;
    // New classes for New ClassForm.
    TClassTreeNode* CreateClass(const std::string& name, const std::string& super, bool noSort) override {
        return commands_->CreateClass(name, super, noSort);
    }
    void SetClassModified(TClassTreeNode* node, bool modified) override {
        explorer_->SetClassModified(node, modified);
    }

    // TFrameFeature.
    void FrameShown() override { explorer_->FrameShown(); }
    void Reconnected() override { explorer_->Reconnected(); }
    std::vector<std::string> LoadedClassNames() const override { return explorer_->LoadedClassNames(); }
    bool SelectedClassNode(std::string& className, std::string& member) const override {
        return explorer_->SelectedClassNode(className, member);
    }
    void FillCommandWindowState(TCommandWindowState& state) const override {
        explorer_->FillCommandWindowState(state);
    }

    // The Classes page: the filter box above the class tree.
    QWidget* ClassesPage = nullptr;
    TFilterControl* ClassFilter = nullptr;
    TClassTreeView* ClassTree = nullptr;
    QTreeWidget* PropsView = nullptr;
    QTreeWidget* MethodsView = nullptr;
    QTreeWidget* ParamView = nullptr;
    QTreeWidget* QueryView = nullptr;

    // The class tree's pop-up and its items; the hidden ones stay in the menu.
    QMenu* PopupMenu2 = nullptr;
    QAction* Newclass1 = nullptr;
    QAction* NewMethod2 = nullptr;
    QAction* NewProperty2 = nullptr;
    QAction* Save3 = nullptr;
    QAction* Delete3 = nullptr;
    QMenu* New2 = nullptr;
    QAction* Class1 = nullptr;
    QAction* Property1 = nullptr;
    QAction* Method1 = nullptr;
    QAction* Parameter1 = nullptr;
    QAction* Query1 = nullptr;
    QAction* Compile2 = nullptr;
    QAction* HideInherited1 = nullptr;
    QAction* Addtoproject3 = nullptr;
    QAction* ShowDocumentation2 = nullptr;

    // The right button on the tree: the node under the mouse is selected, then the pop-up opens,
    // also over empty space.
    void ClassTreeMouseDown(TClassTreeNode* node, const QPoint& globalPos);
    void PopupMenu2Popup();

private:
    void FillMemberList(TClassNodeKind folderKind, const std::vector<TMemberListRow>& rows) override;
    void PlaceClassesPage();
    QTreeWidget* MakeList(TEditorTab tab, const char* caption, int tag, const char* name);
    void BuildPopupMenu();
    void RunPopupItem(QAction* item);
    void ShowSelection(TClassTreeNode* node);
    void RestoreExpanded();
    void RegisterCommands();
    // The list pages' pop-up (New, Delete) and in-place rename.
    void BuildListActions(QTreeWidget* list, TClassNodeKind kind);
    void pmiNewClick(QTreeWidget* list, TClassNodeKind kind);
    void pmiDeleteClick(QTreeWidget* list, TClassNodeKind kind);
    void PropsViewEdited(QTreeWidget* list, TClassNodeKind kind, QTreeWidgetItem* item);
    void UndoClick();
    // TClassCommandsWindow.
    TModalResult NewClassDialog(std::string& name, std::string& super) override;
    TModalResult OverwritePrompt(const std::string& message) override;
    std::optional<std::vector<std::string>> OpenServerFiles(const std::string& caption,
                                                            const std::string& okCaption,
                                                            const std::string& filter,
                                                            const std::string& fileName) override {
        return otherPages_ ? otherPages_->OpenServerFiles(caption, okCaption, filter, fileName)
                           : std::nullopt;
    }
    void ClearMessages() override {
        if (otherPages_)
            otherPages_->ClearMessages();
    }
    void AddMessage(const std::string& line) override {
        if (otherPages_)
            otherPages_->AddMessage(line);
    }
    void SelectLastMessage() override {
        if (otherPages_)
            otherPages_->SelectLastMessage();
    }
    void SaveAllDocuments() override {
        if (otherPages_)
            otherPages_->SaveAllDocuments();
    }

    TClassEditorHost& host_;
    std::unique_ptr<TClassExplorer> explorer_;
    std::unique_ptr<TClassCommands> commands_;
    TClassCommandsWindow* otherPages_ = nullptr;
    std::unique_ptr<TClassEditorBookmarks> bookmarks_; // goes before the explorer it joins
    std::function<void()> beforeRebuild_;
    std::function<void()> classShown_;
    // The Classes page and the object inspector as the document commands reach them.
    class TPages;
    std::unique_ptr<TPages> pages_;
    std::unique_ptr<TClassDocuments> classSite_; // the life cycle's view of the classes
    std::unique_ptr<TClassesDocument> classesDocument_;
    std::unique_ptr<TInspectorDocument> inspectorDocument_;
    TQtClipboard clipboard_;
    std::unique_ptr<TClassMemberClipboard> memberClipboard_;
    TClassTreeModel* model_ = nullptr;
    TGuardedSelectionModel* selection_ = nullptr;
    std::map<QTreeWidget*, std::vector<TMemberListRow>> rows_;
    std::map<QAction*, std::function<void()>> popupHandlers_;
    bool restoring_ = false;
    bool filling_ = false;
};

} // namespace fenrik
