/*
 * Keeps the tree of classes and their members as nodes owned by their parents, and finds the
 * record, caption or class behind a node. Changes pass through TClassTree, which announces them to
 * one observer, while an update bracket ends in a single reset. Each level carries two pieces of
 * lazy state: whether its children are in order, and from which row their indexes are out of date.
 * InsertChild and RecordsCaptioned search by halving, so they need a level that is in order; after
 * AddChild or SetText that may take a sort first.
 */
#include "classeditor/ClassTree.h"

#include "classeditor/Strings.h"
#include "classmodel/CacheClass.h"

#include <algorithm>

namespace fenrik {

// This and the two tests below compare positions in the enumeration, so a kind placed between two
// end values counts as belonging to that group.
bool IsMemberKind(TClassNodeKind kind) {
    return kind >= TClassNodeKind::Property && kind <= TClassNodeKind::Query;
}

bool IsMemberFolderKind(TClassNodeKind kind) {
    return kind >= TClassNodeKind::Properties && kind <= TClassNodeKind::Queries;
}

bool IsInheritedFolderKind(TClassNodeKind kind) {
    return kind >= TClassNodeKind::InheritedProperties && kind <= TClassNodeKind::InheritedQueries;
}

// ---- Nodes -------------------------------------------------------------------------------------

void TClassTreeNode::Renumber() const {
    // Rows below staleFrom_ still have the right index. With staleFrom_ at 2 and five children,
    // rows 2, 3 and 4 are rewritten.
    for (std::size_t i = staleFrom_; i < children_.size(); ++i)
        children_[i]->index_ = static_cast<int>(i);
    // The largest value stands for nothing stale: the loop above would not run at all.
    staleFrom_ = std::numeric_limits<std::size_t>::max();
}

TClassTreeNode* TClassTreeNode::NextSibling() const {
    if (!parent_)
        return nullptr;
    const int i = Index() + 1;
    return i < parent_->Count() ? parent_->Child(i) : nullptr;
}

namespace {

// Case by the letters of the code page: Latin and the Cyrillic of Windows-1251 (with Yo).
unsigned char FoldCase(unsigned char c) {
    // Folding goes to upper case, so '_' (0x5F) sorts after the Latin letters, not before them.
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    // In this run small letters lie 32 above their capitals: 0xE0 becomes 0xC0 and 0xFF becomes
    // 0xDF.
    if (c >= 0xE0)
        return static_cast<unsigned char>(c - 32);
    // Yo stands outside that run and its two forms are 16 apart, so it needs a case of its own.
    if (c == 0xB8)
        return 0xA8;
    return c;
}

// A caption that begins another one sorts first, as "Name" before "NameList". "name" and "NAME"
// are equal here: neither is less than the other.
bool CaptionLess(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Without the cast a signed char would make the Cyrillic bytes negative and sort them
        // before Latin.
        const unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// The tree's one order of siblings: nodes without a record first, then by caption without regard
// to case.
bool SortsBefore(bool xRecord, const std::string& x, bool yRecord, const std::string& y) {
    // If just one of the two has a record, x goes first exactly when it is the one without. Equal
    // nodes give false both ways, as the sort and the binary searches require.
    if (xRecord != yRecord)
        return !xRecord;
    return CaptionLess(x, y);
}

bool NodeBefore(const TClassTreeNode& x, const TClassTreeNode& y) {
    return SortsBefore(x.Data() != nullptr, x.Text(), y.Data() != nullptr, y.Text());
}

void SortLevel(std::vector<std::unique_ptr<TClassTreeNode>>& children) {
    // Stability keeps nodes with equal captions in the order they had, so sorting a level again
    // changes nothing.
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& x, const auto& y) { return NodeBefore(*x, *y); });
}

} // namespace

TClassTree::TClassTree() = default;

TClassTree::~TClassTree() {
    // Dropped first, so the observer is not called while the tree is being destroyed. OnDeletion
    // still runs for the nodes that Clear removes.
    observer_ = nullptr;
    Clear();
}

// Walks the tree from parent to first child, then to the next sibling of the node or of its
// nearest ancestor that has one. The climb stops at the root, which has no parent.
TClassTreeNode* TClassTree::Next(const TClassTreeNode* node) {
    if (node->Count())
        return node->Child(0);
    for (const TClassTreeNode* n = node; n && n->Parent(); n = n->Parent())
        if (TClassTreeNode* sibling = n->NextSibling())
            return sibling;
    return nullptr;
}

// Has to be asked before the deletion, while the node still has its neighbours. It prefers the
// next sibling, then the parent; a top-level node falls back to the one before it, so deleting the
// last of three gives row 1. Null means that the selection is not affected or nothing is left to
// select.
TClassTreeNode* TClassTree::SelectionAfterDeleting(const TClassTreeNode* node) const {
    bool holdsSelection = false;
    for (const TClassTreeNode* n = selected_; n && !holdsSelection; n = n->Parent())
        holdsSelection = n == node;
    if (!holdsSelection || !node->Parent())
        return nullptr;
    if (TClassTreeNode* next = node->NextSibling())
        return next;
    if (node->Parent() != &root_)
        return node->Parent();
    return node->Index() > 0 ? node->Parent()->Child(node->Index() - 1) : nullptr;
}

// Appends without looking for the right place, and marks the level unordered when the new node
// belongs before the last one. Adding "B" after "A" and "C" does so; adding "D" does not. The test
// reads data before Insert takes it over.
TClassTreeNode* TClassTree::AddChild(TClassTreeNode* parent, const std::string& text,
                                     std::unique_ptr<TClassNodeData> data, int image) {
    if (!parent)
        parent = &root_;
    // A node that sorts after the last keeps the children in order.
    if (parent->ordered_ && parent->Count() &&
        SortsBefore(data != nullptr, text, parent->children_.back()->Data() != nullptr,
                    parent->children_.back()->Text()))
        parent->ordered_ = false;
    return Insert(parent, parent->Count(), text, std::move(data), image);
}

// Puts the node after its equals: "b" among "A", "B" and "C" goes to row 2. The level must be in
// order already; that is not tested here.
TClassTreeNode* TClassTree::InsertChild(TClassTreeNode* parent, const std::string& text,
                                        std::unique_ptr<TClassNodeData> data, int image) {
    if (!parent)
        parent = &root_;
    // Noted now because data is moved into Insert further down.
    const bool record = data != nullptr;
    const auto& children = parent->children_;
    const auto place = std::partition_point(children.begin(), children.end(), [&](const auto& child) {
        return !SortsBefore(record, text, child->Data() != nullptr, child->Text());
    });
    return Insert(parent, static_cast<int>(place - children.begin()), text, std::move(data), image);
}

// Returns a half-open range of rows whose nodes have a record and this caption, case ignored. With
// a node without record, then "Age", "name" and "Name", the text "NAME" gives {2, 4}. Equal ends
// mean no match. The level must be in order, and parent must not be null.
std::pair<int, int> TClassTree::RecordsCaptioned(const TClassTreeNode* parent,
                                                 const std::string& text) const {
    const auto& children = parent->children_;
    const auto first = std::partition_point(children.begin(), children.end(), [&](const auto& child) {
        return SortsBefore(child->Data() != nullptr, child->Text(), true, text);
    });
    const auto last = std::partition_point(first, children.end(), [&](const auto& child) {
        return !SortsBefore(true, text, child->Data() != nullptr, child->Text());
    });
    return {static_cast<int>(first - children.begin()), static_cast<int>(last - children.begin())};
}

TClassTreeNode* TClassTree::Insert(TClassTreeNode* parent, int row, const std::string& text,
                                   std::unique_ptr<TClassNodeData> data, int image) {
    auto node = std::make_unique<TClassTreeNode>();
    node->parent_ = parent;
    node->index_ = row;
    node->text_ = text;
    node->image_ = node->selectedImage_ = image;
    node->data_ = std::move(data);
    // The observer hears of the row before the children change and again afterwards, with null
    // standing for the root.
    Tell(
        [&](TClassTreeObserver& o) { o.NodesAboutToBeAdded(parent == &root_ ? nullptr : parent, row, row); });
    TClassTreeNode* added = node.get();
    parent->children_.insert(parent->children_.begin() + row, std::move(node));
    // Later siblings have moved down by one; their indexes are renewed when next needed.
    parent->Stale(static_cast<std::size_t>(row));
    changedInUpdate_ = true;
    Tell([](TClassTreeObserver& o) { o.NodesAdded(); });
    return added;
}

// Children go before their parent, and nothing has been erased yet, so OnDeletion can still read
// the node and its place in the tree.
void TClassTree::Forget(TClassTreeNode* node) {
    for (auto& child : node->children_)
        Forget(child.get());
    if (OnDeletion)
        OnDeletion(node);
    // Cleared so that selected_ does not point to a node about to be erased. No other node is
    // selected in its stead.
    if (selected_ == node) {
        selected_ = nullptr;
        Tell([](TClassTreeObserver& o) { o.SelectionChanged(nullptr); });
    }
}

// Both ends are included. DeleteChildren on a node without children passes 0 and -1, which returns
// at once.
void TClassTree::RemoveRange(TClassTreeNode* parent, int first, int last) {
    if (first > last)
        return;
    for (int i = first; i <= last; ++i)
        Forget(parent->Child(i));
    Tell([&](TClassTreeObserver& o) {
        o.NodesAboutToBeRemoved(parent == &root_ ? nullptr : parent, first, last);
    });
    // The end of erase is exclusive, hence the + 1: rows 1 to 2 erase from begin + 1 up to begin +
    // 3.
    parent->children_.erase(parent->children_.begin() + first, parent->children_.begin() + last + 1);
    parent->Stale(static_cast<std::size_t>(first));
    // An empty level is in order again, whatever its former children were.
    if (parent->children_.empty())
        parent->ordered_ = true;
    changedInUpdate_ = true;
    Tell([](TClassTreeObserver& o) { o.NodesRemoved(); });
}

void TClassTree::Delete(TClassTreeNode* node) {
    if (!node || node == &root_)
        return;
    const int i = node->Index();
    RemoveRange(node->parent_, i, i);
}

// Null means the root here, so everything goes; Delete, in contrast, ignores null.
void TClassTree::DeleteChildren(TClassTreeNode* node) {
    if (!node)
        node = &root_;
    RemoveRange(node, 0, node->Count() - 1);
}

void TClassTree::Clear() {
    DeleteChildren(&root_);
}

// Changes the shown text, not the name in the record, which is the part of SetNodeName. The level
// counts as unordered from now on, even if the new text happens to fit its place, until SortBelow
// has passed over it.
void TClassTree::SetText(TClassTreeNode* node, const std::string& text) {
    node->text_ = text;
    if (node->parent_)
        node->parent_->ordered_ = false;
    changedInUpdate_ = true;
    Tell([&](TClassTreeObserver& o) { o.NodeChanged(node); });
}

void TClassTree::SetImages(TClassTreeNode* node, int image, int selectedImage, int stateImage) {
    node->image_ = image;
    node->selectedImage_ = selectedImage;
    node->stateImage_ = stateImage;
    changedInUpdate_ = true;
    Tell([&](TClassTreeObserver& o) { o.NodeChanged(node); });
}

// Neither expanding nor selecting sets changedInUpdate_, so a bracket with nothing else in it ends
// without a reset.
void TClassTree::SetExpanded(TClassTreeNode* node, bool expanded) {
    if (node->expanded_ == expanded)
        return;
    node->expanded_ = expanded;
    Tell([&](TClassTreeObserver& o) { o.ExpandedChanged(node); });
}

void TClassTree::SetSelected(TClassTreeNode* node) {
    if (node == selected_)
        return;
    selected_ = node;
    Tell([&](TClassTreeObserver& o) { o.SelectionChanged(node); });
}

void TClassTree::BeginUpdate() {
    if (updates_++ == 0)
        changedInUpdate_ = false;
}

void TClassTree::EndUpdate() {
    // An end without a beginning is ignored. With two brackets nested, the inner end counts 2 down
    // to 1 and returns; the outer one reaches 0 and sends the reset.
    if (updates_ == 0 || --updates_ > 0)
        return;
    if (observer_ && changedInUpdate_) {
        // One reset stands for everything the bracket changed: the view rebuilds from the model,
        // its expanded nodes and the selection included.
        observer_->AboutToReset();
        observer_->Reset();
    }
    changedInUpdate_ = false;
}

void TClassTree::SortTreeView() {
    SortBelow(&root_);
}

// Sorts the children of top and all levels beneath, the whole tree for null. Levels in order are
// still walked through, since a deeper one may not be.
void TClassTree::SortBelow(TClassTreeNode* top) {
    std::vector<TClassTreeNode*> pending{top ? top : &root_};
    while (!pending.empty()) {
        TClassTreeNode* node = pending.back();
        pending.pop_back();
        // A level known to be in order is left as it is: the sort keeps equals in their order.
        if (!node->ordered_) {
            SortLevel(node->children_);
            node->ordered_ = true;
            // Any row may have moved, so all indexes of the level are out of date.
            node->Stale(0);
        }
        for (auto& child : node->children_)
            if (child->Count())
                pending.push_back(child.get());
    }
    // Set even if no level had to be sorted, so a bracket holding a sort ends in a reset. Outside
    // a bracket the reset follows at once.
    changedInUpdate_ = true;
    if (observer_ && updates_ == 0) {
        observer_->AboutToReset();
        observer_->Reset();
        changedInUpdate_ = false;
    }
}

// ---- Reading nodes -----------------------------------------------------------------------------

std::string GetNodeCaption(const TClassNodeData& data) {
    // Member captions are read from the record, so they follow a rename at once, while the text of
    // the tree node waits for SetText. A missing record gives an empty caption.
    switch (data.Kind) {
    case TClassNodeKind::Class:
        return data.Class ? data.Class->Name : std::string();
    case TClassNodeKind::Property:
        if (const TCacheProperty* p = NodeProperty(&data))
            return p->Name;
        return {};
    case TClassNodeKind::Method:
        if (const TCacheMethod* m = NodeMethod(&data))
            return m->Name;
        return {};
    case TClassNodeKind::Parameter:
        if (const TCacheParameter* p = NodeParameter(&data))
            return p->Name;
        return {};
    case TClassNodeKind::Query:
        if (const TCacheQuery* q = NodeQuery(&data))
            return q->Name;
        return {};
    case TClassNodeKind::Properties:
        return text::kPropertiesFolder;
    case TClassNodeKind::Methods:
        return text::kMethodsFolder;
    default:
        return IsInheritedFolderKind(data.Kind) ? std::string(text::kInheritedFolder) : std::string();
    }
}

// Each reader gives null unless the kind fits, so at most one branch renames. For a class, a
// folder, an index, a trigger or a foreign key nothing happens.
void SetNodeName(TClassNodeData& data, const std::string& name) {
    if (TCacheProperty* p = NodeProperty(&data))
        p->Name = name;
    else if (TCacheMethod* m = NodeMethod(&data))
        m->Name = name;
    else if (TCacheParameter* p = NodeParameter(&data))
        p->Name = name;
    else if (TCacheQuery* q = NodeQuery(&data))
        q->Name = name;
}

namespace {

// Both the kind and the type held in Member must fit. Otherwise the result is null, so callers can
// try one reader after another.
template <class T> T* MemberOf(const TClassNodeData* data, TClassNodeKind kind) {
    if (!data || data->Kind != kind)
        return nullptr;
    T* const* p = std::get_if<T*>(&data->Member);
    return p ? *p : nullptr;
}

} // namespace

// The kind is not tested here, so a member or folder node gives whatever class its data holds.
TCacheClass* NodeClass(const TClassNodeData* data) {
    return data ? data->Class : nullptr;
}
TCacheProperty* NodeProperty(const TClassNodeData* data) {
    return MemberOf<TCacheProperty>(data, TClassNodeKind::Property);
}
TCacheMethod* NodeMethod(const TClassNodeData* data) {
    return MemberOf<TCacheMethod>(data, TClassNodeKind::Method);
}
TCacheParameter* NodeParameter(const TClassNodeData* data) {
    return MemberOf<TCacheParameter>(data, TClassNodeKind::Parameter);
}
TCacheQuery* NodeQuery(const TClassNodeData* data) {
    return MemberOf<TCacheQuery>(data, TClassNodeKind::Query);
}
TCacheIndex* NodeIndex(const TClassNodeData* data) {
    return MemberOf<TCacheIndex>(data, TClassNodeKind::Index);
}
TCacheTrigger* NodeTrigger(const TClassNodeData* data) {
    return MemberOf<TCacheTrigger>(data, TClassNodeKind::Trigger);
}
TForeignKey* NodeForeignKey(const TClassNodeData* data) {
    return MemberOf<TForeignKey>(data, TClassNodeKind::ForeignKey);
}

// A null node and a node without data both give None, so callers need no test of their own.
TClassNodeKind NodeKind(const TClassTreeNode* node) {
    return node && node->Data() ? node->Data()->Kind : TClassNodeKind::None;
}

// A class node is its own answer. Null comes back when neither the node nor an ancestor is a
// class.
TClassTreeNode* ClassNodeOf(TClassTreeNode* node) {
    while (node && NodeKind(node) != TClassNodeKind::Class)
        node = node->Parent();
    return node;
}

namespace {

// The node after this one that is not inside its subtree.
TClassTreeNode* NextOutside(const TClassTreeNode* node) {
    for (const TClassTreeNode* n = node; n && n->Parent(); n = n->Parent())
        if (TClassTreeNode* sibling = n->NextSibling())
            return sibling;
    return nullptr;
}

} // namespace

// Searches in tree order after start, beginning with its children, or from the first node when
// start is null. An empty caption accepts any node of the kind and class; otherwise the captions
// must match exactly, case included, unlike in sorting.
TClassTreeNode* FindClassTreeNode(const TClassTree& tree, TClassNodeKind kind, const std::string& className,
                                  const TClassTreeNode* start, const std::string& caption) {
    std::string wanted = className;
    bool passed = false;
    TClassTreeNode* node = start ? TClassTree::Next(start) : tree.First();
    while (node) {
        const TClassNodeData* data = node->Data();
        const bool kindMatches = data && (kind == TClassNodeKind::Any || data->Kind == kind);
        if (kindMatches) {
            const std::string nodeClass = data->Class ? data->Class->Name : std::string();
            // Without a class name, the first node of the right kind settles which class is
            // searched.
            if (wanted.empty())
                wanted = nodeClass;
            if (nodeClass == wanted) {
                if (caption.empty() || GetNodeCaption(*data) == caption)
                    return node;
                passed = true;
            } else if (passed) {
                // The nodes of a class must lie together: once some of them have been seen, a node
                // of another class ends the search.
                return nullptr;
            } else if (kind == TClassNodeKind::Class) {
                // Another class cannot hold the wanted class node, so its whole subtree is
                // skipped.
                node = NextOutside(node);
                continue;
            }
        }
        node = TClassTree::Next(node);
    }
    return nullptr;
}

} // namespace fenrik
