#pragma once
// Where the class list, the tree and the selection hand work to the parts of the class editor and
// its neighbours that later come to fill them: the document life cycle, the editor pages, the
// form designer, bookmarks and the caret panel, the open project and the member clipboard. Each
// seam does nothing (or allows everything) until its part installs itself.

#include "documents/DocumentTypes.h"
#include "frame/CommandState.h"
#include "platform/UserDialogs.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QObject;

namespace fenrik {

class TCacheClass;
class TClassTreeNode;
class TClassUndo;

// How the method page's language chooses the code editor's highlighter.
enum class TMethodHighlighter { Keep, Cache, Basic };

// The editor pages of a class and its members.
class TClassPages {
public:
    virtual ~TClassPages() = default;
    // The shown page has edits not yet applied to the class model.
    virtual bool PageModified() const { return false; }
    // Fills the page of the node's kind from the node; the member list folders are filled by the
    // class explorer itself.
    virtual void ShowNodePage(TClassTreeNode* /*node*/) {}
    // Writes the shown page back into the class of the node; raises what the page refuses.
    virtual void ApplyNodePage(TClassTreeNode* /*node*/) {}
    // The method code editor's caret, as an offset into its text.
    virtual int MethodCaretOffset() const { return 0; }
    // Puts the caret back (at most at the end of the text, no selection) without marking the page
    // modified.
    virtual void SetMethodCaretOffset(int /*offset*/) {}
    // The same by line and character column, both from 1, which hold whatever line breaks and
    // code page the editor's text uses; a column past the line's end goes to its end.
    virtual void SetMethodCaret(std::pair<int, int> /*lineAndColumn*/) {}
    // The method code editor takes the keyboard focus.
    virtual void FocusMethodCode() {}
    // Puts text as a line of its own at the given line (from 1) of the method code editor, unless
    // a blank line stands there already, without marking the page modified.
    virtual void OfferMethodCodeLine(int /*line*/, const std::string& /*text*/) {}
    virtual void SetMethodHighlighter(TMethodHighlighter /*highlighter*/) {}
    virtual void SetClassNameReadOnly(bool /*readOnly*/) {}
    // The Undo command follows the stack of the current class.
    virtual void UpdateUndoState(TClassUndo* /*undo*/) {}
    // The class model was emptied: the pages' lists of storage and query types go with it.
    virtual void ClassModelCleared() {}
    // The shown page's edits were dropped or made moot by a command.
    virtual void ClearPageModified() {}
    // The editing controls of the pages, in the order the class's read-only switch goes through
    // them.
    virtual std::vector<QObject*> ClassControls() const { return {}; }
};

// The form designer, by the operations the class editor calls.
class TClassDesigner {
public:
    virtual ~TClassDesigner() = default;
    // Loads the current class's design into a fresh design surface.
    virtual void LoadClassDesign() {}
    // Writes the design into the current class and marks it modified.
    virtual void SaveDesignToClass() {}
    virtual void DeleteControl(const std::string& /*name*/) {}
    virtual void RenameControl(const std::string& /*oldName*/, const std::string& /*newName*/) {}
    virtual void RenameEventHandler(const std::string& /*oldName*/, const std::string& /*newName*/) {}
    virtual bool CanRenameControl(const std::string& /*oldName*/, const std::string& /*newName*/) {
        return true;
    }
    // Offers empty event handlers for removal before a save; false when the user cancels.
    virtual bool CheckEventHandlersBeforeSave() { return true; }
    virtual void Undo() {}
    virtual bool CanUndo() const { return false; }
    // The design has changes not yet written into the class.
    virtual bool DesignModified() const { return false; }
    virtual void AddDesignVersionProperty(TCacheClass& /*cls*/) {}
    virtual TModalResult RunFormWizard() { return TModalResult::mrCancel; }
    // Writes the form class's generated server members into the class.
    virtual void GenerateFormMembers(TCacheClass& /*cls*/, bool /*createEventMethods*/) {}
    // Deletes the controls selected on the design surface.
    virtual void DeleteSelection() {}
    // Closes the design's open editor windows (collection, menu and property editors).
    virtual void CloseEditorWindows() {}
};

// Bookmarks across editors and the caret panel.
class TClassBookmarks {
public:
    virtual ~TClassBookmarks() = default;
    // Shows the bookmarks recorded for the method node in the method code editor.
    virtual void RestoreClassBookmarks(TClassTreeNode* /*node*/) {}
    virtual void UpdateCaretStatus() {}
    // The method of the node is gone: its recorded bookmarks go too.
    virtual void DropClassBookmarks(TClassTreeNode* /*node*/) {}
    // The class left the class list: the bookmarks of its methods go.
    virtual void ClassRemoved(const std::string& /*className*/) {}
    // An edit of the shown page ends a running incremental search.
    virtual void EndIncrementalSearch() {}
};

// The open project, as far as the class tree reads it.
class TClassProject {
public:
    virtual ~TClassProject() = default;
    virtual bool ProjectOpen() const { return false; }
    // The names of the project's classes.
    virtual std::vector<std::string> Classes() const { return {}; }
    // The left page control changed its page.
    virtual void pcClassesChange() {}
    virtual std::string HookRoutine() const { return {}; }
    // The project's "class=variable" lines of the objects created at start.
    virtual std::vector<std::string> AutoCreateLines() const { return {}; }
};

// Cut, Copy and Paste of class members from the class tree.
class TMemberClipboard {
public:
    virtual ~TMemberClipboard() = default;
    virtual void ClassTreeClipboard(TClipboardOp /*op*/, TClassTreeNode* /*node*/) {}
};

// New classes and the modified mark, by the operations the form commands call.
class TClassCreation {
public:
    virtual ~TClassCreation() = default;
    // Creates and registers a class model of that name and super class list with its tree node;
    // a loaded class of that name raises. None created: nullptr.
    virtual TClassTreeNode* CreateClass(const std::string& /*name*/, const std::string& /*super*/,
                                        bool /*noSort*/) {
        return nullptr;
    }
    // Setting the mark first takes the class's edit lock.
    virtual void SetClassModified(TClassTreeNode* /*node*/, bool /*modified*/) {}
};

} // namespace fenrik
