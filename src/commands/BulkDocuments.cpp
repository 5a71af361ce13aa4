/*
 * Runs the bulk delete and compile commands, whose handlers are registered for as long as the
 * object lives. The three delete commands differ only in the TDeleteKind they pass to
 * DeleteDocuments, which lets the user choose names, asks about them and has the page holding that
 * type delete each one. Compiling uses the same kind of dialog but asks nothing per routine. Both
 * preset the dialog with the name selected in the left page's list, if there is one.
 */
#include "commands/BulkDocuments.h"

#include "commands/BulkStrings.h"
#include "commands/CompileStrings.h"
#include "commands/DocumentCommands.h"
#include "frame/CommandRegistry.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "serverlink/CacheDialog.h"
#include "sources/Strings.h"

namespace fenrik {

namespace {

// The question of one document: Yes, Yes to All, No or Cancel.
TModalResult AskToDelete(const std::string& question) {
    const TModalResult answer = UserDialogs().MessageDlg(question, TMsgDlgType::mtConfirmation,
                                                         mbYes | mbYesToAll | mbNo | mbCancel, {});
    // The question window's "Yes to All" closes with OK.
    return answer == TModalResult::mrOk ? TModalResult::mrYesToAll : answer;
}

} // namespace

// What sets one delete command apart from the others. The question holds a %s for the document's
// name, and globals turns on the conversion between global names and document names.
struct TBulkDocuments::TDeleteKind {
    const char* caption;
    const char* filter;
    int filterIndex;
    TDocumentType type; // of the documents, which the page holding them deletes
    const char* question;
    bool globals;
};

std::vector<std::string> GlobalsOfDocuments(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& name : names)
        out.push_back(WithoutExtension(name, text::kGlobalExtension));
    return out;
}

TBulkDocuments::TBulkDocuments(TCompileHost& host) : host_(host) {
    TCommandRegistry& commands = host_.CommandRegistry();
    commands.SetHandler(TCommandId::DeleteGlobals, [this] { mmiDeleteGlobalsClick(); });
    commands.SetHandler(TCommandId::DeleteRoutines, [this] { mmiDeleteRoutinesClick(); });
    commands.SetHandler(TCommandId::DeleteCSPFiles, [this] { mmiDeleteCSPFilesClick(); });
    commands.SetHandler(TCommandId::CompileRoutines, [this] { miCompileRoutinesClick(); });
}

// The handlers capture this object, so each one registered in the constructor has to be removed
// here; a command added there needs its id in this list too.
TBulkDocuments::~TBulkDocuments() {
    TCommandRegistry& commands = host_.CommandRegistry();
    for (TCommandId id : {TCommandId::DeleteGlobals, TCommandId::DeleteRoutines, TCommandId::DeleteCSPFiles,
                          TCommandId::CompileRoutines})
        commands.RemoveHandler(id);
}

void TBulkDocuments::mmiDeleteGlobalsClick() {
    DeleteDocuments({text::kDeleteGlobalsCaption, text::kGlobalFilter, 1, TDocumentType::Global,
                     text::kDeleteGlobalQuestion, true});
}

// Filter entries count from 1, so 4 preselects "All routines", the last of the four in
// kRoutinesFilter. Macro stands for all routines here, as it only picks the page that deletes
// them.
void TBulkDocuments::mmiDeleteRoutinesClick() {
    DeleteDocuments({text::kDeleteRoutinesCaption, text::kRoutinesFilter, 4, TDocumentType::Macro,
                     text::kDeleteRoutineQuestion, false});
}

void TBulkDocuments::mmiDeleteCSPFilesClick() {
    DeleteDocuments({text::kDeleteCSPCaption, text::kCSPFilter, 1, TDocumentType::CSPPage,
                     text::kDeleteCSPQuestion, false});
}

void TBulkDocuments::DeleteDocuments(const TDeleteKind& kind) {
    TCacheOpenDialog dialog;
    dialog.CacheConnect = host_.DialogConnection();
    dialog.Caption = kind.caption;
    dialog.OKCaption = text::kDeleteOKCaption;
    dialog.Filter = kind.filter;
    dialog.FilterIndex = kind.filterIndex;
    TDocuments& documents = host_.Documents();
    TDocumentPage& shown = documents.Page(host_.LeftPageShown());
    // Taken before the dialog opens. The refresh at the end depends on this alone, so it also runs
    // when the dialog is cancelled.
    const bool listShown = shown.Opens(kind.type);
    // For globals a selected "^A" is offered as "A.glb". The test for an empty name also keeps
    // substr(1) within the string.
    if (const std::string selected = SelectedInList(shown, kind.type); !selected.empty())
        // The globals list shows the caret, which a global document's name has not.
        dialog.SetFileName(kind.globals ? selected.substr(1) + text::kGlobalExtension : selected);
    if (host_.ExecuteDialog(dialog)) {
        // Lasts to the end of this block, so it covers the questions and deletions but not the
        // refresh after it.
        TWaitCursor wait(host_);
        const std::vector<std::string> names =
            kind.globals ? GlobalsOfDocuments(dialog.Files()) : dialog.Files();
        // Kept across the loop so that Yes to All silences the later questions. Answering Yes, No,
        // Yes to All for A, B, C with D still to come deletes A, C and D.
        TModalResult answer = TModalResult::mrNone;
        for (const std::string& name : names) {
            if (answer != TModalResult::mrYesToAll)
                answer = AskToDelete(Format(kind.question, {name}));
            // Cancel ends the loop only; documents already deleted stay deleted.
            if (answer == TModalResult::mrCancel)
                break;
            if (answer == TModalResult::mrYes || answer == TModalResult::mrYesToAll)
                documents.Holder(kind.type).DeleteOnServer(name);
        }
        host_.SelectLastMessageLine();
    }
    // The list still shows what was deleted until it is read again.
    if (listShown)
        host_.CommandRegistry().RunHandler(TCommandId::RefreshAll);
}

void TBulkDocuments::miCompileRoutinesClick() {
    TCacheOpenDialog dialog;
    dialog.CacheConnect = host_.DialogConnection();
    dialog.Caption = text::kCompileRoutinesCaption;
    dialog.OKCaption = text::kCompileOKCaption;
    dialog.Filter = text::kRoutinesFilter;
    dialog.FilterIndex = 4;
    TDocuments& documents = host_.Documents();
    if (const std::string selected =
            SelectedInList(documents.Page(host_.LeftPageShown()), TDocumentType::Macro);
        !selected.empty())
        dialog.SetFileName(selected);
    if (!host_.ExecuteDialog(dialog))
        return;
    TWaitCursor wait(host_);
    host_.SetStatusPanelText(TStatusField::Text, text::kCompileRoutineStatus);
    host_.ShowOutputWindow(true);
    // The messages page is brought up and emptied before the first routine, so it holds the output
    // of this run only.
    host_.SelectMessagesPage();
    host_.ClearMessages();
    for (const std::string& name : dialog.Files()) {
        // The compiler's messages arrive as terminal output; a list of them is not asked for.
        std::vector<std::string> ignored;
        documents.Holder(TDocumentType::Macro).CompileOnServer(name, ignored);
        // Called after each routine rather than once at the end, so that pending messages are
        // handled between compilations.
        host_.ProcessMessages();
    }
    // Added once after the last routine, whatever the compilations reported, since their results
    // are not looked at here.
    host_.AddMessageLine(text::kCompileFinished);
}

} // namespace fenrik
