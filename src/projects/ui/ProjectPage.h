#pragma once
// The Project tab: the open project's tree with its pop-up menu, the item lists the options sheet
// shows on its pages 4 to 8, the project commands and the run-target menu. The page shows what
// TProjectManager holds and calls it for every change; at the frame's fixed points a changed
// project is asked about before the window closes or the connection changes, then closed. It is
// the document object of its left page (New, Save, Save As, Delete) and the project's site in the
// document life cycle.

#include "documents/DocumentLifeCycle.h"
#include "documents/Documents.h"
#include "frame/FrameSeams.h"
#include "platform/UserDialogs.h"
#include "projects/ProjectManager.h"
#include "projects/ui/ProjectOptionsPage.h"

#include <QObject>
#include <QTreeWidget>
#include <set>
#include <string>

class QAction;
class QActionGroup;
class QListWidget;
class QListWidgetItem;
class QMenu;

namespace fenrik {

class TClassListService;

// What the page and its options sheet ask of the window beyond the project host.
class TProjectPageHost : public virtual TProjectHost, public TProjectOptionsHost {
public:
    // The document life cycle, which the page joins as the project's site.
    virtual TLifeCycle& LifeCycle() const = 0;
    // What the export wizard takes of the window alone: its class list, the setting "EXIMPath"
    // (with its trailing delimiter) and the question before a read-only file is overwritten.
    virtual TClassListService& ExportClassList() = 0;
    virtual std::string EximPath() = 0;
    virtual void SetEximPath(const std::string& path) = 0;
    virtual bool ConfirmOverwriteReadOnly(const std::string& fileName) = 0;
    // The import wizard, which takes the window's class import; without a preset file name.
    virtual void RunProjectImportWizard(const std::string& fileName) = 0;
};

class TProjectTreeView;

class TProjectPage : public QObject,
                     public TFrameFeature,
                     public TCloseParticipant,
                     public TProjectView,
                     public TDocumentPage,
                     public TDocumentSite {
    Q_OBJECT
public:
    // Places the Project tab and the options sheet, registers the project commands and takes its
    // left page in the documents and the life cycle.
    TProjectPage(TProjectPageHost& host, TProjectManager& projects);
    ~TProjectPage() override;

    TProjectManager& Projects() const { return projects_; }
    // The left page with the project's tree and the editor page with its options.
    QWidget* TreePage() const { return treePage_; }
    QWidget* OptionsPage() const { return optionsPage_; }
    TProjectOptionsPage& Options() const { return *options_; }
    // The pop-up's item commands follow the project's read-only state.
    void SetItemsReadOnly(bool readOnly);

    TProjectTreeView* treeProject = nullptr;
    QMenu* pmProject = nullptr;
    QAction *pmiAddClass = nullptr, *pmiAddInclude = nullptr, *pmiAddRoutine = nullptr,
            *pmiAddGlobal = nullptr, *pmiAddCSP = nullptr, *pmiNewFolder = nullptr,
            *pmiDeletefolder = nullptr;
    // Pages 4 to 8 of the options sheet.
    QListWidget *listClasses = nullptr, *listIncludes = nullptr, *listRoutines = nullptr, *listCSP = nullptr,
                *listGlobals = nullptr;
    // The run target: "Project" and "Current Form".
    QMenu* pmProjectOperation = nullptr;
    QAction *pmiCurrentProject = nullptr, *pmiActiveForm = nullptr;

    // The tree.
    TProjectNode* SelectedNode() const;
    void SelectNode(TProjectNode* node);
    void treeProjectChange(TProjectNode* node);
    void treeProjectDblClick(TProjectNode* node);
    void treeProjectEdited(TProjectNode* node, const std::string& caption);
    bool treeProjectDragOver(TProjectNode* dragged, TProjectNode* target) const;
    void treeProjectDragDrop(TProjectNode* dragged, TProjectNode* target);
    // Delete and Insert.
    void treeProjectKeyDown(int key);
    void ShowProjectNode(TProjectNode* node);
    // The tree item of the node, none when it is not shown.
    QTreeWidgetItem* ItemOf(const TProjectNode* node) const;
    TProjectNode* NodeOf(const QTreeWidgetItem* item) const;

    // The pop-up menu.
    void pmProjectPopup();
    void pmiNewFolderClick();
    void pmiDeleteFolderClick();
    void pmiDeleteProjectItemClick();
    // Removes the selected node's item, picture or locale, after the question.
    void DeleteSelectedItem();
    void pmiAddClassClick();

    // The item lists.
    void FillProjectClassesList();
    void FillProjectIncludesList();
    void FillProjectRoutinesList();
    void FillProjectCSPList();
    void FillProjectGlobalsList();
    void OpenListItem(QListWidget* list, QListWidgetItem* item);
    void OpenCSPFromList(const TCSPItem* item);
    // The item on its own page; a class the class tree does not hold raises.
    void OpenClass(const std::string& name);
    void OpenRoutine(const std::string& name);

    // Commands.
    void miProjectNewClick();
    void miProjectOpenClick();
    void miProjectCloseClick();
    void miProjectSaveClick();
    // Saves the open project when it has changes.
    void SaveModifiedProject();
    void miProjectDeleteClick();
    void miProjectExportClick();
    void miProjectImportClick();
    // The run-target menu answers only when opened from the control named "tbRun"; the page shown
    // says which targets it offers.
    void pmProjectOperationPopup(const QObject* opener, const TDocumentPage& shown, bool formClassCurrent);
    void pmiCurrentProjectClick(const QObject* opener);
    void pmiActiveFormClick(const QObject* opener);

    // TProjectView.
    void TreeChanged(TProjectNode* selected) override;
    void FillProjectOptions() override;

    // TFrameFeature.
    TCloseParticipant* CloseParticipant() override { return this; }
    void BeforeReconnect() override;
    void FillCommandWindowState(TCommandWindowState& state) const override;
    // TCloseParticipant: the question of a changed project; Yes saves the project.
    bool AskToClose() override;
    void CarryOutClose() override;
    void ForgetClose() override { closeAnswer_ = TModalResult::mrNone; }

    // TDocumentPage: New adds an item by the selected node's kind; Save and Save All save the
    // project when it has changes; Save As saves it under the name chosen.
    void New() override { ProjectNew(ProjectNewActionOf(SelectedNodeKind())); }
    void Save() override { SaveModifiedProject(); }
    void SaveAll() override { SaveModifiedProject(); }
    void SaveAs(const TChooseSaveName& choose) override;
    void Delete() override { DeleteSelectedItem(); }
    // The open project read again from the server, after the question about its changes.
    void Refresh() override;
    TDocumentSite* Site() override { return this; }
    std::optional<TRunTargets> RunTargets(bool /*projectOpen*/, bool /*formClassCurrent*/) const override {
        return TRunTargets{true, false};
    }
    // A class or routine node of the project tree.
    bool SelectedDocument(std::string& name, TDocumentType& type) const override;
    // The project's form classes, after the project and they were saved.
    void Compile(TDocumentCompiler& compiler) override;
    bool ExportSelected(TDocumentExports& exports) override {
        exports.ExportProject();
        return true;
    }

    // TDocumentSite: the open project, made read-only through the options sheet. Projects keep no
    // server stamp and are not reloaded.
    bool CurrentObject(std::string& name, TDocumentType& type) const override;
    void SetObjectReadOnly(const std::string& name, TDocumentType type, bool readOnly) override;
    bool HasActiveEditor() const override { return false; }
    std::string RememberedStamp(const std::string& /*name*/, TDocumentType /*type*/) const override {
        return {};
    }
    void RememberStamp(const std::string& /*name*/, TDocumentType /*type*/,
                       const std::string& /*stamp*/) override {}
    void ReloadDocument(const std::string& /*name*/, TDocumentType /*type*/) override {}

    // The kind of the selected node; None with none.
    TProjectNodeKind SelectedNodeKind() const;
    void ProjectNew(TProjectNewAction action);
    // Saves the open project under the name (no extension).
    void SaveProjectAs(const std::string& name);

private:
    void BuildTree(QWidget* page);
    QWidget* treePage_ = nullptr;
    QWidget* optionsPage_ = nullptr;
    void BuildMenus();
    void RegisterCommands();
    void Rebuild(TProjectNode* select);
    void AddItems(QTreeWidgetItem* parent, const TProjectNode& node);
    bool Contains(const TProjectNode* node) const;
    void ShowPage(int page);

    TProjectPageHost& host_;
    TProjectManager& projects_;
    // The life cycle outlives the page, but the window lets go of it before the features go.
    TLifeCycle& lifeCycle_;
    TProjectOptionsPage* options_ = nullptr; // on its tab, which owns it
    std::set<const TProjectNode*> collapsed_;
    bool rebuilding_ = false;
    TModalResult closeAnswer_ = TModalResult::mrNone;
};

// The tree control: its keys, the drag it arms on a press and the drop it asks the page about.
class TProjectTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TProjectTreeView(TProjectPage& page, QWidget* parent = nullptr);
    // Where a drag was armed; x is -1 with none.
    QPoint ProjectDragStart{-1, 0};

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TProjectNode* DraggedNode(const QDropEvent* event) const;

    TProjectPage& page_;
};

// The project tree's picture of an image number.
QIcon ProjectTreeIcon(int image);

} // namespace fenrik
