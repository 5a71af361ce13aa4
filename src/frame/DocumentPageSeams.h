#pragma once
// What New and Save As ask of the open project, and an editor tab as the document pages list it.
// Each does nothing (or has nothing to offer) until the part that owns the page installs itself,
// so the commands work on the class pages before the rest is there.

#include "frame/CommandState.h"

#include <string>
#include <vector>

namespace fenrik {

// An open routine or CSP editor tab: its document's name without the change mark.
struct TDocumentTab {
    std::string Name;
    bool Modified = false;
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
    // The kind and caption of the selected project-tree node; -1 and empty with none.
    virtual int SelectedProjectNodeKind() const { return -1; }
    virtual std::string SelectedProjectNodeCaption() const { return {}; }
    virtual void ProjectNew(TProjectNewAction /*action*/) {}
    // Saves the project when it has changes.
    virtual void SaveModifiedProject() {}
    // Removes the selected project-tree node's item, after the question.
    virtual void DeleteSelectedItem() {}
    // Saves the project and each of its form classes; raises what refuses a save.
    virtual void SaveProjectAndForms() {}
    // The names of the project's form items, in the project's order.
    virtual std::vector<std::string> FormClassNames() const { return {}; }
};

} // namespace fenrik
