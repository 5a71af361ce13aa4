#include "mainwindow/PageDocuments.h"

#include "documents/DocumentKinds.h"
#include "frame/CommandRegistry.h"
#include "frame/FrameStrings.h"
#include "mainwindow/BulkStrings.h"
#include "mainwindow/SaveAsStrings.h"
#include "platform/UserDialogs.h"
#include "serverlink/Helpers.h"
#include "sources/RoutineEditing.h"

namespace fenrik {

// ---- Routines and CSP files ---------------------------------------------------------------------

void TSourceDocument::Save() {
    pages_.SaveActive(page_);
    host_.SetStatusPanelText(0, text::kReady);
}

std::string TSourceDocument::ActiveName() const {
    const int active = ActiveTab();
    const std::vector<TDocumentTab> tabs = Tabs();
    return active >= 0 && active < static_cast<int>(tabs.size()) ? tabs[active].Name : std::string();
}

void TRoutinesDocument::SaveAs(const TChooseSaveName& choose) {
    const std::string source = ActiveName();
    if (source.empty())
        return;
    // A new routine has no type yet: its first save names it.
    if (source.find('.') == std::string::npos) {
        host_.CommandRegistry().RunHandler(TCommandId::Save);
        return;
    }
    const std::string chosen =
        choose({source, Format(text::kSaveRoutineAsCaption, {source}), text::kSaveRoutineAsFilter, 5});
    if (chosen.empty())
        return;
    const std::string target = UpperCaseRoutineExt(chosen);
    std::string error;
    if (pages_.CopyRoutineOnServer(source, target, error))
        pages_.ShowCopiedRoutine(target);
    else if (!error.empty())
        ShowMessage(error);
}

bool TRoutinesDocument::Opens(TDocumentType type) const {
    return IsRoutineType(type);
}

void TRoutinesDocument::RefreshAll() {
    pages_.RefreshList(page_);
    if (ActiveTab() >= 0)
        ReloadTabs(*this);
}

void TCSPDocument::SaveAs(const TChooseSaveName& choose) {
    const std::string source = ActiveName();
    if (source.empty())
        return;
    const std::string target =
        choose({source, Format(text::kSaveCSPAsCaption, {source}), text::kSaveCSPAsFilter, 1});
    if (target.empty())
        return;
    // A refused save leaves the list and the tabs as they were.
    if (!pages_.CopyCSPFile(source, target))
        return;
    RefreshAll();
    pages_.OpenCSP(target);
}

bool TCSPDocument::Opens(TDocumentType type) const {
    return IsCSPType(type);
}

void TCSPDocument::RefreshAll() {
    pages_.RefreshList(page_);
    ReloadTabs(*this);
}

// ---- Globals ------------------------------------------------------------------------------------

void TGlobalsDocument::SaveAs(const TChooseSaveName& choose) {
    const std::string global = selection_.SelectedGlobal();
    if (global.empty())
        return;
    const std::string chosen = choose({global + text::kGlobalExtension,
                                       Format(text::kSaveGlobalAsCaption, {global}), text::kGlobalFilter, 1});
    if (chosen.empty())
        return;
    std::string target = WithoutExtension(chosen, text::kGlobalExtension);
    if (target.empty() || target[0] != '^')
        target = "^" + target;
    const std::string source = global[0] == '^' ? global : "^" + global;
    // The dialog asked before an existing global is replaced, so the copy replaces it.
    std::string error;
    if (pages_.CopyGlobalOnServer(source, target, error))
        pages_.ShowCopiedGlobal(target);
    else if (!error.empty())
        ShowMessage(error);
}

void TGlobalsDocument::RefreshAll() {
    pages_.RefreshList(TLeftPage::Globals);
    host_.CommandRegistry().RunHandler(TCommandId::Refresh);
}

// ---- The project --------------------------------------------------------------------------------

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
