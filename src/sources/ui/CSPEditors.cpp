#include "sources/ui/CSPEditors.h"

#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorServices.h"
#include "codeeditor/ui/Highlighters.h"
#include "frame/FilterState.h"
#include "platform/CodePage.h"
#include "projects/Strings.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/Connection.h"
#include "serverlink/Helpers.h"
#include "sources/RoutineEditing.h"
#include "sources/Strings.h"

#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

constexpr char kEditorPrefix[] = "ce";
constexpr char kAnyFile[] = "*";

bool HasExtension(const std::string& address) {
    return FileNameOnly(address).find('.') != std::string::npos;
}

} // namespace

TDocumentType CSPDocumentType(const std::string& address) {
    return static_cast<TDocumentType>(CSPTypeByName(FileNameOnly(address)));
}

TCSPEditors::TCSPEditors(TCSPEditorsHost& host)
    : host_(host), widgets_(host.CSPWidgets()), sheets_(widgets_.Tabs, kEditorPrefix),
      htmlHighlighter_(std::make_unique<THtmlHighlighter>()) {
    treeCSPs = new QTreeWidget(widgets_.ListPage);
    treeCSPs->setObjectName(QStringLiteral("treeCSPs"));
    treeCSPs->setHeaderHidden(true);
    treeCSPs->setContextMenuPolicy(Qt::CustomContextMenu);
    if (widgets_.ListPage && widgets_.ListPage->layout())
        widgets_.ListPage->layout()->addWidget(treeCSPs);
    treeCSPs->installEventFilter(this);
    connect(treeCSPs, &QTreeWidget::itemDoubleClicked, this,
            [this] { host_.Guarded([this] { OpenSelected(); }); });

    pmTreeCSP = new QMenu(treeCSPs);
    auto item = [this](const char* caption, const char* name, std::function<void()> handler) {
        QAction* a = pmTreeCSP->addAction(UiText(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, handler] { host_.Guarded(handler); });
        return a;
    };
    item(text::kOpenReload, "mmiCSPOpenReload", [this] { OpenSelected(); });
    item(text::kDelete, "mmiCSPDelete", [this] { mmiCSPDeleteClick(); });
    item(text::kAddToProject, "mmiAddCSPToProject", [this] { mmiAddCSPToProjectClick(); });
    item(text::kViewInBrowser, "Viewinbrowser1", [this] { Viewinbrowser1Click(); });
    connect(treeCSPs, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QTreeWidgetItem* under = treeCSPs->itemAt(at))
            treeCSPs->setCurrentItem(under);
        pmTreeCSPPopup();
        pmTreeCSP->popup(treeCSPs->viewport()->mapToGlobal(at));
    });

    if (widgets_.Tabs)
        connect(widgets_.Tabs, &QTabWidget::currentChanged, this,
                [this] { host_.Guarded([this] { CSPControlsChange(); }); });
    if (widgets_.Filter)
        widgets_.Filter->OnApplyFilter = [this](TFilterState&, const std::string& filter, bool active) {
            host_.Guarded([&] { ApplyCSPFilter(filter, active); });
        };
    lifeCycle_ = &host_.LifeCycle();
    lifeCycle_->SetSite(TLeftPage::CSP, this);
}

TCSPEditors::~TCSPEditors() {
    lifeCycle_->SetSite(TLeftPage::CSP, nullptr);
    for (int i = sheets_.Count() - 1; i >= 0; --i)
        if (TSynEdit* editor = sheets_.TabEditor(i))
            host_.DetachCSPEditor(editor);
}

// ---- The tree ----------------------------------------------------------------------------------

void TCSPEditors::RefreshCSPTree() {
    if (!host_.ServerClassInstalled())
        return;
    const std::string filter = widgets_.Filter && !widgets_.Filter->Filter().empty()
                                   ? widgets_.Filter->Filter()
                                   : std::string(kAnyFile);
    roots_ = BuildCSPTree(host_.RunConnection(), filter);
    treeCSPs->clear();
    nodes_.clear();
    for (auto& root : roots_) {
        auto* rootItem = new QTreeWidgetItem(treeCSPs, {ToQString(root->Caption)});
        nodes_[rootItem] = root.get();
        AddItems(rootItem, *root);
        rootItem->setExpanded(true);
    }
    if (treeCSPs->topLevelItemCount() == 0 && widgets_.Filter && widgets_.Filter->Active()) {
        host_.Dialogs().MessageDlg(text::kNoCSPFound, TMsgDlgType::mtInformation, mbOK, ApplicationTitle());
        widgets_.Filter->SetActive(false);
    }
}

void TCSPEditors::AddItems(QTreeWidgetItem* parent, TCSPNode& node) {
    for (auto& child : node.Children) {
        auto* item = new QTreeWidgetItem(parent, {ToQString(child->Caption)});
        nodes_[item] = child.get();
        AddItems(item, *child);
    }
}

void TCSPEditors::ApplyCSPFilter(const std::string& filter, bool active) {
    const std::string applied = active && !filter.empty() ? filter : std::string(kAnyFile);
    if (active && widgets_.Filter && widgets_.Filter->Filter() != applied)
        widgets_.Filter->SetFilter(applied);
    RefreshCSPTree();
}

const TCSPNode* TCSPEditors::NodeOf(QTreeWidgetItem* item) const {
    auto it = nodes_.find(item);
    return it == nodes_.end() ? nullptr : it->second;
}

std::string TCSPEditors::SelectedCSPAddress() const {
    const TCSPNode* node = NodeOf(treeCSPs->currentItem());
    return node && node->Data.Kind == TCSPNodeData::kFile ? node->Data.Path : std::string();
}

void TCSPEditors::OpenSelected() {
    const TCSPNode* node = NodeOf(treeCSPs->currentItem());
    if (node && node->Data.Kind == TCSPNodeData::kFile)
        OpenCSP(node->Data.Path);
}

void TCSPEditors::pmTreeCSPPopup() {
    const TCSPNode* node = NodeOf(treeCSPs->currentItem());
    const bool file = node && node->Data.Kind == TCSPNodeData::kFile;
    const bool deletable = node && node->Data.Kind != TCSPNodeData::kApplication;
    for (QAction* a : pmTreeCSP->actions()) {
        const QString n = a->objectName();
        if (n == QLatin1String("mmiCSPOpenReload"))
            a->setEnabled(file);
        else if (n == QLatin1String("mmiCSPDelete"))
            a->setEnabled(deletable);
        else if (n == QLatin1String("mmiAddCSPToProject"))
            a->setEnabled(file && project_->ProjectOpen());
    }
}

// ---- Tabs --------------------------------------------------------------------------------------

TSynEdit* TCSPEditors::GetActiveCSPEditor() const {
    return sheets_.ActiveEditor();
}

std::string TCSPEditors::ActiveTabName() const {
    return sheets_.ActiveTabName();
}

void TCSPEditors::ReadInto(TSynEdit* editor, const std::string& address) {
    TMConnect& cc = host_.RunConnection();
    const std::string text = TCacheCSP::ReadFile(cc, TCacheCSP::GetFileNameByUrl(cc, address));
    const QSignalBlocker block(editor);
    editor->setText(ToQString(text));
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    editor->setModified(false);
    host_.LifeCycle().RefreshDocumentStamp(address, CSPDocumentType(address));
}

void TCSPEditors::OpenCSP(const std::string& address) {
    TLifeCycle& lifeCycle = host_.LifeCycle();
    const TDocumentType type = CSPDocumentType(address);
    if (const int open = sheets_.FindTab(address); open >= 0) {
        widgets_.Tabs->setCurrentIndex(open);
        TSynEdit* editor = sheets_.TabEditor(open);
        if (SheetUnsaved(editor)) {
            const TModalResult answer =
                host_.Dialogs().MessageDlg(Format(text::kCSPChanged, {address}), TMsgDlgType::mtConfirmation,
                                           mbYes | mbNo | mbCancel, ApplicationTitle());
            if (answer == TModalResult::mrCancel)
                return;
            if (answer == TModalResult::mrYes && !SaveActiveCSP())
                return;
            if (answer == TModalResult::mrNo)
                lifeCycle.UnlockDocument(address, type);
        }
        sheets_.SetTabModifiedMark(open, false);
        sheets_.SetTag(open, 0);
        if (lifeCycle.DocumentEvent(TDocumentEvent::PreRead, address, type)) {
            ReadInto(editor, address);
            lifeCycle.DocumentEvent(TDocumentEvent::PostRead, address, type);
        }
        return;
    }
    const bool existing = HasExtension(address);
    if (existing && !lifeCycle.DocumentEvent(TDocumentEvent::PreRead, address, type))
        return;
    TSynEdit* editor = sheets_.AddSheet(address);
    editor->SetHighLighter(htmlHighlighter_.get());
    host_.AttachCSPEditor(editor);
    connect(editor, &QsciScintilla::textChanged, this,
            [this, editor] { host_.Guarded([&] { CSPEditorChange(editor); }); });
    connect(editor, &QsciScintilla::modificationChanged, this,
            [this, editor] { host_.Guarded([&] { CSPEditorChange(editor); }); });
    if (existing) {
        ReadInto(editor, address);
        lifeCycle.DocumentEvent(TDocumentEvent::PostRead, address, type);
    } else {
        const QSignalBlocker block(editor);
        editor->setText(UiText(text::kNewCSPTemplate));
        MarkSheetNew(editor);
    }
    host_.CSPTabsChanged();
    editor->setFocus();
}

void TCSPEditors::CSPEditorChange(TSynEdit* editor) {
    sheets_.TrackChange(editor, [this](const std::string& address) {
        return host_.LifeCycle().DocumentEvent(TDocumentEvent::PostModify, address, CSPDocumentType(address));
    });
}

bool TCSPEditors::SaveActiveCSP() {
    TSynEdit* editor = GetActiveCSPEditor();
    if (!editor)
        return false;
    const int index = widgets_.Tabs->currentIndex();
    std::string address = ActiveTabName();
    // A new file's name is asked of the server before the save is announced.
    host_.LifeCycle().RestoreLostLink(address, CSPDocumentType(address));
    if (!HasExtension(address)) {
        TCacheSaveDialog dialog;
        dialog.CacheConnect = &host_.RunConnection();
        dialog.Filter = text::kCSPSaveFilter;
        dialog.Caption = text::kSaveCSPCaption;
        dialog.FilterIndex = 1;
        dialog.SetFileName(address);
        if (!host_.ExecuteServerDialog(dialog))
            return false;
        if (dialog.FileName().empty()) {
            host_.Dialogs().MessageDlg(text::kNoFilesSelected, TMsgDlgType::mtInformation, mbOK,
                                       ApplicationTitle());
            return false;
        }
        address = dialog.FileName();
    }
    const TDocumentType type = CSPDocumentType(address);
    TLifeCycle& lifeCycle = host_.LifeCycle();
    if (!lifeCycle.DocumentEvent(TDocumentEvent::PreSave, address, type))
        return false;
    TMConnect& cc = host_.RunConnection();
    std::string text;
    for (const std::string& line : SplitLines(FromQString(editor->text())))
        text += line + "\r\n";
    std::string error;
    const bool written = TCacheCSP::WriteFile(cc, TCacheCSP::GetFileNameByUrl(cc, address), text, &error);
    // A failed write keeps the tab modified and the lock with the unsaved work.
    if (!written) {
        host_.Dialogs().MessageDlg(error.empty() ? Format(text::kCSPNotWritten, {address}) : error,
                                   TMsgDlgType::mtError, mbOK, ApplicationTitle());
        return false;
    }
    lifeCycle.DocumentEvent(TDocumentEvent::PostSave, address, type);
    sheets_.MarkTabSaved(index, address);
    lifeCycle.RefreshDocumentStamp(address, type);
    return true;
}

void TCSPEditors::mmiNewCSPClick() {
    if (!host_.ServerClassInstalled())
        return;
    host_.ShowLeftPage(TLeftPage::CSP);
    const std::string name = NewDocumentName(sheets_.Captions());
    OpenCSP(name);
    const int index = sheets_.FindTab(name);
    sheets_.SetTag(index, 1);
    sheets_.SetTabModifiedMark(index, true);
}

void TCSPEditors::DestroyTab(int index) {
    if (TSynEdit* editor = sheets_.TabEditor(index)) {
        // A file opened again starts without marks; the numbers are free for other places.
        if (TEditorServices* services = host_.SheetEditorServices())
            services->Bookmarks().RemoveNode(OwnerOf(editor));
        host_.DetachCSPEditor(editor);
        editor->disconnect(this);
    }
    sheets_.DestroyTab(index);
}

bool TCSPEditors::CloseCSPClick() {
    if (!widgets_.Tabs || widgets_.Tabs->currentIndex() < 0)
        return true;
    const std::string address = ActiveTabName();
    const TDocumentType type = CSPDocumentType(address);
    if (TSynEdit* editor = GetActiveCSPEditor(); editor && SheetUnsaved(editor)) {
        const TModalResult answer =
            host_.Dialogs().MessageDlg(Format(text::kCSPChanged, {address}), TMsgDlgType::mtConfirmation,
                                       mbYes | mbNo | mbCancel, ApplicationTitle());
        if (answer == TModalResult::mrCancel)
            return false;
        if (answer == TModalResult::mrYes && !SaveActiveCSP())
            return false;
    }
    DestroyTab(widgets_.Tabs->currentIndex());
    host_.LifeCycle().DocumentEvent(TDocumentEvent::PostClose, address, type);
    host_.CSPTabsChanged();
    if (TSynEdit* editor = GetActiveCSPEditor())
        editor->setFocus();
    return true;
}

bool TCSPEditors::CloseAllEditors() {
    return sheets_.CloseAll([this] { CloseCSPClick(); });
}

void TCSPEditors::SetCSPReadOnly(const std::string& address, bool readOnly) {
    sheets_.SetReadOnly(address, readOnly);
}

void TCSPEditors::mmiCSPDeleteClick() {
    QTreeWidgetItem* item = treeCSPs->currentItem();
    const TCSPNode* node = NodeOf(item);
    if (!node || node->Data.Kind == TCSPNodeData::kApplication)
        return;
    const std::string address = node->Data.Path;
    TMConnect& cc = host_.RunConnection();
    const bool folder = node->Data.Kind == TCSPNodeData::kFolder;
    if (folder && !TCacheCSP::GetCSPFiles(cc, address).empty()) {
        host_.Dialogs().MessageDlg(text::kNonEmptyFolder, TMsgDlgType::mtInformation, mbOK,
                                   ApplicationTitle());
        return;
    }
    if (host_.Dialogs().MessageDlg(Format(folder ? text::kRemoveCSPFolder : text::kRemoveCSP, {address}),
                                   TMsgDlgType::mtConfirmation, mbYes | mbNo,
                                   ApplicationTitle()) != TModalResult::mrYes)
        return;
    bool nonEmpty = false;
    if (!DeleteCSPOnServer(cc, address, nonEmpty)) {
        host_.Dialogs().MessageDlg(nonEmpty ? text::kNonEmptyFolder : text::kCantDeleteCSP,
                                   TMsgDlgType::mtInformation, mbOK, ApplicationTitle());
        return;
    }
    nodes_.erase(item);
    delete item;
    if (project_->ProjectOpen())
        project_->CSPDeleted(address);
    if (const int t = sheets_.FindTab(address); t >= 0) {
        DestroyTab(t);
        host_.CSPTabsChanged();
    }
}

void TCSPEditors::mmiAddCSPToProjectClick() {
    const TCSPNode* node = NodeOf(treeCSPs->currentItem());
    if (!node)
        return;
    const std::string serverName = TCacheCSP::GetFileNameByUrl(host_.RunConnection(), node->Data.Path);
    if (!serverName.empty())
        project_->AddCSP(node->Data.Path, serverName);
}

void TCSPEditors::Viewinbrowser1Click() {
    const TCSPNode* node = NodeOf(treeCSPs->currentItem());
    if (!node || node->Data.Kind != TCSPNodeData::kFile)
        return;
    OpenDocument(CSPBrowserAddress(host_.CSPRoot(), host_.ConnectionNamespace(), CSPRelativePath(*node)));
}

bool TCSPEditors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == treeCSPs && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            host_.Guarded([this] { OpenSelected(); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- Closing the window ------------------------------------------------------------------------

bool TCSPEditors::AskToClose() {
    return sheets_.AskAboutUnsaved(
        host_.Dialogs(), text::kCSPChanged,
        [this] {
            bool saved = false;
            host_.Guarded([&] { saved = SaveActiveCSP(); });
            return saved;
        },
        discard_);
}

void TCSPEditors::CarryOutClose() {
    for (const std::string& address : discard_)
        if (HasExtension(address))
            host_.LifeCycle().UnlockDocument(address, CSPDocumentType(address));
    discard_.clear();
    while (sheets_.Count() > 0) {
        const std::string address = sheets_.TabName(0);
        DestroyTab(0);
        host_.LifeCycle().DocumentEvent(TDocumentEvent::PostClose, address, CSPDocumentType(address));
    }
}

// ---- The life cycle's site ---------------------------------------------------------------------

bool TCSPEditors::CurrentObject(std::string& name, TDocumentType& type) const {
    name = ActiveTabName();
    type = CSPDocumentType(name);
    return !name.empty();
}

void TCSPEditors::SetObjectReadOnly(const std::string& name, TDocumentType, bool readOnly) {
    SetCSPReadOnly(name, readOnly);
}

std::string TCSPEditors::RememberedStamp(const std::string& name, TDocumentType) const {
    return sheets_.RememberedStamp(name);
}

void TCSPEditors::RememberStamp(const std::string& name, TDocumentType, const std::string& stamp) {
    sheets_.RememberStamp(name, stamp);
}

std::vector<TDocumentRef> TCSPEditors::ModifiedDocuments() const {
    return sheets_.ChangedDocuments(CSPDocumentType);
}

void TCSPEditors::ReloadDocument(const std::string& name, TDocumentType) {
    if (TSynEdit* editor = sheets_.TabEditor(sheets_.FindTab(name))) {
        editor->setModified(false);
        OpenCSP(name);
    }
}

// ---- Bookmarks ---------------------------------------------------------------------------------

void TCSPEditors::CSPControlsChange() {
    host_.LifeCycle().UpdateLockState();
    TSynEdit* editor = GetActiveCSPEditor();
    if (!editor)
        return;
    if (TEditorServices* services = host_.SheetEditorServices())
        services->RestoreBookmarks(editor, OwnerOf(editor));
}

TBookmarkOwner TCSPEditors::OwnerOf(TSynEdit* editor) {
    return sheets_.OwnerOf(editor);
}

TSynEdit* TCSPEditors::ShowOwner(const TBookmarkOwner& owner) {
    const int index = owner.Kind == TBookmarkOwnerKind::Sheet ? sheets_.FindTab(owner.Name) : -1;
    if (index < 0)
        return nullptr;
    if (host_.LeftPageShown() != TLeftPage::CSP)
        host_.ShowLeftPage(TLeftPage::CSP);
    host_.ShowEditorPage(TEditorPage::CSPsView);
    if (widgets_.Tabs->currentIndex() == index)
        CSPControlsChange(); // no change of tab: the marks are made again all the same
    else
        widgets_.Tabs->setCurrentIndex(index);
    return sheets_.TabEditor(index);
}

} // namespace fenrik
