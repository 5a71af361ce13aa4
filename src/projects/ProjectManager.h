#pragma once
// The one open project of the main window: creating, opening, closing, saving and deleting
// projects, the question before changes are dropped, the project tree's model and the edits of
// the project page (items, pictures, string tables). The window's project page shows what this
// holds and calls it; everything it needs of the window goes through TProjectHost.

#include "classeditor/ClassEditorSeams.h"
#include "documents/Documents.h"
#include "frame/FeatureHost.h"
#include "projects/Project.h"
#include "projects/ProjectTree.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fenrik {

class TMConnect;

// One server file dialog as the project commands open it.
struct TServerDialogSpec {
    std::string Caption;
    std::string OKCaption; // empty: the dialog's own
    std::string Filter;
    int FilterIndex = 1;
    bool MultiSelect = false;
    bool ShowNamespaceBox = true;
};

class TProjectHost : public virtual TDocumentsHost {
public:
    virtual TMConnect& ProjectConnection() = 0;
    virtual bool IsFormClass(const std::string& className) const = 0;
    // The document life cycle for the project (document type "PRJ").
    virtual bool ProjectDocumentEvent(TDocumentEvent event, const std::string& projectName) = 0;
    // A server file dialog; none when it is cancelled.
    virtual std::optional<std::vector<std::string>> ChooseServerFiles(const TServerDialogSpec& spec) = 0;
    // The window's class save, with the design.
    virtual void SaveProjectClass(const std::string& className) = 0;
    // The Project tab and its options sheet are shown (a project is open) or hidden.
    virtual void ShowProjectTab(bool visible) = 0;
    // The left page control's change handler, run whether or not the page changed.
    virtual void pcClassesChange() {}
    // The project's classes changed: the class tree refilters when it shows project classes only.
    virtual void ProjectClassesChanged() {}
    // Around saving the project's classes: the class tree holds its updates while the Classes tab
    // is shown (false when it did not begin), and the class that was current is made current again.
    virtual bool BeginClassTreeUpdate() { return false; }
    virtual void EndClassTreeUpdate() {}
    virtual void MakeClassCurrent(const std::string& /*className*/) {}
    // The editor pages turn to the class's "Basic" page when it is shown.
    virtual void ShowClassBasicPage() {}
};

// What the project page shows; the page implements it.
class TProjectView {
public:
    virtual ~TProjectView() = default;
    // The tree model was rebuilt or changed; selected is the node to select, or none.
    virtual void TreeChanged(TProjectNode* selected) = 0;
    // The options page shows the project's settings again.
    virtual void FillProjectOptions() = 0;
};

class TProjectManager : public TClassProject {
public:
    explicit TProjectManager(TProjectHost& host);
    ~TProjectManager() override;

    void SetView(TProjectView* view) { view_ = view; }

    TTarvelProject* GetProject() const { return FProject.get(); }
    // Takes the project as the open one (none closes it without asking) and binds its events.
    void SetProject(std::unique_ptr<TTarvelProject> project);
    void HookProjectEvents();
    // Marks the open project changed; the first change raises "PostModify". Its answer.
    bool SetProjectModified();
    TProjectTree& Tree() { return tree_; }
    void FillProjectTree();

    // Commands.
    void miProjectNewClick();
    void miProjectOpenClick();
    void miProjectCloseClick();
    void miProjectSaveClick();
    void miProjectDeleteClick();
    // Reads the open project again from the server, as it is stored there, and selects the tree's
    // first node. A read that fails leaves the open project as it was and raises.
    void ReloadProject();
    bool ConfirmSaveProject();
    // Saves the project and each of its form classes; raises what refuses a save.
    void SaveProjectAndForms();
    bool FRunProject = false;

    // Items, by the node selected in the tree.
    void AddClasses(const std::vector<std::string>& names, TProjectNode* selected);
    void AddIncludes(const std::vector<std::string>& names);
    void AddRoutines(const std::vector<std::string>& names);
    void AddGlobals(const std::vector<std::string>& names);
    void DeleteProjectItem(TProjectNode& node);
    // The dialogs of the add commands, then the adds above.
    void pmiAddClassClick(TProjectNode* selected);
    void pmiAddIncludeClick();
    void pmiAddRoutineClick();
    void pmiAddGlobalClick();

    // Pictures: a local file's bytes under its file name. Returns the item added or replaced,
    // none when the user kept an existing picture.
    TImageItem* AddPicture(const std::string& fileName, const std::string& fileBytes);
    void DeletePicture(const std::string& name);
    // String tables.
    TStringTableItem* NewLocale(const std::string& locale);
    void DeleteLocale(const std::string& locale);
    void NewString(const std::string& locale, const std::string& id, const std::string& value);
    void EditString(const std::string& locale, const std::string& oldId, const std::string& id,
                    const std::string& value);
    void DeleteString(const std::string& locale, const std::string& id);
    // CSP files, class mode only: each address with its server file name.
    void AddCSPPages(const std::vector<std::string>& addresses);
    void pmiAddCSPClick();
    // "Add to project" of the routine list (routines and includes) and of the class tree.
    void Addtoproject1Click(const std::string& routineName);
    void Addtoproject3Click(const std::string& className);
    // What the routine, global and CSP editors report of the documents the project names.
    void RoutineRenamed(const std::string& oldName, const std::string& newName);
    void RoutineDeleted(const std::string& name);
    void GlobalRenamed(const std::string& oldName, const std::string& newName);
    void GlobalDeleted(const std::string& name);
    void CSPDeleted(const std::string& address);
    void AddCSP(const std::string& address, const std::string& serverName);
    // Closes the open project without a question (the window closes, the connection changes).
    void CloseProject();
    // The project has been opened or saved since it was made: it may be exported.
    bool ProjectExportable() const { return FProject && exportable_; }

    // Auto-create forms: an empty variable keeps the line "class=".
    void SetAutoCreateVariable(const std::string& className, const std::string& variable);
    // The options page renames the project: its tree node and Name, when the node is found.
    void RenameProject(const std::string& name);

    // TClassProject: what the class editor reads of the open project.
    bool ProjectOpen() const override { return FProject != nullptr; }
    std::vector<std::string> Classes() const override;
    void pcClassesChange() override { host_.pcClassesChange(); }
    std::string HookRoutine() const override { return FProject ? FProject->HookRoutine : std::string(); }
    std::vector<std::string> AutoCreateLines() const override;
    // The names of the project's form items, in the project's order.
    std::vector<std::string> FormClassNames() const;

private:
    std::unique_ptr<TTarvelProject> CreateProject(const std::string& name);
    void HookEvents(TTarvelProject& project);
    void Changed(TProjectNode* selected = nullptr);
    TProjectNode* FolderOf(TProjectNodeKind kind) const { return tree_.FindProjectNodeOfKind(kind); }
    // Adds the class item (empty folder) with its node under the Classes folder, unless present.
    void AddClassToClassesFolder(const std::string& name);
    // Adds the class item in folder, with its node under into when there is one; none when the
    // project holds the class already, which the user is told.
    std::optional<TProjectNode*> AddClassItem(const std::string& name, TProjectNode* into,
                                              const std::string& folder);
    // Removes the item's node of that kind and caption when there is one.
    void DeleteNodeOf(TProjectNodeKind kind, const std::string& caption);
    bool exportable_ = false;

    TProjectHost& host_;
    TProjectView* view_ = nullptr;
    std::unique_ptr<TTarvelProject> FProject;
    TProjectTree tree_;
};

// The picture's graphic class by the file's extension: bitmaps, icons, JPEG, GIF and metafiles;
// empty for any other kind.
std::string GraphicClassOfFile(const std::string& fileName);
// The file name proposed when a picture is saved: the extension becomes ".ico" for icons, ".bmp"
// for images.
std::string PictureSaveName(const std::string& pictureName, bool icon);

} // namespace fenrik
