/*
 * Ties the marks in the one method code editor to class and method names, so that they can follow
 * a method while the editor's text changes. MethodOwner turns a tree node into such a name pair,
 * and the explorer's calls and the editor services' questions both go through it. ShowOwner takes
 * the opposite way, from names back to a selected node and its page. The object joins both
 * partners in its constructor and leaves them in its destructor, so both have to outlive it.
 */
#include "classeditor/ui/ClassBookmarks.h"

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "codeeditor/ui/EditorServices.h"

namespace fenrik {

namespace {

// Gives an empty owner for a null node, for a node that is no method and for one without a class.
// The owner holds names, not pointers.
TBookmarkOwner MethodOwner(TClassTreeNode* node) {
    const TCacheMethod* method = node ? NodeMethod(node->Data()) : nullptr;
    TClassTreeNode* classNode = node ? ClassNodeOf(node) : nullptr;
    const TCacheClass* cls = classNode ? NodeClass(classNode->Data()) : nullptr;
    if (!method || !cls)
        return {};
    return TBookmarkOwner::Method(cls->Name, method->Name);
}

} // namespace

TClassEditorBookmarks::TClassEditorBookmarks(TClassEditorHost& host, TClassExplorer& explorer,
                                             TEditorServices& services, TSynEdit* methodCode)
    : host_(host), explorer_(explorer), services_(services), methodCode_(methodCode) {
    explorer_.SetBookmarks(this);
    services_.AddBookmarkOwners(this);
}

TClassEditorBookmarks::~TClassEditorBookmarks() {
    services_.RemoveBookmarkOwners(this);
    explorer_.SetBookmarks(nullptr);
}

void TClassEditorBookmarks::RestoreClassBookmarks(TClassTreeNode* node) {
    services_.RestoreBookmarks(methodCode_, MethodOwner(node));
}

void TClassEditorBookmarks::UpdateCaretStatus() {
    services_.UpdateCaretStatus();
}

// A node that is no method gives an owner without a name, and then nothing is removed.
void TClassEditorBookmarks::DropClassBookmarks(TClassTreeNode* node) {
    const TBookmarkOwner owner = MethodOwner(node);
    if (!owner.Name.empty())
        services_.Bookmarks().RemoveNode(owner);
}

void TClassEditorBookmarks::ClassRemoved(const std::string& className) {
    services_.Bookmarks().RemoveClass(className);
}

void TClassEditorBookmarks::EndIncrementalSearch() {
    services_.EndIncrementalSearch();
}

// Any other editor, or the method code editor while its page is hidden, has no owner here.
TBookmarkOwner TClassEditorBookmarks::OwnerOf(TSynEdit* editor) {
    if (!editor || editor != methodCode_ || host_.EditorPageShown() != TEditorPage::MethodCode)
        return {};
    return MethodOwner(explorer_.ClassTree().Selected());
}

// Answers null for a sheet's mark, for a method the tree search does not find and when the
// selection is refused; otherwise the editor, with the owner's method selected and its marks
// restored.
TSynEdit* TClassEditorBookmarks::ShowOwner(const TBookmarkOwner& owner) {
    if (owner.Kind == TBookmarkOwnerKind::Sheet)
        return nullptr;
    TClassTreeNode* node =
        explorer_.FindClassTreeNode(TClassNodeKind::Method, owner.Name, nullptr, owner.Member);
    if (!node || NodeKind(node) != TClassNodeKind::Method)
        return nullptr;
    if (host_.LeftPageShown() != TLeftPage::Classes)
        host_.ShowLeftPage(TLeftPage::Classes);
    if (node != explorer_.ClassTree().Selected() && !explorer_.SelectNode(node))
        return nullptr;
    host_.ShowEditorPage(TEditorPage::MethodCode);
    // Selecting an already selected node shows no page: the marks are made again all the same.
    services_.RestoreBookmarks(methodCode_, owner);
    return methodCode_;
}

} // namespace fenrik
