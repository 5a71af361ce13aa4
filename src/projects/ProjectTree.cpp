/*
 * Builds the tree of an open project and edits it while keeping class folder paths in step with
 * node positions. Fill creates the fixed folders, then places each class through
 * FindOrCreateFolderNode and AddClassNode; additions run through AddProjectNode, which links the
 * node with Insert and reports it to OnNodeAdded. RenameFolder and Drop share one sequence:
 * Detach, Insert, then UpdateFolderPaths, which writes the new paths into the TFolder records and
 * into the class items themselves. Nodes own their children, but the Data pointers of project
 * items refer to objects inside the project, so the project must outlive the filled tree.
 */
#include "projects/ProjectTree.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "projects/Strings.h"

#include <algorithm>

namespace fenrik {

using K = TProjectNodeKind;

int TProjectNode::IndexInParent() const {
    if (!Parent)
        return -1;
    for (std::size_t i = 0; i < Parent->Children.size(); ++i)
        if (Parent->Children[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

// A result below zero puts a before b, which Insert uses to find a place. The kinds count before
// the captions, so a folder "Z" still comes before a class "A".
int CompareProjectNodes(const TProjectNode& a, const TProjectNode& b) {
    const bool af = a.Is(K::ClassFolder), bf = b.Is(K::ClassFolder);
    const bool ac = a.Is(K::Class), bc = b.Is(K::Class);
    if ((af && bf) || (ac && bc)) {
        const int c = a.Caption.compare(b.Caption);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (af && bc)
        return -1;
    if (ac && bf)
        return 1;
    return -1;
}

// The text from the last dot on decides, so "A.B.INT" is tested as ".INT". A name without a dot,
// or with another extension such as ".int", gets the Mac image.
int RoutineNodeImage(std::string_view routineName) {
    const std::size_t dot = routineName.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : routineName.substr(dot);
    if (ext == ".INT")
        return projectimage::Int;
    if (ext == ".BAS")
        return projectimage::Bas;
    return projectimage::Mac;
}

namespace {

// Children of other parents stay in the order they were added. Sorting them would reverse them, as
// CompareProjectNodes answers -1 for such pairs and each new node would land first.
bool SortedParent(const TProjectNode* parent) {
    return parent && (parent->Is(K::ClassesFolder) || parent->Is(K::ClassFolder));
}

// Depth first, each node before its children, until f answers false. A stack of places, not a
// call per level, so a deep tree does not take the stack with it.
void Walk(const std::vector<std::unique_ptr<TProjectNode>>& nodes,
          const std::function<bool(TProjectNode&)>& f) {
    struct TPlace {
        const std::vector<std::unique_ptr<TProjectNode>>* nodes;
        std::size_t next;
    };
    std::vector<TPlace> stack{{&nodes, 0}};
    while (!stack.empty()) {
        // The reference into the stack is good only until the push_back below, which may move the
        // places; next is therefore advanced before that, and the place is looked up afresh in
        // each round.
        TPlace& place = stack.back();
        if (place.next == place.nodes->size()) {
            stack.pop_back();
            continue;
        }
        TProjectNode& node = *(*place.nodes)[place.next++];
        // The children are read after f returns, so f may change the node but must not destroy it.
        if (!f(node))
            return;
        stack.push_back({&node.Children, 0});
    }
}

// The node and everything below it.
void WalkBelow(TProjectNode& node, const std::function<bool(TProjectNode&)>& f) {
    if (f(node))
        Walk(node.Children, f);
}

bool HasClassBelow(const TProjectNode& node) {
    bool found = false;
    Walk(node.Children, [&](TProjectNode& n) {
        found = n.Is(K::Class);
        return !found;
    });
    return found;
}

// Each path is computed anew from the captions above the node, so the node must already be linked
// to its parent. For a class the result is its folder's path without the class name, and it is
// stored in the project's own item.
void UpdatePathsBelow(TProjectNode& node) {
    WalkBelow(node, [](TProjectNode& n) {
        if (n.Is(K::ClassFolder) && n.Folder)
            n.Folder->Path = TProjectTree::GetFolderPath(n);
        else if (n.Is(K::Class) && n.NodeData.Data)
            n.DataAs<TFormItem>()->Folder = TProjectTree::GetFolderPath(n);
        return true;
    });
}

// Class folders from the node up to the Classes folder, the node itself counted.
int FolderDepth(const TProjectNode* node) {
    int depth = 0;
    for (; node && !node->Is(K::ClassesFolder); node = node->Parent)
        if (node->Is(K::ClassFolder))
            ++depth;
    return depth;
}

// Class folders on the deepest line below the node, the node itself counted.
int FolderHeight(const TProjectNode& node) {
    // Depths are measured from the Classes folder, so the parent's depth is taken off: a folder at
    // depth 3 with one folder inside it at depth 4 has base 2 and height 2.
    const int base = FolderDepth(node.Parent);
    int height = node.Is(K::ClassFolder) ? 1 : 0;
    Walk(node.Children, [&](TProjectNode& n) {
        if (n.Is(K::ClassFolder))
            height = std::max(height, FolderDepth(&n) - base);
        return true;
    });
    return height;
}

TProjectNode* FindClassFolderByCaption(const TProjectNode& parent, std::string_view caption) {
    for (const auto& c : parent.Children)
        if (c->Is(K::ClassFolder) && c->Caption == caption)
            return c.get();
    return nullptr;
}

// One more than the separators: "A\B\C" has two and gives 3. The empty path, which stands for the
// Classes folder itself, gives 0.
std::size_t PartCount(std::string_view path) {
    return path.empty() ? 0 : static_cast<std::size_t>(std::count(path.begin(), path.end(), '\\')) + 1;
}

} // namespace

// The place is found before the node is moved into the list, as the comparison still needs it.
// Under a sorted parent, a node with the same caption as a sibling of its kind compares 0 and so
// goes after it.
TProjectNode& TProjectTree::Insert(TProjectNode* parent, std::unique_ptr<TProjectNode> node) {
    node->Parent = parent;
    auto& siblings = SiblingsOf(parent);
    auto at = siblings.end();
    if (SortedParent(parent))
        at = std::find_if(siblings.begin(), siblings.end(),
                          [&](const auto& s) { return CompareProjectNodes(*node, *s) < 0; });
    return **siblings.insert(at, std::move(node));
}

// The node must be linked in this tree, since the search is taken to succeed. Its subtree stays
// attached, and the caller becomes the owner: dropping the returned pointer destroys it all, which
// is how DeleteNode works.
std::unique_ptr<TProjectNode> TProjectTree::Detach(TProjectNode& node) {
    auto& siblings = SiblingsOf(node.Parent);
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == &node; });
    std::unique_ptr<TProjectNode> owned = std::move(*it);
    siblings.erase(it);
    owned->Parent = nullptr;
    return owned;
}

TProjectNode& TProjectTree::AddProjectNode(TProjectNode* parent, const std::string& caption, int imageIndex,
                                           void* data, TProjectNodeKind kind) {
    auto node = std::make_unique<TProjectNode>();
    node->Caption = caption;
    node->ImageIndex = imageIndex;
    node->NodeData = {kind, data};
    TProjectNode& added = Insert(parent, std::move(node));
    if (OnNodeAdded)
        OnNodeAdded(added);
    return added;
}

void TProjectTree::DeleteNode(TProjectNode& node) {
    Detach(node);
}

void TProjectTree::ForEach(const std::function<void(TProjectNode&)>& f) const {
    Walk(roots_, [&](TProjectNode& n) {
        f(n);
        return true;
    });
}

TProjectNode* TProjectTree::FindProjectNode(TProjectNodeKind kind, std::string_view caption,
                                            const TProjectNode* after) const {
    TProjectNode* found = nullptr;
    // With a node to start after, nodes are passed over up to and including it, so handing back
    // the last match finds the next one. If that node is not in the tree, nothing matches.
    bool started = after == nullptr;
    Walk(roots_, [&](TProjectNode& n) {
        if (!started) {
            started = &n == after;
            return true;
        }
        if ((kind == K::None || n.Kind() == kind) && n.Caption == caption) {
            found = &n;
            return false;
        }
        return true;
    });
    return found;
}

TProjectNode* TProjectTree::FindProjectNodeOfKind(TProjectNodeKind kind, std::string_view caption) const {
    TProjectNode* found = nullptr;
    Walk(roots_, [&](TProjectNode& n) {
        if (n.Kind() == kind && (caption.empty() || n.Caption == caption)) {
            found = &n;
            return false;
        }
        return true;
    });
    return found;
}

// Fill calls this ahead of any change, because FindOrCreateFolderNode would otherwise throw with
// the tree half built. A path with 200 separators has 201 parts and is refused.
void TProjectTree::CheckFolderDepths(const TTarvelProject& project) {
    for (const auto& item : project.Classes)
        if (PartCount(item->Folder) > static_cast<std::size_t>(MaxFolderDepth))
            throw ETarvelUserError(
                Format(text::kClassFolderTooDeep, {item->Name, std::int64_t{MaxFolderDepth}}));
}

void TProjectTree::Fill(TTarvelProject& p, int serverMajorVersion,
                        const std::function<bool(const std::string&)>& isFormClass) {
    CheckFolderDepths(p);
    roots_.clear();
    namespace img = projectimage;
    TProjectNode& root = AddProjectNode(nullptr, p.Name, img::Project, &p, K::Project);
    // Has to come before the classes are placed: FindOrCreateFolderNode looks this folder up in
    // the tree and throws when it is missing.
    AddProjectNode(&root, text::kFolderClasses, img::Classes, nullptr, K::ClassesFolder);
    TProjectNode& images =
        AddProjectNode(&root, text::kFolderImages, img::Images, &p.Images, K::ImagesFolder);
    TProjectNode& icons = AddProjectNode(&root, text::kFolderIcons, img::Icons, &p.Icons, K::IconsFolder);
    TProjectNode& tables = AddProjectNode(&root, text::kFolderStringTables, img::StringTables,
                                          &p.StringTables, K::StringTablesFolder);
    for (const auto& item : p.Classes)
        AddClassNode(FindOrCreateFolderNode(item->Folder), *item, isFormClass && isFormClass(item->Name));
    for (const auto& item : p.Images)
        AddProjectNode(&images, item->Name, img::Picture, item.get(), K::Image);
    for (const auto& item : p.Icons)
        AddProjectNode(&icons, item->Name, img::Picture, item.get(), K::Icon);
    for (const auto& item : p.StringTables)
        AddProjectNode(&tables, item->Locale, img::StringTable, item.get(), K::StringTable);
    TProjectNode& includes =
        AddProjectNode(&root, text::kFolderIncludes, img::Includes, &p.Includes, K::IncludesFolder);
    for (const auto& item : p.Includes)
        AddProjectNode(&includes, item->Name, img::Include, item.get(), K::Include);
    TProjectNode& routines =
        AddProjectNode(&root, text::kFolderRoutines, img::Routines, &p.Routines, K::RoutinesFolder);
    for (const auto& item : p.Routines)
        AddProjectNode(&routines, item->Name, RoutineNodeImage(item->Name), item.get(), K::Routine);
    TProjectNode& globals =
        AddProjectNode(&root, text::kFolderGlobals, img::Globals, &p.Globals, K::GlobalsFolder);
    for (const auto& item : p.Globals)
        AddProjectNode(&globals, item->Name, img::Global, item.get(), K::Global);
    if (serverMajorVersion > 3) {
        TProjectNode& csp =
            AddProjectNode(&root, text::kFolderCSPPages, img::CSPPages, &p.CSPPages, K::CSPFolder);
        for (const auto& item : p.CSPPages)
            AddProjectNode(&csp, item->Name, img::CSPPage, item.get(), K::CSPPage);
    }
}

TProjectNode& TProjectTree::AddClassNode(TProjectNode& parent, TFormItem& item, bool formClass) {
    return AddProjectNode(&parent, item.Name, formClass ? projectimage::FormClass : projectimage::Class,
                          &item, K::Class);
}

// Climbs from the node and puts each caption in front: a class in folder B inside A gives "A\B".
// The path starts at the first class folder met, so a class's own caption is left out; directly
// under Classes the result is empty.
std::string TProjectTree::GetFolderPath(const TProjectNode& node) {
    std::string path;
    for (const TProjectNode* n = &node; n && !n->Is(K::ClassesFolder); n = n->Parent) {
        if (!path.empty())
            path = n->Caption + "\\" + path;
        else if (n->Is(K::ClassFolder))
            path = n->Caption;
    }
    return path;
}

TProjectNode& TProjectTree::FindOrCreateFolderNode(std::string_view path) {
    TProjectNode* node = ClassesFolder();
    if (!node)
        throw ETarvelUserError(text::kNoClassesFolder);
    if (PartCount(path) > static_cast<std::size_t>(MaxFolderDepth))
        throw ETarvelUserError(Format(text::kFolderNestingLimit, {std::int64_t{MaxFolderDepth}}));
    std::string sofar;
    std::size_t start = 0;
    // An empty path skips the loop and yields the Classes folder. For "A\B" the rounds take start
    // 0 and 2; the second finds no further separator, ends at the size 3, and start becomes 4,
    // which ends the loop.
    while (start <= path.size() && !path.empty()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        const std::string part(path.substr(start, end - start));
        sofar += (sofar.empty() ? "" : "\\") + part;
        // Only a class folder: a class captioned like the part is no folder, and a class put below
        // it would lose its folder at the next save.
        TProjectNode* child = FindClassFolderByCaption(*node, part);
        if (!child) {
            child = &AddProjectNode(node, part, projectimage::ClassFolder, nullptr, K::ClassFolder);
            // The data pointer refers to the TFolder that the node itself owns. OnNodeAdded has
            // already run by now, so a listener sees the new node without its folder record.
            child->Folder = std::make_unique<TFolder>(TFolder{sofar});
            child->NodeData.Data = child->Folder.get();
        }
        node = child;
        start = end + 1;
    }
    return *node;
}

std::string TProjectTree::NewFolderName(const TProjectNode& parent) {
    // The lowest free number wins, so with 1 and 3 in use the new folder gets 2. Classes with such
    // a caption do not count as taken.
    for (int i = 1; i < 1000; ++i) {
        const std::string name = Format(text::kNewFolderPattern, {std::int64_t{i}});
        const bool taken = std::any_of(parent.Children.begin(), parent.Children.end(), [&](const auto& c) {
            return c->Is(K::ClassFolder) && c->Caption == name;
        });
        if (!taken)
            return name;
    }
    return Format(text::kNewFolderPattern, {std::int64_t{1000}});
}

bool TProjectTree::IsFolderEmpty(const TProjectNode& folder) {
    return !HasClassBelow(folder);
}

bool TProjectTree::HasClassFolders() const {
    const TProjectNode* classes = ClassesFolder();
    return classes && std::any_of(classes->Children.begin(), classes->Children.end(),
                                  [](const auto& c) { return c->Is(K::ClassFolder); });
}

bool TProjectTree::IsAncestorNode(const TProjectNode& a, const TProjectNode& b) {
    for (const TProjectNode* n = b.Parent; n; n = n->Parent)
        if (n == &a)
            return true;
    return false;
}

void TProjectTree::UpdateFolderPaths(TProjectNode& node, bool single) {
    UpdatePathsBelow(node);
    if (single || !node.Parent)
        return;
    auto& siblings = node.Parent->Children;
    for (int i = node.IndexInParent() + 1; i < static_cast<int>(siblings.size()); ++i)
        UpdatePathsBelow(*siblings[static_cast<std::size_t>(i)]);
}

TProjectNode* TProjectTree::FindChildByCaption(const TProjectNode* parent, std::string_view caption) {
    if (!parent)
        return nullptr;
    for (const auto& c : parent->Children)
        if (c->Caption == caption)
            return c.get();
    return nullptr;
}

TProjectNode* TProjectTree::NewFolder(TProjectNode* selected) {
    TProjectNode* into = ClassesFolder();
    std::string prefix;
    if (selected && selected->Is(K::ClassFolder)) {
        into = selected;
        prefix = selected->Folder ? selected->Folder->Path : GetFolderPath(*selected);
    } else if (selected && selected->Is(K::Class) && selected->Parent) {
        into = selected->Parent;
        prefix =
            selected->DataAs<TFormItem>() ? selected->DataAs<TFormItem>()->Folder : GetFolderPath(*selected);
    }
    if (!into)
        return nullptr;
    // The folder chosen here is the future parent, so at depth 200 the new folder would be level
    // 201 and is refused.
    if (FolderDepth(into) >= MaxFolderDepth)
        throw ETarvelUserError(Format(text::kFolderNestingLimit, {std::int64_t{MaxFolderDepth}}));
    const std::string name = NewFolderName(*into);
    TProjectNode& node = AddProjectNode(into, name, projectimage::ClassFolder, nullptr, K::ClassFolder);
    node.Folder = std::make_unique<TFolder>(TFolder{prefix.empty() ? name : prefix + "\\" + name});
    node.NodeData.Data = node.Folder.get();
    return &node;
}

std::string TProjectTree::RenameFolder(TProjectNode& folder, const std::string& caption) {
    std::string set = caption;
    // The search covers classes as well as folders, and also finds the folder itself when the
    // caption is unchanged; both cases leave the caption as it was.
    if (FindChildByCaption(folder.Parent, caption))
        set = folder.Caption;
    TProjectNode* parent = folder.Parent;
    // A changed caption can change the sorted place, so the node is taken out and inserted again.
    // Paths are updated last, since they are read through the parent links that Insert restores.
    std::unique_ptr<TProjectNode> owned = Detach(folder);
    owned->Caption = set;
    TProjectNode& placed = Insert(parent, std::move(owned));
    UpdateFolderPaths(placed, true);
    return set;
}

void TProjectTree::DeleteFolder(TProjectNode& folder) {
    if (!IsFolderEmpty(folder))
        throw ETarvelUserError(text::kCantDeleteNonEmptyFolder);
    DeleteNode(folder);
}

bool TProjectTree::AcceptsDrag(const TProjectNode& dragged, const TProjectNode* target) {
    if (!target)
        return false;
    const bool targetFolder = target->Is(K::ClassFolder) || target->Is(K::ClassesFolder);
    if (dragged.Is(K::Class)) {
        if (targetFolder)
            return target != dragged.Parent;
        return target->Is(K::Class) && target->Parent != dragged.Parent;
    }
    if (dragged.Is(K::ClassFolder)) {
        // A folder moved into itself or into its own subtree would be cut off from the tree.
        // IsAncestorNode starts at the parent, so the folder itself needs its own test.
        if (target == &dragged || IsAncestorNode(dragged, *target))
            return false;
        // For a target folder at depth 199 and a dragged folder of height 2 the sum is 201, over
        // the limit of 200, so the drop is refused.
        const TProjectNode* into = target->Is(K::Class) ? target->Parent : target;
        // The moved folders must stay within the nesting a project can be read back with.
        if (FolderDepth(into) + FolderHeight(dragged) > MaxFolderDepth)
            return false;
        if (targetFolder)
            return target != dragged.Parent;
        return target->Is(K::Class) && target->Parent != dragged.Parent;
    }
    return false;
}

void TProjectTree::Drop(TProjectNode& dragged, TProjectNode& target) {
    // A drop onto a class goes into the folder that holds it. Detaching does not move other nodes
    // in memory, since the lists hold pointers, so this pointer stays good.
    TProjectNode* into = target.Is(K::Class) ? target.Parent : &target;
    std::unique_ptr<TProjectNode> owned = Detach(dragged);
    TProjectNode& placed = Insert(into, std::move(owned));
    UpdateFolderPaths(placed, true);
}

TProjectNewAction ProjectNewActionOf(TProjectNodeKind kind) {
    using A = TProjectNewAction;
    switch (kind) {
    case TProjectNodeKind::ClassFolder:
    case TProjectNodeKind::ClassesFolder:
    case TProjectNodeKind::Class:
        return A::AddClasses;
    case TProjectNodeKind::ImagesFolder:
    case TProjectNodeKind::IconsFolder:
    case TProjectNodeKind::Image:
    case TProjectNodeKind::Icon:
        return A::NewPicture;
    // The folder adds a locale while a table in it adds a string, unlike the other pairs of folder
    // and item, which share one action.
    case TProjectNodeKind::StringTablesFolder:
        return A::NewLocale;
    case TProjectNodeKind::StringTable:
        return A::NewString;
    case TProjectNodeKind::IncludesFolder:
    case TProjectNodeKind::Include:
        return A::AddIncludeRoutines;
    case TProjectNodeKind::RoutinesFolder:
    case TProjectNodeKind::Routine:
        return A::AddRoutines;
    case TProjectNodeKind::CSPFolder:
    case TProjectNodeKind::CSPPage:
        return A::AddCSPFiles;
    case TProjectNodeKind::GlobalsFolder:
    case TProjectNodeKind::Global:
        return A::AddGlobals;
    default:
        return A::None;
    }
}

} // namespace fenrik
