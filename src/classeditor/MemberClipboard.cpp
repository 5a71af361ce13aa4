/*
 * Moves class members between the tree and the clipboard as definition text. Copy writes the
 * member's block, and Cut does the same before it deletes the member. Paste runs the other way:
 * the reader fills a scratch class, the merge carries its members into the target class with undo
 * entries, and then the explorer's nodes, the modified mark and the shown selection are brought up
 * to date. That order matters, because the tree is rebuilt from the merged class.
 */
#include "classeditor/MemberClipboard.h"

#include "classeditor/ClassCommands.h"
#include "classeditor/ClassExplorer.h"
#include "classmodel/CacheClass.h"
#include "classmodel/CdlReader.h"
#include "platform/ClipboardFormat.h"
#include "platform/Text.h"

namespace fenrik {

namespace {

// One merge for the four member kinds, which differ only in the callables: find returns null for a
// name the target lacks, add returns the new record, and copy fills a record from the scratch one.
// If a name comes twice in the scratch list, the second finds the member the first just added and
// overwrites it, with its own uaChanged entry.
template <class Member, class Find, class Add, class Copy>
void MergeKind(const TOwnedList<Member>& from, TCacheClass& target, Find find, Add add, Copy copy) {
    for (const Member& m : from) {
        if (Member* existing = find(m.Name)) {
            // Undo brings the overwritten member back.
            target.Undo.Push(TUndoAction::uaChanged, *existing);
            // Must follow the push: after the copy the old contents are gone from the record.
            copy(m, *existing);
        } else {
            Member& added = add(m.Name);
            copy(m, added);
            // Pushed once the new member is filled, so the undo list is handed the complete
            // record.
            target.Undo.Push(TUndoAction::uaAdded, added);
        }
    }
}

} // namespace

void TClassMemberClipboard::ClassTreeClipboard(TClipboardOp op, TClassTreeNode* node) {
    switch (op) {
    case TClipboardOp::Copy:
        CopyMemberToClipboard(node);
        break;
    case TClipboardOp::Cut:
        CutMemberToClipboard(node);
        break;
    case TClipboardOp::Paste:
        PasteMemberFromClipboard(node);
        break;
    }
}

// The text is rendered from the class model, not from the node's caption. A class or folder node
// matches none of the member kinds, so the list stays empty.
std::string TClassMemberClipboard::MemberText(TClassTreeNode* node) {
    const TClassNodeData* data = node ? node->Data() : nullptr;
    const TCacheClass* cls = NodeClass(data);
    TStringList list;
    if (cls) {
        if (const TCacheProperty* p = NodeProperty(data))
            cls->PropertyToCDL(0, *p, list);
        else if (const TCacheMethod* m = NodeMethod(data))
            cls->MethodToCDL(0, *m, list);
        else if (const TCacheParameter* a = NodeParameter(data))
            cls->ParameterToCDL(0, *a, list);
        else if (const TCacheQuery* q = NodeQuery(data))
            cls->QueryToCDL(0, *q, list);
    }
    return JoinLines(list);
}

void TClassMemberClipboard::CopyMemberToClipboard(TClassTreeNode* node) {
    if (!node)
        return;
    clipboard_.SetMimeData(MemberMimeData(MemberText(node)));
}

void TClassMemberClipboard::CutMemberToClipboard(TClassTreeNode* node) {
    // The copy has to come first, since it reads the member record that the deletion removes. An
    // inherited member is copied but not deleted, as it belongs to another class.
    CopyMemberToClipboard(node);
    if (node && IsMemberKind(NodeKind(node)) && node->Data() && !node->Data()->Inherited)
        commands_.DeleteMember(node);
}

void TClassMemberClipboard::MergeMembers(const TCacheClass& scratch, TCacheClass& target) {
    MergeKind(
        scratch.Properties, target, [&](const std::string& n) { return target.FindProperty(n); },
        [&](const std::string& n) -> TCacheProperty& { return target.AddProperty(n); }, CopyCacheProperty);
    MergeKind(
        scratch.Methods, target,
        [&](const std::string& n) -> TCacheMethod* {
            // Methods are looked up by index, so a negative result is turned into the null that
            // MergeKind expects.
            const int i = target.IndexOfMethod(n);
            return i < 0 ? nullptr : &target.Methods[i];
        },
        [&](const std::string& n) -> TCacheMethod& { return target.AddMethod(n); }, CopyCacheMethod);
    MergeKind(
        scratch.Parameters, target, [&](const std::string& n) { return target.FindParameter(n); },
        [&](const std::string& n) -> TCacheParameter& { return target.AddParameter(n); }, CopyCacheParameter);
    MergeKind(
        scratch.Queries, target, [&](const std::string& n) { return target.FindQuery(n); },
        [&](const std::string& n) -> TCacheQuery& { return target.AddQuery(n); }, CopyCacheQuery);
}

void TClassMemberClipboard::ReadCdlMembers(const std::string& text, TCacheClass& into, int majorVersion) {
    classmodel::TCDLParser parser(text, majorVersion);
    parser.ParseInto(into);
}

void TClassMemberClipboard::PasteMemberFromClipboard(TClassTreeNode* node) {
    TCacheClass* target = node ? NodeClass(node->Data()) : nullptr;
    if (!target || !reader_)
        return;
    const std::optional<std::string> text = MemberTextOf(clipboard_.MimeData());
    if (!text)
        return;
    // Read whole before anything is merged: a text the reader refuses changes nothing.
    TCacheClass scratch;
    // The scratch class takes the target's server version before the reader runs, so that the text
    // is read into a class of the same version.
    scratch.ServerVersion = target->ServerVersion;
    scratch.ServerVersionEx = target->ServerVersionEx;
    reader_(*text, scratch);
    MergeMembers(scratch, *target);
    // Looked up by the target's name rather than reached from the pasted node, which must not be
    // used once the members are synced.
    TClassTreeNode* classNode = explorer_.ClassNode(target->Name);
    explorer_.SyncClassNodeMembers(classNode);
    commands_.SetClassModified(*target, true);
    // The sync may have replaced the node pasted onto; the class node stays.
    explorer_.ClassTreeChange(explorer_.ClassTree().Selected() ? explorer_.ClassTree().Selected()
                                                               : classNode);
}

} // namespace fenrik
