#include "mainwindow/PageDocuments.h"

#include "mainwindow/SaveAsStrings.h"
#include "serverlink/Helpers.h"

namespace fenrik {

void TProjectDocument::New() {
    if (const TProjectNewAction action = ProjectNewActionOf(project_.SelectedProjectNodeKind());
        action != TProjectNewAction::None)
        project_.ProjectNew(action);
}

void TProjectDocument::SaveAs(const TChooseSaveName& choose) {
    if (!project_.ProjectOpen())
        return;
    const std::string name = project_.ProjectName();
    const std::string chosen =
        choose({name + text::kProjectExtension, Format(text::kSaveProjectAsCaption, {name}),
                text::kSaveProjectAsFilter, 1});
    if (!chosen.empty())
        project_.SaveProjectAs(WithoutExtension(chosen, text::kProjectExtension));
}

} // namespace fenrik
