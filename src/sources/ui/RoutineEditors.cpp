/*
 * Fills the list of server routines and carries out the commands on it and on the routine tabs:
 * open, save, copy, rename, delete, compile, and jumps to labels and include files. The base class
 * runs the tabs and calls back into the overrides here to read, write, decorate and mark an
 * editor, with kRoutineKind supplying the texts and tests that belong to routines. Server reads
 * pass through LoadRoutineText, which wraps the store in the life cycle's read events. A command
 * that changes the server does so first and only then touches list, tabs and project, so a failure
 * leaves these as they were. List items are found by their caption, which therefore has to equal
 * the routine's name.
 */
#include "sources/ui/RoutineEditors.h"

#include "codeeditor/RoutineLabels.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorServices.h"
#include "codeeditor/ui/Highlighters.h"
#include "documents/DocumentKinds.h"
#include "frame/ui/FilterControl.h"
#include "frame/ui/LookUpComboBox.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "projects/Strings.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/RoutineStore.h"
#include "serverlink/RoutineText.h"
#include "serverlink/ServerRequests.h"
#include "sources/RoutineEditing.h"
#include "sources/Strings.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>

namespace fenrik {

namespace {

// Item data slot for the routine's image index. MarkChanged switches it between two images, so an
// item made or renamed elsewhere has to set it too.
constexpr int kImageRole = Qt::UserRole + 1;

// A routine counts as named once RoutineDocumentType finds a type for it; a new tab's provisional
// name has none.
bool IsNamed(const std::string& name) {
    return RoutineDocumentType(name) != TDocumentType::None;
}

// The values are matched by position, so their order has to follow the declaration of TSourceKind.
constexpr TSourceKind kRoutineKind{RoutineDocumentType,
                                   IsNamed,
                                   RoutineFilterText,
                                   IsRoutineType,
                                   TLeftPage::Routines,
                                   TEditorPage::RoutinesView,
                                   text::kRoutinesListPage,
                                   TEditorTab::RoutinesView,
                                   text::kViewRoutinesPage,
                                   300,
                                   text::kAnyRoutine,
                                   RoutineFilterPresets,
                                   "re",
                                   text::kRoutineChanged,
                                   TSourceKind::TUnlockAfterNo::Close,
                                   text::kSaveRoutineAsCaption,
                                   text::kSaveRoutineAsFilter,
                                   5};

bool IsBasicName(const std::string& name) {
    return RoutineDocumentType(name) == TDocumentType::Basic;
}

} // namespace

// This default gives the focus at once; a host that has to wait for the running event to end
// overrides it.
void TRoutineEditorsHost::FocusControlLater(QWidget* control) {
    control->setFocus();
}

// The list belongs to its page and the menu to the list, so Qt deletes both with their parents.
// The menu's object names matter: pmRoutinesPopup recognises the actions by them.
TRoutineEditors::TRoutineEditors(TRoutineEditorsHost& host)
    : TSourceEditors(host, kRoutineKind), routineHost_(host) {
    RoutinesListView = new QListWidget(ListPage());
    PlaceList(RoutinesListView, ListPage(), "RoutinesListView");
    pmRoutines = new QMenu(RoutinesListView);
    AddMenuItem(pmRoutines, text::kOpenReload, "miOpenRoutine", [this] { OpenSelected(); });
    AddMenuItem(pmRoutines, text::kOpenReadOnly, "miOpenRoutineReadOnly", [] {});
    AddMenuItem(pmRoutines, text::kRename, "Rename1", [this] { Rename1Click(); });
    AddMenuItem(pmRoutines, text::kDelete, "miRoutineDelete", [this] { miRoutineDeleteClick(); });
    AddMenuItem(pmRoutines, text::kAddToProject, "miAddRoutineToProject", [this] {
        if (QListWidgetItem* i = RoutinesListView->currentItem(); i && projects_)
            projects_->Addtoproject1Click(FromQString(i->text()));
    });
    // The actions are enabled or disabled just before the menu shows, so they match the selection
    // of that moment.
    connect(RoutinesListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        pmRoutinesPopup();
        pmRoutines->popup(RoutinesListView->mapToGlobal(at));
    });
}

// The box is used at once, so it must not be null. Until this is called labels_ is null, which
// cbLabelsListDropDown allows for.
void TRoutineEditors::SetLabelsBox(TLookUpComboBox* labels) {
    labels_ = labels;
    // Clearing first means that without an active editor the box offers nothing, instead of the
    // labels of a tab that has gone.
    labels_->OnGetLookUpItems = [this](TLookUpComboBox&, QStringList& items) {
        items.clear();
        if (TSynEdit* editor = GetActiveRoutineEditor())
            CollectLineLabels(editor->text().split('\n'), items);
    };
    // textActivated comes only from a choice by the user, so filling the box from code never moves
    // the caret.
    connect(labels_, &QComboBox::textActivated, this,
            [this](const QString& target) { host_.Guarded([&] { JumpToLabel(target); }); });
}

TRoutineEditors::~TRoutineEditors() {
    // This has to happen here and not in a base destructor: once this body has ended, virtual
    // calls no longer reach this class's DetachEditor.
    DetachEditors();
}

// ---- The kind ----------------------------------------------------------------------------------

void TRoutineEditors::PrepareEditor(TSynEdit* editor, const std::string& name) {
    // The language follows the name alone, so a name without a type gets the highlighter for
    // routines that are not Basic.
    editor->SetHighLighter(routineHost_.RoutineHighlighter(IsBasicName(name)));
}

void TRoutineEditors::AttachEditor(TSynEdit* editor, const std::string& name) {
    routineHost_.AttachRoutineEditor(editor, IsBasicName(name));
    // The filter lets eventFilter see a key before the editor acts on it, which Ctrl+Enter on an
    // include line needs.
    editor->installEventFilter(this);
}

void TRoutineEditors::DetachEditor(TSynEdit* editor) {
    routineHost_.DetachRoutineEditor(editor);
}

// ---- The list ----------------------------------------------------------------------------------

void TRoutineEditors::RefreshList() {
    // Handles waiting events before the server request blocks the window. Other handlers can run
    // inside this call, so nothing about the list is read before it.
    QApplication::processEvents();
    routineHost_.BeginWaitCursor();
    // A failure is kept here until the wait cursor has ended, then thrown on to the caller.
    // NoneFound is skipped in that case, so a failed request is not reported as an empty result.
    std::exception_ptr error;
    try {
        // Without a filter control every routine is asked for.
        const std::string filter = filter_ ? RoutineFilterText(filter_->Filter(), true) : "*.*";
        TRoutineStore store(routineHost_.Server(), routineHost_.ServerMajorVersion());
        // The names arrive before the list is cleared, so a failed request leaves the old items in
        // place.
        const std::vector<std::string> names = store.ListRoutines(filter);
        // Stops the list from repainting for every item added.
        RoutinesListView->setUpdatesEnabled(false);
        RoutinesListView->clear();
        for (const std::string& name : names)
            AddRoutineListItem(name);
        RoutinesListView->setUpdatesEnabled(true);
    } catch (...) {
        error = std::current_exception();
    }
    routineHost_.EndWaitCursor();
    if (error)
        std::rethrow_exception(error);
    NoneFound(RoutinesListView->count() == 0, text::kNoRoutinesFound);
}

// Without an active tab the name is empty and the request goes to the base class.
void TRoutineEditors::SaveAs(const TChooseSaveName& choose) {
    // A new routine has no type yet: its first save names it.
    if (const std::string source = ActiveTabName(); !source.empty() && !Named(source))
        Save();
    else
        TSourceEditors::SaveAs(choose);
}

std::string TRoutineEditors::SaveAsTarget(const std::string& chosen) const {
    return UpperCaseRoutineExt(chosen);
}

// The source stays, since move is false. A refused read returns false with an empty error, and
// then nothing is shown.
bool TRoutineEditors::Copy(const std::string& source, const std::string& target) {
    std::string error;
    if (CopyRoutineOnServer(source, target, false, error))
        return true;
    if (!error.empty())
        ShowMessage(error);
    return false;
}

void TRoutineEditors::ShowCopy(const std::string& name) {
    // The tab shows the text the copy replaced: it goes without a question.
    if (const int open = FindTab(name); open >= 0) {
        // The order counts: the tab is marked saved so that closing asks nothing, and activated
        // because CloseActive acts on the active tab only.
        MarkTabSaved(open);
        ActivateTab(open);
        CloseActive();
    }
    // The refresh rebuilds the items, so the selection has to come after it. SelectInList adds the
    // copy when the filter keeps it out of the list.
    RefreshList();
    SelectInList(name);
    OpenTab(name, true);
}

void TRoutineEditors::SelectInList(const std::string& name) {
    QListWidgetItem* item = FindListItem(name);
    if (!item)
        item = AddRoutineListItem(name);
    RoutinesListView->setCurrentItem(item);
    RoutinesListView->scrollToItem(item);
}

void TRoutineEditors::RefreshAll() {
    RefreshList();
    if (ActiveTab() >= 0)
        ReloadTabs(*this);
}

// Giving the list to the constructor inserts the item and makes the list its owner. Duplicates are
// not checked here; callers that may meet a listed name look for it first.
QListWidgetItem* TRoutineEditors::AddRoutineListItem(const std::string& name) {
    auto* item = new QListWidgetItem(ToQString(name), RoutinesListView);
    item->setData(kImageRole, RoutineTypeByExt(name).ImageIndex);
    return item;
}

// Compares the whole caption exactly and returns null when the routine is not listed, which is
// normal under a filter.
QListWidgetItem* TRoutineEditors::FindListItem(const std::string& name) const {
    for (int i = 0; i < RoutinesListView->count(); ++i)
        if (FromQString(RoutinesListView->item(i)->text()) == name)
            return RoutinesListView->item(i);
    return nullptr;
}

// A changed routine shows its type's SelectedIndex image, an unchanged one its ImageIndex. A
// routine that is not listed is passed over.
void TRoutineEditors::MarkChanged(const std::string& name, bool changed) {
    if (QListWidgetItem* item = FindListItem(name)) {
        const TRoutineType type = RoutineTypeByExt(name);
        item->setData(kImageRole, changed ? type.SelectedIndex : type.ImageIndex);
    }
}

void TRoutineEditors::OpenSelected() {
    if (QListWidgetItem* item = RoutinesListView->currentItem())
        OpenRoutine(FromQString(item->text()), true);
}

// ---- Reads and writes --------------------------------------------------------------------------

bool TRoutineEditors::LoadRoutineText(const std::string& name, std::vector<std::string>& lines) {
    const TDocumentType type = RoutineDocumentType(name);
    // When PreRead refuses, lines stays untouched and no PostRead follows. Callers must test the
    // result before they use the text.
    if (!lifeCycle_->DocumentEvent(TDocumentEvent::PreRead, name, type))
        return false;
    lines = TRoutineStore(routineHost_.Server(), routineHost_.ServerMajorVersion()).Read(name);
    lifeCycle_->DocumentEvent(TDocumentEvent::PostRead, name, type);
    // Protection does not fail the read: the text is still returned, the user is told, and the
    // routine is marked as locked.
    if (lifeCycle_->IsDocumentProtected(name, type)) {
        host_.Dialogs().MessageDlg(Format(text::kRoutineProtected, {name}), TMsgDlgType::mtInformation, mbOK,
                                   ApplicationTitle());
        lifeCycle_->MarkObjectLocked(name, type, 1);
    }
    return true;
}

void TRoutineEditors::ReadNew(TSynEdit* editor, const std::string& name) {
    routineHost_.BeginWaitCursor();
    try {
        std::vector<std::string> lines;
        if (LoadRoutineText(name, lines))
            SetEditorText(editor, ToQString(JoinLines(lines)));
        RefreshStamp(name);
    } catch (...) {
        // The wait cursor has to end on both ways out, so the exception is caught only to do that
        // and then passed on.
        routineHost_.EndWaitCursor();
        throw;
    }
    routineHost_.EndWaitCursor();
}

void TRoutineEditors::ReadAgain(TSynEdit* editor, const std::string& name) {
    // The old text goes before the read, so a refused or failed read leaves the editor empty
    // rather than showing stale text.
    SetEditorText(editor, {});
    std::vector<std::string> lines;
    if (LoadRoutineText(name, lines)) {
        SetEditorText(editor, ToQString(JoinLines(lines)));
        RefreshStamp(name);
    }
    MarkChanged(name, false);
}

bool TRoutineEditors::AskName(std::string& name) {
    if (!ChooseSaveName(routineHost_.DialogConnection(), text::kRoutineSaveFilter, nullptr, name))
        return false;
    // The extension is put in upper case before the type is looked up, and the caller receives
    // that form. A cancelled dialog and a name without a type both return false.
    name = UpperCaseRoutineExt(name);
    if (RoutineDocumentType(name) == TDocumentType::None)
        return false;
    CheckServerName(TServerName::Routine, name);
    return true;
}

bool TRoutineEditors::Write(const std::string& name, const std::vector<std::string>& lines) {
    // The store replaces the routine in its last request: a failure leaves the old one whole and
    // the tab modified.
    TRoutineStore(routineHost_.Server(), routineHost_.ServerMajorVersion()).Write(name, lines);
    // Reached only when the store has returned, so a failed write comes to the caller as an
    // exception and never as false.
    return true;
}

// A listed routine gets its unchanged image back. One not yet listed is added and selected only if
// it passes the current filter, so saving does not break what the filter promises.
void TRoutineEditors::Saved(const std::string& name) {
    if (QListWidgetItem* item = FindListItem(name))
        item->setData(kImageRole, RoutineTypeByExt(name).ImageIndex);
    else if (filter_ && MatchesFilter(name, RoutineFilterText(filter_->Filter(), true), true)) {
        QListWidgetItem* added = AddRoutineListItem(name);
        RoutinesListView->setCurrentItem(added);
        RoutinesListView->scrollToItem(added);
    }
}

void TRoutineEditors::miNewBasicRoutineClick() {
    miNewRoutineClick();
    // The new tab has no typed name from which PrepareEditor could tell the language, so the
    // highlighter is replaced afterwards.
    if (TSynEdit* editor = GetActiveRoutineEditor())
        editor->SetHighLighter(routineHost_.RoutineHighlighter(true));
}

void TRoutineEditors::UndoRefusedEdit() {
    if (TSynEdit* editor = GetActiveRoutineEditor()) {
        // Undoing is itself a change of the text, so quiet_ is raised around it to tell it from
        // the user's typing. Clearing the modified flag keeps the refused edit from counting as
        // unsaved work.
        quiet_ = true;
        editor->undo();
        editor->setModified(false);
        quiet_ = false;
    }
}

// ---- Server work -------------------------------------------------------------------------------

bool TRoutineEditors::CopyRoutineOnServer(const std::string& oldName, const std::string& newName, bool move,
                                          std::string& message) {
    // Callers show any text left in message, so it starts empty. False with an empty message means
    // the read was refused.
    message.clear();
    if (RoutineDocumentType(oldName) == TDocumentType::None) {
        message = Format(text::kUnknownRoutineFormat, {oldName});
        return false;
    }
    try {
        std::vector<std::string> lines;
        if (!LoadRoutineText(oldName, lines))
            return false;
        TRoutineStore store(routineHost_.Server(), routineHost_.ServerMajorVersion());
        // The target is written before the source is deleted, so a failed write loses nothing.
        store.Write(newName, lines);
        if (move && oldName != newName) {
            // Deleting the old name would remove the new text if both live in one node. X.INT to
            // X.BAS has the same global and the same bare name X, so nothing is deleted; X.INT to
            // Y.INT differs in the bare name, so X.INT is deleted.
            const bool sameNode = RoutineTypeByExt(oldName).Global == RoutineTypeByExt(newName).Global &&
                                  RemoveExtension(oldName) == RemoveExtension(newName);
            if (!sameNode)
                store.Delete(oldName);
        }
        return true;
    } catch (const std::exception& e) {
        // Exceptions from the read, the write and the delete all end here as text, so callers
        // check the result and need no handler for these.
        message = e.what();
        return false;
    }
}

void TRoutineEditors::DeleteRoutineOnServer(const std::string& name) {
    // Exceptions pass through, unlike in CopyRoutineOnServer. miRoutineDeleteClick depends on that
    // to stop before it removes the item and the tab.
    TRoutineStore(routineHost_.Server(), routineHost_.ServerMajorVersion()).Delete(name);
}

// ---- Commands ----------------------------------------------------------------------------------

void TRoutineEditors::Rename1Click() {
    QListWidgetItem* item = RoutinesListView->currentItem();
    if (!item)
        return;
    const std::string oldName = FromQString(item->text());
    std::string newName = oldName;
    // Asks again until the name differs from the old one, has a routine type and passes
    // IsRoutineName. Only cancelling leaves the loop otherwise.
    for (;;) {
        if (!host_.Dialogs().InputQuery(Format(text::kRenameRoutineTitle, {oldName}),
                                        text::kRenameRoutinePrompt, newName))
            return;
        if (newName != oldName && RoutineDocumentType(newName) != TDocumentType::None &&
            IsRoutineName(newName))
            break;
    }
    // The tab is looked up now but asked about later. All questions come before the copy, so a No
    // changes nothing.
    const int targetTab = sheets_.FindTab(newName);
    // X.INT and X.BAS share one node: the move replaces whichever of them is stored there.
    if (const std::string replaced = StoredRoutineAt(routineHost_.Server(), newName); !replaced.empty()) {
        if (host_.Dialogs().MessageDlg(Format(text::kAlreadyExists, {replaced}), TMsgDlgType::mtConfirmation,
                                       mbYes | mbNo, ApplicationTitle()) != TModalResult::mrYes)
            return;
    }
    if (targetTab >= 0) {
        // Only a target tab with unsaved text needs a question, since its text is lost when the
        // tab is dropped below.
        TSynEdit* editor = sheets_.TabEditor(targetTab);
        if (editor && SheetUnsaved(editor) &&
            host_.Dialogs().MessageDlg(Format(text::kRoutineChanged, {newName}), TMsgDlgType::mtConfirmation,
                                       mbYes | mbNo, ApplicationTitle()) != TModalResult::mrYes)
            return;
    }
    std::string message;
    if (!CopyRoutineOnServer(oldName, newName, true, message)) {
        if (!message.empty())
            host_.Dialogs().MessageDlg(message, TMsgDlgType::mtError, mbOK, ApplicationTitle());
        return;
    }
    // The target's tab goes first, so that two tabs never carry the same name. The old tab is
    // looked up afterwards because removing a tab shifts the indexes behind it.
    DropTab(newName);
    if (const int t = sheets_.FindTab(oldName); t >= 0) {
        // The caption carries the mark of a changed tab, so it is put back: "A.INT *" becomes
        // "B.INT *".
        const bool marked = sheets_.Tag(t) == 1;
        TabControl()->setTabText(t, ToQString(marked ? newName + " *" : newName));
        TabControl()->setCurrentIndex(t);
    }
    // The replaced routine's item is removed, because the renamed item takes over its name.
    // Deleting an item also takes it out of the list.
    if (QListWidgetItem* existing = FindListItem(newName); existing && existing != item)
        delete existing;
    item->setText(ToQString(newName));
    item->setData(kImageRole, RoutineTypeByExt(newName).ImageIndex);
    if (ProjectOpen())
        projects_->RoutineRenamed(oldName, newName);
}

void TRoutineEditors::miRoutineDeleteClick() {
    QListWidgetItem* item = RoutinesListView->currentItem();
    if (!item)
        return;
    // The name is copied because the item is deleted before the project and the tab are dealt
    // with.
    const std::string name = FromQString(item->text());
    TUserDialogs& dialogs = host_.Dialogs();
    auto ask = [&](const std::string& question) {
        return dialogs.MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo, ApplicationTitle()) ==
               TModalResult::mrYes;
    };
    // A routine the project uses in a special role gets its own question first. One used in both
    // roles is asked about twice, then once more by the general question; any answer but Yes stops
    // the delete.
    if (ProjectOpen()) {
        if (projects_->GetProject()->PrePostRoutine == name && !ask(text::kPrePostRoutineDelete))
            return;
        if (projects_->HookRoutine() == name && !ask(text::kHookRoutineDelete))
            return;
    }
    if (!ask(Format(text::kRemoveRoutine, {name})))
        return;
    // The server comes first: if this throws, the item, the project entry and the tab all stay.
    DeleteRoutineOnServer(name);
    delete item;
    if (ProjectOpen())
        projects_->RoutineDeleted(name);
    DropTab(name);
}

// Every action needs a selected routine, and adding to a project needs an open project as well. An
// action added later falls into the last branch unless it is named here.
void TRoutineEditors::pmRoutinesPopup() {
    const bool selected = RoutinesListView->currentItem() != nullptr;
    for (QAction* a : pmRoutines->actions()) {
        const QString n = a->objectName();
        if (n == QLatin1String("miOpenRoutine") || n == QLatin1String("miOpenRoutineReadOnly"))
            a->setEnabled(selected);
        else if (n == QLatin1String("miAddRoutineToProject"))
            a->setEnabled(ProjectOpen() && selected);
        else
            a->setEnabled(selected);
    }
}

void TRoutineEditors::tbViewOtherClick() {
    if (routineHost_.EditorPageShown() != TEditorPage::RoutinesView || !GetActiveRoutineEditor())
        return;
    // An empty name means the routine has no counterpart to show, and the command does nothing.
    const std::string other = OtherRoutineName(ActiveTabName());
    if (!other.empty())
        OpenRoutine(other, true);
}

// Also runs when a tab is activated, which can happen before a labels box has been set.
void TRoutineEditors::cbLabelsListDropDown() {
    if (!labels_)
        return;
    QStringList labels;
    if (TSynEdit* editor = GetActiveRoutineEditor())
        CollectLineLabels(editor->text().split('\n'), labels);
    // Clearing and filling change the box's current entry; blocking its signals keeps listeners
    // from taking that for a choice.
    const QSignalBlocker block(labels_);
    labels_->clear();
    labels_->addItems(labels);
}

void TRoutineEditors::JumpToLabel(const QString& target) {
    TSynEdit* editor = GetActiveRoutineEditor();
    if (!editor)
        return;
    QStringList lines = editor->text().split('\n');
    // Splitting at the line feed leaves a carriage return at the end of lines that end in both,
    // and the label search should see bare lines.
    for (QString& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    const int line = FindLabelLine(lines, target);
    if (line < 0)
        return;
    editor->setCursorPosition(line, 0);
    editor->ensureLineVisible(line);
    const int visible = static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    editor->setFirstVisibleLine(std::max(0, line - visible / 3 + 1));
    // The labels box may still be handling the choice that led here, so the focus moves to the
    // editor afterwards.
    routineHost_.FocusControlLater(editor);
}

bool TRoutineEditors::eventFilter(QObject* watched, QEvent* event) {
    // Objects that are not editors give null and go to the base class, as do events other than key
    // presses.
    auto* editor = qobject_cast<TSynEdit*>(watched);
    if (!editor || event->type() != QEvent::KeyPress)
        return TSourceEditors::eventFilter(watched, event);
    // Ctrl+Enter on an "#include" line opens the include file.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || !(key->modifiers() & Qt::ControlModifier))
        return TSourceEditors::eventFilter(watched, event);
    int line = 0, column = 0;
    editor->getCursorPosition(&line, &column);
    // The editor returns the line with its line end, which is removed before the column is matched
    // to the include name.
    const std::string target = IncludeTarget(editor->text(line).remove('\r').remove('\n'), column);
    if (target.empty())
        return TSourceEditors::eventFilter(watched, event);
    // The return inside leaves only this function, so Ctrl+Enter is still consumed when the
    // include file does not exist, and no line break is typed.
    host_.Guarded([&] {
        if (!IsRoutineName(target) || !RoutineExists(routineHost_.Server(), target))
            return;
        QListWidgetItem* item = nullptr;
        // Compares with SameText, not with the exact match of FindListItem, before a new item is
        // added for the target.
        for (int i = 0; i < RoutinesListView->count() && !item; ++i)
            if (SameText(FromQString(RoutinesListView->item(i)->text()), target))
                item = RoutinesListView->item(i);
        if (!item)
            item = AddRoutineListItem(target);
        RoutinesListView->setCurrentItem(item);
        OpenRoutine(target, true);
    });
    return true;
}

// ---- Compile -----------------------------------------------------------------------------------

std::string TRoutineEditors::SelectedRoutineName() const {
    QListWidgetItem* item = RoutinesListView->currentItem();
    return item ? FromQString(item->text()) : std::string();
}

bool TRoutineEditors::SelectedDocument(std::string& name, TDocumentType& type) const {
    name = SelectedRoutineName();
    // The type is set even when nothing is selected; callers go by the result, which is false for
    // an empty name.
    type = TypeOf(name);
    return !name.empty();
}

bool TRoutineEditors::CompileOnServer(const std::string& name, std::vector<std::string>& messages) {
    return TCacheRoutine::Compile(routineHost_.Server(), name, routineHost_.ServerMajorVersion(), &messages);
}

} // namespace fenrik
