#pragma once
// The Project tab: the open project's tree with its pop-up menu, the item lists the options sheet
// shows on its pages 4 to 8, the project commands and the run-target menu. The page shows what
// TProjectManager holds and calls it for every change; at the frame's fixed points a changed
// project is asked about before the window closes or the connection changes, then closed.

#include "documents/Documents.h"
#include "frame/DocumentPageSeams.h"
#include "frame/FrameSeams.h"
#include "platform/UserDialogs.h"
#include "projects/ProjectManager.h"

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

// The "Project Options" sheet (its notebook pages 1 to 8, pictures, string tables): built apart.
// Each call does nothing until the sheet installs itself.
class TProjectOptionsSeam {
public:
    virtual ~TProjectOptionsSeam() = default;
    // The notebook shows "Page<n>", n from 1 to 8; 0 when none is shown yet.
    virtual void ShowOptionsPage(int /*page*/) {}
    virtual int OptionsPageShown() const { return 0; }
    // The settings of the open project, the pictures, the locales.
    virtual void FillProjectOptions() {}
    virtual void FillProjectPicturesList() {}
    // Selects the first picture whose caption begins with the text (none when there is none).
    virtual void SelectPicture(const std::string& /*caption*/) {}
    virtual void FillProjectLocales() {}
    // Selects the locale and shows its strings.
    virtual void SelectLocale(const std::string& /*locale*/) {}
    // New on a picture or string-table node: a picture, a locale, a string.
    virtual void NewPicture() {}
    virtual void NewLocale() {}
    virtual void NewString() {}
    // Delete on a picture or string-table node: the picture selected in the list, the locale
    // selected in the box.
    virtual void DeletePicture() {}
    virtual void DeleteLocale() {}
    // The item list of a page (4 classes, 5 includes, 6 routines, 7 CSP pages, 8 globals) is the
    // project page's; the sheet places it on its page.
    virtual void PlaceItemList(int /*page*/, QWidget* /*list*/) {}
};

// The project export and import wizards, built apart; nothing happens until they are installed.
class TProjectWizardSeam {
public:
    virtual ~TProjectWizardSeam() = default;
    virtual void RunProjectExportWizard(TTarvelProject& /*project*/) {}
    // Without a preset file name.
    virtual void RunProjectImportWizard() {}
};

// What the page asks of the window beyond the project host.
class TProjectPageHost {
public:
    virtual ~TProjectPageHost() = default;
    // Where the project's items open, each on its own page.
    virtual TDocuments& Documents() = 0;
    // The window's New and Run commands.
    virtual void tbNewClick() = 0;
    virtual void tbRunClick() = 0;
    // The document shown is locked against editing.
    virtual bool IsCurrentObjectLocked() = 0;
};

class TProjectTreeView;

class TProjectPage : public QObject,
                     public TFrameFeature,
                     public TCloseParticipant,
                     public TProjectView,
                     public TProjectPageSeam {
    Q_OBJECT
public:
    // Builds the tab's widgets on tsProject and registers the project commands.
    TProjectPage(TProjectHost& host, TProjectPageHost& pageHost, TProjectManager& projects,
                 QWidget* tsProject);
    ~TProjectPage() override;

    void SetOptions(TProjectOptionsSeam* options);
    void SetWizards(TProjectWizardSeam* wizards) { wizards_ = wizards ? wizards : &noWizards_; }
    TProjectManager& Projects() const { return projects_; }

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
    // The window's Delete command on the Project tab, by the selected node's kind.
    void DeleteSelectedItem() override;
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
    // The window's Save and Save All: the open project when it has changes.
    void SaveModifiedProject() override;
    void miProjectDeleteClick();
    void miProjectExportClick();
    void miProjectImportClick();
    // The run-target menu answers only when opened from the control named "tbRun".
    void pmProjectOperationPopup(const QObject* opener, TLeftPage leftPage, bool formClassCurrent);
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

    // TProjectPageSeam.
    bool ProjectOpen() const override { return projects_.GetProject() != nullptr; }
    std::string ProjectName() const override;
    void SaveProjectAs(const std::string& name) override;
    int SelectedProjectNodeKind() const override;
    std::string SelectedProjectNodeCaption() const override;
    void SaveProjectAndForms() override { projects_.SaveProjectAndForms(); }
    std::vector<std::string> FormClassNames() const override { return projects_.FormClassNames(); }
    void ProjectNew(TProjectNewAction action) override;

private:
    void BuildTree(QWidget* tsProject);
    void BuildMenus();
    void RegisterCommands();
    void Rebuild(TProjectNode* select);
    void AddItems(QTreeWidgetItem* parent, const TProjectNode& node);
    bool Contains(const TProjectNode* node) const;
    void ShowPage(int page);

    TProjectHost& host_;
    TProjectPageHost& pageHost_;
    TProjectManager& projects_;
    TProjectOptionsSeam noOptions_;
    TProjectOptionsSeam* options_ = &noOptions_;
    TProjectWizardSeam noWizards_;
    TProjectWizardSeam* wizards_ = &noWizards_;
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
