#pragma once
// The class tree as a small node model apart from any widget: nodes with a caption, an image and
// the record of what they show, the selection, update brackets and the one sort order. The rules
// that fill and search it (ClassExplorer.h) and their tests work on this model; the tree view on
// the "Classes" page only shows it and reports what the user does.

#include "classmodel/ClassMembers.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace fenrik {

class TCacheClass;

// What a node shows, by the numbers the rest of the class editor uses.
enum class TClassNodeKind : std::uint8_t {
    None = 0,
    Class = 1,
    Property = 2,
    Method = 3,
    Parameter = 4,
    Query = 5,
    Any = 6, // searches only
    InheritedProperties = 7,
    InheritedMethods = 8,
    InheritedParameters = 9,
    InheritedQueries = 10,
    Properties = 11,
    Methods = 12,
    Parameters = 13,
    Queries = 14,
    Index = 15,
    Trigger = 16,
    ForeignKey = 17,
};

inline constexpr int KindNumber(TClassNodeKind kind) {
    return static_cast<int>(kind);
}
bool IsMemberKind(TClassNodeKind kind);          // 2 to 5
bool IsMemberFolderKind(TClassNodeKind kind);    // 11 to 14
bool IsInheritedFolderKind(TClassNodeKind kind); // 7 to 10

// Images of the tree's picture list.
enum TClassNodeImage : int {
    imgClass = 0,
    imgPropertiesFolder = 1,
    imgMethodsFolder = 2,
    imgNewMember = 5,
    imgInheritedFolder = 6,
    imgModifiedClass = 7,
    imgMethod = 9,
    imgProperty = 11,
};

using TNodeMember = std::variant<std::monostate, TCacheProperty*, TCacheMethod*, TCacheParameter*,
                                 TCacheQuery*, TCacheIndex*, TCacheTrigger*, TForeignKey*>;

// The record behind a node.
struct TClassNodeData {
    TClassNodeKind Kind = TClassNodeKind::None;
    TCacheClass* Class = nullptr; // the class the node belongs to
    TNodeMember Member;           // the member record of member kinds
    bool Inherited = false;       // shows an inherited member again
};

class TClassTree;

class TClassTreeNode {
public:
    TClassTreeNode* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    TClassTreeNode* Child(int i) const { return children_.at(static_cast<std::size_t>(i)).get(); }
    // Position among the parent's children (or the roots).
    int Index() const {
        if (parent_ && static_cast<std::size_t>(index_) >= parent_->staleFrom_)
            parent_->Renumber();
        return index_;
    }
    TClassTreeNode* NextSibling() const;

    const std::string& Text() const { return text_; }
    int ImageIndex() const { return image_; }
    int SelectedIndex() const { return selectedImage_; }
    int StateIndex() const { return stateImage_; }
    bool Expanded() const { return expanded_; }
    // None for a node without a record.
    TClassNodeData* Data() const { return data_.get(); }
    // Whether the children are known to stand in the tree's one order (see SortTreeView).
    bool Ordered() const { return ordered_; }

private:
    friend class TClassTree;
    // After a change of the children's order or number from first on, their positions are
    // renumbered when one of them is next asked for: a run of changes in a long sibling list
    // renumbers it once.
    void Stale(std::size_t first) { staleFrom_ = std::min(staleFrom_, first); }
    void Renumber() const;

    TClassTreeNode* parent_ = nullptr;
    // Kept, so walking the tree never searches a sibling list; the children's positions from
    // staleFrom_ on may be out of date.
    mutable int index_ = 0;
    mutable std::size_t staleFrom_ = std::numeric_limits<std::size_t>::max();
    std::vector<std::unique_ptr<TClassTreeNode>> children_;
    std::string text_;
    int image_ = -1;
    int selectedImage_ = -1;
    int stateImage_ = -1;
    bool expanded_ = false;
    bool ordered_ = true;
    std::unique_ptr<TClassNodeData> data_;
};

// What the tree view hears. Inside an update bracket nothing is said until the outermost
// EndUpdate, which says Reset once.
class TClassTreeObserver {
public:
    virtual ~TClassTreeObserver() = default;
    virtual void NodesAboutToBeAdded(TClassTreeNode* /*parent*/, int /*first*/, int /*last*/) {}
    virtual void NodesAdded() {}
    virtual void NodesAboutToBeRemoved(TClassTreeNode* /*parent*/, int /*first*/, int /*last*/) {}
    virtual void NodesRemoved() {}
    virtual void NodeChanged(TClassTreeNode* /*node*/) {}
    virtual void AboutToReset() {}
    virtual void Reset() {}
    virtual void SelectionChanged(TClassTreeNode* /*node*/) {}
    virtual void ExpandedChanged(TClassTreeNode* /*node*/) {}
};

class TClassTree {
public:
    TClassTree();
    ~TClassTree();
    TClassTree(const TClassTree&) = delete;
    TClassTree& operator=(const TClassTree&) = delete;

    // The roots are the children of an invisible node.
    TClassTreeNode* Root() { return &root_; }
    int RootCount() const { return root_.Count(); }
    TClassTreeNode* RootAt(int i) const { return root_.Child(i); }
    TClassTreeNode* First() const { return root_.Count() ? root_.Child(0) : nullptr; }
    bool Empty() const { return root_.Count() == 0; }
    // The node after this one in display order, depth first, whether expanded or not.
    static TClassTreeNode* Next(const TClassTreeNode* node);
    // Where the selection goes when the selected node, or a node above it, is deleted, as a tree
    // control moves it: the deleted node's next sibling, else its parent, else its previous
    // sibling; nothing when none is left.
    TClassTreeNode* SelectionAfterDeleting(const TClassTreeNode* node) const;

    // Adds a node as the last child of parent (a root for none).
    TClassTreeNode* AddChild(TClassTreeNode* parent, const std::string& text,
                             std::unique_ptr<TClassNodeData> data, int image);
    // Adds a node at its place in the one order among the children of an Ordered() parent, after
    // its equals, as a sort after AddChild would place it.
    TClassTreeNode* InsertChild(TClassTreeNode* parent, const std::string& text,
                                std::unique_ptr<TClassNodeData> data, int image);
    // The children [first, last) of an Ordered() parent that sort equal to a node with a record and
    // the caption: those whose caption is text without regard to case.
    std::pair<int, int> RecordsCaptioned(const TClassTreeNode* parent, const std::string& text) const;
    // Deletes the node with its subtree, or every child of the node; the deletion handler hears
    // of each node first, children before their parent.
    void Delete(TClassTreeNode* node);
    void DeleteChildren(TClassTreeNode* node);
    void Clear();

    void SetText(TClassTreeNode* node, const std::string& text);
    // The image, the selected image and the state image.
    void SetImages(TClassTreeNode* node, int image, int selectedImage, int stateImage);
    void SetExpanded(TClassTreeNode* node, bool expanded);

    // The selection belongs to the tree; changing it says nothing to the class editor's change
    // handlers: the navigation goes through the class explorer.
    TClassTreeNode* Selected() const { return selected_; }
    void SetSelected(TClassTreeNode* node);

    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updates_ > 0; }

    // Every level: nodes without a record first, then by caption without regard to case; equal
    // captions keep their order.
    void SortTreeView();
    // The same for the levels below one node (a class's folders and members).
    void SortBelow(TClassTreeNode* node);

    void SetObserver(TClassTreeObserver* observer) { observer_ = observer; }
    // Told of every node about to be freed.
    std::function<void(TClassTreeNode*)> OnDeletion;

private:
    TClassTreeNode* Insert(TClassTreeNode* parent, int row, const std::string& text,
                           std::unique_ptr<TClassNodeData> data, int image);
    void Forget(TClassTreeNode* node);
    void RemoveRange(TClassTreeNode* parent, int first, int last);
    template <class F> void Tell(F&& f) {
        if (observer_ && updates_ == 0)
            f(*observer_);
    }

    TClassTreeNode root_;
    TClassTreeNode* selected_ = nullptr;
    TClassTreeObserver* observer_ = nullptr;
    int updates_ = 0;
    bool changedInUpdate_ = false;
};

// Opens an update bracket for a scope.
class TTreeUpdate {
public:
    explicit TTreeUpdate(TClassTree& tree) : tree_(tree) { tree_.BeginUpdate(); }
    ~TTreeUpdate() { tree_.EndUpdate(); }
    TTreeUpdate(const TTreeUpdate&) = delete;
    TTreeUpdate& operator=(const TTreeUpdate&) = delete;

private:
    TClassTree& tree_;
};

// ---- Reading nodes -----------------------------------------------------------------------------

// The caption a record gives: the class name, the member name, "Properties", "Methods" or
// "Inherited", empty for other kinds.
std::string GetNodeCaption(const TClassNodeData& data);
// Renames the property, method, parameter or query behind the record; other kinds are left.
void SetNodeName(TClassNodeData& data, const std::string& name);

TCacheClass* NodeClass(const TClassNodeData* data);
TCacheProperty* NodeProperty(const TClassNodeData* data);
TCacheMethod* NodeMethod(const TClassNodeData* data);
TCacheParameter* NodeParameter(const TClassNodeData* data);
TCacheQuery* NodeQuery(const TClassNodeData* data);
TCacheIndex* NodeIndex(const TClassNodeData* data);
TCacheTrigger* NodeTrigger(const TClassNodeData* data);
TForeignKey* NodeForeignKey(const TClassNodeData* data);

TClassNodeKind NodeKind(const TClassTreeNode* node);
// The class node above the node, the node itself for a class node; none outside a class.
TClassTreeNode* ClassNodeOf(TClassTreeNode* node);

// The first node after start (from the first node for none), in display order, of the kind (Any
// for any kind) whose class is className and whose caption is caption. An empty class name takes
// the class of the first node of the kind. Once a match of the class was passed, the first node
// of the kind of another class ends the search; searching for class nodes skips the subtrees of
// other classes. Inherited nodes are found too.
TClassTreeNode* FindClassTreeNode(const TClassTree& tree, TClassNodeKind kind, const std::string& className,
                                  const TClassTreeNode* start, const std::string& caption);

} // namespace fenrik
