/*
 * Carries out Refresh All, New and Save As by looking at which left page is shown and passing the
 * work to the seam that serves it. Refresh All and Save As are reached through the command
 * registry for as long as the object lives. The Save As paths follow one pattern: find the source
 * name, prepare a dialog, let ChooseName run it, bring the chosen name into shape, then copy and
 * show the result. A path ends early when there is nothing to save or no name was chosen.
 */
#include "mainwindow/DocumentCommands.h"

#include "frame/CommandRegistry.h"
#include "mainwindow/BulkStrings.h"
#include "mainwindow/CompileStrings.h"
#include "mainwindow/SaveAsStrings.h"
#include "platform/UserDialogs.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/Helpers.h"
#include "sources/RoutineEditing.h"

namespace fenrik {

// Several kinds share one answer: 2, 7 and 11 all give Property. Kind 0, which stands for no
// selected node, falls to None like any other unlisted number.
TClassNewItem ClassNewItemOf(int kind) {
    using I = TClassNewItem;
    switch (kind) {
    case 1:
        return I::Class;
    case 2:
    case 7:
    case 11:
        return I::Property;
    case 3:
    case 8:
    case 12:
        return I::Method;
    case 4:
    case 9:
    case 13:
        return I::Parameter;
    case 5:
    case 10:
    case 14:
        return I::Query;
    default:
        return I::None;
    }
}

// The search runs in the lowered copy while the pieces are cut from the original, so the rest of
// the name keeps its case; this relies on both having the same length. For "A.clsB.CLS" and ".cls"
// the matches at 1 and 6 are skipped and "AB" is left.
std::string WithoutExtension(const std::string& name, const std::string& extension) {
    const std::string lower = Lower(name);
    const std::string ext = Lower(extension);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = lower.find(ext); at != std::string::npos; at = lower.find(ext, from)) {
        out += name.substr(from, at - from);
        from = at + ext.size();
    }
    return out + name.substr(from);
}

// The host is kept by reference and used again in the destructor, so it must outlive this object.
TDocumentCommands::TDocumentCommands(TCompileHost& host) : host_(host) {
    TCommandRegistry& commands = host_.CommandRegistry();
    commands.SetHandler(TCommandId::RefreshAll, [this] { miRefreshAllClick(); });
    commands.SetHandler(TCommandId::SaveAs, [this] { miSaveAsClick(); });
}

// The handlers captured this object; left in the registry they would call into a destroyed one.
TDocumentCommands::~TDocumentCommands() {
    TCommandRegistry& commands = host_.CommandRegistry();
    commands.RemoveHandler(TCommandId::RefreshAll);
    commands.RemoveHandler(TCommandId::SaveAs);
}

// As with the other three setters, null brings back the built-in part, so the pointer is never
// null and calls need no check. An installed part is not owned and must stay alive while it is in
// use.
void TDocumentCommands::SetClasses(TClassPageSeam* part) {
    classes_ = part ? part : &defaultClasses_;
}

void TDocumentCommands::SetPages(TDocumentPagesSeam* part) {
    pages_ = part ? part : &defaultPages_;
}

void TDocumentCommands::SetProject(TProjectPageSeam* part) {
    project_ = part ? part : &defaultProject_;
}

void TDocumentCommands::SetSelection(TDocumentDeleteSeam* part) {
    selection_ = part ? part : &defaultSelection_;
}

// ---- Refresh All ---------------------------------------------------------------------------------

void TDocumentCommands::miRefreshAllClick() {
    switch (const TLeftPage page = host_.LeftPageShown()) {
    case TLeftPage::Classes:
        // The question comes before the rebuild because the rebuild reads the model again; on a
        // cancel the model and the tree stay as they are.
        if (!classes_->QuerySaveChangedClasses())
            return;
        classes_->RebuildClassModel();
        break;
    case TLeftPage::Globals:
        pages_->RefreshList(page);
        host_.CommandRegistry().RunHandler(TCommandId::Refresh);
        break;
    case TLeftPage::CSP:
        pages_->RefreshList(page);
        RefreshDocumentTabs(page);
        break;
    case TLeftPage::Routines:
        pages_->RefreshList(page);
        // With no active routine tab only the list is read again.
        if (pages_->ActiveTab(page) >= 0)
            RefreshDocumentTabs(page);
        break;
    default:
        break;
    }
}

void TDocumentCommands::RefreshDocumentTabs(TLeftPage page) {
    // Asking about a changed tab brings it to the front, so the active one is remembered and put
    // back at the end.
    const int active = pages_->ActiveTab(page);
    // The list is a copy taken before the first reload: the Modified flags are those from the
    // start, and the indexes hold only as long as reloading neither adds, removes nor moves tabs.
    const std::vector<TDocumentTab> tabs = pages_->Tabs(page);
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        // A tab with changes is shown while its question is asked.
        if (tabs[i].Modified)
            pages_->ActivateTab(page, i);
        // Only a tab really read again may look saved: a refused question keeps its edits marked.
        if (pages_->ReloadTab(page, i))
            pages_->MarkTabSaved(page, i);
    }
    if (active >= 0)
        pages_->ActivateTab(page, active);
}

// ---- New ------------------------------------------------------------------------------------------

void TDocumentCommands::tbNewClick() {
    switch (const TLeftPage page = host_.LeftPageShown()) {
    case TLeftPage::Routines:
    case TLeftPage::CSP:
        pages_->NewDocument(page);
        return;
    case TLeftPage::Project:
        // A node kind for which the project has no New action does nothing.
        if (const TProjectNewAction action = ProjectNewActionOf(project_->SelectedProjectNodeKind());
            action != TProjectNewAction::None)
            project_->ProjectNew(action);
        return;
    case TLeftPage::Globals:
        return;
    // The class page is served here, together with any page not named above.
    default:
        if (const TClassNewItem item = ClassNewItemOf(classes_->SelectedClassNodeKind());
            item != TClassNewItem::None)
            classes_->NewClassItem(item);
        return;
    }
}

// ---- Save As --------------------------------------------------------------------------------------

void TDocumentCommands::miSaveAsClick() {
    switch (host_.LeftPageShown()) {
    case TLeftPage::Routines:
        SaveRoutineAs();
        break;
    case TLeftPage::Classes:
        SaveClassAs();
        break;
    case TLeftPage::CSP:
        SaveCSPAs();
        break;
    case TLeftPage::Project:
        SaveProjectAs();
        break;
    case TLeftPage::Globals:
        SaveGlobalAs();
        break;
    default:
        break;
    }
}

// Callers prepare filter, caption and proposed name; the connection is set here for all of them.
// An empty result covers both a cancel and an empty choice, which callers cannot tell apart, so
// the message for the empty choice is shown here.
std::string TDocumentCommands::ChooseName(TCacheSaveDialog& dialog) {
    dialog.CacheConnect = host_.DialogConnection();
    if (!host_.ExecuteDialog(dialog))
        return {};
    std::string name = dialog.FileName();
    if (name.empty())
        ShowInfoMsg(text::kNoFilesSelected);
    return name;
}

void TDocumentCommands::SaveRoutineAs() {
    const int active = pages_->ActiveTab(TLeftPage::Routines);
    const std::vector<TDocumentTab> tabs = pages_->Tabs(TLeftPage::Routines);
    // The active index is checked against the copied list before it is used; -1 means that no tab
    // is active.
    if (active < 0 || active >= static_cast<int>(tabs.size()))
        return;
    const std::string source = tabs[active].Name;
    // A new routine has no type yet: its first save names it.
    if (source.find('.') == std::string::npos) {
        // A name such as "DEMO" without a dot goes to the Save command, and no copy is made.
        host_.CommandRegistry().RunHandler(TCommandId::Save);
        return;
    }
    TCacheSaveDialog dialog;
    dialog.Filter = text::kSaveRoutineAsFilter;
    dialog.SetFileName(source);
    dialog.Caption = Format(text::kSaveRoutineAsCaption, {source});
    dialog.FilterIndex = 5;
    const std::string chosen = ChooseName(dialog);
    if (chosen.empty())
        return;
    const std::string target = UpperCaseRoutineExt(chosen);
    std::string error;
    // A failed copy shows a message only when the seam gave a reason; with an empty error it ends
    // silently.
    if (pages_->CopyRoutineOnServer(source, target, error))
        pages_->ShowCopiedRoutine(target);
    else if (!error.empty())
        ShowMessage(error);
}

void TDocumentCommands::SaveClassAs() {
    const std::string current = host_.CurrentClassName();
    // Both are needed: a selected node, since kind 0 means none, and a current class to copy from.
    if (classes_->SelectedClassNodeKind() == 0 || current.empty())
        return;
    TCacheSaveDialog dialog;
    dialog.Filter = text::kClassDefinitionsFilter;
    dialog.SetFileName(current + text::kClassExtension);
    dialog.Caption = Format(text::kSaveClassAsCaption, {current});
    dialog.FilterIndex = 1;
    const std::string chosen = ChooseName(dialog);
    if (chosen.empty())
        return;
    const std::string target = WithoutExtension(chosen, text::kClassExtension);
    // Choosing the class's own name is a plain save, so the class is not copied onto itself. The
    // extension has to be off before the names are compared, since the current name carries none.
    if (target == current) {
        host_.CommandRegistry().RunHandler(TCommandId::Save);
        return;
    }
    std::string error;
    if (classes_->CopyClass(current, target, error))
        classes_->SelectClass(target);
    else
        ShowMessage(error);
}

void TDocumentCommands::SaveCSPAs() {
    const int active = pages_->ActiveTab(TLeftPage::CSP);
    const std::vector<TDocumentTab> tabs = pages_->Tabs(TLeftPage::CSP);
    if (active < 0 || active >= static_cast<int>(tabs.size()))
        return;
    const std::string source = tabs[active].Name;
    TCacheSaveDialog dialog;
    dialog.Filter = text::kSaveCSPAsFilter;
    dialog.SetFileName(source);
    dialog.Caption = Format(text::kSaveCSPAsCaption, {source});
    dialog.FilterIndex = 1;
    const std::string target = ChooseName(dialog);
    if (target.empty())
        return;
    // A refused save leaves the list and the tabs as they were.
    if (!pages_->CopyCSPFile(source, target))
        return;
    // Save As came here because the CSP page is shown, so this reads that page's list and tabs
    // again, and may ask about changed tabs. The copy is opened afterwards, as the refresh ends by
    // bringing the former tab back to the front.
    miRefreshAllClick();
    pages_->OpenCSP(target);
}

void TDocumentCommands::SaveProjectAs() {
    if (!project_->ProjectOpen())
        return;
    const std::string name = project_->ProjectName();
    TCacheSaveDialog dialog;
    dialog.Filter = text::kSaveProjectAsFilter;
    dialog.SetFileName(name + text::kProjectExtension);
    dialog.Caption = Format(text::kSaveProjectAsCaption, {name});
    dialog.FilterIndex = 1;
    const std::string chosen = ChooseName(dialog);
    // The project is handed over by its bare name; the extension only served the dialog.
    if (!chosen.empty())
        project_->SaveProjectAs(WithoutExtension(chosen, text::kProjectExtension));
}

void TDocumentCommands::SaveGlobalAs() {
    const std::string global = selection_->SelectedGlobal();
    if (global.empty())
        return;
    TCacheSaveDialog dialog;
    dialog.Filter = text::kGlobalFilter;
    dialog.SetFileName(global + text::kGlobalExtension);
    dialog.Caption = Format(text::kSaveGlobalAsCaption, {global});
    dialog.FilterIndex = 1;
    const std::string chosen = ChooseName(dialog);
    if (chosen.empty())
        return;
    std::string target = WithoutExtension(chosen, text::kGlobalExtension);
    // The server copy gets both names with a leading caret, whether or not the user typed it:
    // "Demo" becomes "^Demo" and "^Demo" stays.
    if (target.empty() || target[0] != '^')
        target = "^" + target;
    // The name is known not to be empty here, so its first character can be read.
    const std::string source = global[0] == '^' ? global : "^" + global;
    // The dialog asked before an existing global is replaced, so the copy replaces it.
    std::string error;
    if (pages_->CopyGlobalOnServer(source, target, error))
        pages_->ShowCopiedGlobal(target);
    else if (!error.empty())
        ShowMessage(error);
}

} // namespace fenrik
