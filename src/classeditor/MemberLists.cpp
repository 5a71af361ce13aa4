// The member list pages of the tree's folders, the double click that opens a member from them,
// and the inherited-members folders of "Hide Inherited".

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/Strings.h"
#include "classmodel/CacheClass.h"
#include "platform/Text.h"
#include "serverlink/ObjectHolder.h"

namespace fenrik {

namespace {

std::string JoinWithCommas(const TStringList& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "," : "") + lines[i];
    return text;
}

// The second column of a list row. A member kind whose record is not there gives an empty text,
// and every kind that is not one of the four member kinds gets the inherited-members text.
std::string Summary(const TClassNodeData* data) {
    if (!data)
        return {};
    switch (data->Kind) {
    case TClassNodeKind::Property:
        if (const TCacheProperty* p = NodeProperty(data))
            return p->Parameters.empty()
                       ? p->Type
                       : Format(text::kTypeWithParameters, {p->Type, JoinWithCommas(p->Parameters)});
        return {};
    case TClassNodeKind::Method:
        if (const TCacheMethod* m = NodeMethod(data))
            return m->FormalSpec;
        return {};
    case TClassNodeKind::Parameter:
        if (const TCacheParameter* p = NodeParameter(data))
            return p->Default;
        return {};
    case TClassNodeKind::Query:
        if (const TCacheQuery* q = NodeQuery(data))
            return JoinCommaText(q->Parameters);
        return {};
    default:
        return text::kInheritedSummary;
    }
}

// Nothing but blanks and control characters.
bool Blank(std::string_view text) {
    // Compared as unsigned, so bytes from 128 up, as in UTF-8 letters, count as text even where
    // char is signed.
    for (char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

// The inherited-members folder kind under a member folder kind (7 under 11 ... 10 under 14).
TClassNodeKind InheritedFolderFor(TClassNodeKind folder) {
    // Relies on the numbering of TClassNodeKind and holds only for kinds 11 to 14; callers check
    // or know the kind first.
    return static_cast<TClassNodeKind>(KindNumber(folder) - 4);
}

} // namespace

// Member folders are listed by the explorer itself; every other node goes to the pages.
void TClassExplorer::ShowNodePage(TClassTreeNode* node) {
    if (IsMemberFolderKind(NodeKind(node)))
        FillMemberList(node);
    else
        Pages().ShowNodePage(node);
}

// Rows hold copies of the texts and no node pointers, so they stay usable after the tree changes.
// A double click finds its node again by kind, class name and caption.
std::vector<TMemberListRow> TClassExplorer::MemberListRows(const TClassTreeNode* folder) const {
    std::vector<TMemberListRow> rows;
    if (!folder)
        return rows;
    rows.reserve(static_cast<std::size_t>(folder->Count()));
    for (int i = 0; i < folder->Count(); ++i) {
        const TClassTreeNode* child = folder->Child(i);
        const TClassNodeData* data = child->Data();
        TMemberListRow row;
        row.Caption = child->Text();
        row.Image = child->ImageIndex();
        row.Summary = Summary(data);
        row.Kind = NodeKind(child);
        row.ClassName = data && data->Class ? data->Class->Name : std::string();
        rows.push_back(std::move(row));
    }
    return rows;
}

void TClassExplorer::FillMemberList(TClassTreeNode* folder) {
    // No pending events run here: a selection they made could free the nodes being listed.
    if (view_ && folder)
        view_->FillMemberList(NodeKind(folder), MemberListRows(folder));
}

// Selecting the node is enough to open a member. For an inherited-members folder, the selection
// goes back to the member folder above it, the inherited members are filled in, and the list is
// built again to show them.
void TClassExplorer::PropsViewDblClick(const TMemberListRow& row) {
    TClassTreeNode* node = FindClassTreeNode(row.Kind, row.ClassName, nullptr, row.Caption);
    if (!node)
        return;
    SelectNode(node);
    if (!IsInheritedFolderKind(row.Kind))
        return;
    TWaitCursor wait(host_);
    TClassTreeNode* folder = node->Parent();
    SelectNode(folder);
    // Inherited folder kinds are 5 above their member kinds: InheritedProperties (7) gives
    // Property (2), and InheritedQueries (10) gives Query (5).
    FillInheritedNode(host_.CurrentClassName(), static_cast<TClassNodeKind>(KindNumber(row.Kind) - 5), node);
    FillMemberList(tree_.Selected());
}

// Tells whether the inherited members are currently folded away; folder must be a member folder,
// as the wanted kind is derived from its own.
bool TClassExplorer::HasInheritedFolder(const TClassTreeNode* folder) {
    const TClassNodeKind wanted = InheritedFolderFor(NodeKind(folder));
    for (int i = 0; i < folder->Count(); ++i)
        if (NodeKind(folder->Child(i)) == wanted)
            return true;
    return false;
}

void TClassExplorer::RemoveInheritedContent(TClassTreeNode* folder) {
    // Runs backwards because a deletion moves later children down: removing child 3 of 5 puts
    // child 4 at index 3, which has been visited already.
    for (int i = folder->Count() - 1; i >= 0; --i) {
        TClassTreeNode* child = folder->Child(i);
        const TClassNodeData* data = child->Data();
        // Takes both forms of inherited content, the members shown again and the closed folder, so
        // that adding a folder afterwards cannot leave two.
        if ((data && data->Inherited) ||
            (child->Text() == text::kInheritedFolder && child->ImageIndex() == imgInheritedFolder))
            tree_.Delete(child);
    }
}

void TClassExplorer::AddInheritedFolder(TClassTreeNode* folder) {
    TCacheClass* cls = NodeClass(folder->Data());
    // A class without a superclass inherits nothing, so it gets no folder.
    if (!cls || Blank(cls->Super))
        return;
    AddClassTreeNode(folder, cls, imgInheritedFolder, InheritedFolderFor(NodeKind(folder)), {});
}

// Replaces the inherited members by a closed folder: in every member folder of a selected class,
// in the folder around a selected member, or in the selected folder itself. Repeating it gives the
// same tree, since the old folder is removed before a new one is added.
void TClassExplorer::HideInheritedClick() {
    TClassTreeNode* node = tree_.Selected();
    const TClassNodeKind kind = NodeKind(node);
    {
        TTreeUpdate update(tree_);
        if (kind == TClassNodeKind::Class) {
            // Only the folders' own children change in this loop, so the class node's count and
            // indexes stay valid.
            for (int i = 0; i < node->Count(); ++i) {
                TClassTreeNode* folder = node->Child(i);
                if (!IsMemberFolderKind(NodeKind(folder)))
                    continue;
                RemoveInheritedContent(folder);
                AddInheritedFolder(folder);
            }
        } else if (IsMemberKind(kind)) {
            TClassTreeNode* folder = node->Parent();
            // The selected member may itself be an inherited one that is about to be deleted, so
            // the selection moves to its folder first.
            SelectNode(folder);
            RemoveInheritedContent(folder);
            AddInheritedFolder(folder);
        } else if (IsMemberFolderKind(kind)) {
            RemoveInheritedContent(node);
            AddInheritedFolder(node);
            FillMemberList(node);
        } else {
            // Nothing was changed for other kinds, so the change handling below is skipped; the
            // update bracket still closes on the way out.
            return;
        }
    }
    // Called after the bracket has closed, when the tree's observer has already heard of the new
    // nodes.
    ClassTreeChange(tree_.Selected());
}

// AddToProject depends only on the open project and is set before the early return. HideInherited
// stays off when nothing is selected or the current class has no superclass.
TClassTreePopupState TClassExplorer::PopupMenu2Popup() const {
    TClassTreePopupState state;
    state.AddToProject = Project().ProjectOpen();
    const TClassTreeNode* node = tree_.Selected();
    const TCacheClass* current = currentClassNode_ ? NodeClass(currentClassNode_->Data()) : nullptr;
    if (!node || !current || Blank(current->Super))
        return state;
    const TClassNodeKind kind = NodeKind(node);
    if (kind == TClassNodeKind::Class) {
        // One member folder without its inherited folder is enough to offer the command for the
        // whole class.
        for (int i = 0; i < node->Count(); ++i)
            if (IsMemberFolderKind(NodeKind(node->Child(i))) && !HasInheritedFolder(node->Child(i)))
                state.HideInherited = true;
    } else if (IsMemberFolderKind(kind)) {
        state.HideInherited = !HasInheritedFolder(node);
    } else if (IsMemberKind(kind) && node->Parent()) {
        state.HideInherited = !HasInheritedFolder(node->Parent());
    }
    return state;
}

} // namespace fenrik
