#pragma once
// The class list, the class tree over it and what a selection in the tree does: registering the
// start class, loading a class when its node is selected or expanded, which editor pages and
// commands a node offers, the visibility settings and the class filter, the member list pages,
// and the small class-list service the other features use. Plain C++: the tree view and the list
// views (ui/ClassEditor.h) show what this keeps and report what the user does.

#include "classeditor/ClassDocuments.h"
#include "classeditor/ClassEditorSeams.h"
#include "classeditor/ClassList.h"
#include "classeditor/ClassListService.h"
#include "classeditor/ClassTree.h"
#include "classeditor/NavigationGuard.h"
#include "frame/CommandState.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fenrik {

class TClassEditorHost;

// One row of a member list page: a copy of what the folder's child node shows, and how to find
// that node again.
struct TMemberListRow {
    std::string Caption;
    int Image = -1;
    std::string Summary;
    TClassNodeKind Kind = TClassNodeKind::None;
    std::string ClassName;
};

// The widgets of the class explorer's own pages.
class TClassExplorerView {
public:
    virtual ~TClassExplorerView() = default;
    // Replaces the rows of the list page of the folder kind (Properties ... Queries).
    virtual void FillMemberList(TClassNodeKind folderKind, const std::vector<TMemberListRow>& rows) = 0;
};

// Which classes the tree shows: the "ClassExplorer" settings, the open project's classes and the
// class filter, read once for a walk over the list.
struct TClassVisibility {
    bool Datatype = true;
    bool System = false;
    bool Project = false;
    bool ProjectOpen = false;
    std::vector<std::string> ProjectClasses;
    bool FilterActive = false;
    std::vector<std::string> Masks;

    // The masks of a filter text, separated by ";".
    void SetFilter(const std::string& filter);
    bool Visible(const TCacheClass& cls) const;
};

// Enabled items of the class tree's pop-up menu.
struct TClassTreePopupState {
    bool HideInherited = false;
    bool AddToProject = false;
};

TMethodHighlighter HighlighterForLanguage(const std::string& language);

// The answers of the form-class test as the server gave them ("1" is yes; empty when not asked).
struct TFormTestAnswers {
    std::string FormAnswer;
    std::string WebFormAnswer;
};

class TClassExplorer : public TClassListService {
public:
    explicit TClassExplorer(TClassEditorHost& host);
    ~TClassExplorer() override;
    TClassExplorer(const TClassExplorer&) = delete;
    TClassExplorer& operator=(const TClassExplorer&) = delete;

    // ---- Seams: none installed means the do-nothing part ----
    void SetLifeCycle(TDocumentLifeCycle* part) { lifeCycle_ = part; }
    void SetPages(TClassPages* part) { pages_ = part; }
    void SetDesigner(TClassDesigner* part) { designer_ = part; }
    void SetBookmarks(TClassBookmarks* part) { bookmarks_ = part; }
    void SetProject(TClassProject* part) { project_ = part; }
    void SetMemberClipboard(TMemberClipboard* part) { clipboard_ = part; }
    void SetClassCreation(TClassCreation* part) { creation_ = part; }
    void SetView(TClassExplorerView* view) { view_ = view; }
    TDocumentLifeCycle& LifeCycle() const;
    TClassPages& Pages() const;
    TClassDesigner& Designer() const;
    TClassBookmarks& Bookmarks() const;
    TClassProject& Project() const;
    TMemberClipboard& MemberClipboard() const;
    TClassCreation& ClassCreation() const;

    TClassList& Classes() { return classes_; }
    const TClassList& Classes() const { return classes_; }
    TClassTree& ClassTree() { return tree_; }
    const TClassTree& ClassTree() const { return tree_; }
    // The one guard of the tree's selection and the editor pages.
    TNavigationGuard& Navigation() { return navigation_; }

    // ---- The frame's points ----
    void FrameShown() { InitClassModel(); }
    void Reconnected() { InitClassModel(); }
    std::vector<std::string> LoadedClassNames() const;
    bool SelectedClassNode(std::string& className, std::string& member) const;
    void FillCommandWindowState(TCommandWindowState& state) const;

    // ---- Class list ----
    // A class model on the window's connection and server version, its undo and progress events
    // bound, named name; not registered yet.
    std::unique_ptr<TCacheClass> NewClassModel(const std::string& name);
    // Binds a model made elsewhere (an import's) as NewClassModel binds its own.
    void BindClassModel(TCacheClass& cls);
    TCacheClass& AddClassToModel(std::unique_ptr<TCacheClass> cls) {
        return classes_.AddClassToModel(std::move(cls));
    }
    // Frees the class model: its nodes go first, its edit lock of this session is released when it
    // was modified. Nothing is deleted on the server.
    void RemoveClassFromModel(TCacheClass& cls);
    void RenameClassInModel(TCacheClass& cls, const std::string& newName);
    // Empties the tree and frees every class.
    void ClearClassModel();
    // The imports close a class before they bring it in again.
    void CloseClass(const std::string& name);
    std::string ResolveClassName(const std::string& referenceName, const std::string& shortName) const;

    // The class's own members of that exact name; inherited members are not read. A method a class
    // not fully loaded lacks is asked of the server.
    TCacheMethod* FindMethod(TCacheClass& cls, const std::string& name);
    TCacheProperty* FindProperty(TCacheClass& cls, const std::string& name);
    TCacheParameter* FindParameter(TCacheClass& cls, const std::string& name);
    TCacheQuery* FindQuery(TCacheClass& cls, const std::string& name);
    TCacheIndex* FindIndex(TCacheClass& cls, const std::string& name);
    TCacheTrigger* FindSQLTrigger(TCacheClass& cls, const std::string& name);
    void FillInheritedNode(const std::string& className, TClassNodeKind kind, TClassTreeNode* folder);

    // TClassListService.
    TCacheClass* FindClass(const std::string& name) override;
    TCacheClass* FindRegisteredClass(const std::string& name) const override;
    void LoadClass(const std::string& name, bool withSupers) override;
    // A load the user did not ask for (a property's type class): a class it registers gets its
    // node with the tree's next build, so the rows do not move under the mouse.
    void LoadClassBehind(const std::string& name, bool withSupers);
    std::string GetClassNamesText() const override { return classes_.GetClassNamesText(); }
    TClassTreeNode* FindClassTreeNode(TClassNodeKind kind, const std::string& className,
                                      const TClassTreeNode* start, const std::string& caption) const override;
    void GetInheritedMembers(const std::string& className, TClassNodeKind kind, bool withPrivate,
                             bool withClassMembers, std::vector<std::string>& list) override;
    TClassTreeNode* AddProperty(TCacheClass& cls, const std::string& name, bool noSort) override;
    TClassTreeNode* AddMethod(TCacheClass& cls, const std::string& name, bool noSort) override;
    TClassTreeNode* AddParameter(TCacheClass& cls, const std::string& name, bool noSort);
    TClassTreeNode* AddQuery(TCacheClass& cls, const std::string& name, bool noSort);

    // ---- Tree ----
    TClassTreeNode* AddClassTreeNode(TClassTreeNode* parent, TCacheClass* cls, int image, TClassNodeKind kind,
                                     TNodeMember member);
    // The class's node, none when the tree does not show it.
    TClassTreeNode* ClassNode(const std::string& className) const;
    void BuildClassTree();
    void RebuildClassNode(TClassTreeNode* classNode);
    // Brings the member nodes in line with the class after a paste or an undo: nodes of members
    // the class no longer has go, new members get a node, and every node points at the member of
    // its name again.
    void SyncClassNodeMembers(TClassTreeNode* classNode);
    // The same for one member the caller changed alone (added, deleted or changed in place):
    // only its node is looked at, whatever the size of the class.
    void SyncClassNodeMember(TClassTreeNode* classNode, TClassNodeKind kind, const std::string& name);
    TClassVisibility CurrentVisibility() const;
    bool IsClassVisible(const TCacheClass& cls) const { return CurrentVisibility().Visible(cls); }
    void RefilterClassTree();
    void ApplyClassesFilter();
    // Double click on a node: an inherited-members folder is filled (with nothing in this edition).
    void ClassTreeDblClick(TClassTreeNode* node);

    // ---- Loading and selection ----
    void InitClassModel();
    // The start class's answers at start-up; they also decide the kind of a new form class.
    const TFormTestAnswers& StartClassKind() const { return startKind_; }
    void ClassTreeExpanding(TClassTreeNode* node);
    // Leaving the selected node for node; false refuses the change.
    bool ClassTreeChanging(TClassTreeNode* node);
    void ClassTreeChange(TClassTreeNode* node);
    // Selects the node through the navigation guard and runs the change handler; false when the
    // guard refused. Selecting the selected node runs the change handler again.
    bool SelectNode(TClassTreeNode* node);
    void SetCurrentClassNode(TClassTreeNode* node);
    void ShowKindPages(int tag);
    void SelectSubPageOfKind(TClassTreeNode* previous, TClassTreeNode* node);
    void SetClassPagesVisible(bool visible);
    // Refresh: the class is emptied and read again from the server, then taken up as if newly
    // chosen (its pages and design shown afresh).
    void ReloadClassNode(TClassTreeNode* classNode);

    TClassTreeNode* CurrentClassNode() const { return currentClassNode_; }
    TClassTreeNode* PageNode() const { return pageNode_; }
    bool TreeUpdating() const { return treeUpdating_; }
    std::optional<bool> ClassPagesShown() const { return pagesShown_; }

    // Set while a page is applied or a compile runs: the changed-on-server check waits then.
    bool Busy() const { return busy_ > 0; }
    class TBusy {
    public:
        explicit TBusy(TClassExplorer& explorer) : explorer_(explorer) { ++explorer_.busy_; }
        ~TBusy() { --explorer_.busy_; }
        TBusy(const TBusy&) = delete;
        TBusy& operator=(const TBusy&) = delete;

    private:
        TClassExplorer& explorer_;
    };
    // Applies the page of the node under the busy mark.
    void ApplyNodePage(TClassTreeNode* node);

    // ---- Member list pages ----
    // The page of the node: the list of a member folder, or the editor page of its kind.
    void ShowNodePage(TClassTreeNode* node);
    std::vector<TMemberListRow> MemberListRows(const TClassTreeNode* folder) const;
    void FillPropertiesList(TClassTreeNode* folder) { FillMemberList(folder); }
    void FillMethodsList(TClassTreeNode* folder) { FillMemberList(folder); }
    void FillParametersList(TClassTreeNode* folder) { FillMemberList(folder); }
    void FillQueriesList(TClassTreeNode* folder) { FillMemberList(folder); }
    // A double click on a row selects its node; an inherited-members row fills its folder.
    void PropsViewDblClick(const TMemberListRow& row);
    // "Hide Inherited" on the selected node.
    void HideInheritedClick();
    TClassTreePopupState PopupMenu2Popup() const;

    // ---- Changes, edit locks and read-only classes ----
    // Sets or clears the class's modified mark and its node's images. The first set raises the
    // class's "PostModify" event, which takes its server edit lock: call it before the model is
    // changed, and change nothing when it answers false (the class is read-only or a system class,
    // the hook refused, or another user holds the lock, which has been said). Clearing the mark of
    // a changed class other than by a save releases the lock. True when the class now carries the
    // mark asked for.
    bool SetClassModified(TCacheClass& cls, bool modified);
    bool SetClassModified(TClassTreeNode* node, bool modified);
    // The class may be changed and saved: it is neither read-only in this run nor a system class.
    bool CanModifyClass(const TCacheClass& cls) const;
    // The current class, none counting as not modifiable.
    bool CanModify() const;
    // Drops the class's changes and reads it again from the server; the pages show it again.
    void ReloadClass(TCacheClass& cls);
    // The controls a read-only class makes read-only.
    TClassReadOnlyControls& ReadOnlyControls() { return readOnlyControls_; }

private:
    friend class TBusy;
    void FillMemberList(TClassTreeNode* folder);
    void ClearCurrentClass();
    void ForgetNode(TClassTreeNode* node);
    // Rebuilds the class's node; a class without one gets it only when asked to.
    void AfterLoad(TCacheClass& cls, bool addNode);
    bool IsFormClassForRun(const TCacheClass& cls) const;
    TClassTreeNode* AddMember(TCacheClass& cls, TClassNodeKind kind, const std::string& name, bool noSort);
    void RemoveInheritedContent(TClassTreeNode* folder);
    void AddInheritedFolder(TClassTreeNode* folder);
    static bool HasInheritedFolder(const TClassTreeNode* folder);

    TClassEditorHost& host_;
    TClassList classes_;
    TClassTree tree_;
    TNavigationGuard navigation_;
    TClassExplorerView* view_ = nullptr;

    TDocumentLifeCycle* lifeCycle_ = nullptr;
    TClassPages* pages_ = nullptr;
    TClassDesigner* designer_ = nullptr;
    TClassBookmarks* bookmarks_ = nullptr;
    TClassProject* project_ = nullptr;
    TMemberClipboard* clipboard_ = nullptr;
    TClassCreation* creation_ = nullptr;

    TClassTreeNode* currentClassNode_ = nullptr; // FCurrentClassNode
    TClassTreeNode* pageNode_ = nullptr;         // FPageNode
    bool treeUpdating_ = false;                  // FTreeUpdating
    int busy_ = 0;                               // FBusy
    std::optional<bool> pagesShown_;             // the class pages, unset until first told
    TClassTreeNode* loadFailedNode_ = nullptr;   // a class node whose load failed
    bool formClassCurrent_ = true;               // Run's rule of the pages shown
    bool loadingBehind_ = false;                 // inside LoadClassBehind
    TClassReadOnlyControls readOnlyControls_;
    TFormTestAnswers startKind_;
};

} // namespace fenrik
