// The class list and the rules of the class tree: registering, finding and freeing classes, the
// nodes of a class and their re-synchronisation, visibility and the class filter.

#include "classeditor/ClassExplorer.h"

#include "classeditor/ClassEditorHost.h"
#include "classeditor/Strings.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "frame/FilterState.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "serverlink/Piece.h"
#include "serverlink/Settings.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

namespace fenrik {

namespace {

// The accessors below return these while a part is not installed, so callers use a seam without a
// null test. The base classes' own methods then answer, for example PageModified() with false and
// CreateClass() with nullptr. They are shared by all explorers.
TDocumentLifeCycle kNoLifeCycle;
TClassPages kNoPages;
TClassDesigner kNoDesigner;
TClassBookmarks kNoBookmarks;
TClassProject kNoProject;
TMemberClipboard kNoClipboard;
TClassCreation kNoCreation;

// Whether the caption is the prefix followed by a number from 1 to 100, as the designer names the
// continuations of its generated members.
bool IsGeneratedName(const std::string& caption, std::string_view prefix) {
    // The caption must be longer than the prefix, not just equal to it, because the first
    // character after the prefix is read below.
    if (caption.size() <= prefix.size() || caption.compare(0, prefix.size(), prefix) != 0)
        return false;
    const char* first = caption.data() + prefix.size();
    const char* last = caption.data() + caption.size();
    // After the prefix "7" passes, while "07" fails for its leading zero and "1000" for its
    // length. The length limit also keeps the number far from overflowing an int.
    if (*first == '0' || last - first > 3)
        return false;
    int n = 0;
    const auto [end, error] = std::from_chars(first, last, n);
    // Parsing must use up the whole rest, so "7a" is refused. A minus sign is parsed as well, and
    // the lower bound of 1 turns it away.
    return error == std::errc() && end == last && n >= 1 && n <= text::kGeneratedSuffixMax;
}

} // namespace

TClassExplorer::TClassExplorer(TClassEditorHost& host) : host_(host) {
    // Every node the tree deletes goes through ForgetNode, so the node pointers kept in this class
    // do not outlive their nodes.
    tree_.OnDeletion = [this](TClassTreeNode* node) { ForgetNode(node); };
    host_.ClassFilter().OnApplyFilter = [this](TFilterState&, const std::string&, bool) {
        ApplyClassesFilter();
    };
}

TClassExplorer::~TClassExplorer() {
    // The filter belongs to the host and its callback captures this object, so it must be detached
    // here. The host therefore has to be alive still when the explorer is destroyed.
    host_.ClassFilter().OnApplyFilter = nullptr;
    // Nodes before the classes they point at.
    tree_.OnDeletion = nullptr;
    tree_.Clear();
    classes_.ClearClassModel();
}

TDocumentLifeCycle& TClassExplorer::LifeCycle() const {
    return lifeCycle_ ? *lifeCycle_ : kNoLifeCycle;
}
TClassPages& TClassExplorer::Pages() const {
    return pages_ ? *pages_ : kNoPages;
}
TClassDesigner& TClassExplorer::Designer() const {
    return designer_ ? *designer_ : kNoDesigner;
}
TClassBookmarks& TClassExplorer::Bookmarks() const {
    return bookmarks_ ? *bookmarks_ : kNoBookmarks;
}
TClassProject& TClassExplorer::Project() const {
    return project_ ? *project_ : kNoProject;
}
TMemberClipboard& TClassExplorer::MemberClipboard() const {
    return clipboard_ ? *clipboard_ : kNoClipboard;
}
TClassCreation& TClassExplorer::ClassCreation() const {
    return creation_ ? *creation_ : kNoCreation;
}

// ---- The frame's points ------------------------------------------------------------------------

std::vector<std::string> TClassExplorer::LoadedClassNames() const {
    // Takes every class in the list, also those the tree hides by its filter.
    std::vector<std::string> names;
    for (const auto& cls : classes_.ClassList)
        names.push_back(cls->Name);
    return names;
}

bool TClassExplorer::SelectedClassNode(std::string& className, std::string& member) const {
    const TClassTreeNode* node = tree_.Selected();
    const TCacheClass* cls = node ? NodeClass(node->Data()) : nullptr;
    // On false both outputs keep what the caller had in them.
    if (!cls)
        return false;
    className = cls->Name;
    // The member is empty when the class itself or one of its folders is selected.
    member = IsMemberKind(NodeKind(node)) ? node->Text() : std::string();
    return true;
}

void TClassExplorer::FillCommandWindowState(TCommandWindowState& state) const {
    // Until the pages have been shown or hidden for the first time they count as shown.
    state.classPagesShown = pagesShown_.value_or(true);
    // The first test matters: with no failed node and nothing selected both pointers are null and
    // would compare equal, reporting a failed load.
    state.classLoadFailed = loadFailedNode_ && loadFailedNode_ == tree_.Selected();
    state.formClassCurrent = formClassCurrent_;
    // Without a current class nothing forbids a change, and CanModify() is not asked.
    state.classCanModify = host_.CurrentClassName().empty() || CanModify();
}

// ---- Class list --------------------------------------------------------------------------------

std::unique_ptr<TCacheClass> TClassExplorer::NewClassModel(const std::string& name) {
    auto cls = std::make_unique<TCacheClass>();
    // Bound before it is named, so the model already has its server version and callbacks when the
    // name is set.
    BindClassModel(*cls);
    cls->SetClassName(name);
    return cls;
}

void TClassExplorer::BindClassModel(TCacheClass& cls) {
    // The window read the version once; the model must not ask again.
    cls.ServerVersion = host_.ServerMajorVersion();
    cls.ServerVersionEx = host_.GetServerVersionNumber();
    // Pages() is looked up at each call, not captured, so a model bound before the pages were
    // installed still reaches them later. Both callbacks capture this object, so a bound model
    // must not call them once the explorer is gone.
    cls.Undo.UndoChanged = [this](TClassUndo& undo) { Pages().UpdateUndoState(&undo); };
    cls.OnProgress = [this](TCacheClass&, const std::string& text, int percent,
                            const std::string& className) {
        host_.ShowClassProgress(text, className, percent);
    };
}

// Takes the class out of everything that refers to it, and out of the class list last: the steps
// before read its name and its tree node points at it. The caller should not use the class
// afterwards.
void TClassExplorer::RemoveClassFromModel(TCacheClass& cls) {
    // There is no node when the class filter hides the class; the remaining steps apply all the
    // same.
    if (TClassTreeNode* node = ClassNode(cls.Name))
        tree_.Delete(node);
    if (host_.CurrentClassName() == cls.Name)
        ClearCurrentClass();
    // The edit lock comes with the modified mark, so an unmodified class has none to give back.
    if (cls.Modified)
        LifeCycle().UnlockDocument(cls.Name, TDocumentType::Class);
    Bookmarks().ClassRemoved(cls.Name);
    classes_.RemoveClass(cls);
}

void TClassExplorer::RenameClassInModel(TCacheClass& cls, const std::string& newName) {
    classes_.RenameClassInModel(cls, newName);
}

void TClassExplorer::ClearClassModel() {
    // Bookmarks are dropped by class name, so this has to run while the list still holds the
    // classes.
    for (int i = 0; i < classes_.Count(); ++i)
        Bookmarks().ClassRemoved(classes_.At(i).Name);
    tree_.Clear();
    ClearCurrentClass();
    classes_.ClearClassModel();
}

void TClassExplorer::CloseClass(const std::string& name) {
    // Done apart from the removal, so that the current class is cleared even when the list holds
    // no class of that name.
    if (name == host_.CurrentClassName())
        ClearCurrentClass();
    if (TCacheClass* cls = classes_.FindClass(name))
        RemoveClassFromModel(*cls);
}

std::string TClassExplorer::ResolveClassName(const std::string& referenceName,
                                             const std::string& shortName) const {
    return classes_.ResolveClassName(referenceName, shortName, host_.GetServerVersionNumber());
}

TCacheMethod* TClassExplorer::FindMethod(TCacheClass& cls, const std::string& name) {
    // The one finder here that is given the server; the others ask the class model alone.
    return classmodel::TClassServer(host_.Server(), cls).FindMethod(name);
}
TCacheProperty* TClassExplorer::FindProperty(TCacheClass& cls, const std::string& name) {
    return cls.FindProperty(name);
}
TCacheParameter* TClassExplorer::FindParameter(TCacheClass& cls, const std::string& name) {
    return cls.FindParameter(name);
}
TCacheQuery* TClassExplorer::FindQuery(TCacheClass& cls, const std::string& name) {
    return cls.FindQuery(name);
}
TCacheIndex* TClassExplorer::FindIndex(TCacheClass& cls, const std::string& name) {
    return cls.FindIndex(name);
}
TCacheTrigger* TClassExplorer::FindSQLTrigger(TCacheClass& cls, const std::string& name) {
    return cls.FindTrigger(name);
}

void TClassExplorer::GetInheritedMembers(const std::string&, TClassNodeKind, bool, bool,
                                         std::vector<std::string>&) {}

void TClassExplorer::FillInheritedNode(const std::string&, TClassNodeKind, TClassTreeNode*) {}

TCacheClass* TClassExplorer::FindRegisteredClass(const std::string& name) const {
    return classes_.FindClass(name);
}

TCacheClass* TClassExplorer::FindClass(const std::string& name) {
    if (TCacheClass* cls = classes_.FindClass(name))
        return cls;
    // A miss loads the class and looks again, so this call can be costly, and it still returns
    // nullptr when the load registered nothing. Use FindRegisteredClass where a lookup must not
    // load.
    LoadClass(name, false);
    return classes_.FindClass(name);
}

TClassTreeNode* TClassExplorer::FindClassTreeNode(TClassNodeKind kind, const std::string& className,
                                                  const TClassTreeNode* start,
                                                  const std::string& caption) const {
    // The qualifier is needed: inside the class the plain name means this method, which hides the
    // free function.
    return fenrik::FindClassTreeNode(tree_, kind, className, start, caption);
}

// ---- Members -----------------------------------------------------------------------------------

namespace {

// What AddMember has to know about a member kind: the pattern for a new name, the message for a
// name already taken, and the folder its nodes belong to.
struct TMemberRule {
    const char* defaultName;
    const char* duplicate;
    TClassNodeKind folder;
    const char* folderCaption;
};

TMemberRule RuleOf(TClassNodeKind kind) {
    switch (kind) {
    case TClassNodeKind::Property:
        return {text::kNewPropertyName, text::kPropertyExists, TClassNodeKind::Properties,
                text::kPropertiesFolder};
    case TClassNodeKind::Method:
        return {text::kNewMethodName, text::kMethodExists, TClassNodeKind::Methods, text::kMethodsFolder};
    case TClassNodeKind::Parameter:
        return {text::kNewParameterName, text::kParameterExists, TClassNodeKind::Parameters,
                text::kParametersFolder};
    // Queries take the default branch, and so would a kind that is no member kind; callers must
    // pass one of the four.
    default:
        return {text::kNewQueryName, text::kQueryExists, TClassNodeKind::Queries, text::kQueriesFolder};
    }
}

bool HasMember(TCacheClass& cls, TClassNodeKind kind, const std::string& name) {
    switch (kind) {
    case TClassNodeKind::Property:
        return cls.IndexOfProperty(name) >= 0;
    case TClassNodeKind::Method:
        return cls.IndexOfMethod(name) >= 0;
    case TClassNodeKind::Parameter:
        return cls.IndexOfParameter(name) >= 0;
    default:
        return cls.IndexOfQuery(name) >= 0;
    }
}

} // namespace

// Adds the member to the class, its node to the tree and a record to the undo stack. Both checks
// that can raise come before the first change, so a refused call leaves class and tree as they
// were.
TClassTreeNode* TClassExplorer::AddMember(TCacheClass& cls, TClassNodeKind kind, const std::string& name,
                                          bool noSort) {
    const TMemberRule rule = RuleOf(kind);
    std::string memberName = name;
    if (!memberName.empty() && HasMember(cls, kind, memberName))
        throw ETarvelUserError(rule.duplicate);
    if (memberName.empty()) {
        // Takes the lowest free number: with the default names 1 and 3 in use, the new member gets
        // 2.
        for (int n = 1; n <= text::kNewMemberNumberMax; ++n) {
            std::string candidate = Format(rule.defaultName, {std::int64_t{n}});
            if (!HasMember(cls, kind, candidate)) {
                memberName = std::move(candidate);
                break;
            }
        }
    }
    TClassTreeNode* folder = FindClassTreeNode(rule.folder, cls.Name, nullptr, rule.folderCaption);
    // Tested before the member is created, since otherwise the class would hold a member that no
    // node shows.
    if (!folder)
        throw ETarvelUserError(Format(text::kCantFindNode, {std::string(rule.folderCaption)}));
    TTreeUpdate update(tree_);
    TClassTreeNode* node = nullptr;
    switch (kind) {
    case TClassNodeKind::Property: {
        // The model comes first because the node stores the address of the member, and the undo
        // record is pushed once both exist. The other kinds follow the same order.
        TCacheProperty& p = cls.AddProperty(memberName);
        node = AddClassTreeNode(folder, &cls, imgNewMember, kind, &p);
        cls.Undo.Push(TUndoAction::uaAdded, p);
        break;
    }
    case TClassNodeKind::Method: {
        TCacheMethod& m = cls.AddMethod(memberName);
        // A new method starts in the language of its class, set before the node and the undo
        // record are made.
        m.Language = cls.Language;
        node = AddClassTreeNode(folder, &cls, imgNewMember, kind, &m);
        cls.Undo.Push(TUndoAction::uaAdded, m);
        break;
    }
    case TClassNodeKind::Parameter: {
        TCacheParameter& p = cls.AddParameter(memberName);
        node = AddClassTreeNode(folder, &cls, imgNewMember, kind, &p);
        cls.Undo.Push(TUndoAction::uaAdded, p);
        break;
    }
    default: {
        TCacheQuery& q = cls.AddQuery(memberName);
        node = AddClassTreeNode(folder, &cls, imgNewMember, kind, &q);
        cls.Undo.Push(TUndoAction::uaAdded, q);
        break;
    }
    }
    // A caller that adds several members can pass noSort and sort once at the end.
    if (!noSort)
        tree_.SortTreeView();
    return node;
}

TClassTreeNode* TClassExplorer::AddProperty(TCacheClass& cls, const std::string& name, bool noSort) {
    return AddMember(cls, TClassNodeKind::Property, name, noSort);
}
TClassTreeNode* TClassExplorer::AddMethod(TCacheClass& cls, const std::string& name, bool noSort) {
    return AddMember(cls, TClassNodeKind::Method, name, noSort);
}
TClassTreeNode* TClassExplorer::AddParameter(TCacheClass& cls, const std::string& name, bool noSort) {
    return AddMember(cls, TClassNodeKind::Parameter, name, noSort);
}
TClassTreeNode* TClassExplorer::AddQuery(TCacheClass& cls, const std::string& name, bool noSort) {
    return AddMember(cls, TClassNodeKind::Query, name, noSort);
}

// ---- Tree --------------------------------------------------------------------------------------

namespace {

std::unique_ptr<TClassNodeData> NodeRecord(TCacheClass* cls, TClassNodeKind kind, TNodeMember member) {
    auto data = std::make_unique<TClassNodeData>();
    data->Kind = kind;
    data->Class = cls;
    data->Member = member;
    return data;
}

} // namespace

TClassTreeNode* TClassExplorer::AddClassTreeNode(TClassTreeNode* parent, TCacheClass* cls, int image,
                                                 TClassNodeKind kind, TNodeMember member) {
    auto data = NodeRecord(cls, kind, member);
    // The caption is read before the record is moved into the tree. Written as one call, the move
    // could happen first and leave a null record to read from.
    const std::string caption = GetNodeCaption(*data);
    return tree_.AddChild(parent, caption, std::move(data), image);
}

// Walks the roots and compares the exact name. The answer is nullptr for a class that is loaded
// but hidden, so callers must not take it to mean that the class is unknown.
TClassTreeNode* TClassExplorer::ClassNode(const std::string& className) const {
    // Class nodes are roots.
    for (int i = 0; i < tree_.RootCount(); ++i) {
        TClassTreeNode* node = tree_.RootAt(i);
        const TCacheClass* cls = NodeClass(node->Data());
        if (NodeKind(node) == TClassNodeKind::Class && cls && cls->Name == className)
            return node;
    }
    return nullptr;
}

void TClassExplorer::BuildClassTree() {
    {
        TTreeUpdate update(tree_);
        tree_.Clear();
        // Settings, project and filter are read once and then applied to the whole list, so one
        // build uses one set of rules.
        const TClassVisibility visibility = CurrentVisibility();
        for (const auto& cls : classes_.ClassList)
            if (visibility.Visible(*cls))
                RebuildClassNode(AddClassTreeNode(nullptr, cls.get(), imgClass, TClassNodeKind::Class, {}));
    }
    if (tree_.Empty())
        SetClassPagesVisible(false);
}

// The node must be one that carries a class; this is not tested. Old children are deleted first,
// and the new ones follow the order of the class's lists, with no sort here.
void TClassExplorer::RebuildClassNode(TClassTreeNode* classNode) {
    TCacheClass* cls = NodeClass(classNode->Data());
    TTreeUpdate update(tree_);
    tree_.DeleteChildren(classNode);
    TClassTreeNode* props =
        AddClassTreeNode(classNode, cls, imgPropertiesFolder, TClassNodeKind::Properties, {});
    TClassTreeNode* methods = AddClassTreeNode(classNode, cls, imgMethodsFolder, TClassNodeKind::Methods, {});
    for (TCacheProperty& p : cls->Properties)
        AddClassTreeNode(props, cls, imgProperty, TClassNodeKind::Property, &p);
    for (TCacheMethod& m : cls->Methods)
        AddClassTreeNode(methods, cls, imgMethod, TClassNodeKind::Method, &m);
}

namespace {

// A newcomer's node: at its place in a folder in the tree's order, else last, for a sort after.
void AddNewMemberNode(TClassTree& tree, TClassTreeNode* folder, TCacheClass& cls, TClassNodeKind kind,
                      TNodeMember member) {
    auto data = NodeRecord(&cls, kind, member);
    const std::string caption = GetNodeCaption(*data);
    if (folder->Ordered())
        tree.InsertChild(folder, caption, std::move(data), imgNewMember);
    else
        tree.AddChild(folder, caption, std::move(data), imgNewMember);
}

// One folder's members: the children of the member kind whose name the class no longer has go
// (inherited ones stay), the rest point at the member of their name, and members without a node
// get one.
template <class Member>
void SyncFolder(TClassTree& tree, TClassTreeNode* folder, TCacheClass& cls, TOwnedList<Member>& members,
                TClassNodeKind kind, std::initializer_list<std::string_view> generated) {
    // The designer's generated continuations go whatever they show.
    bool inherited = false;
    std::vector<TClassTreeNode*> own; // children that show an own member, in order
    own.reserve(static_cast<std::size_t>(folder->Count()));
    // Goes from the end, so deleting a child does not shift the indexes still to be visited. The
    // kept nodes are thus gathered in reverse and turned round after the loop.
    for (int i = folder->Count() - 1; i >= 0; --i) {
        TClassTreeNode* child = folder->Child(i);
        const std::string& caption = child->Text();
        if (std::any_of(generated.begin(), generated.end(),
                        [&](std::string_view prefix) { return IsGeneratedName(caption, prefix); })) {
            // This comes before the look at kind and inheritance. If the class still has a member
            // of that name, it counts as one without a node below and gets a new one.
            tree.Delete(child);
            continue;
        }
        const TClassNodeData* data = child->Data();
        if (!data || data->Kind != kind)
            continue;
        if (data->Inherited)
            inherited = true;
        else
            own.push_back(child);
    }
    std::reverse(own.begin(), own.end());

    // After a paste or an undo the nodes mostly still show the members in their order, with a few
    // members added at the end: those are matched in one pass.
    constexpr std::size_t kFewAdded = 16;
    std::size_t n = 0;
    // Counts how many nodes and members agree by name from the start; the first difference ends
    // it.
    while (n < own.size() && n < members.size() && own[n]->Text() == members[static_cast<int>(n)].Name)
        ++n;
    // With 40 nodes that match the first 40 of 43 members, three are left and the short way is
    // taken. A renamed or removed member, another order, an inherited node or more than 16
    // newcomers lead to the lookup by name below. The subtraction cannot wrap, as n never exceeds
    // the member count.
    if (!inherited && n == own.size() && members.size() - n <= kFewAdded) {
        // The names agree, but the member objects may have been replaced, so each pointer is set
        // again.
        for (std::size_t i = 0; i < n; ++i)
            own[i]->Data()->Member = &members[static_cast<int>(i)];
        for (std::size_t i = n; i < members.size(); ++i) {
            Member& m = members[static_cast<int>(i)];
            bool shown = false;
            // Looks through all earlier members, so a name that occurs twice gets a node only for
            // its first member. The limit on newcomers keeps this search short.
            for (std::size_t k = 0; k < i && !shown; ++k)
                shown = members[static_cast<int>(k)].Name == m.Name;
            if (!shown)
                AddNewMemberNode(tree, folder, cls, kind, &m);
        }
        return;
    }

    // The keys are views into the members' own names, so no member may be renamed or removed while
    // the map is in use.
    std::unordered_map<std::string_view, Member*> byName;
    byName.reserve(members.size());
    // The first member of a name wins, as the model's finders answer.
    for (Member& m : members)
        byName.emplace(m.Name, &m);
    std::unordered_set<std::string_view> shown;
    shown.reserve(members.size());
    for (int i = folder->Count() - 1; i >= 0; --i) {
        TClassTreeNode* child = folder->Child(i);
        TClassNodeData* data = child->Data();
        if (!data || data->Kind != kind)
            continue;
        const auto it = byName.find(child->Text());
        if (it == byName.end()) {
            // An inherited node shows no member of this class; it stays.
            if (data->Inherited)
                data->Member = std::monostate{};
            else
                tree.Delete(child);
            continue;
        }
        // An inherited node does not count as showing an own member of the same name, so that
        // member gets a node of its own beside it.
        if (!data->Inherited) {
            data->Member = it->second;
            shown.insert(child->Text());
        }
    }
    // The insert succeeds only the first time a name turns up, which leaves out members already
    // shown as well as later ones of the same name.
    for (Member& m : members)
        if (shown.insert(m.Name).second)
            AddNewMemberNode(tree, folder, cls, kind, &m);
}

} // namespace

void TClassExplorer::SyncClassNodeMembers(TClassTreeNode* classNode) {
    TCacheClass* cls = NodeClass(classNode ? classNode->Data() : nullptr);
    // A null node, or one without a class, is accepted and changes nothing.
    if (!cls)
        return;
    TTreeUpdate update(tree_);
    const std::string& name = cls->Name;
    // A folder the class node does not have is skipped, not created; the same goes for the three
    // below.
    if (TClassTreeNode* f =
            FindClassTreeNode(TClassNodeKind::Properties, name, classNode, text::kPropertiesFolder))
        SyncFolder(tree_, f, *cls, cls->Properties, TClassNodeKind::Property, {text::kNotebookPagePrefix});
    if (TClassTreeNode* f = FindClassTreeNode(TClassNodeKind::Methods, name, classNode, text::kMethodsFolder))
        SyncFolder(tree_, f, *cls, cls->Methods, TClassNodeKind::Method,
                   {text::kInitializationPrefix, text::kDesignDefinitionPrefix});
    if (TClassTreeNode* f =
            FindClassTreeNode(TClassNodeKind::Parameters, name, classNode, text::kParametersFolder))
        SyncFolder(tree_, f, *cls, cls->Parameters, TClassNodeKind::Parameter, {});
    if (TClassTreeNode* f = FindClassTreeNode(TClassNodeKind::Queries, name, classNode, text::kQueriesFolder))
        SyncFolder(tree_, f, *cls, cls->Queries, TClassNodeKind::Query, {});
    // The members added come in the tree's one order.
    tree_.SortBelow(classNode);
}

namespace {

// The member of the kind and name the class holds (the first, as the model's finders answer),
// as a node points at it; none when it has none. newcomer: no node shows a member of that name,
// so when the class's last member has it, it was just added and no earlier one shares its name.
template <class Member>
TNodeMember MemberNamed(TOwnedList<Member>& list, Member* (TCacheClass::*find)(std::string_view),
                        TCacheClass& cls, const std::string& name, bool newcomer) {
    if (newcomer && !list.empty() && list[list.Count() - 1].Name == name)
        return &list[list.Count() - 1];
    // Also finds a newcomer that is not at the end of the list.
    if (Member* m = (cls.*find)(name))
        return m;
    return std::monostate{};
}

} // namespace

void TClassExplorer::SyncClassNodeMember(TClassTreeNode* classNode, TClassNodeKind kind,
                                         const std::string& name) {
    // Brings the nodes of a single name in line with the class. If the class has the member, its
    // own nodes are pointed at it, or one is added when there are none; if not, its own nodes are
    // deleted.
    TCacheClass* cls = NodeClass(classNode ? classNode->Data() : nullptr);
    if (!cls || !IsMemberKind(kind))
        return;
    const TClassNodeKind folderKind = RuleOf(kind).folder;
    TClassTreeNode* folder = nullptr;
    for (int i = 0; i < classNode->Count() && !folder; ++i)
        if (NodeKind(classNode->Child(i)) == folderKind)
            folder = classNode->Child(i);
    if (!folder)
        return;
    // The nodes of that name: the caption first, which the node holds itself. In a folder in the
    // tree's order they stand together.
    std::vector<TClassTreeNode*> own, inherited;
    // The range runs from first up to but not including last. A folder not in order is searched
    // whole, which is why the caption is compared again in the loop.
    const auto [first, last] =
        folder->Ordered() ? tree_.RecordsCaptioned(folder, name) : std::pair<int, int>(0, folder->Count());
    for (int i = last - 1; i >= first; --i) {
        TClassTreeNode* child = folder->Child(i);
        if (child->Text() != name)
            continue;
        TClassNodeData* data = child->Data();
        if (data && data->Kind == kind)
            (data->Inherited ? inherited : own).push_back(child);
    }
    // Only own nodes decide this; an inherited node of the same name does not stand for the
    // class's own member.
    const bool newcomer = own.empty();
    TNodeMember member;
    switch (kind) {
    case TClassNodeKind::Property:
        member = MemberNamed(cls->Properties, &TCacheClass::FindProperty, *cls, name, newcomer);
        break;
    case TClassNodeKind::Method:
        member = MemberNamed(cls->Methods, &TCacheClass::FindMethod, *cls, name, newcomer);
        break;
    case TClassNodeKind::Parameter:
        member = MemberNamed(cls->Parameters, &TCacheClass::FindParameter, *cls, name, newcomer);
        break;
    default:
        member = MemberNamed(cls->Queries, &TCacheClass::FindQuery, *cls, name, newcomer);
        break;
    }
    const bool has = !std::holds_alternative<std::monostate>(member);
    // No update bracket: the view hears of the one node that changes, not a reset of the tree.
    // An inherited node shows no member of this class; it stays.
    if (!has)
        for (TClassTreeNode* node : inherited)
            node->Data()->Member = std::monostate{};
    // The nodes were gathered beforehand, so deleting one here disturbs no index or running
    // search.
    for (TClassTreeNode* node : own) {
        if (has)
            node->Data()->Member = member;
        else
            tree_.Delete(node);
    }
    // Finished when the member is gone or an existing node now points at it; only a member without
    // an own node goes on.
    if (!has || !own.empty())
        return;
    // The newcomer takes its place in the tree's one order, as after a whole sync.
    AddNewMemberNode(tree_, folder, *cls, kind, member);
    if (!folder->Ordered())
        tree_.SortBelow(folder);
}

void TClassVisibility::SetFilter(const std::string& filter) {
    const TCachePiece masks(filter, ';');
    // The old masks are replaced, not added to: "A;B" leaves exactly the two masks A and B.
    Masks.clear();
    for (int i = 0; i < masks.Count(); ++i)
        Masks.push_back(masks.GetPiece(i));
}

bool TClassVisibility::Visible(const TCacheClass& cls) const {
    // An open project with classes decides alone: its members show even if they are system classes
    // or miss the name filter. When its list is empty, the rules below apply instead.
    if (Project && ProjectOpen && !ProjectClasses.empty())
        return std::find(ProjectClasses.begin(), ProjectClasses.end(), cls.Name) != ProjectClasses.end();
    bool visible = true;
    // The two switches concern system classes only. A system datatype follows Datatype, even when
    // System is off; a datatype that is no system class is visible whatever the switches say.
    if (cls.System && cls.Datatype)
        visible = Datatype;
    else if (cls.System)
        visible = System;
    if (visible && FilterActive) {
        // An active filter without masks matches nothing and hides every class that gets this far.
        visible = std::any_of(Masks.begin(), Masks.end(),
                              [&](const std::string& mask) { return MatchesMask(cls.Name, mask, false); });
    }
    return visible;
}

TClassVisibility TClassExplorer::CurrentVisibility() const {
    TVRegistry& settings = host_.Settings();
    const std::string key = text::kClassExplorerKey;
    TClassVisibility v;
    v.Datatype = settings.GetValue(text::kDatatypeValue, key).AsBool();
    v.System = settings.GetValue(text::kSystemValue, key).AsBool();
    v.Project = settings.GetValue(text::kProjectValue, key).AsBool();
    v.ProjectOpen = Project().ProjectOpen();
    // The project is asked for its classes only when the answer can matter.
    if (v.Project && v.ProjectOpen)
        v.ProjectClasses = Project().Classes();
    const TFilterState& filter = host_.ClassFilter();
    v.FilterActive = filter.Active();
    v.SetFilter(filter.Filter());
    return v;
}

// Adjusts the present tree, where BuildClassTree makes a new one: nodes of classes that stay
// visible are kept, only the differences are added or deleted.
void TClassExplorer::RefilterClassTree() {
    TWaitCursor wait(host_);
    // An error is held back until the flag is reset, the tree sorted and the pages switched, and
    // is raised again as the last step.
    std::exception_ptr error;
    {
        TTreeUpdate update(tree_);
        treeUpdating_ = true;
        try {
            const TClassVisibility visibility = CurrentVisibility();
            // One walk over the roots indexes them by class name, so the loop below need not
            // search the tree for each class.
            std::unordered_map<std::string, TClassTreeNode*> nodes;
            for (int i = 0; i < tree_.RootCount(); ++i) {
                TClassTreeNode* node = tree_.RootAt(i);
                if (NodeKind(node) == TClassNodeKind::Class && NodeClass(node->Data()))
                    nodes.emplace(NodeClass(node->Data())->Name, node);
            }
            for (const auto& cls : classes_.ClassList) {
                const auto it = nodes.find(cls->Name);
                TClassTreeNode* node = it == nodes.end() ? nullptr : it->second;
                const bool visible = visibility.Visible(*cls);
                if (visible && !node) {
                    // The model may hold unsaved edits from before the class was hidden, so the
                    // image is chosen by its modified mark.
                    RebuildClassNode(AddClassTreeNode(nullptr, cls.get(),
                                                      cls->Modified ? imgModifiedClass : imgClass,
                                                      TClassNodeKind::Class, {}));
                } else if (!visible && node) {
                    // Either test is enough: the node may be the remembered current one, or only
                    // the name may match. It runs before the delete, while the node still exists.
                    if (node == currentClassNode_ || cls->Name == host_.CurrentClassName())
                        ClearCurrentClass();
                    // Only the node goes. The class stays in the list with its edits and gets a
                    // new node once it is visible again.
                    tree_.Delete(node);
                }
            }
        } catch (...) {
            error = std::current_exception();
        }
        treeUpdating_ = false;
        tree_.SortTreeView();
        // The selection goes to the first node each time, even if the one selected before is still
        // there.
        if (TClassTreeNode* first = tree_.First())
            SelectNode(first);
    }
    SetClassPagesVisible(!tree_.Empty());
    TFilterState& filter = host_.ClassFilter();
    // A tree left empty by the settings or the project alone brings no message; only an active
    // filter is reported and switched off.
    if (tree_.Empty() && filter.Active()) {
        ShowMessage(text::kNoClassesForFilter);
        filter.SetActive(false);
    }
    if (error)
        std::rethrow_exception(error);
}

void TClassExplorer::ApplyClassesFilter() {
    // The text enters the history before the tree is filtered, so it is kept even if that raises.
    host_.AddClassFilterHistory(host_.ClassFilter().Filter());
    RefilterClassTree();
}

void TClassExplorer::ClassTreeDblClick(TClassTreeNode* node) {
    if (!node || !IsInheritedFolderKind(NodeKind(node)))
        return;
    TWaitCursor wait(host_);
    FillInheritedNode(host_.CurrentClassName(), static_cast<TClassNodeKind>(KindNumber(NodeKind(node)) - 5),
                      node);
}

// ---- Keeping references in line with the nodes -------------------------------------------------

void TClassExplorer::ForgetNode(TClassTreeNode* node) {
    // Three separate tests, because one node can be the page's, the current class's and the failed
    // one at once.
    if (node == pageNode_)
        pageNode_ = nullptr;
    if (node == currentClassNode_)
        currentClassNode_ = nullptr;
    if (node == loadFailedNode_)
        loadFailedNode_ = nullptr;
}

void TClassExplorer::ClearCurrentClass() {
    // Cleared before the host is told, because every feature hears of the new name and must not
    // meet the old node here. The tree and its selection are left alone.
    currentClassNode_ = nullptr;
    host_.SetCurrentClassName(std::string());
}

} // namespace fenrik
