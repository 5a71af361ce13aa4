/*
 * Turns the commands of the project page into calls on the project seam. The selected tree node
 * decides what New creates and which document is reported, while Compile and Save As work on the
 * project as a whole. No selection is kept here, since each call asks the seam again. Without an
 * open project Compile raises an error, but Save As quietly returns.
 */
#include "mainwindow/PageDocuments.h"

#include "documents/DocumentLifeCycle.h"
#include "mainwindow/SaveAsStrings.h"
#include "platform/Errors.h"
#include "projects/ProjectTree.h"
#include "serverlink/Helpers.h"

namespace fenrik {

void TProjectDocument::New() {
    if (const TProjectNewAction action = ProjectNewActionOf(project_.SelectedProjectNodeKind());
        action != TProjectNewAction::None)
        project_.ProjectNew(action);
}

// The name and type count only when the result is true: a node with an empty caption has its type
// written and still gives false.
bool TProjectDocument::SelectedDocument(std::string& name, TDocumentType& type) const {
    const int kind = project_.SelectedProjectNodeKind();
    if (kind == static_cast<int>(TProjectNodeKind::Class)) {
        type = TDocumentType::Class;
    } else if (kind == static_cast<int>(TProjectNodeKind::Routine)) {
        // An item without a routine extension is a routine all the same.
        type = RoutineDocumentType(project_.SelectedProjectNodeCaption());
        if (type == TDocumentType::None)
            type = TDocumentType::Macro;
    } else {
        return false;
    }
    name = project_.SelectedProjectNodeCaption();
    return !name.empty();
}

void TProjectDocument::Compile(TDocumentCompiler& compiler) {
    if (!project_.ProjectOpen())
        throw ETarvelUserError(text::kNoActiveProject);
    project_.SaveProjectAndForms();
    compiler.CompileClasses(project_.FormClassNames());
}

void TProjectDocument::SaveAs(const TChooseSaveName& choose) {
    if (!project_.ProjectOpen())
        return;
    const std::string name = project_.ProjectName();
    const std::string chosen =
        choose({name + text::kProjectExtension, Format(text::kSaveProjectAsCaption, {name}),
                text::kSaveProjectAsFilter, 1});
    // The extension was added only for the dialog, so it comes off again here; an empty answer
    // means nothing is saved.
    if (!chosen.empty())
        project_.SaveProjectAs(WithoutExtension(chosen, text::kProjectExtension));
}

} // namespace fenrik
