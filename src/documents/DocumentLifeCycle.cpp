// The document life cycle: hook routine events, server edit locks, the protection test, the
// read-only list with the lock panel, and the changed-on-server check.

#include "documents/DocumentLifeCycle.h"

#include "documents/DocumentKinds.h"
#include "documents/LifeCycleStrings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "platform/UserDialogs.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/DocumentStamps.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/RoutineText.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"

namespace fenrik {

namespace {

constexpr char kCmdSetOpenMode[] = "s %s=%d";
constexpr char kCmdSetMessage[] = "s %s=%s";
// The leading dots pass both server variables by reference, so the hook can change the open mode
// and the message. The type name stands in quotes written here; user and document name arrive as
// finished literals.
constexpr char kCmdCallHook[] = "$$%s^%s(%s, %s, \"%s\", .%s, .%s)";
constexpr char kCmdKill[] = "k %s";

// The same name is written out inside kCmdLockClass, so the two must be changed together.
constexpr char kLockResultVar[] = "lockresult";
// The plus sign adds this lock to those the session already holds; without it Lock would first
// release them all. The timeout of 0 makes the command return at once, and $T then tells whether
// the lock was obtained.
constexpr char kCmdLockClass[] = "Lock +^oddDEF(%s):0 s lockresult=$T";
constexpr char kCmdUnlockClass[] = "Lock -^oddDEF(%s)";
// The lock forms of routines and CSP files are expressions whose answer GetValue reads. Their
// unlock forms start with d, because Execute runs them as commands and no answer is read.
constexpr char kCmdLockRoutine[] = "##class(%%Routine).LockRoutine(%s,1)";
constexpr char kCmdUnlockRoutine[] = "d ##class(%%Routine).LockRoutine(%s,0)";
constexpr char kCmdLockCSP[] = "##class(%%CSP.Routine).LockRoutine(%s,1)";
constexpr char kCmdUnlockCSP[] = "d ##class(%%CSP.Routine).LockRoutine(%s,0)";

constexpr char kCmdClassProtected[] = "$$CheckProtect^%%qccServer(%s)";
constexpr char kCmdRoutineProtected[] = "##class(%%Routine).CheckProtect(%s)";
constexpr double kProtectionVersion = 5.0;

// The kind under which the hook's read-only answer, the double click and the changed check enter a
// document in the list; LockPanelHint looks for exactly this kind.
constexpr int kReadOnlyLock = 1;

// Documents whose first change takes a server edit lock.
bool HasEditLock(TDocumentType type) {
    // Must name the same types LockDocument has a branch for: a type listed here alone would be
    // refused its lock after every reopened link.
    return type == TDocumentType::Class || IsRoutineType(type) || IsCSPType(type);
}

// Whatever is neither a class nor a routine gets the CSP word, so callers sort out None and
// Project first.
const char* KindWord(TDocumentType type) {
    return type == TDocumentType::Class ? text::kClassKind
           : IsRoutineType(type)        ? text::kRoutineKind
                                        : text::kCSPKind;
}

TLeftPage PageOfType(TDocumentType type) {
    if (IsRoutineType(type))
        return TLeftPage::Routines;
    if (IsCSPType(type))
        return TLeftPage::CSP;
    if (type == TDocumentType::Project)
        return TLeftPage::Project;
    // None and types without a page of their own end here too, so a caller that must not treat
    // None as a class has to test for it.
    return TLeftPage::Classes;
}

// The date part of an ODBC stamp: the text before the blank.
std::string_view StampDate(std::string_view stamp) {
    // Without a blank, find gives npos and the whole text is returned. The result is a view into
    // the argument and lives no longer than that text.
    return stamp.substr(0, stamp.find(' '));
}

// Clears a flag on every way out.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    // Sets the flag to false rather than back to its earlier value, so scopes on one flag must not
    // be nested: the inner one would clear it too early.
    ~TFlagScope() { flag_ = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& flag_;
};

} // namespace

std::string DocumentTypeName(TDocumentType type) {
    const auto i = static_cast<std::size_t>(type);
    // A value beyond the table, or a negative one, which the cast turns into a huge index, gives
    // an empty name.
    return i < std::size(text::kDocumentTypeNames) ? text::kDocumentTypeNames[i] : "";
}

std::string DocumentEventName(TDocumentEvent event) {
    // The index is not tested: the table needs one entry per event, in the order of the
    // enumeration.
    return text::kDocumentEventNames[static_cast<std::size_t>(event)];
}

TDocumentType RoutineDocumentType(const std::string& routineName) {
    return static_cast<TDocumentType>(RoutineTypeByExt(routineName).DocType);
}

TLifeCycle::TLifeCycle(TLifeCycleHost& host) : host_(host) {}

// A page's site is what its registered document object offers.
TDocumentSite* TLifeCycle::SiteOfType(TDocumentType type) const {
    // Null when no feature has installed a site for the page, so callers test the result.
    return host_.Documents().Page(PageOfType(type)).Site();
}

// ---- Events ------------------------------------------------------------------------------------

bool TLifeCycle::DocumentEvent(TDocumentEvent event, const std::string& name, TDocumentType type) {
    if (type == TDocumentType::None)
        return true;
    // The hook is the first to hear of a save: a lost link is opened again before it is called.
    if (event == TDocumentEvent::PreSave)
        RestoreLostLink(name, type);
    // The hook receives read-write as its starting value, and this also stands when no hook is
    // called.
    int openMode = static_cast<int>(TDocumentOpenMode::ReadWrite);
    std::string result = text::kHookResultOk;
    std::string message;
    // The return value is not needed: without a called hook the result, mode and message keep
    // their defaults and the event goes on as read-write.
    CallDocumentHook(event, name, result, message, openMode, type);
    // A hook that reports a failure has its message shown but loses its say. If it set ReadOnly at
    // PreSave and returned a failure, the mode goes back to ReadWrite and the save goes on.
    if (result != text::kHookResultOk) {
        openMode = static_cast<int>(TDocumentOpenMode::ReadWrite);
        ShowMessage(message);
    }
    const auto mode = static_cast<TDocumentOpenMode>(openMode);
    switch (event) {
    case TDocumentEvent::PostRead:
    case TDocumentEvent::PreRead:
        // Read-write also removes a mark left from an earlier reading. Deny counts before the
        // reading alone; at PostRead the document is already there and the event is accepted.
        if (mode == TDocumentOpenMode::ReadWrite)
            MarkObjectUnlocked(name, type);
        else if (mode == TDocumentOpenMode::ReadOnly)
            MarkObjectLocked(name, type, kReadOnlyLock);
        else if (event == TDocumentEvent::PreRead && mode == TDocumentOpenMode::Deny)
            return false;
        return true;
    case TDocumentEvent::PreSave:
        return mode != TDocumentOpenMode::ReadOnly;
    case TDocumentEvent::PostSave:
        // The save gives the edit lock back, so the next change has to take it again through
        // PostModify.
        UnlockDocument(name, type);
        return true;
    case TDocumentEvent::PostModify: {
        // Tested before the lock is asked for, so a refusal by the hook leaves no server lock
        // behind.
        if (mode == TDocumentOpenMode::ReadOnly)
            return false;
        if (LockDocument(name, type))
            return true;
        // LockDocument also answers false for a type that has no edit lock. The refusal then stays
        // null, and false is returned without an undo or a message.
        const char* refusal = type == TDocumentType::Class ? text::kClassBeingEdited
                              : IsRoutineType(type)        ? text::kRoutineBeingEdited
                              : IsCSPType(type)            ? text::kCSPBeingEdited
                                                           : nullptr;
        if (refusal) {
            if (TDocumentSite* site = SiteOfType(type))
                site->UndoRefusedEdit();
            ShowMessage(Format(refusal, {name}));
        }
        return false;
    }
    case TDocumentEvent::PostClose:
        return true;
    }
    return true;
}

bool TLifeCycle::CallDocumentHook(TDocumentEvent event, const std::string& name, std::string& result,
                                  std::string& message, int& openMode, TDocumentType type) {
    // The project's own hook routine goes before the default one.
    std::string routine = host_.ProjectHookRoutine();
    if (routine.empty())
        routine = text::kDefaultHookRoutine;
    return CallHookRoutine(event, routine, result, message, openMode, type, name, host_.LoginUserName());
}

bool TLifeCycle::CallHookRoutine(TDocumentEvent event, const std::string& routine, std::string& result,
                                 std::string& message, int& openMode, TDocumentType type,
                                 const std::string& name, const std::string& user) {
    result = text::kHookResultOk;
    // The routine's name becomes code: a name that is no routine name is reported, never sent.
    try {
        CheckServerName(TServerName::Routine, routine);
    } catch (const ETarvelUserError& e) {
        // Returning false here leaves result at OK and the caller's mode and message as they were,
        // so a bad routine name does not stop the event.
        ShowErrorMsg(e.what());
        return false;
    }
    TServerRequests& server = host_.Server();
    // Having no hook routine is an ordinary case and gives no message. The compiled state is asked
    // only of a routine that exists.
    if (!RoutineExists(server, routine) || !TCacheRoutine::IsCompiled(server, routine))
        return false;
    // Both variables must exist on the server before the call, which passes them by reference.
    server.Execute(Format(kCmdSetOpenMode, {std::string(text::kOpenModeVar), std::int64_t{openMode}}));
    server.Execute(Format(kCmdSetMessage, {std::string(text::kMessageVar), ServerValueLiteral(message)}));
    try {
        // The extension is dropped because the call has the form label^routine: for Hook.mac it
        // addresses ^Hook, with the event's name as the label.
        result = server.GetValue(
            Format(kCmdCallHook, {DocumentEventName(event), RemoveExtension(routine),
                                  ServerValueLiteral(user), ServerValueLiteral(name), DocumentTypeName(type),
                                  std::string(text::kOpenModeVar), std::string(text::kMessageVar)}));
        // What the hook left in the variables is fetched before they are killed; a mode that is
        // not a number becomes 0.
        openMode = ServerTextToIntDef(server.GetValue(text::kOpenModeVar), 0);
        message = server.GetValue(text::kMessageVar);
    } catch (const EMConnectError& e) {
        // A broken connection is not the hook's error.
        if (e.ErrorCode != 0)
            throw;
        // The hook failed: its authors are told to report the error; the document opens read-write.
        result = text::kHookResultOk;
        // The mode is set again because the caller may have passed another one in. With result
        // back at OK, DocumentEvent does not show the error a second time.
        openMode = static_cast<int>(TDocumentOpenMode::ReadWrite);
        message = e.what();
        ShowErrorMsg(message);
    }
    // Reached after a good call and after a failed hook alike, so neither variable stays in the
    // session for later requests.
    server.Execute(Format(kCmdKill, {std::string(text::kOpenModeVar)}));
    server.Execute(Format(kCmdKill, {std::string(text::kMessageVar)}));
    // Also true when the hook raised an error: false means that it was not called at all.
    return true;
}

// True only when the server answers "1". A class lock takes three requests, since the Lock command
// gives no value itself: run it, read the variable that kept $T, kill the variable.
bool TLifeCycle::LockDocument(const std::string& name, TDocumentType type) {
    TServerRequests& server = host_.Server();
    const std::string literal = ServerValueLiteral(name);
    if (type == TDocumentType::Class) {
        server.Execute(Format(kCmdLockClass, {literal}));
        const std::string taken = server.GetValue(kLockResultVar);
        server.Kill(kLockResultVar);
        return taken == "1";
    }
    if (IsRoutineType(type))
        return server.GetValue(Format(kCmdLockRoutine, {literal})) == "1";
    if (IsCSPType(type))
        return server.GetValue(Format(kCmdLockCSP, {literal})) == "1";
    return false;
}

void TLifeCycle::UnlockDocument(const std::string& name, TDocumentType type) {
    // Comes before the test for a lost link: a document saved or given up needs no lock again, and
    // RestoreLostLink would otherwise still ask for one. Name and type must both match.
    std::erase_if(relocking_, [&](const TDocumentRef& d) { return d.name == name && d.type == type; });
    // The lock went with the session that was lost.
    if (host_.LinkLost())
        return;
    TServerRequests& server = host_.Server();
    const std::string literal = ServerValueLiteral(name);
    if (type == TDocumentType::Class)
        server.Execute(Format(kCmdUnlockClass, {literal}));
    else if (IsRoutineType(type))
        server.Execute(Format(kCmdUnlockRoutine, {literal}));
    else if (IsCSPType(type))
        server.Execute(Format(kCmdUnlockCSP, {literal}));
}

bool TLifeCycle::IsDocumentProtected(const std::string& name, TDocumentType type) {
    // Older servers are not asked; their documents count as not protected.
    if (host_.GetServerVersionNumber() < kProtectionVersion)
        return false;
    if (type == TDocumentType::Class)
        return host_.Server().GetValue(Format(kCmdClassProtected, {ServerValueLiteral(name)})) == "1";
    if (IsRoutineType(type))
        return host_.Server().GetValue(Format(kCmdRoutineProtected, {ServerValueLiteral(name)})) == "1";
    // CSP files and projects are reported as not protected without a request.
    return false;
}

// ---- The read-only list and the lock panel ------------------------------------------------------

bool TLifeCycle::GetCurrentObject(std::string& name, TDocumentType& type) const {
    // Callers pass a type variable without a value, so both outputs are set before the first way
    // out.
    name.clear();
    type = TDocumentType::None;
    const TLeftPage page = host_.LeftPageShown();
    if (page != TLeftPage::Classes && page != TLeftPage::Routines && page != TLeftPage::CSP &&
        page != TLeftPage::Project)
        return false;
    TDocumentSite* site = host_.Documents().Page(page).Site();
    // True can come with an empty name when nothing is selected; callers that need a document test
    // the name as well.
    return site && site->CurrentObject(name, type);
}

void TLifeCycle::SetObjectReadOnly(const std::string& name, TDocumentType type, bool readOnly) {
    if (name.empty())
        return;
    if (TDocumentSite* site = SiteOfType(type))
        site->SetObjectReadOnly(name, type, readOnly);
}

void TLifeCycle::MarkObjectLocked(const std::string& name, TDocumentType type, int lockKind) {
    std::string current;
    TDocumentType currentType;
    // The editors are switched only for the document now shown. For another one the list entry is
    // enough: UpdateLockState applies it when that document becomes the current one.
    if (GetCurrentObject(current, currentType) && current == name && currentType == type)
        SetObjectReadOnly(name, type, true);
    lockItems_.Add(type, name, lockKind, std::string());
    UpdateLockPanel();
}

void TLifeCycle::MarkObjectUnlocked(const std::string& name, TDocumentType type) {
    std::string current;
    TDocumentType currentType;
    if (GetCurrentObject(current, currentType) && current == name && currentType == type)
        SetObjectReadOnly(name, type, false);
    // The entry must go before the panel is updated, because UpdateLockPanel reads the list.
    lockItems_.Remove(type, name);
    UpdateLockPanel();
}

bool TLifeCycle::IsObjectReadOnly(const std::string& name, TDocumentType type) const {
    // An entry of whatever lock kind makes the document read-only, while LockPanelHint asks for
    // one kind.
    return lockItems_.IndexOf(type, name) >= 0;
}

bool TLifeCycle::IsCurrentObjectLocked() const {
    std::string name;
    TDocumentType type;
    return GetCurrentObject(name, type) && IsObjectReadOnly(name, type);
}

void TLifeCycle::UpdateLockPanel() {
    // Kept as well as shown, because LockPanelDblClick chooses its question by this text.
    panelText_ = IsCurrentObjectLocked() ? text::kLockPanelReadOnly : "";
    host_.SetStatusPanelText(TStatusField::Lock, panelText_);
    // Commands that change a document follow its read-only state.
    host_.CommandsChanged();
}

void TLifeCycle::UpdateLockState() {
    std::string name;
    TDocumentType type;
    // Works in both directions: a document that is not in the list has its editors made editable
    // again.
    if (GetCurrentObject(name, type))
        SetObjectReadOnly(name, type, IsObjectReadOnly(name, type));
    UpdateLockPanel();
}

std::string TLifeCycle::LockPanelHint() {
    std::string name;
    TDocumentType type;
    if (!GetCurrentObject(name, type) || name.empty())
        return {};
    // Protection is asked first, so a mapped document gets its own hint even when it is also in
    // the list. With the link lost the request is left out and the list alone decides.
    if (!host_.LinkLost() && IsDocumentProtected(name, type))
        return text::kMappedHint;
    if (lockItems_.IndexOfId(type, name, kReadOnlyLock) >= 0)
        return text::kLockedHint;
    return {};
}

void TLifeCycle::LockPanelDblClick() {
    std::string name;
    TDocumentType type;
    if (!GetCurrentObject(name, type) || name.empty())
        return;
    if (Trim(panelText_) == text::kLockPanelReadOnly) {
        if (AskYesNo(text::kUnlockQuestion))
            MarkObjectUnlocked(name, type);
    } else if (AskYesNo(text::kLockQuestion)) {
        MarkObjectLocked(name, type, kReadOnlyLock);
    }
}

// ---- The changed-on-server check --------------------------------------------------------------

std::string TLifeCycle::StampName(const std::string& name, TDocumentType type) const {
    // The server knows a class document by its name with the suffix; the other types are asked for
    // by their name as it is.
    return type == TDocumentType::Class ? name + text::kClassDocumentSuffix : name;
}

std::string TLifeCycle::GetObjectTimeStamp(const std::string& documentName) {
    // The qualified name reaches the free function; without it the member would be found instead.
    return fenrik::GetObjectTimeStamp(host_.Server(), documentName, host_.GetServerVersionNumber(),
                                      host_.ServerMajorVersion());
}

void TLifeCycle::RefreshDocumentStamp(const std::string& name, TDocumentType type) {
    TDocumentSite* site = SiteOfType(type);
    // None must be tested here, since SiteOfType gives it the site of the Classes page.
    if (!site || type == TDocumentType::None || type == TDocumentType::Project)
        return;
    const std::string stamp = GetObjectTimeStamp(StampName(name, type));
    // Without an answer from the server the stamp remembered so far is kept.
    if (stamp.empty())
        return;
    site->RememberStamp(name, type,
                        site->StampForm() == TStampForm::Horolog ? ServerODBCToHorolog(host_.Server(), stamp)
                                                                 : stamp);
}

bool TLifeCycle::ChangedOnServer(TDocumentSite& site, const std::string& name, TDocumentType type,
                                 std::string& serverStamp) {
    // A document whose version is not known (a class not loaded) is not compared.
    std::string remembered = site.RememberedStamp(name, type);
    // Returns before serverStamp is filled; callers use that value only after a true answer.
    if (remembered.empty())
        return false;
    TServerRequests& server = host_.Server();
    serverStamp = GetObjectTimeStamp(StampName(name, type));
    // Both stamps are compared in ODBC form, so a Horolog one is converted by the server first.
    if (site.StampForm() == TStampForm::Horolog)
        remembered = ServerDateToODBC(server, remembered);
    // A stamp missing on either side cannot prove a change, and equal texts spare the request for
    // the time distance.
    if (serverStamp.empty() || remembered.empty() || serverStamp == remembered)
        return false;
    // Another day is another version whatever the time of day; on the same day a few seconds of
    // difference are the server's rounding, not a change.
    return StampDate(serverStamp) != StampDate(remembered) ||
           ServerTimeOfDayDistance(server, serverStamp, remembered) >= text::kStampToleranceSeconds;
}

void TLifeCycle::RememberServerStamp(TDocumentSite& site, const std::string& name, TDocumentType type,
                                     const std::string& serverStamp) {
    // The stamp comes in ODBC form and is stored in the site's own form, the reverse of the
    // conversion in ChangedOnServer.
    site.RememberStamp(name, type,
                       site.StampForm() == TStampForm::Horolog
                           ? ServerODBCToHorolog(host_.Server(), serverStamp)
                           : serverStamp);
}

void TLifeCycle::CheckDocumentChanged() {
    // Unasked, so never on a link known lost nor under a box whose loop runs this.
    if (checking_ || host_.Busy() || host_.LinkLost() || UserDialogShown())
        return;
    // Held until the method returns, also by an exception, so a call arriving from the question
    // box's loop ends at the first test.
    TFlagScope busy(checking_);
    std::string name;
    TDocumentType type;
    if (!GetCurrentObject(name, type) || name.empty() || type == TDocumentType::None ||
        type == TDocumentType::Project)
        return;
    TDocumentSite* site = SiteOfType(type);
    if (!site || !site->HasActiveEditor())
        return;
    std::string serverStamp;
    if (!ChangedOnServer(*site, name, type, serverStamp))
        return;
    // Read before the reload, because reading a document again can remove its mark: a PostRead
    // answered with read-write calls MarkObjectUnlocked.
    const bool wasLocked = IsCurrentObjectLocked();
    if (AskYesNo(Format(text::kDocumentChanged, {std::string(KindWord(type)), name})))
        site->ReloadDocument(name, type);
    // Done after a yes and after a no. A refused version is thus not offered again, while a later
    // change on the server brings a new question.
    RememberServerStamp(*site, name, type, serverStamp);
    if (wasLocked)
        MarkObjectLocked(name, type, kReadOnlyLock);
}

// ---- After the link was lost --------------------------------------------------------------------

void TLifeCycle::RestoreLostLink(const std::string& name, TDocumentType type) {
    // Right after the reopen every changed document is taken back and told about; later only the
    // one being saved, if its lock was refused then.
    bool reopened = false;
    if (host_.LinkLost()) {
        try {
            host_.ReopenLink();
        } catch (const std::exception& e) {
            // Raised before the list is touched, so documents still waiting for their lock from an
            // earlier loss stay in it.
            throw ETarvelUserError(Format(text::kLinkNotReopened, {std::string(e.what())}));
        }
        // The new session holds no lock: every document changed under the old one is taken again.
        relocking_.clear();
        // The list is built anew from the unsaved documents of all sites, whichever of them is
        // being saved.
        for (TDocumentPage* page : host_.Documents().Registered())
            if (TDocumentSite* site = page->Site())
                for (TDocumentRef& doc : site->ModifiedDocuments())
                    if (HasEditLock(doc.type))
                        relocking_.push_back(std::move(doc));
        reopened = true;
    }
    // Collected over the whole loop and raised at the end, so one refused lock does not keep the
    // other documents from getting theirs.
    std::string problems;
    std::vector<TDocumentRef> refused;
    for (const TDocumentRef& doc : relocking_) {
        // Suppose A and B were changed and only B's lock was refused at the reopen. Saving A later
        // passes B over and keeps it in the list, and A's save goes on; saving B asks for its lock
        // again.
        if (!reopened && (doc.name != name || doc.type != type)) {
            refused.push_back(doc);
            continue;
        }
        // The version is compared once the lock is held; a refused document stays in the list and
        // is compared when its lock is granted.
        if (!LockDocument(doc.name, doc.type)) {
            problems += Format(text::kRelinkLockRefused, {std::string(KindWord(doc.type)), doc.name});
            refused.push_back(doc);
            continue;
        }
        // Told once, as a refused reload is: the next save writes these edits over that version.
        TDocumentSite* site = SiteOfType(doc.type);
        std::string serverStamp;
        if (site && ChangedOnServer(*site, doc.name, doc.type, serverStamp)) {
            RememberServerStamp(*site, doc.name, doc.type, serverStamp);
            problems += Format(text::kRelinkChanged, {std::string(KindWord(doc.type)), doc.name});
        }
    }
    // Replaced before the exception, so the next save finds only the documents still without a
    // lock. The loop above walks this list, so nothing called from it may change it, as
    // UnlockDocument does.
    relocking_ = std::move(refused);
    // DocumentEvent calls this method ahead of the hook, so the exception ends the save before the
    // hook hears of it.
    if (!problems.empty())
        throw ETarvelUserError(problems + text::kRelinkEditsKept);
}

} // namespace fenrik
