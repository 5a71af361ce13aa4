#pragma once
// The commands that change which classes and members exist and that bring classes to and from the
// server: New Class and the New member commands, Delete by context and Delete classes, Save, Save
// All, the question about changed classes on closing, Refresh, copying a class under another name,
// and the class part of Undo. Plain C++ over the class explorer; the dialogs and the other left
// pages' documents are reached through TClassCommandsWindow.

#include "classeditor/ClassEditorSeams.h"
#include "classeditor/ClassTree.h"
#include "frame/CommandState.h"
#include "frame/FrameSeams.h"
#include "platform/UserDialogs.h"

#include <optional>
#include <string>
#include <vector>

namespace fenrik {

class TCacheClass;
class TClassEditorHost;
class TClassExplorer;

// What the class commands need of the window beyond the class editor's host: their dialogs, the
// "Messages" page, and the same commands on the routine, CSP, globals and project pages. Each does
// nothing (or cancels) until the window or the page's part fills it.
class TClassCommandsWindow {
public:
    virtual ~TClassCommandsWindow() = default;
    // "Add New Class": the name and the super class list as typed; mrOk creates the class.
    virtual TModalResult NewClassDialog(std::string& /*name*/, std::string& /*super*/) {
        return TModalResult::mrCancel;
    }
    // The server open dialog: the chosen names, none when cancelled.
    virtual std::optional<std::vector<std::string>> OpenServerFiles(const std::string& /*caption*/,
                                                                    const std::string& /*okCaption*/,
                                                                    const std::string& /*filter*/,
                                                                    const std::string& /*fileName*/) {
        return std::nullopt;
    }
    // The overwrite prompt: mrYes, mrOk ("Yes to All"), mrNo or mrCancel.
    virtual TModalResult OverwritePrompt(const std::string& /*message*/) { return TModalResult::mrCancel; }
    // The "Messages" page of the output window, shown and emptied; a line added to it.
    virtual void ClearMessages() {}
    virtual void AddMessage(const std::string& /*line*/) {}
    virtual void SelectLastMessage() {}

    // The open project, then every modified routine and CSP tab.
    virtual void SaveAllDocuments() {}
};

class TClassCommands : public TCloseParticipant {
public:
    TClassCommands(TClassEditorHost& host, TClassExplorer& explorer);
    ~TClassCommands() override;
    TClassCommands(const TClassCommands&) = delete;
    TClassCommands& operator=(const TClassCommands&) = delete;

    void SetWindow(TClassCommandsWindow* window) { window_ = window; }
    TClassCommandsWindow& Window() const;

    // ---- Modified mark ----
    // Setting it raises "PostModify" first (which takes the edit lock); refused, the mark stays
    // clear. The class node shows the mark.
    void SetClassModified(TCacheClass& cls, bool flag);

    // ---- Save ----
    // Saves a modified class with its design and generated form members; false when nothing was
    // written (not modified, the handler check cancelled, "PreSave" refused). Raises for a class
    // not registered, a system class and the server's errors, which leave the class modified.
    bool SaveClass(const std::string& className, bool withDesign);
    void tbSaveClick();
    void tbSaveAllClick();
    // Asks about every modified class first; only when none was cancelled saves the Yes ones and
    // discards the No ones (their edit locks released). False when the user cancelled.
    bool QuerySaveChangedClasses();
    // TCloseParticipant: the same questions, asked and carried out apart.
    bool AskToClose() override;
    void CarryOutClose() override;
    void ForgetClose() override { answers_.clear(); }

    // ---- Refresh ----
    void miRefreshClassClick();

    // ---- Server ----
    // The compiled class exists.
    bool ServerClassExists(const std::string& className);
    // The class definition exists (a saved class need not be compiled).
    bool ServerClassDefinitionExists(const std::string& className);
    // Save As: the source written under the target name; false with the reason in error.
    bool CopyClass(const std::string& source, const std::string& target, std::string& error);

    // ---- New ----
    void miNewClassClick();
    TClassTreeNode* CreateClass(const std::string& name, const std::string& super, bool noSort);
    void miNewPropertyClick() { NewMember(TClassNodeKind::Property); }
    void miNewMethodClick() { NewMember(TClassNodeKind::Method); }
    void miNewParameterClick() { NewMember(TClassNodeKind::Parameter); }
    void miNewQueryClick() { NewMember(TClassNodeKind::Query); }
    // The class tree's pop-up "New method" and "New property".
    void kmAddNewMethodClick() { NewMember(TClassNodeKind::Method); }
    void Newproperti1Click() { NewMember(TClassNodeKind::Property); }
    void mmiNewIndexClick();

    // ---- Member list pages ----
    // New on the list of the member kind: the new member's node.
    TClassTreeNode* pmiNewClick(TClassNodeKind kind);
    // Deletes the named members of the kind from the current class after the question; false
    // when not confirmed.
    bool pmiDeleteClick(TClassNodeKind kind, const std::vector<std::string>& names);
    // In-place rename of a list row; raises when the name is taken.
    void PropsViewEdited(TClassNodeKind kind, const std::string& oldName, const std::string& newName);
    // Queries are not renamed on their list.
    static bool QueryViewEditing() { return false; }

    // ---- Delete ----
    // Delete: the selected controls of the design surface when it is shown, else the selected node.
    void tbDeleteClick();
    // With the design surface shown: its selected controls go. False elsewhere.
    bool DeleteOnDesign();
    // Removes the node's member (a class: from the server too); false when a class could not be
    // locked and so was not deleted.
    bool DeleteMember(TClassTreeNode* node);
    void mmiDeleteClassesClick();

    // ---- Undo ----
    // The design's undo on the "Design" page, else the current class's; the window handles an
    // edit box or code editor with the focus before.
    void miUndoClick();

private:
    void NewMember(TClassNodeKind kind);
    // Deletes the class on the server under its edit lock; false when another user holds it.
    bool DeleteClassOnServer(TCacheClass& cls);
    void WriteClass(TCacheClass& cls);
    std::string Normalized(const std::string& name) const;

    TClassEditorHost& host_;
    TClassExplorer& explorer_;
    TClassCommandsWindow* window_ = nullptr;
    // The close questions' answers, by class name, in list order.
    std::vector<std::pair<std::string, TModalResult>> answers_;
};

} // namespace fenrik
