/*
 * Carries out the project commands: it creates, opens, saves and closes the one open project and
 * adds, renames or removes its items. FProject owns the data and tree_ shows it as nodes, so an
 * item method updates both the list and the matching node, marks the project modified and
 * refreshes commands and view through Changed. Loading, saving and closing raise document events
 * that HookEvents routes to the host, which can refuse a load or a save. The tree reports added
 * nodes as modifications, so code that builds it from a stored project has to shield the Modified
 * flag first.
 */
#include "projects/ProjectManager.h"

#include "designer/Pictures.h"
#include "designer/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "projects/ProjectItems.h"
#include "projects/Strings.h"
#include "serverlink/CacheCSP.h"
#include "serverlink/Connection.h"

#include <exception>

namespace fenrik {

using K = TProjectNodeKind;

// Chosen by the last extension in any letter case, so "Logo.JPG" gives the JPEG class. A name
// without a dot or with another extension gives an empty string, which AddPicture turns into an
// error.
std::string GraphicClassOfFile(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : Lower(fileName.substr(dot));
    if (ext == ".bmp")
        return text::kBitmapClass;
    if (ext == ".ico")
        return text::kIconClass;
    if (ext == ".jpg" || ext == ".jpeg")
        return text::kJpegClass;
    if (ext == ".gif")
        return text::kGifClass;
    if (ext == ".wmf" || ext == ".emf")
        return text::kMetafileClass;
    return {};
}

std::string PictureSaveName(const std::string& pictureName, bool icon) {
    return RemoveExtension(pictureName) + (icon ? ".ico" : ".bmp");
}

TProjectManager::TProjectManager(TProjectHost& host) : host_(host) {
    // A node added to the tree counts as a project change. This also fires while a tree is being
    // built, which is why opening and reloading set Modified beforehand.
    tree_.OnNodeAdded = [this](TProjectNode&) { SetProjectModified(); };
}

TProjectManager::~TProjectManager() {
    // The window is going: the project closes without its events.
    if (FProject)
        FProject->OnDestroy = nullptr;
}

std::unique_ptr<TTarvelProject> TProjectManager::CreateProject(const std::string& name) {
    // The storage mode is fixed here from what the server has installed. miProjectDeleteClick
    // applies the same choice, so that a project is deleted from the store it would be opened
    // from.
    auto p = std::make_unique<TTarvelProject>(
        name, host_.ServerClassInstalled() ? TProjectStorageMode::ServerClass : TProjectStorageMode::Global);
    p->SetConnection(&host_.ProjectConnection());
    return p;
}

// Replaces the open project and wires the new one to the host; nullptr just closes. It asks
// nothing about unsaved changes, so callers that care run ConfirmSaveProject first. The tree is
// left as it is: filling or clearing it is the caller's next step.
void TProjectManager::SetProject(std::unique_ptr<TTarvelProject> project) {
    FProject.reset(); // raises "PostClose" for the project it held
    FProject = std::move(project);
    // Exporting becomes possible again after a successful save, open or reload.
    exportable_ = false;
    HookProjectEvents();
}

void TProjectManager::HookProjectEvents() {
    if (FProject)
        HookEvents(*FProject);
}

// Also used by ReloadProject on a project that is not yet FProject, hence the parameter. The
// handlers capture this, so the manager has to outlive the project or clear the handlers that
// could still fire, as the destructor does with OnDestroy.
void TProjectManager::HookEvents(TTarvelProject& project) {
    // The host's answer goes into cont, so a false from it stops the load or save. The notify
    // handlers drop the answer because their step has already happened.
    auto query = [this](TDocumentEvent e) {
        return [this, e](TTarvelProject&, const std::string& name, bool& cont) {
            cont = host_.ProjectDocumentEvent(e, name);
        };
    };
    auto notify = [this](TDocumentEvent e) {
        return [this, e](TTarvelProject&, const std::string& name) { host_.ProjectDocumentEvent(e, name); };
    };
    project.OnBeforeLoad = query(TDocumentEvent::PreRead);
    project.OnAfterLoad = notify(TDocumentEvent::PostRead);
    project.OnBeforeSave = query(TDocumentEvent::PreSave);
    project.OnAfterSave = [this](TTarvelProject&, const std::string& name) {
        // Set before the event, so a host reacting to PostSave already finds the project
        // exportable.
        exportable_ = true;
        host_.ProjectDocumentEvent(TDocumentEvent::PostSave, name);
    };
    project.OnDestroy = notify(TDocumentEvent::PostClose);
}

// Raises PostModify once per change from unmodified to modified: with the flag already set it
// returns true without asking the host. The result is the host's answer to that event, and true
// when there was nothing to report.
bool TProjectManager::SetProjectModified() {
    if (!FProject || FProject->Modified)
        return true;
    // Set before the event is raised, so a handler that changes the project again does not raise
    // PostModify a second time.
    FProject->Modified = true;
    return host_.ProjectDocumentEvent(TDocumentEvent::PostModify, FProject->Name);
}

// Commands refresh even without a view; the tree refresh is skipped while view_ is null. The node
// passed is the one the view is told about, and null means no particular node.
void TProjectManager::Changed(TProjectNode* selected) {
    host_.CommandsChanged();
    if (view_)
        view_->TreeChanged(selected);
}

void TProjectManager::FillProjectTree() {
    if (!FProject)
        return;
    tree_.Fill(*FProject, host_.ServerMajorVersion(),
               [this](const std::string& c) { return host_.IsFormClass(c); });
    if (view_)
        view_->FillProjectOptions();
    // The first root is reported as the selected node, or none when the tree came out empty.
    Changed(tree_.Roots().empty() ? nullptr : tree_.Roots().front().get());
}

// ---- commands ----

void TProjectManager::miProjectNewClick() {
    // A modified project is not dropped without asking.
    if (!ConfirmSaveProject())
        return;
    SetProject(nullptr);
    SetProject(CreateProject(text::kNewProjectName));
    host_.ShowProjectTab(true);
    FillProjectTree();
    host_.ActivateLeftPage(TLeftPage::Project);
}

// The steps run in a fixed order: choose the file, settle the old project's changes, close it,
// load the new one, then build the tree. Leaving the dialog or cancelling the question ends the
// command with the old project still open.
void TProjectManager::miProjectOpenClick() {
    TServerDialogSpec spec{text::kOpenProjectCaption, "", text::kProjectFileFilter, 1, false, false};
    const auto chosen = host_.ChooseServerFiles(spec);
    if (!chosen)
        return;
    // No value from the dialog means it was dismissed and ends silently above; an empty list or a
    // blank first entry gets a message instead. Entries after the first are ignored.
    const std::string file = chosen->empty() ? std::string() : std::string(Trim(chosen->front()));
    if (file.empty()) {
        ShowInfoMsg(text::kNoFilesSelected);
        return;
    }
    if (FProject && FProject->Modified && !ConfirmSaveProject())
        return;
    // A load that fails leaves no project open: an empty one under the real name could later be
    // saved over the stored project.
    auto project = CreateProject(ProjectNameFromFile(file));
    // The object stays at the same address when its ownership moves into FProject, so p remains
    // usable below.
    auto* p = project.get();
    SetProject(nullptr);
    // Installed before loading so that the load runs with its events hooked and the host can see
    // PreRead and PostRead.
    SetProject(std::move(project));
    try {
        p->Load();
        TProjectTree::CheckFolderDepths(*p);
    } catch (...) {
        // Cleared so that dropping the half-read project raises no PostClose; the error itself is
        // passed on after the page is hidden.
        p->OnDestroy = nullptr;
        FProject.reset();
        host_.ShowProjectTab(false);
        Changed();
        throw;
    }
    host_.ShowProjectTab(true);
    exportable_ = true;
    // With the flag already true, SetProjectModified returns early for the nodes added by the
    // fill, so no PostModify reaches the host. The flag is put back to false once the tree stands.
    p->Modified = true;
    FillProjectTree();
    p->Modified = false;
    host_.ActivateLeftPage(TLeftPage::Project);
    Changed();
}

void TProjectManager::ReloadProject() {
    if (!FProject)
        return;
    // Read into a project of its own: a read that fails midway must not leave a part of the
    // project open, where a later save would write it over the whole one.
    auto fresh = CreateProject(FProject->Name);
    // Hooks the copy like an open project, so the host can still refuse the read through PreRead.
    HookEvents(*fresh);
    // A read the hook denies ends without the after-read event, and reads nothing.
    bool read = false;
    // Replaces the handler just installed by one that also records that the read took place, while
    // still passing PostRead to the host.
    fresh->OnAfterLoad = [this, &read](TTarvelProject&, const std::string& name) {
        read = true;
        host_.ProjectDocumentEvent(TDocumentEvent::PostRead, name);
    };
    try {
        fresh->Load();
        if (read)
            TProjectTree::CheckFolderDepths(*fresh);
    } catch (...) {
        // The copy is discarded without a PostClose and FProject has not been touched, so a failed
        // reload leaves the open project as it was.
        fresh->OnDestroy = nullptr;
        throw;
    }
    // Puts the normal handlers back. The temporary OnAfterLoad refers to the local variable read,
    // which is gone once this method returns, so it must not stay on a project that lives on.
    HookEvents(*fresh);
    if (!read) {
        // A refused reload keeps the open project and drops the unread copy quietly.
        fresh->OnDestroy = nullptr;
        return;
    }
    // The same project stays open: no close event for the copy it replaces.
    FProject->OnDestroy = nullptr;
    // The assignment destroys the old project, so pointers to its items are invalid from here on
    // and the tree is rebuilt below.
    FProject = std::move(fresh);
    exportable_ = true;
    // Building the tree adds nodes, which must not count as a change.
    FProject->Modified = true;
    FillProjectTree();
    FProject->Modified = false;
    Changed();
}

// True means the caller may go on: nothing to save, the user said No, or the save went through.
// False is returned for Cancel. An error while saving is raised out of here, which also keeps the
// caller from dropping the project.
bool TProjectManager::ConfirmSaveProject() {
    if (!FProject || !FProject->Modified)
        return true;
    const TModalResult answer =
        UserDialogs().MessageDlg(Format(text::kProjectChanged, {FProject->Name}), TMsgDlgType::mtConfirmation,
                                 mbYes | mbNo | mbCancel, ApplicationTitle());
    if (answer == TModalResult::mrCancel)
        return false;
    if (answer == TModalResult::mrYes)
        SaveProjectAndForms();
    return true;
}

// Asks the question itself rather than through ConfirmSaveProject because a Yes here saves the
// project alone, without saving its classes.
void TProjectManager::miProjectCloseClick() {
    if (!FProject)
        return;
    if (FProject->Modified) {
        const TModalResult answer = UserDialogs().MessageDlg(Format(text::kProjectChanged, {FProject->Name}),
                                                             TMsgDlgType::mtConfirmation,
                                                             mbYes | mbNo | mbCancel, ApplicationTitle());
        if (answer == TModalResult::mrCancel)
            return;
        if (answer == TModalResult::mrYes)
            FProject->Save(false);
    }
    CloseProject();
}

// Closes without asking; miProjectCloseClick settles unsaved changes before it calls this. Without
// an open project it does nothing, so a second call is harmless and does not switch pages.
void TProjectManager::CloseProject() {
    if (!FProject)
        return;
    SetProject(nullptr);
    FRunProject = false;
    tree_.Clear();
    host_.ShowProjectTab(false);
    host_.ActivateLeftPage(TLeftPage::Classes);
    host_.ShowClassBasicPage();
    Changed();
}

// Commands are refreshed even when no project is open and nothing was saved.
void TProjectManager::miProjectSaveClick() {
    if (FProject)
        FProject->Save(false);
    Changed();
}

// Saves the project if it is modified, then its classes whether it is modified or not. Errors are
// held back until the current class, the class tree and the wait cursor have been restored, and
// the first one is then raised. Raises an error straight away when no project is open.
void TProjectManager::SaveProjectAndForms() {
    if (!FProject)
        throw ETarvelUserError(text::kNoActiveProject);
    host_.BeginWaitCursor();
    // Each class save makes its class the current one: the form class shown comes back after.
    const std::string current = host_.CurrentClassName();
    // Left empty when the current class is not a form class, in which case nothing is made current
    // again.
    const std::string remembered = host_.IsFormClass(current) ? current : std::string();
    // The result tells whether an update was begun here, and EndClassTreeUpdate is called just in
    // that case so that begin and end stay paired.
    const bool held = host_.BeginClassTreeUpdate();
    std::exception_ptr error;
    try {
        if (FProject->Modified)
            FProject->Save(false);
        for (const auto& item : FProject->Classes)
            host_.SaveProjectClass(item->Name);
    } catch (...) {
        // The first failing save ends the loop, so the classes after it are not saved; the
        // clean-up below still runs.
        error = std::current_exception();
    }
    try {
        if (!remembered.empty())
            host_.MakeClassCurrent(remembered);
    } catch (...) {
        // A failure to bring the class back is reported unless a save failed earlier, since that
        // error tells the user more.
        if (!error)
            error = std::current_exception();
    }
    if (held)
        host_.EndClassTreeUpdate();
    host_.EndWaitCursor();
    if (error)
        std::rethrow_exception(error);
}

void TProjectManager::miProjectDeleteClick() {
    TServerDialogSpec spec{
        text::kDeleteProjectCaption, text::kDeleteButton, text::kProjectFileFilter, 1, false, true};
    const auto chosen = host_.ChooseServerFiles(spec);
    if (!chosen)
        return;
    const std::string file = chosen->empty() ? std::string() : std::string(Trim(chosen->front()));
    if (file.empty()) {
        ShowInfoMsg(text::kNoFilesSelected);
        return;
    }
    const std::string name = RemoveExtension(file);
    // The open project cannot be deleted, as a later save would write it back. The names are
    // compared exactly, including letter case.
    if (FProject && FProject->Name == name) {
        ShowMessage(Format(text::kCantDeleteOpenProject, {name}));
        return;
    }
    TTarvelProject::Delete(host_.ProjectConnection(), name,
                           host_.ServerClassInstalled() ? TProjectStorageMode::ServerClass
                                                        : TProjectStorageMode::Global,
                           host_.ServerMajorVersion());
}

// ---- items ----

std::optional<TProjectNode*> TProjectManager::AddClassItem(const std::string& name, TProjectNode* into,
                                                           const std::string& folder) {
    // Needs an open project, since FProject is used without a test. The result has three cases: no
    // value when the class is already in the project, a null node when it was added without a
    // folder node to show it in, and otherwise the new node.
    if (FProject->IndexOfClass(name) >= 0) {
        ShowMessage(Format(text::kClassAlreadyInProject, {name}));
        return std::nullopt;
    }
    TFormItem& item = FProject->Classes.Add();
    // The name has to be set before FormClassNames runs below, because that reads the names from
    // the list this item is already in.
    item.Name = name;
    item.Folder = folder;
    const bool form = host_.IsFormClass(name);
    // The new item is counted too, so a size of 1 means it is the project's first form. Adding
    // form A to a project without forms makes A the main form; adding B afterwards gives a size of
    // 2 and leaves A.
    if (form && FProject->MainForm.empty() && FormClassNames().size() == 1)
        FProject->MainForm = name;
    TProjectNode* added = into ? &tree_.AddClassNode(*into, item, form) : nullptr;
    host_.ProjectClassesChanged();
    // Called explicitly because no node, and so no notice from the tree, exists when into is null.
    // If the flag is already set the call does nothing.
    SetProjectModified();
    return added;
}

void TProjectManager::AddClasses(const std::vector<std::string>& names, TProjectNode* selected) {
    if (!FProject)
        return;
    // Into the folder selected, or the folder of the class selected.
    TProjectNode* into = nullptr;
    // Stays empty when the top classes folder is selected, so such classes are stored without a
    // folder path.
    std::string folder;
    if (selected && selected->Is(K::ClassFolder)) {
        into = selected;
        folder = TProjectTree::GetFolderPath(*selected);
    } else if (selected && selected->Is(K::ClassesFolder)) {
        into = selected;
    } else if (selected && selected->Is(K::Class) && selected->Parent) {
        into = selected->Parent;
        // The new class takes the stored folder of the selected one, or none if the node carries
        // no form item.
        folder = selected->DataAs<TFormItem>() ? selected->DataAs<TFormItem>()->Folder : std::string();
    }
    TProjectNode* added = nullptr;
    // The first test skips classes that were already in the project, the second those added
    // without a node. When several names are added, the last new node ends up selected.
    for (const std::string& name : names)
        if (const auto node = AddClassItem(name, into, folder); node && *node)
            added = *node;
    Changed(added);
}

void TProjectManager::AddIncludes(const std::vector<std::string>& names) {
    if (!FProject)
        return;
    for (const std::string& name : names) {
        // Blank names and includes already present are passed over without a message, and a name
        // repeated in the list is found on its second turn.
        if (name.empty() || FProject->FindIncludeItem(name))
            continue;
        TRoutineItem& item = FProject->FindOrAddIncludeItem(name);
        // The item belongs to the project even when the tree has no includes folder; it just gets
        // no node.
        if (TProjectNode* folder = FolderOf(K::IncludesFolder))
            tree_.AddProjectNode(folder, name, projectimage::Include, &item, K::Include);
        SetProjectModified();
    }
    Changed();
}

void TProjectManager::AddRoutines(const std::vector<std::string>& names) {
    if (!FProject)
        return;
    for (const std::string& name : names) {
        if (name.empty() || FProject->FindRoutineItem(name))
            continue;
        TRoutineItem& item = FProject->FindOrAddRoutineItem(name);
        // An extension other than the three known ones gives -1: the routine still becomes a
        // project item but gets no node.
        const int image = RoutineListImage(name);
        if (TProjectNode* folder = FolderOf(K::RoutinesFolder); folder && image >= 0)
            tree_.AddProjectNode(folder, name, image, &item, K::Routine);
        SetProjectModified();
    }
    Changed();
}

void TProjectManager::AddGlobals(const std::vector<std::string>& names) {
    if (!FProject)
        return;
    for (const std::string& chosen : names) {
        const auto name = ChosenGlobalName(chosen);
        // The test uses the normalised name, so "X.glb" and "^X" chosen together both become "^X"
        // and add one item.
        if (!name || FProject->FindGlobalItem(*name))
            continue;
        TGlobalItem& item = FProject->FindOrAddGlobalItem(*name);
        if (TProjectNode* folder = FolderOf(K::GlobalsFolder))
            tree_.AddProjectNode(folder, *name, projectimage::Global, &item, K::Global);
        SetProjectModified();
    }
    Changed();
}

namespace {

// Folds the outcomes into one test for the callers: a dismissed dialog passes through as no value,
// a blank choice becomes no value after a message, and any value returned holds some text.
std::optional<std::vector<std::string>> ChooseNonEmpty(TProjectHost& host, const TServerDialogSpec& spec) {
    auto chosen = host.ChooseServerFiles(spec);
    if (chosen && SelectionIsEmpty(*chosen)) {
        ShowInfoMsg(text::kNoFilesSelected);
        return std::nullopt;
    }
    return chosen;
}

} // namespace

void TProjectManager::pmiAddClassClick(TProjectNode* selected) {
    // A selected node is required because AddClasses derives the target folder from it; the
    // include, routine and global commands have fixed folders and need none.
    if (!FProject || !selected)
        return;
    if (auto chosen =
            ChooseNonEmpty(host_, {text::kAddClassesCaption, "", text::kClassFilter, 1, true, false}))
        AddClasses(ChosenClassNames(*chosen), selected);
}

void TProjectManager::pmiAddIncludeClick() {
    if (auto chosen =
            ChooseNonEmpty(host_, {text::kAddIncludeCaption, "", text::kIncludeFilter, 1, true, false}))
        AddIncludes(*chosen);
}

void TProjectManager::pmiAddRoutineClick() {
    if (auto chosen =
            ChooseNonEmpty(host_, {text::kAddRoutinesCaption, "", text::kRoutineFilter, 4, true, false}))
        AddRoutines(*chosen);
}

void TProjectManager::pmiAddGlobalClick() {
    if (auto chosen =
            ChooseNonEmpty(host_, {text::kAddGlobalsCaption, "", text::kGlobalFilter, 1, true, false}))
        AddGlobals(*chosen);
}

// Handles the node kinds that can be removed from the tree by this command. Each handled kind
// loses its project entry along with its node; pictures and string tables have DeletePicture and
// DeleteLocale instead.
void TProjectManager::DeleteProjectItem(TProjectNode& node) {
    if (!FProject)
        return;
    // Copied because it is the key into the project's lists, and the node is deleted along the
    // way.
    const std::string caption = node.Caption;
    switch (node.Kind()) {
    case K::Class: {
        const int i = FProject->IndexOfClass(caption);
        // Raised before anything is changed, so the node and the project stay as they were.
        if (i < 0)
            throw ETarvelUserError(text::kCantFindClassInProject);
        FProject->Classes.Delete(i);
        // The class's auto-create line is keyed by its name and would otherwise outlive the class.
        FProject->AutoCreate.DeleteName(caption);
        tree_.DeleteNode(node);
        host_.ProjectClassesChanged();
        SetProjectModified();
        break;
    }
    case K::ClassFolder:
        tree_.DeleteFolder(node);
        SetProjectModified();
        break;
    case K::Routine:
        if (FProject->PrePostRoutine == caption) {
            if (!AskYesNo(text::kPrePostRoutineDelete))
                return;
            FProject->PrePostRoutine.clear();
        }
        if (FProject->HookRoutine == caption) {
            if (!AskYesNo(text::kHookRoutineDelete))
                return;
            FProject->HookRoutine.clear();
        }
        // Reached when neither the pre-post nor the hook setting names this routine any more, so
        // the deletion leaves no setting pointing at it.
        FProject->DeleteRoutineItem(caption);
        tree_.DeleteNode(node);
        SetProjectModified();
        break;
    case K::Include:
        FProject->DeleteIncludeItem(caption);
        tree_.DeleteNode(node);
        SetProjectModified();
        break;
    case K::CSPPage:
        FProject->DeleteCSPPageItem(caption);
        tree_.DeleteNode(node);
        SetProjectModified();
        break;
    case K::Global:
        FProject->DeleteGlobalItem(caption);
        tree_.DeleteNode(node);
        SetProjectModified();
        break;
    default:
        // Other kinds change nothing, so the refresh is skipped as well.
        return;
    }
    Changed();
}

void TProjectManager::AddCSPPages(const std::vector<std::string>& addresses) {
    if (!FProject || !host_.ServerClassInstalled())
        return;
    for (const std::string& address : addresses) {
        if (address.empty())
            continue;
        // The server is asked for the file behind the address before AddCSP tests for duplicates,
        // so a page already in the project costs a lookup but is not added again.
        const std::string file = TCacheCSP::GetFileNameByUrl(host_.ProjectConnection(), address);
        AddCSP(address, file);
    }
    Changed();
}

void TProjectManager::pmiAddCSPClick() {
    // Global mode keeps no CSP files: not even the dialog.
    if (!FProject || !host_.ServerClassInstalled())
        return;
    if (auto chosen = ChooseNonEmpty(host_, {text::kAddCSPCaption, "", text::kAddCSPFilter, 1, true, false}))
        AddCSPPages(*chosen);
}

void TProjectManager::AddCSP(const std::string& address, const std::string& serverName) {
    // Pages are identified by address alone: a known address keeps the server name it was first
    // added with.
    if (!FProject || address.empty() || FProject->FindCSPPageItem(address))
        return;
    TCSPItem& item = FProject->FindOrAddCSPPageItem(address);
    // The address is the item's key and the server's file name its value.
    item.Value = serverName;
    if (TProjectNode* folder = FolderOf(K::CSPFolder))
        tree_.AddProjectNode(folder, address, projectimage::CSPPage, &item, K::CSPPage);
    SetProjectModified();
    Changed();
}

void TProjectManager::Addtoproject1Click(const std::string& routineName) {
    if (!FProject)
        return;
    const std::size_t dot = routineName.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : routineName.substr(dot);
    // The extension, compared in upper case only, decides the list: "A.MAC" goes to the routines
    // and "A.INC" to the includes, while "A.mac" falls to the last branch and is ignored.
    if (ext == ".MAC" || ext == ".INT" || ext == ".BAS") {
        if (FProject->FindRoutineItem(routineName))
            return;
        TRoutineItem& item = FProject->FindOrAddRoutineItem(routineName);
        // The list's own image, whatever the extension.
        if (TProjectNode* folder = FolderOf(K::RoutinesFolder))
            tree_.AddProjectNode(folder, routineName, projectimage::Mac, &item, K::Routine);
    } else if (ext == ".INC") {
        if (FProject->FindIncludeItem(routineName))
            return;
        TRoutineItem& item = FProject->FindOrAddIncludeItem(routineName);
        if (TProjectNode* folder = FolderOf(K::IncludesFolder))
            tree_.AddProjectNode(folder, routineName, projectimage::Include, &item, K::Include);
    } else {
        return;
    }
    // A folder node missing still changes the project.
    SetProjectModified();
    Changed();
}

// Needs an open project, as AddClassItem does. The empty folder path puts the class at the top
// level. A class already present ends here without a refresh, whereas a class added without a node
// still refreshes with a null selection.
void TProjectManager::AddClassToClassesFolder(const std::string& name) {
    if (const auto added = AddClassItem(name, tree_.ClassesFolder(), {}))
        Changed(*added);
}

void TProjectManager::Addtoproject3Click(const std::string& className) {
    if (FProject && !className.empty())
        AddClassToClassesFolder(className);
}

// A missing node is normal and ignored: an item may have been added while its folder was absent,
// or, for a routine, without an image.
void TProjectManager::DeleteNodeOf(TProjectNodeKind kind, const std::string& caption) {
    if (TProjectNode* node = tree_.FindProjectNodeOfKind(kind, caption))
        tree_.DeleteNode(*node);
}

void TProjectManager::RoutineRenamed(const std::string& oldName, const std::string& newName) {
    if (!FProject)
        return;
    // Includes are looked up first, so this choice decides which list and which node kind the rest
    // of the method works on.
    const bool include = FProject->FindIncludeItem(oldName) != nullptr;
    TRoutineItem* item = include ? FProject->FindIncludeItem(oldName) : FProject->FindRoutineItem(oldName);
    if (!item)
        return;
    // An item of the new name already there goes, so the name stays unique.
    if (include ? FProject->FindIncludeItem(newName) : FProject->FindRoutineItem(newName)) {
        include ? FProject->DeleteIncludeItem(newName) : FProject->DeleteRoutineItem(newName);
        DeleteNodeOf(include ? K::Include : K::Routine, newName);
        // Looked up again because deleting from the list can invalidate the pointer obtained
        // before.
        item = include ? FProject->FindIncludeItem(oldName) : FProject->FindRoutineItem(oldName);
    }
    item->Name = newName;
    if (TProjectNode* node = tree_.FindProjectNodeOfKind(include ? K::Include : K::Routine, oldName))
        node->Caption = newName;
    if (FProject->PrePostRoutine == oldName)
        FProject->PrePostRoutine = newName;
    SetProjectModified();
    Changed();
}

void TProjectManager::RoutineDeleted(const std::string& name) {
    if (!FProject)
        return;
    // Both deletions are separate statements rather than one "||" expression, so a name found
    // among the routines is still removed from the includes. A negative result means the name was
    // not in that list.
    const bool routine = FProject->DeleteRoutineItem(name) >= 0;
    const bool include = FProject->DeleteIncludeItem(name) >= 0;
    // A routine that is merely named as pre-post or hook routine still counts as a change, since
    // that setting is cleared below.
    if (!routine && !include && FProject->PrePostRoutine != name && FProject->HookRoutine != name)
        return;
    DeleteNodeOf(K::Routine, name);
    DeleteNodeOf(K::Include, name);
    if (FProject->PrePostRoutine == name)
        FProject->PrePostRoutine.clear();
    if (FProject->HookRoutine == name)
        FProject->HookRoutine.clear();
    SetProjectModified();
    Changed();
}

void TProjectManager::GlobalRenamed(const std::string& oldName, const std::string& newName) {
    if (!FProject)
        return;
    TGlobalItem* item = FProject->FindGlobalItem(oldName);
    if (!item)
        return;
    if (FProject->FindGlobalItem(newName)) {
        FProject->DeleteGlobalItem(newName);
        DeleteNodeOf(K::Global, newName);
        // The deletion above can invalidate item, so it is fetched again before the rename is
        // written through it.
        item = FProject->FindGlobalItem(oldName);
    }
    item->Name = newName;
    // The node still carries the old caption at this point and is found by it.
    if (TProjectNode* node = tree_.FindProjectNodeOfKind(K::Global, oldName))
        node->Caption = newName;
    SetProjectModified();
    Changed();
}

void TProjectManager::GlobalDeleted(const std::string& name) {
    // A negative result means the project did not hold the global, so it is neither marked
    // modified nor refreshed.
    if (!FProject || FProject->DeleteGlobalItem(name) < 0)
        return;
    DeleteNodeOf(K::Global, name);
    SetProjectModified();
    Changed();
}

void TProjectManager::CSPDeleted(const std::string& address) {
    // The deletion is part of the test: it runs when a project is open, and a page that was not
    // found ends the method.
    if (!FProject || FProject->DeleteCSPPageItem(address) < 0)
        return;
    DeleteNodeOf(K::CSPPage, address);
    SetProjectModified();
    Changed();
}

// ---- pictures ----

TImageItem* TProjectManager::AddPicture(const std::string& fileName, const std::string& fileBytes) {
    if (!FProject || fileName.empty())
        return nullptr;
    SetProjectModified();
    const std::string name = FileNameOnly(fileName);
    const std::string graphic = GraphicClassOfFile(name);
    if (graphic.empty())
        throw ETarvelUserError(text::kUnknownImageFormat);
    std::string bytes;
    // Converted before anything is stored, so an error raised by the conversion leaves the
    // existing picture and the lists alone. The converted bytes are stored, not the file's own.
    SaveGraphicAsBitmap(graphic, fileBytes, bytes);
    // Images and icons are separate lists that share one set of names here, so both are searched.
    // The extension is part of the name: "a.gif" does not collide with "a.bmp".
    TImageItem* existing = FProject->FindImageItem(name);
    if (!existing)
        existing = FProject->FindIconItem(name);
    if (existing) {
        if (!AskYesNo(text::kPictureExists, text::kPictureQuestionCaption))
            return nullptr;
        // Replacing the bytes in place keeps the item and its node, so no node has to be added.
        existing->Stream = bytes;
        Changed();
        return existing;
    }
    // "logo.ico" goes into Icons and under the icons folder; the other known formats go into
    // Images.
    const bool icon = graphic == text::kIconClass;
    TImageItem& item = icon ? FProject->Icons.Add() : FProject->Images.Add();
    item.Name = name;
    item.Stream = bytes;
    TProjectNode* added = nullptr;
    if (TProjectNode* folder = FolderOf(icon ? K::IconsFolder : K::ImagesFolder))
        added = &tree_.AddProjectNode(folder, name, projectimage::Picture, &item, icon ? K::Icon : K::Image);
    Changed(added);
    return &item;
}

void TProjectManager::DeletePicture(const std::string& name) {
    if (!FProject)
        return;
    SetProjectModified();
    int i = FProject->IndexOfImage(name);
    TImageItems* from = &FProject->Images;
    K kind = K::Image;
    // The images are searched first. The list, index and kind are switched together, so the node
    // and the item removed below belong to the same picture.
    if (i < 0) {
        i = FProject->IndexOfIcon(name);
        from = &FProject->Icons;
        kind = K::Icon;
    }
    if (i < 0)
        return;
    if (TProjectNode* node = tree_.FindProjectNodeOfKind(kind, name))
        tree_.DeleteNode(*node);
    from->Delete(i);
    Changed();
}

// ---- string tables ----

TStringTableItem* TProjectManager::NewLocale(const std::string& locale) {
    // Locales are unique, so an existing one gives null just like a blank name or no open project.
    if (!FProject || locale.empty() || FProject->IndexOfStringTable(locale) >= 0)
        return nullptr;
    TStringTableItem& table = FProject->StringTables.Add();
    table.Locale = locale;
    TProjectNode* added = nullptr;
    // Adding the node marks the project modified through OnNodeAdded; without the folder that
    // notice is missing and the flag is set explicitly instead.
    if (TProjectNode* folder = FolderOf(K::StringTablesFolder))
        added = &tree_.AddProjectNode(folder, locale, projectimage::StringTable, &table, K::StringTable);
    else
        SetProjectModified();
    Changed(added);
    return &table;
}

void TProjectManager::DeleteLocale(const std::string& locale) {
    if (!FProject)
        return;
    // The table and its node are looked up independently, so either one missing does not keep the
    // other from being removed.
    const int i = FProject->IndexOfStringTable(locale);
    if (i >= 0)
        FProject->StringTables.Delete(i);
    if (TProjectNode* node = tree_.FindProjectNodeOfKind(K::StringTable, locale))
        tree_.DeleteNode(*node);
    SetProjectModified();
    Changed();
}

void TProjectManager::NewString(const std::string& locale, const std::string& id, const std::string& value) {
    if (!FProject)
        return;
    const int i = FProject->IndexOfStringTable(locale);
    if (i < 0)
        return;
    TStringTableItem& table = FProject->StringTables.GetItem(i);
    // An id is unique within its locale; the same id may stand in the tables of other locales.
    if (table.Strings.IndexOfName(id) >= 0)
        throw ETarvelUserError(text::kResourceIdExists);
    // Strings are kept as "id=value" lines: id "Ok" with value "Yes" becomes "Ok=Yes".
    table.Strings.Add(id + "=" + value);
    SetProjectModified();
}

void TProjectManager::EditString(const std::string& locale, const std::string& oldId, const std::string& id,
                                 const std::string& value) {
    if (!FProject)
        return;
    const int i = FProject->IndexOfStringTable(locale);
    if (i < 0)
        return;
    TNameValueList& strings = FProject->StringTables.GetItem(i).Strings;
    // Keeping the id while changing the value is allowed. Renaming "Title" to "Caption" raises the
    // error if "Caption" already exists, so no other string is overwritten.
    if (strings.IndexOfName(id) >= 0 && id != oldId)
        throw ETarvelUserError(text::kResourceIdExists);
    const int line = strings.IndexOfName(oldId);
    // The line is rewritten where it stands, so the order of the strings is kept even when the id
    // changes.
    if (line >= 0)
        strings.Lines[static_cast<std::size_t>(line)] = id + "=" + value;
    SetProjectModified();
}

void TProjectManager::DeleteString(const std::string& locale, const std::string& id) {
    if (!FProject)
        return;
    const int i = FProject->IndexOfStringTable(locale);
    if (i < 0)
        return;
    FProject->StringTables.GetItem(i).Strings.DeleteName(id);
    SetProjectModified();
}

void TProjectManager::SetAutoCreateVariable(const std::string& className, const std::string& variable) {
    if (!FProject)
        return;
    TNameValueList& lines = FProject->AutoCreate;
    // The index test tells a line with an empty variable from no line at all, so a class without a
    // line still gets one when variable is empty. An unchanged setting leaves the project
    // unmodified.
    if (lines.Value(className) == variable && lines.IndexOfName(className) >= 0)
        return;
    const int i = lines.IndexOfName(className);
    // A class has one "class=variable" line, so an existing one is overwritten and a new one is
    // appended just when none was found.
    if (i >= 0)
        lines.Lines[static_cast<std::size_t>(i)] = className + "=" + variable;
    else
        lines.Add(className + "=" + variable);
    SetProjectModified();
}

void TProjectManager::RenameProject(const std::string& name) {
    if (!FProject)
        return;
    // Found by the old name, so this has to come before FProject->Name changes. Without the node
    // neither caption nor name is changed.
    TProjectNode* node = tree_.FindProjectNodeOfKind(K::Project, FProject->Name);
    if (!node)
        return;
    node->Caption = name;
    FProject->Name = name;
    Changed(node);
}

// ---- what other features read ----

std::vector<std::string> TProjectManager::Classes() const {
    std::vector<std::string> names;
    if (FProject)
        for (const auto& item : FProject->Classes)
            names.push_back(item->Name);
    return names;
}

std::vector<std::string> TProjectManager::AutoCreateLines() const {
    // The caller gets a copy of the "class=variable" lines, or an empty list without a project.
    return FProject ? FProject->AutoCreate.Lines : std::vector<std::string>{};
}

std::vector<std::string> TProjectManager::FormClassNames() const {
    // The host is asked about each class on every call and nothing is cached, so the list follows
    // the project's current classes. AddClassItem relies on this to recognise the first form.
    std::vector<std::string> names;
    if (FProject)
        for (const auto& item : FProject->Classes)
            if (host_.IsFormClass(item->Name))
                names.push_back(item->Name);
    return names;
}

} // namespace fenrik
