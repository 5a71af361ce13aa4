/*
 * Carries documents between the server and their editor tabs. OpenTab makes a tab or reuses the
 * open one and fills it through the kind's ReadNew or ReadAgain, EditorChanged reports edits to
 * the life cycle, SaveActive writes the text back, and DestroyTab takes a tab apart for every way
 * of closing. SaveActive and CloseActive work on the current tab, so a tab has to be made current
 * before either is called for it. Closing the window takes two steps that share discard_:
 * AskToClose gathers the names whose changes are dropped, and CarryOutClose releases their locks
 * and removes the tabs.
 */
#include "sources/ui/SourceEditors.h"

#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorServices.h"
#include "frame/FilterState.h"
#include "frame/FrameStrings.h"
#include "frame/ui/FilterControl.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "projects/Strings.h"
#include "serverlink/CacheDialog.h"
#include "sources/RoutineEditing.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// Tabs at the bottom while documents are open, buttons at the top while none is.
void SetTabsStyle(QTabWidget* control) {
    // The look follows the count, so OpenTab, DropTab and CloseActive call this again after they
    // change the tabs. With 0 tabs it gives North with document mode on, with 1 or more South with
    // it off.
    const bool open = control->count() > 0;
    control->setTabPosition(open ? QTabWidget::South : QTabWidget::North);
    control->setDocumentMode(!open);
}

} // namespace

// Static because it runs in the constructor's initializer list, before the sheets and the filter
// pointer exist; it may use only its arguments.
TSourceEditors::TPages TSourceEditors::PlacePages(TSourceEditorsHost& host, const TSourceKind& kind) {
    TPages pages;
    pages.ListPage = new QWidget;
    pages.Filter = AddFilterPanel(pages.ListPage);
    // Not active yet, so this fires nothing.
    pages.Filter->SetFilter(kind.AnyName);
    for (const std::string& preset : kind.FilterPresets())
        pages.Filter->AddHistory(preset);
    host.PlaceLeftPage(kind.ListPage, pages.ListPage, kind.ListCaption);
    pages.ViewPage = new QWidget;
    pages.Tabs = new QTabWidget(pages.ViewPage);
    (new QVBoxLayout(pages.ViewPage))->addWidget(pages.Tabs);
    SetTabsStyle(pages.Tabs);
    host.PlaceEditorPage(kind.ViewTab, pages.ViewPage, kind.ViewCaption, kind.ViewTag);
    return pages;
}

// Members are initialized in the order of their declaration, and sheets_ and filter_ both take
// their widgets from pages_, so pages_ must stay declared before them. Host and kind are kept as
// references and must outlive this object. The handlers connected here reach pure virtual methods
// such as RefreshList, so none may fire until the derived kind is constructed.
TSourceEditors::TSourceEditors(TSourceEditorsHost& host, const TSourceKind& kind)
    : host_(host), kind_(kind), pages_(PlacePages(host, kind)), sheets_(pages_.Tabs, kind.EditorPrefix),
      filter_(pages_.Filter) {
    // The first document opened and the last one closed change the current tab from and to none.
    connect(pages_.Tabs, &QTabWidget::currentChanged, this, [this] {
        // CommandsChanged stands outside the guarded work, so the commands are brought up to date
        // even when showing the tab failed.
        host_.Guarded([this] { TabShown(); });
        host_.CommandsChanged();
    });
    if (filter_)
        filter_->OnApplyFilter = [this](TFilterState&, const std::string& text, bool active) {
            host_.Guarded([&] { ApplyFilter(text, active); });
        };
    lifeCycle_ = &host_.LifeCycle();
    host_.Documents().Register(kind_.ListPage, this);
    // The assignment in the condition is meant: a host without editor services gives null, and the
    // pointer is kept so that the destructor signs off from the same services.
    if ((bookmarkServices_ = host_.SheetEditorServices()))
        bookmarkServices_->AddBookmarkOwners(this);
}

// Takes back both registrations of the constructor, so that neither the host's documents nor the
// bookmark services keep a pointer to a dead object. The kind's part is gone by now, so its
// DetachEditor can no longer be reached from here.
TSourceEditors::~TSourceEditors() {
    if (bookmarkServices_)
        bookmarkServices_->RemoveBookmarkOwners(this);
    host_.Documents().Register(kind_.ListPage, nullptr);
}

// Only ever sets the flag and leaves it alone otherwise, so what others have put in the same state
// survives.
void TSourceEditors::FillCommandWindowState(TCommandWindowState& state) const {
    if (state.editorPage == kind_.EditorPage && sheets_.Count() > 0)
        state.documentTabOpen = true;
}

// Releases the editors but leaves their tabs in place, unlike DestroyTab.
void TSourceEditors::DetachEditors() {
    for (int i = sheets_.Count() - 1; i >= 0; --i)
        if (TSynEdit* editor = sheets_.TabEditor(i))
            DetachEditor(editor);
}

// ---- The list ----------------------------------------------------------------------------------

void TSourceEditors::PlaceList(QAbstractItemView* list, QWidget* page, const char* objectName) {
    // eventFilter compares against this pointer, so Enter opens nothing until it is set.
    list_ = list;
    list->setObjectName(QLatin1String(objectName));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // A page without a layout, or no page at all, leaves the list for the caller to place.
    if (page && page->layout())
        page->layout()->addWidget(list);
    list->installEventFilter(this);
    connect(list, &QAbstractItemView::doubleClicked, this,
            [this] { host_.Guarded([this] { OpenSelected(); }); });
}

// The menu owns the action. The handler is copied into the connection and runs under Guarded; with
// this object as the connection's context it is no longer called once the object is gone, but
// whatever else it captures must live as long as the action.
QAction* TSourceEditors::AddMenuItem(QMenu* menu, const char* caption, const char* objectName,
                                     std::function<void()> handler) {
    QAction* action = menu->addAction(UiText(caption));
    action->setObjectName(QLatin1String(objectName));
    connect(action, &QAction::triggered, this, [this, handler] { host_.Guarded(handler); });
    return action;
}

void TSourceEditors::ApplyFilter(const std::string& filter, bool active) {
    // The kind may rewrite the text typed. The result goes back into the box only while the filter
    // is active and only when it differs, because setting a text on an active filter may fire the
    // apply again.
    const std::string applied = kind_.AppliedFilter(filter, active);
    if (active && filter_ && filter_->Filter() != applied)
        filter_->SetFilter(applied);
    RefreshList();
}

void TSourceEditors::NoneFound(bool empty, const char* message) {
    // An empty list with the filter off passes silently, since no filter can be the cause.
    if (!empty || !filter_ || !filter_->Active())
        return;
    host_.Dialogs().MessageDlg(message, TMsgDlgType::mtInformation, mbOK, ApplicationTitle());
    filter_->SetActive(false);
}

bool TSourceEditors::eventFilter(QObject* watched, QEvent* event) {
    // The cast below holds only because the event type was tested first.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            host_.Guarded([this] { OpenSelected(); });
            // True swallows the key, so the list does not handle Enter a second time.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- Tabs --------------------------------------------------------------------------------------

bool TSourceEditors::ActiveUnsaved() const {
    const TSynEdit* editor = ActiveEditor();
    return editor && SheetUnsaved(editor);
}

void TSourceEditors::SetEditorText(TSynEdit* editor, const QString& text) {
    {
        // With the signals blocked, the new text does not reach EditorChanged and no PostModify is
        // sent.
        const QSignalBlocker block(editor);
        editor->setText(text);
        // Without this an undo would bring back the text the editor held before.
        editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    }
    // The editor keeps its modified flag by its own signals, so they run; what they report is no
    // edit of the document.
    const bool quiet = quiet_;
    // The former value is put back afterwards instead of false, so a call made while quiet_ is
    // already set does not end the outer quiet.
    quiet_ = true;
    editor->setModified(false);
    quiet_ = quiet;
}

void TSourceEditors::RefreshStamp(const std::string& name) {
    lifeCycle_->RefreshDocumentStamp(name, TypeOf(name));
}

TModalResult TSourceEditors::AskAboutChanges(const std::string& name) {
    return host_.Dialogs().MessageDlg(Format(kind_.ChangedQuestion, {name}), TMsgDlgType::mtConfirmation,
                                      mbYes | mbNo | mbCancel, ApplicationTitle());
}

// The tab at the index must be the current one, because Yes saves through SaveActive. Cancel and a
// failed save both return false, so the text in the tab is not read over.
bool TSourceEditors::AskBeforeReread(int index, const std::string& name) {
    if (!SheetUnsaved(sheets_.TabEditor(index)))
        return true;
    const TModalResult answer = AskAboutChanges(name);
    if (answer == TModalResult::mrCancel)
        return false;
    if (answer == TModalResult::mrYes)
        return SaveActive();
    // The lock goes here only for kinds that release it on a reread; the others keep it until the
    // tab closes. A name of type None is left out.
    if (kind_.UnlockAfterNo == TSourceKind::TUnlockAfterNo::Reread && TypeOf(name) != TDocumentType::None)
        lifeCycle_->UnlockDocument(name, TypeOf(name));
    return true;
}

void TSourceEditors::OpenTab(const std::string& name, bool load) {
    // A document has one tab at most: a name already open is shown and read again, whatever load
    // says. The tab becomes current before the question, since the answer may save it.
    if (const int open = sheets_.FindTab(name); open >= 0) {
        sheets_.Tabs()->setCurrentIndex(open);
        TSynEdit* editor = sheets_.TabEditor(open);
        if (!editor || !AskBeforeReread(open, name))
            return;
        PrepareEditor(editor, name);
        sheets_.SetTabModifiedMark(open, false);
        sheets_.SetTag(open, 0);
        ReadAgain(editor, name);
        return;
    }
    // Asked before the sheet is made, so a refusal leaves no empty tab behind. A new document is
    // not asked about.
    if (load && !MayOpen(name))
        return;
    TSynEdit* editor = sheets_.AddSheet(name);
    PrepareEditor(editor, name);
    AttachEditor(editor, name);
    // Connected before the text is read, so a ReadNew that sets the text with signals on would
    // count as an edit; SetEditorText avoids that. DestroyTab cuts both connections before the
    // editor goes.
    connect(editor, &QsciScintilla::textChanged, this,
            [this, editor] { host_.Guarded([&] { EditorChanged(editor); }); });
    // An undo back to the saved text clears the modified flag after the text changed.
    connect(editor, &QsciScintilla::modificationChanged, this,
            [this, editor] { host_.Guarded([&] { EditorChanged(editor); }); });
    // The tab exists by now even if reading fails, so the error is held until the tab style,
    // TabsChanged and the focus are done, and then passed on to the caller.
    std::exception_ptr error;
    try {
        if (load) {
            ReadNew(editor, name);
        } else {
            if (const QString text = NewText(); !text.isEmpty()) {
                // A starting text is no edit by the user, so it must not reach EditorChanged.
                const QSignalBlocker block(editor);
                editor->setText(text);
            }
            MarkSheetNew(editor);
        }
    } catch (...) {
        error = std::current_exception();
    }
    SetTabsStyle(pages_.Tabs);
    TabsChanged();
    editor->setFocus();
    if (error)
        std::rethrow_exception(error);
}

void TSourceEditors::EditorChanged(TSynEdit* editor) {
    const int index = sheets_.IndexOf(editor);
    // Leaves out changes SetEditorText makes itself and editors that have no tab.
    if (quiet_ || index < 0)
        return;
    const std::string name = sheets_.TabName(index);
    const TDocumentType type = TypeOf(name);
    if (type == TDocumentType::None)
        return;
    // TrackChange gets the life cycle's answer to PostModify through the callback. Only a result
    // of 1 is passed on as changed; any other value is reported as false.
    const int marked = sheets_.TrackChange(editor, [&](const std::string&) {
        return lifeCycle_->DocumentEvent(TDocumentEvent::PostModify, name, type);
    });
    MarkChanged(name, marked == 1);
}

void TSourceEditors::NewDocument() {
    host_.ShowLeftPage(kind_.ListPage);
    // The name is formed from the captions of the open tabs. The tag of 1 below sets the tab apart
    // from reread ones, whose tag OpenTab puts back to 0.
    const std::string name = NewDocumentName(sheets_.Captions());
    OpenTab(name, false);
    const int index = sheets_.FindTab(name);
    sheets_.SetTag(index, 1);
    sheets_.SetTabModifiedMark(index, true);
}

// name is changed only when the result is true; after a cancel or an empty choice it still holds
// the tab's name.
bool TSourceEditors::ChooseSaveName(TMConnect* connection, const char* filter, const char* caption,
                                    std::string& name) {
    TCacheSaveDialog dialog;
    dialog.CacheConnect = connection;
    dialog.Filter = filter;
    if (caption)
        dialog.Caption = caption;
    dialog.FilterIndex = 1;
    dialog.SetFileName(name);
    if (!host_.ExecuteServerDialog(dialog))
        return false;
    if (dialog.FileName().empty()) {
        host_.Dialogs().MessageDlg(text::kNoFilesSelected, TMsgDlgType::mtInformation, mbOK,
                                   ApplicationTitle());
        return false;
    }
    name = dialog.FileName();
    return true;
}

bool TSourceEditors::SaveActive() {
    TSynEdit* editor = ActiveEditor();
    if (!editor)
        return false;
    const int index = sheets_.Tabs()->currentIndex();
    // AskName may replace this name while the tab still bears the old one, so the tab is addressed
    // by its index until MarkTabSaved, and the type is worked out only after the name is settled.
    std::string name = ActiveTabName();
    // A new document's name is asked of the server before the save is announced.
    lifeCycle_->RestoreLostLink(name, TypeOf(name));
    if (!Named(name) && !AskName(name))
        return false;
    const TDocumentType type = TypeOf(name);
    // A refusal here stops the save before anything is written.
    if (!lifeCycle_->DocumentEvent(TDocumentEvent::PreSave, name, type))
        return false;
    // A failed write keeps the tab modified and the lock with the unsaved work.
    if (!Write(name, SplitLines(FromQString(editor->text()))))
        return false;
    lifeCycle_->DocumentEvent(TDocumentEvent::PostSave, name, type);
    // The name may be new, so what depends on it is set again. The stamp comes last because stamps
    // are remembered by name, and the tab has to bear the saved name first.
    PrepareEditor(editor, name);
    sheets_.MarkTabSaved(index, name);
    Saved(name);
    RefreshStamp(name);
    return true;
}

// Bookmarks and services are released while the sheet still exists, since OwnerOf looks the editor
// up there. The signals are cut before the editor goes, so its teardown cannot reach
// EditorChanged. Events, tab style and TabsChanged are left to the callers.
void TSourceEditors::DestroyTab(int index) {
    if (TSynEdit* editor = sheets_.TabEditor(index)) {
        // A document opened again starts without marks; the numbers are free for other places.
        if (TEditorServices* services = host_.SheetEditorServices())
            services->Bookmarks().RemoveNode(OwnerOf(editor));
        DetachEditor(editor);
        editor->removeEventFilter(this);
        editor->disconnect(this);
    }
    sheets_.DestroyTab(index);
}

// Asks no question and sends no PostClose; unsaved text in the tab is lost.
void TSourceEditors::DropTab(const std::string& name) {
    if (const int index = sheets_.FindTab(name); index >= 0) {
        DestroyTab(index);
        SetTabsStyle(pages_.Tabs);
        TabsChanged();
    }
}

bool TSourceEditors::CloseActive() {
    QTabWidget* tabs = sheets_.Tabs();
    // No tab counts as closed, so callers can go on.
    if (!tabs || tabs->currentIndex() < 0)
        return true;
    const std::string name = ActiveTabName();
    const TDocumentType type = TypeOf(name);
    if (ActiveUnsaved()) {
        const TModalResult answer = AskAboutChanges(name);
        if (answer == TModalResult::mrCancel)
            return false;
        if (answer == TModalResult::mrYes) {
            // A failed or cancelled save keeps the tab open. On No the lock is released only for
            // kinds that do so at closing.
            if (!SaveActive())
                return false;
        } else if (kind_.UnlockAfterNo == TSourceKind::TUnlockAfterNo::Close && type != TDocumentType::None) {
            lifeCycle_->UnlockDocument(name, type);
        }
    }
    // A new document saved just now closes under its new name.
    const std::string closed = ActiveTabName();
    DestroyTab(tabs->currentIndex());
    // Sent once the tab is gone, which is why the name was copied beforehand.
    lifeCycle_->DocumentEvent(TDocumentEvent::PostClose, closed, TypeOf(closed));
    SetTabsStyle(pages_.Tabs);
    TabsChanged();
    if (TSynEdit* editor = ActiveEditor())
        editor->setFocus();
    // Destroying the tab may already have updated the lock state through TabShown, but that was
    // before PostClose.
    lifeCycle_->UpdateLockState();
    return true;
}

bool TSourceEditors::CloseAllEditors() {
    // The answer of CloseActive is dropped here; the result is the one CloseAll gives.
    return sheets_.CloseAll([this] { CloseActive(); });
}

void TSourceEditors::SetReadOnly(const std::string& name, bool readOnly) {
    sheets_.SetReadOnly(name, readOnly);
}

void TSourceEditors::TabShown() {
    // Runs also when the last tab has closed, so the lock state and the kind follow a change to no
    // tab; only the bookmarks need an editor.
    lifeCycle_->UpdateLockState();
    TabActivated();
    TSynEdit* editor = ActiveEditor();
    if (!editor)
        return;
    if (TEditorServices* services = host_.SheetEditorServices())
        services->RestoreBookmarks(editor, OwnerOf(editor));
}

// ---- Closing the window ------------------------------------------------------------------------

bool TSourceEditors::AskToClose() {
    // Closes nothing yet: the names whose changes are to be dropped gather in discard_, which
    // CarryOutClose uses and ForgetClose empties.
    return sheets_.AskAboutUnsaved(
        host_.Dialogs(), kind_.ChangedQuestion,
        [this] {
            // Stays false when the save throws inside Guarded, so a failed save is not taken for a
            // done one.
            bool saved = false;
            host_.Guarded([&] { saved = SaveActive(); });
            return saved;
        },
        discard_);
}

void TSourceEditors::CarryOutClose() {
    // Everything was asked in AskToClose, so no question comes here. A new document without a
    // server name is passed over.
    for (const std::string& name : discard_)
        if (Named(name))
            lifeCycle_->UnlockDocument(name, TypeOf(name));
    discard_.clear();
    // The tabs behind move down as each one goes, so index 0 is taken every time: with 3 tabs it
    // is destroyed three times. The name is read first because PostClose needs it after the tab is
    // gone.
    while (sheets_.Count() > 0) {
        const std::string name = sheets_.TabName(0);
        DestroyTab(0);
        lifeCycle_->DocumentEvent(TDocumentEvent::PostClose, name, TypeOf(name));
    }
}

// ---- The life cycle's site ---------------------------------------------------------------------

bool TSourceEditors::CurrentObject(std::string& name, TDocumentType& type) const {
    // Both results are written even when no tab is open; the name is then empty and the return
    // value false.
    name = ActiveTabName();
    type = TypeOf(name);
    return !name.empty();
}

void TSourceEditors::SetObjectReadOnly(const std::string& name, TDocumentType, bool readOnly) {
    SetReadOnly(name, readOnly);
}

std::string TSourceEditors::RememberedStamp(const std::string& name, TDocumentType) const {
    return sheets_.RememberedStamp(name);
}

void TSourceEditors::RememberStamp(const std::string& name, TDocumentType, const std::string& stamp) {
    sheets_.RememberStamp(name, stamp);
}

std::vector<TDocumentRef> TSourceEditors::ModifiedDocuments() const {
    return sheets_.ChangedDocuments([this](const std::string& name) { return TypeOf(name); });
}

void TSourceEditors::ReloadDocument(const std::string& name, TDocumentType) {
    if (TSynEdit* editor = sheets_.TabEditor(sheets_.FindTab(name))) {
        // Cleared before OpenTab, which asks about a tab's changes before it reads the document
        // again.
        editor->setModified(false);
        OpenTab(name, true);
    }
}

// ---- The document commands ------------------------------------------------------------------------

void TSourceEditors::Save() {
    SaveActive();
    host_.SetStatusPanelText(TStatusField::Text, text::kReady);
}

void TSourceEditors::Refresh() {
    if (const int active = ActiveTab(); active >= 0)
        ReloadTab(active);
}

void TSourceEditors::SaveAs(const TChooseSaveName& choose) {
    const std::string source = ActiveTabName();
    if (source.empty())
        return;
    const std::string chosen =
        choose({source, Format(kind_.SaveAsCaption, {source}), kind_.SaveAsFilter, kind_.SaveAsFilterIndex});
    if (chosen.empty())
        return;
    const std::string target = SaveAsTarget(chosen);
    // Copy is given the two names and not the editor's text, and the copy is shown only when it
    // was made.
    if (Copy(source, target))
        ShowCopy(target);
}

bool TSourceEditors::Open(TDocumentType /*type*/, const std::string& name) {
    host_.ActivateLeftPage(kind_.ListPage);
    // A name that is none on the server opens as a new document instead of being read. The type
    // argument is not needed, as the type follows from the name.
    OpenTab(name, Named(name));
    SelectInList(name);
    return true;
}

// ---- The page's tabs ----------------------------------------------------------------------------

QObject* TSourceEditors::SearchEditor() const {
    return ActiveEditor();
}

std::vector<TDocumentTab> TSourceEditors::Tabs() const {
    std::vector<TDocumentTab> tabs;
    for (int i = 0; i < sheets_.Count(); ++i)
        if (const TSynEdit* editor = sheets_.TabEditor(i))
            tabs.push_back({sheets_.TabName(i), SheetUnsaved(editor)});
    return tabs;
}

int TSourceEditors::ActiveTab() const {
    return ActiveEditor() ? sheets_.Tabs()->currentIndex() : -1;
}

void TSourceEditors::ActivateTab(int index) {
    if (index >= 0 && index < sheets_.Count())
        sheets_.Tabs()->setCurrentIndex(index);
}

bool TSourceEditors::ReloadTab(int index) {
    TSynEdit* editor = sheets_.TabEditor(index);
    if (!editor)
        return false;
    // A document never saved has nothing on the server to read.
    const std::string name = sheets_.TabName(index);
    if (name.find('.') == std::string::npos)
        return false;
    OpenTab(name, true);
    // OpenTab keeps the editor of an open tab, so the pointer still holds. Text still unsaved
    // means the reread did not take place, for instance after Cancel, and gives false.
    return !SheetUnsaved(editor);
}

void TSourceEditors::MarkTabSaved(int index) {
    // Cleared when a tab is to close without a question.
    if (TSynEdit* editor = sheets_.TabEditor(index)) {
        MarkSheetSaved(editor);
        sheets_.SetTabModifiedMark(index, false);
    }
}

// ---- Bookmarks ---------------------------------------------------------------------------------

TBookmarkOwner TSourceEditors::OwnerOf(TSynEdit* editor) {
    return sheets_.OwnerOf(editor);
}

TSynEdit* TSourceEditors::ShowOwner(const TBookmarkOwner& owner) {
    // Only sheet bookmarks with an open tab can be shown; a closed document is not opened for its
    // mark.
    const int index = owner.Kind == TBookmarkOwnerKind::Sheet ? sheets_.FindTab(owner.Name) : -1;
    if (index < 0)
        return nullptr;
    if (host_.LeftPageShown() != kind_.ListPage)
        host_.ShowLeftPage(kind_.ListPage);
    host_.ShowEditorPage(kind_.EditorPage);
    // QTabWidget reports currentChanged only when the index really changes, so for the tab already
    // shown TabShown has to be called by hand.
    if (sheets_.Tabs()->currentIndex() == index)
        TabShown(); // no change of tab: the marks are made again all the same
    else
        sheets_.Tabs()->setCurrentIndex(index);
    return sheets_.TabEditor(index);
}

} // namespace fenrik
