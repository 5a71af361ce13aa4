#include "sources/ui/RoutineEditors.h"

#include "codeeditor/RoutineLabels.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorServices.h"
#include "codeeditor/ui/Highlighters.h"
#include "frame/FilterState.h"
#include "frame/ui/LookUpComboBox.h"
#include "platform/CodePage.h"
#include "projects/Strings.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/Helpers.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/RoutineStore.h"
#include "serverlink/ServerRequests.h"
#include "sources/RoutineEditing.h"
#include "sources/Strings.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

constexpr char kEditorPrefix[] = "re";
constexpr int kImageRole = Qt::UserRole + 1;

std::vector<std::string> EditorLines(TSynEdit* editor) {
    return SplitLines(FromQString(editor->text()));
}

bool IsBasicName(const std::string& name) {
    return RoutineDocumentType(name) == TDocumentType::Basic;
}

} // namespace

void TRoutineEditorsHost::FocusControlLater(QWidget* control) {
    control->setFocus();
}

TRoutineEditors::TRoutineEditors(TRoutineEditorsHost& host)
    : host_(host), widgets_(host.RoutineWidgets()), sheets_(widgets_.Tabs, kEditorPrefix) {
    RoutinesListView = new QListWidget(widgets_.ListPage);
    RoutinesListView->setObjectName(QStringLiteral("RoutinesListView"));
    RoutinesListView->setContextMenuPolicy(Qt::CustomContextMenu);
    if (widgets_.ListPage && widgets_.ListPage->layout())
        widgets_.ListPage->layout()->addWidget(RoutinesListView);
    RoutinesListView->installEventFilter(this);
    connect(RoutinesListView, &QListWidget::itemDoubleClicked, this,
            [this] { host_.Guarded([this] { miOpenRoutineClick(); }); });

    pmRoutines = new QMenu(RoutinesListView);
    auto item = [this](const char* caption, std::function<void()> handler) {
        QAction* a = pmRoutines->addAction(UiText(caption));
        connect(a, &QAction::triggered, this, [this, handler] { host_.Guarded(handler); });
        return a;
    };
    item(text::kOpenReload, [this] { miOpenRoutineClick(); })->setObjectName(QStringLiteral("miOpenRoutine"));
    item(text::kOpenReadOnly, [] {})->setObjectName(QStringLiteral("miOpenRoutineReadOnly"));
    item(text::kRename, [this] { Rename1Click(); })->setObjectName(QStringLiteral("Rename1"));
    item(text::kDelete, [this] { miRoutineDeleteClick(); })->setObjectName(QStringLiteral("miRoutineDelete"));
    item(text::kAddToProject, [this] {
        if (QListWidgetItem* i = RoutinesListView->currentItem())
            project_->AddRoutine(FromQString(i->text()));
    })->setObjectName(QStringLiteral("miAddRoutineToProject"));
    connect(RoutinesListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        pmRoutinesPopup();
        pmRoutines->popup(RoutinesListView->mapToGlobal(at));
    });

    if (widgets_.Tabs)
        connect(widgets_.Tabs, &QTabWidget::currentChanged, this,
                [this] { host_.Guarded([this] { RoutinesControlChanging(); }); });
    if (widgets_.Filter)
        widgets_.Filter->OnApplyFilter = [this](TFilterState&, const std::string& filter, bool active) {
            host_.Guarded([&] { ApplyRoutinesFilter(filter, active); });
        };
    if (widgets_.Labels) {
        widgets_.Labels->OnGetLookUpItems = [this](TLookUpComboBox&, QStringList& items) {
            items.clear();
            if (TSynEdit* editor = GetActiveRoutineEditor())
                CollectLineLabels(editor->text().split('\n'), items);
        };
        connect(widgets_.Labels, &QComboBox::textActivated, this,
                [this](const QString& target) { host_.Guarded([&] { JumpToLabel(target); }); });
    }
    lifeCycle_ = &host_.LifeCycle();
    lifeCycle_->SetSite(TLeftPage::Routines, this);
}

TRoutineEditors::~TRoutineEditors() {
    lifeCycle_->SetSite(TLeftPage::Routines, nullptr);
    if (widgets_.Tabs)
        for (int i = widgets_.Tabs->count() - 1; i >= 0; --i)
            if (TSynEdit* editor = sheets_.TabEditor(i))
                host_.DetachRoutineEditor(editor);
}

// ---- The list ----------------------------------------------------------------------------------

void TRoutineEditors::RefreshRoutinesList() {
    QApplication::processEvents();
    host_.BeginWaitCursor();
    std::exception_ptr error;
    try {
        const std::string filter =
            widgets_.Filter ? RoutineFilterText(widgets_.Filter->Filter(), true) : "*.*";
        TRoutineStore store(host_.Server(), host_.ServerMajorVersion());
        const std::vector<std::string> names = store.ListRoutines(filter);
        RoutinesListView->setUpdatesEnabled(false);
        RoutinesListView->clear();
        for (const std::string& name : names)
            AddRoutineListItem(name);
        RoutinesListView->setUpdatesEnabled(true);
    } catch (...) {
        error = std::current_exception();
    }
    host_.EndWaitCursor();
    if (error)
        std::rethrow_exception(error);
    if (RoutinesListView->count() == 0 && widgets_.Filter && widgets_.Filter->Active()) {
        host_.Dialogs().MessageDlg(text::kNoRoutinesFound, TMsgDlgType::mtInformation, mbOK,
                                   ApplicationTitle());
        widgets_.Filter->SetActive(false);
    }
}

void TRoutineEditors::ApplyRoutinesFilter(const std::string& filter, bool active) {
    const std::string text = RoutineFilterText(filter, active);
    if (widgets_.Filter && widgets_.Filter->Filter() != text && active)
        widgets_.Filter->SetFilter(text);
    RefreshRoutinesList();
}

QListWidgetItem* TRoutineEditors::AddRoutineListItem(const std::string& name) {
    auto* item = new QListWidgetItem(ToQString(name), RoutinesListView);
    item->setData(kImageRole, RoutineTypeByExt(name).ImageIndex);
    return item;
}

QListWidgetItem* TRoutineEditors::FindListItem(const std::string& name) const {
    for (int i = 0; i < RoutinesListView->count(); ++i)
        if (FromQString(RoutinesListView->item(i)->text()) == name)
            return RoutinesListView->item(i);
    return nullptr;
}

void TRoutineEditors::UpdateListImage(const std::string& name, bool changed) {
    if (QListWidgetItem* item = FindListItem(name)) {
        const TRoutineType type = RoutineTypeByExt(name);
        item->setData(kImageRole, changed ? type.SelectedIndex : type.ImageIndex);
    }
}

// ---- Tabs --------------------------------------------------------------------------------------

TSynEdit* TRoutineEditors::GetActiveRoutineEditor() const {
    return sheets_.ActiveEditor();
}

std::string TRoutineEditors::ActiveTabName() const {
    return sheets_.ActiveTabName();
}

void TRoutineEditors::SetHighlighterByName(TSynEdit* editor, const std::string& name) {
    editor->SetHighLighter(host_.RoutineHighlighter(IsBasicName(name)));
}

void TRoutineEditors::SetEditorLines(TSynEdit* editor, const std::vector<std::string>& lines) {
    const QSignalBlocker block(editor);
    editor->setText(ToQString(JoinLines(lines)));
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    editor->setModified(false);
}

bool TRoutineEditors::LoadRoutineText(const std::string& name, std::vector<std::string>& lines) {
    TLifeCycle& lifeCycle = host_.LifeCycle();
    const TDocumentType type = RoutineDocumentType(name);
    if (!lifeCycle.DocumentEvent(TDocumentEvent::PreRead, name, type))
        return false;
    lines = TRoutineStore(host_.Server(), host_.ServerMajorVersion()).Read(name);
    lifeCycle.DocumentEvent(TDocumentEvent::PostRead, name, type);
    if (lifeCycle.IsDocumentProtected(name, type)) {
        host_.Dialogs().MessageDlg(Format(text::kRoutineProtected, {name}), TMsgDlgType::mtInformation, mbOK,
                                   ApplicationTitle());
        lifeCycle.MarkObjectLocked(name, type, 1);
    }
    return true;
}

void TRoutineEditors::OpenRoutine(const std::string& name, bool load) {
    const int open = sheets_.FindTab(name);
    if (open >= 0) {
        widgets_.Tabs->setCurrentIndex(open);
        TSynEdit* editor = sheets_.TabEditor(open);
        if (!editor)
            return;
        if (SheetUnsaved(editor)) {
            const TModalResult answer =
                host_.Dialogs().MessageDlg(Format(text::kRoutineChanged, {name}), TMsgDlgType::mtConfirmation,
                                           mbYes | mbNo | mbCancel, ApplicationTitle());
            if (answer == TModalResult::mrCancel)
                return;
            if (answer == TModalResult::mrYes && !SaveActiveRoutine())
                return;
        }
        SetHighlighterByName(editor, name);
        sheets_.SetTabModifiedMark(open, false);
        sheets_.SetTag(open, 0);
        std::vector<std::string> lines;
        SetEditorLines(editor, {});
        if (LoadRoutineText(name, lines)) {
            SetEditorLines(editor, lines);
            host_.LifeCycle().RefreshDocumentStamp(name, RoutineDocumentType(name));
        }
        UpdateListImage(name, false);
        return;
    }
    host_.BeginWaitCursor();
    TSynEdit* editor = sheets_.AddSheet(name);
    SetHighlighterByName(editor, name);
    host_.AttachRoutineEditor(editor, IsBasicName(name));
    editor->installEventFilter(this);
    connect(editor, &QsciScintilla::textChanged, this,
            [this, editor] { host_.Guarded([&] { RoutineEditorChange(editor); }); });
    // An undo back to the saved text clears the modified flag after the text changed.
    connect(editor, &QsciScintilla::modificationChanged, this,
            [this, editor] { host_.Guarded([&] { RoutineEditorChange(editor); }); });
    std::exception_ptr error;
    try {
        if (load) {
            std::vector<std::string> lines;
            if (LoadRoutineText(name, lines))
                SetEditorLines(editor, lines);
            host_.LifeCycle().RefreshDocumentStamp(name, RoutineDocumentType(name));
        } else {
            MarkSheetNew(editor);
        }
    } catch (...) {
        error = std::current_exception();
    }
    host_.EndWaitCursor();
    host_.RoutineTabsChanged();
    editor->setFocus();
    if (error)
        std::rethrow_exception(error);
}

void TRoutineEditors::RoutineEditorChange(TSynEdit* editor) {
    const int index = sheets_.IndexOf(editor);
    if (undoing_ || index < 0)
        return;
    const std::string name = sheets_.TabName(index);
    const TDocumentType type = RoutineDocumentType(name);
    if (type == TDocumentType::None)
        return;
    const int marked = sheets_.TrackChange(editor, [&](const std::string&) {
        return host_.LifeCycle().DocumentEvent(TDocumentEvent::PostModify, name, type);
    });
    UpdateListImage(name, marked == 1);
}

bool TRoutineEditors::SaveActiveRoutine() {
    TSynEdit* editor = GetActiveRoutineEditor();
    if (!editor)
        return false;
    const int index = widgets_.Tabs->currentIndex();
    std::string name = ActiveTabName();
    // A new routine's name is asked of the server before the save is announced.
    host_.LifeCycle().RestoreLostLink(name, RoutineDocumentType(name));
    if (RoutineDocumentType(name) == TDocumentType::None) {
        TCacheSaveDialog dialog;
        dialog.CacheConnect = host_.DialogConnection();
        dialog.Filter = text::kRoutineSaveFilter;
        dialog.FilterIndex = 1;
        dialog.SetFileName(name);
        if (!host_.ExecuteServerDialog(dialog))
            return false;
        if (dialog.FileName().empty()) {
            host_.Dialogs().MessageDlg(text::kNoFilesSelected, TMsgDlgType::mtInformation, mbOK,
                                       ApplicationTitle());
            return false;
        }
        name = UpperCaseRoutineExt(dialog.FileName());
        if (RoutineDocumentType(name) == TDocumentType::None)
            return false;
        CheckServerName(TServerName::Routine, name);
    }
    const TDocumentType type = RoutineDocumentType(name);
    TLifeCycle& lifeCycle = host_.LifeCycle();
    if (!lifeCycle.DocumentEvent(TDocumentEvent::PreSave, name, type))
        return false;
    // The store replaces the routine in its last request: a failure leaves the old one whole and
    // the tab modified.
    TRoutineStore(host_.Server(), host_.ServerMajorVersion()).Write(name, EditorLines(editor));
    lifeCycle.DocumentEvent(TDocumentEvent::PostSave, name, type);
    SetHighlighterByName(editor, name);
    sheets_.MarkTabSaved(index, name);
    if (QListWidgetItem* item = FindListItem(name))
        item->setData(kImageRole, RoutineTypeByExt(name).ImageIndex);
    else if (widgets_.Filter &&
             MatchesFilter(name, RoutineFilterText(widgets_.Filter->Filter(), true), true)) {
        QListWidgetItem* added = AddRoutineListItem(name);
        RoutinesListView->setCurrentItem(added);
        RoutinesListView->scrollToItem(added);
    }
    lifeCycle.RefreshDocumentStamp(name, type);
    return true;
}

std::string TRoutineEditors::NewRoutineName() const {
    return NewDocumentName(sheets_.Captions());
}

void TRoutineEditors::miNewRoutineClick() {
    host_.ShowLeftPage(TLeftPage::Routines);
    const std::string name = NewRoutineName();
    OpenRoutine(name, false);
    const int index = sheets_.FindTab(name);
    sheets_.SetTag(index, 1);
    sheets_.SetTabModifiedMark(index, true);
}

void TRoutineEditors::miNewBasicRoutineClick() {
    miNewRoutineClick();
    if (TSynEdit* editor = GetActiveRoutineEditor())
        editor->SetHighLighter(host_.RoutineHighlighter(true));
}

void TRoutineEditors::DestroyTab(int index) {
    if (TSynEdit* editor = sheets_.TabEditor(index)) {
        // A routine opened again starts without marks; the numbers are free for other places.
        if (TEditorServices* services = host_.SheetEditorServices())
            services->Bookmarks().RemoveNode(OwnerOf(editor));
        host_.DetachRoutineEditor(editor);
        editor->removeEventFilter(this);
        editor->disconnect(this);
    }
    sheets_.DestroyTab(index);
}

bool TRoutineEditors::miCloseRoutineClick() {
    if (!widgets_.Tabs || widgets_.Tabs->currentIndex() < 0)
        return true;
    const int index = widgets_.Tabs->currentIndex();
    const std::string name = ActiveTabName();
    const TDocumentType type = RoutineDocumentType(name);
    if (TSynEdit* editor = sheets_.TabEditor(index); editor && SheetUnsaved(editor)) {
        const TModalResult answer =
            host_.Dialogs().MessageDlg(Format(text::kRoutineChanged, {name}), TMsgDlgType::mtConfirmation,
                                       mbYes | mbNo | mbCancel, ApplicationTitle());
        if (answer == TModalResult::mrCancel)
            return false;
        if (answer == TModalResult::mrYes) {
            if (!SaveActiveRoutine())
                return false;
        } else if (type != TDocumentType::None) {
            host_.LifeCycle().UnlockDocument(name, type);
        }
    }
    const std::string closed = ActiveTabName();
    DestroyTab(widgets_.Tabs->currentIndex());
    host_.LifeCycle().DocumentEvent(TDocumentEvent::PostClose, closed, RoutineDocumentType(closed));
    host_.RoutineTabsChanged();
    if (TSynEdit* editor = GetActiveRoutineEditor())
        editor->setFocus();
    host_.LifeCycle().UpdateLockState();
    return true;
}

bool TRoutineEditors::CloseAllEditors() {
    return sheets_.CloseAll([this] { miCloseRoutineClick(); });
}

void TRoutineEditors::SetRoutineReadOnly(const std::string& name, bool readOnly) {
    sheets_.SetReadOnly(name, readOnly);
}

// ---- Closing the window ------------------------------------------------------------------------

bool TRoutineEditors::AskToClose() {
    return sheets_.AskAboutUnsaved(
        host_.Dialogs(), text::kRoutineChanged,
        [this] {
            bool saved = false;
            host_.Guarded([&] { saved = SaveActiveRoutine(); });
            return saved;
        },
        discard_);
}

void TRoutineEditors::CarryOutClose() {
    for (const std::string& name : discard_)
        if (RoutineDocumentType(name) != TDocumentType::None)
            host_.LifeCycle().UnlockDocument(name, RoutineDocumentType(name));
    discard_.clear();
    while (sheets_.Count() > 0) {
        const std::string name = sheets_.TabName(0);
        DestroyTab(0);
        host_.LifeCycle().DocumentEvent(TDocumentEvent::PostClose, name, RoutineDocumentType(name));
    }
}

// ---- Server work -------------------------------------------------------------------------------

bool TRoutineEditors::CopyRoutineOnServer(const std::string& oldName, const std::string& newName, bool move,
                                          std::string& message) {
    message.clear();
    if (RoutineDocumentType(oldName) == TDocumentType::None) {
        message = Format(text::kUnknownRoutineFormat, {oldName});
        return false;
    }
    try {
        std::vector<std::string> lines;
        if (!LoadRoutineText(oldName, lines))
            return false;
        TRoutineStore store(host_.Server(), host_.ServerMajorVersion());
        store.Write(newName, lines);
        if (move && oldName != newName) {
            const bool sameNode = RoutineTypeByExt(oldName).Global == RoutineTypeByExt(newName).Global &&
                                  RemoveExtension(oldName) == RemoveExtension(newName);
            if (!sameNode)
                store.Delete(oldName);
        }
        return true;
    } catch (const std::exception& e) {
        message = e.what();
        return false;
    }
}

void TRoutineEditors::DeleteRoutineOnServer(const std::string& name) {
    TRoutineStore(host_.Server(), host_.ServerMajorVersion()).Delete(name);
}

// ---- Commands ----------------------------------------------------------------------------------

void TRoutineEditors::miOpenRoutineClick() {
    if (QListWidgetItem* item = RoutinesListView->currentItem())
        OpenRoutine(FromQString(item->text()), true);
}

void TRoutineEditors::Rename1Click() {
    QListWidgetItem* item = RoutinesListView->currentItem();
    if (!item)
        return;
    const std::string oldName = FromQString(item->text());
    std::string newName = oldName;
    for (;;) {
        if (!host_.Dialogs().InputQuery(Format(text::kRenameRoutineTitle, {oldName}),
                                        text::kRenameRoutinePrompt, newName))
            return;
        if (newName != oldName && RoutineDocumentType(newName) != TDocumentType::None &&
            IsRoutineName(newName))
            break;
    }
    const int targetTab = sheets_.FindTab(newName);
    // X.INT and X.BAS share one node: the move replaces whichever of them is stored there.
    if (const std::string replaced = StoredRoutineAt(host_.Server(), newName); !replaced.empty()) {
        if (host_.Dialogs().MessageDlg(Format(text::kAlreadyExists, {replaced}), TMsgDlgType::mtConfirmation,
                                       mbYes | mbNo, ApplicationTitle()) != TModalResult::mrYes)
            return;
    }
    if (targetTab >= 0) {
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
    if (const int t = sheets_.FindTab(newName); t >= 0) {
        DestroyTab(t);
        host_.RoutineTabsChanged();
    }
    if (const int t = sheets_.FindTab(oldName); t >= 0) {
        const bool marked = sheets_.Tag(t) == 1;
        widgets_.Tabs->setTabText(t, ToQString(marked ? newName + " *" : newName));
        widgets_.Tabs->setCurrentIndex(t);
    }
    if (QListWidgetItem* existing = FindListItem(newName); existing && existing != item)
        delete existing;
    item->setText(ToQString(newName));
    item->setData(kImageRole, RoutineTypeByExt(newName).ImageIndex);
    if (project_->ProjectOpen())
        project_->RoutineRenamed(oldName, newName);
}

void TRoutineEditors::miRoutineDeleteClick() {
    QListWidgetItem* item = RoutinesListView->currentItem();
    if (!item)
        return;
    const std::string name = FromQString(item->text());
    TUserDialogs& dialogs = host_.Dialogs();
    auto ask = [&](const std::string& question) {
        return dialogs.MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo, ApplicationTitle()) ==
               TModalResult::mrYes;
    };
    if (project_->ProjectOpen()) {
        if (project_->PrePostRoutine() == name && !ask(text::kPrePostRoutineDelete))
            return;
        if (project_->HookRoutine() == name && !ask(text::kHookRoutineDelete))
            return;
    }
    if (!ask(Format(text::kRemoveRoutine, {name})))
        return;
    DeleteRoutineOnServer(name);
    delete item;
    if (project_->ProjectOpen())
        project_->RoutineDeleted(name);
    if (const int t = sheets_.FindTab(name); t >= 0) {
        DestroyTab(t);
        host_.RoutineTabsChanged();
    }
}

void TRoutineEditors::pmRoutinesPopup() {
    const bool selected = RoutinesListView->currentItem() != nullptr;
    for (QAction* a : pmRoutines->actions()) {
        const QString n = a->objectName();
        if (n == QLatin1String("miOpenRoutine") || n == QLatin1String("miOpenRoutineReadOnly"))
            a->setEnabled(selected);
        else if (n == QLatin1String("miAddRoutineToProject"))
            a->setEnabled(project_->ProjectOpen() && selected);
        else
            a->setEnabled(selected);
    }
}

void TRoutineEditors::tbViewOtherClick() {
    if (host_.EditorPageShown() != TEditorPage::RoutinesView || !GetActiveRoutineEditor())
        return;
    const std::string other = OtherRoutineName(ActiveTabName());
    if (!other.empty())
        OpenRoutine(other, true);
}

void TRoutineEditors::cbLabelsListDropDown() {
    if (!widgets_.Labels)
        return;
    QStringList labels;
    if (TSynEdit* editor = GetActiveRoutineEditor())
        CollectLineLabels(editor->text().split('\n'), labels);
    const QSignalBlocker block(widgets_.Labels);
    widgets_.Labels->clear();
    widgets_.Labels->addItems(labels);
}

void TRoutineEditors::JumpToLabel(const QString& target) {
    TSynEdit* editor = GetActiveRoutineEditor();
    if (!editor)
        return;
    QStringList lines = editor->text().split('\n');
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
    host_.FocusControlLater(editor);
}

void TRoutineEditors::RoutinesControlChanging() {
    host_.LifeCycle().UpdateLockState();
    cbLabelsListDropDown();
    TSynEdit* editor = GetActiveRoutineEditor();
    if (!editor)
        return;
    if (TEditorServices* services = host_.SheetEditorServices())
        services->RestoreBookmarks(editor, OwnerOf(editor));
}

TBookmarkOwner TRoutineEditors::OwnerOf(TSynEdit* editor) {
    return sheets_.OwnerOf(editor);
}

TSynEdit* TRoutineEditors::ShowOwner(const TBookmarkOwner& owner) {
    if (owner.Kind != TBookmarkOwnerKind::Sheet)
        return nullptr;
    const int index = sheets_.FindTab(owner.Name);
    if (index < 0)
        return nullptr;
    if (host_.LeftPageShown() != TLeftPage::Routines)
        host_.ShowLeftPage(TLeftPage::Routines);
    host_.ShowEditorPage(TEditorPage::RoutinesView);
    if (widgets_.Tabs->currentIndex() == index)
        RoutinesControlChanging(); // no change of tab: the marks are made again all the same
    else
        widgets_.Tabs->setCurrentIndex(index);
    return sheets_.TabEditor(index);
}

bool TRoutineEditors::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == RoutinesListView && enter) {
        host_.Guarded([this] { miOpenRoutineClick(); });
        return true;
    }
    auto* editor = qobject_cast<TSynEdit*>(watched);
    if (editor && enter && (key->modifiers() & Qt::ControlModifier)) {
        int line = 0, column = 0;
        editor->getCursorPosition(&line, &column);
        const std::string target = IncludeTarget(editor->text(line).remove('\r').remove('\n'), column);
        if (target.empty())
            return QObject::eventFilter(watched, event);
        host_.Guarded([&] {
            if (!IsRoutineName(target) || !RoutineExists(host_.Server(), target))
                return;
            QListWidgetItem* item = nullptr;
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
    return QObject::eventFilter(watched, event);
}

// ---- The life cycle's site ---------------------------------------------------------------------

bool TRoutineEditors::CurrentObject(std::string& name, TDocumentType& type) const {
    name = ActiveTabName();
    type = RoutineDocumentType(name);
    return !name.empty();
}

void TRoutineEditors::SetObjectReadOnly(const std::string& name, TDocumentType, bool readOnly) {
    SetRoutineReadOnly(name, readOnly);
}

void TRoutineEditors::UndoRefusedEdit() {
    if (TSynEdit* editor = GetActiveRoutineEditor()) {
        undoing_ = true;
        editor->undo();
        editor->setModified(false);
        undoing_ = false;
    }
}

std::string TRoutineEditors::RememberedStamp(const std::string& name, TDocumentType) const {
    return sheets_.RememberedStamp(name);
}

void TRoutineEditors::RememberStamp(const std::string& name, TDocumentType, const std::string& stamp) {
    sheets_.RememberStamp(name, stamp);
}

std::vector<TDocumentRef> TRoutineEditors::ModifiedDocuments() const {
    return sheets_.ChangedDocuments(RoutineDocumentType);
}

void TRoutineEditors::ReloadDocument(const std::string& name, TDocumentType) {
    TSynEdit* editor = sheets_.TabEditor(sheets_.FindTab(name));
    if (!editor)
        return;
    editor->setModified(false);
    OpenRoutine(name, true);
}

// ---- Compile -----------------------------------------------------------------------------------

std::string TRoutineEditors::SelectedRoutineName() const {
    QListWidgetItem* item = RoutinesListView->currentItem();
    return item ? FromQString(item->text()) : std::string();
}

bool TRoutineEditors::ActiveRoutineModified() const {
    TSynEdit* editor = GetActiveRoutineEditor();
    return editor && SheetUnsaved(editor);
}

bool TRoutineEditors::CompileRoutine(const std::string& name, std::vector<std::string>& messages) {
    return TCacheRoutine::Compile(host_.Server(), name, host_.ServerMajorVersion(), &messages);
}

} // namespace fenrik
