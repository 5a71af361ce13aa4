#pragma once
// What Refresh All, New and Save As ask of the routine, CSP and globals pages and of the open
// project. Each does nothing (or has nothing to offer) until the part that owns the page installs
// itself, so the commands work on the class pages before the rest is there.

#include "frame/CommandState.h"

#include <string>
#include <vector>

namespace fenrik {

// An open routine or CSP editor tab: its document's name without the change mark.
struct TDocumentTab {
    std::string Name;
    bool Modified = false;
};

// The routine (TLeftPage::Routines), CSP (TLeftPage::CSP) and globals (TLeftPage::Globals) pages.
class TDocumentPagesSeam {
public:
    virtual ~TDocumentPagesSeam() = default;
    // Reads the page's list again: the routine list, the CSP tree, the globals list.
    virtual void RefreshList(TLeftPage /*page*/) {}
    // The routine or CSP tabs that hold an editor, in tab order, and the active one (-1: none).
    virtual std::vector<TDocumentTab> Tabs(TLeftPage /*page*/) const { return {}; }
    virtual int ActiveTab(TLeftPage /*page*/) const { return -1; }
    virtual void ActivateTab(TLeftPage /*page*/, int /*index*/) {}
    // Reads the tab's document again from the server. A tab with unsaved changes asks first and
    // keeps them unless the user agrees. True only when the text was really read again.
    virtual bool ReloadTab(TLeftPage /*page*/, int /*index*/) { return false; }
    // The tab shows its document as saved: editor unmodified, caption without the change mark.
    virtual void MarkTabSaved(TLeftPage /*page*/, int /*index*/) {}
    // New routine (Routines) or new CSP page (CSP).
    virtual void NewDocument(TLeftPage /*page*/) {}
    // Saves or closes the active routine or CSP tab.
    virtual void SaveActive(TLeftPage /*page*/) {}
    virtual void CloseActive(TLeftPage /*page*/) {}

    // Copies the routine (names with their upper-case extensions); false with the reason in
    // error (possibly empty) when it did not succeed.
    virtual bool CopyRoutineOnServer(const std::string& /*source*/, const std::string& /*target*/,
                                     std::string& /*error*/) {
        return false;
    }
    // After a copy: a tab open under the name closes without a question, the list shows the name
    // once, selected, and the routine opens.
    virtual void ShowCopiedRoutine(const std::string& /*name*/) {}
    // Writes the CSP file's text to the other address; false when the save was refused.
    virtual bool CopyCSPFile(const std::string& /*source*/, const std::string& /*target*/) { return false; }
    // Opens (or reads again) the CSP file's tab.
    virtual void OpenCSP(const std::string& /*address*/) {}
    // Writes the global under the other name (both with their "^"), replacing what the target
    // held: the target is killed and the source merged into it in one request. False with the
    // reason in error when it was refused (no global name, globals that overlap).
    virtual bool CopyGlobalOnServer(const std::string& /*source*/, const std::string& /*target*/,
                                    std::string& error) {
        error.clear();
        return false;
    }
    // After a copy: the list shows the global once at its sorted place, selected, and the viewer
    // shows it. The name carries its "^".
    virtual void ShowCopiedGlobal(const std::string& /*name*/) {}
    // The global viewer's tree and value boxes take the font at once.
    virtual void ApplyGlobalViewerFont(const std::string& /*name*/, int /*size*/, int /*charSet*/) {}
};

// What the project page offers a new item for, by the kind of the selected project-tree node.
enum class TProjectNewAction {
    None,
    AddClasses,
    NewLocale,
    NewString,
    AddIncludeRoutines,
    AddRoutines,
    AddCSPFiles,
    AddGlobals,
    NewPicture
};
TProjectNewAction ProjectNewActionOf(int projectNodeKind);

// The open project.
class TProjectPageSeam {
public:
    virtual ~TProjectPageSeam() = default;
    virtual bool ProjectOpen() const { return false; }
    virtual std::string ProjectName() const { return {}; }
    // Saves the project under the name (no extension).
    virtual void SaveProjectAs(const std::string& /*name*/) {}
    // The kind of the selected project-tree node; -1 with none.
    virtual int SelectedProjectNodeKind() const { return -1; }
    virtual void ProjectNew(TProjectNewAction /*action*/) {}
    // Saves the project when it has changes.
    virtual void SaveModifiedProject() {}
    // Removes the selected project-tree node's item, after the question.
    virtual void DeleteSelectedItem() {}
};

} // namespace fenrik
