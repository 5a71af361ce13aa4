#pragma once
// Cut, Copy and Paste of class members on the class tree: a member travels as its class-definition
// block in the program's clipboard format; pasting reads the blocks into a scratch class and
// merges them into the target class, overwriting members of the same name.

#include "classeditor/ClassEditorSeams.h"

#include <functional>
#include <string>

namespace fenrik {

class TCacheClass;
class TClassCommands;
class TClassExplorer;
class TClassTreeNode;
class TClipboardService;

// Reads member blocks of class-definition text into a class; raises what it refuses.
using TMemberTextReader = std::function<void(const std::string& text, TCacheClass& into)>;

class TClassMemberClipboard : public TMemberClipboard {
public:
    TClassMemberClipboard(TClassExplorer& explorer, TClassCommands& commands, TClipboardService& clipboard)
        : explorer_(explorer), commands_(commands), clipboard_(clipboard) {}

    // Without a reader, Paste does nothing.
    void SetReader(TMemberTextReader reader) { reader_ = std::move(reader); }

    void ClassTreeClipboard(TClipboardOp op, TClassTreeNode* node) override;
    void CopyMemberToClipboard(TClassTreeNode* node);
    void CutMemberToClipboard(TClassTreeNode* node);
    void PasteMemberFromClipboard(TClassTreeNode* node);

    // The text Copy places for the node: its member's block, empty for other nodes.
    static std::string MemberText(TClassTreeNode* node);
    // Copies the scratch class's properties, methods, parameters and queries into the target, over
    // members of the same name; each overwritten member and each new one gets an undo entry.
    static void MergeMembers(const TCacheClass& scratch, TCacheClass& target);
    // The reader Paste uses: member blocks of class-definition text, read as a server of that
    // major version writes them.
    static void ReadCdlMembers(const std::string& text, TCacheClass& into, int majorVersion);

private:
    TClassExplorer& explorer_;
    TClassCommands& commands_;
    TClipboardService& clipboard_;
    TMemberTextReader reader_;
};

} // namespace fenrik
