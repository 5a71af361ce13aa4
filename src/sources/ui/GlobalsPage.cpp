/*
 * Shows the list of globals and a viewer for one global reference, and turns clicks and keys into
 * server calls. The text in ReferenceEdit is the common input: OpenReference hands it to viewer_,
 * which holds the nodes, and RebuildTree mirrors those nodes as tree items, with nodes_ leading
 * from an item back to its node. Items last only until the next rebuild, so code that changes
 * nodes rebuilds the tree and then finds its selection again through ItemOf. building_ silences
 * the tree's signals meanwhile. Commands from buttons, menus and keys run through host_.Guarded.
 */
#include "sources/ui/GlobalsPage.h"

#include "frame/CommandRegistry.h"
#include "frame/ui/FilterControl.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "platform/UserDialogs.h"
#include "platform/ui/MemoText.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"
#include "serverlink/Settings.h"
#include "sources/GlobalViewerSettings.h"
#include "sources/RoutineEditing.h"
#include "sources/Strings.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// The name after "@" in kSetIndirect must be this variable: SetBtnClick fills it and the command
// then runs its content as the argument of a SET.
constexpr char kTempVar[] = "tmp";
constexpr char kSetIndirect[] = "s @tmp";
constexpr char kBitString[] = "##class(%%TarvProject).GetGlobalNodeAsBitString(%s)";

QPlainTextEdit* Memo(QTabWidget* pages, const char* caption, const char* name) {
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(QLatin1String(name));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    pages->addTab(memo, UiText(caption));
    return memo;
}

} // namespace

TGlobalsPage::TGlobalsPage(TGlobalsHost& host) : host_(host), viewer_(host.Server()) {
    listPage_ = new QWidget;
    filter_ = AddFilterPanel(listPage_);
    // Not active yet, so this fires nothing.
    filter_->SetFilter(text::kAnyName);
    host_.PlaceLeftPage(TLeftPage::Globals, listPage_, text::kGlobalsPage);
    GlobalsListView = new QListWidget(listPage_);
    GlobalsListView->setObjectName(QStringLiteral("GlobalsListView"));
    GlobalsListView->setContextMenuPolicy(Qt::CustomContextMenu);
    listPage_->layout()->addWidget(GlobalsListView);
    // Enter in the list is handled in eventFilter and does the same as a double click.
    GlobalsListView->installEventFilter(this);
    connect(GlobalsListView, &QListWidget::itemDoubleClicked, this,
            [this] { host_.Guarded([this] { GlobalsListDblClick(); }); });

    pmGlobals = new QMenu(GlobalsListView);
    auto item = [this](QMenu* menu, const char* caption, const char* name, std::function<void()> handler) {
        QAction* a = menu->addAction(UiText(caption));
        a->setObjectName(QLatin1String(name));
        // The handler is captured by value, because the parameter is gone by the time the action
        // is triggered.
        connect(a, &QAction::triggered, this, [this, handler] { host_.Guarded(handler); });
        return a;
    };
    item(pmGlobals, text::kOpenReload, "miGlobalOpen", [this] { GlobalsListDblClick(); });
    item(pmGlobals, text::kRenameDots, "Rename2", [this] { Rename2Click(); });
    item(pmGlobals, text::kDelete, "Delete2", [this] { Delete2Click(); });
    QAction* addGlobal = item(pmGlobals, text::kAddToProjectCaps, "Addtoproject2", [this] {
        const std::string name = SelectedGlobal();
        if (!name.empty() && projects_)
            projects_->AddGlobals({name});
    });
    connect(GlobalsListView, &QWidget::customContextMenuRequested, this, [this, addGlobal](const QPoint& at) {
        // Set at each pop-up, since a project may have been opened or closed since the last one.
        addGlobal->setEnabled(ProjectOpen());
        pmGlobals->popup(GlobalsListView->mapToGlobal(at));
    });

    viewPage_ = new QWidget;
    QWidget* view = viewPage_;
    auto* column = new QVBoxLayout(view);
    ReferenceEdit = new QComboBox(view);
    ReferenceEdit->setObjectName(QStringLiteral("ReferenceEdit"));
    ReferenceEdit->setEditable(true);
    // OpenReference adds references to the drop-down itself, trimmed and without repeats, so the
    // combo box must not insert the typed text as well.
    ReferenceEdit->setInsertPolicy(QComboBox::NoInsert);
    ReferenceEdit->installEventFilter(this);
    connect(ReferenceEdit, &QComboBox::textActivated, this,
            [this] { host_.Guarded([this] { OpenReference(); }); });
    column->addWidget(ReferenceEdit);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* caption, const char* name, std::function<void()> handler) {
        auto* b = new QPushButton(UiText(caption), view);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, handler] { host_.Guarded(handler); });
        buttons->addWidget(b);
        return b;
    };
    button(text::kUpdate, "UpdateGlobalViewSB", [this] { OpenReference(); });
    button(text::kFetchNext, "NextBtn", [this] { NextBtnClick(); });
    SetBtn = button(text::kSetNode, "SetBtn", [this] { SetBtnClick(); });
    button(text::kKillNode, "KillBtn", [this] { KillBtnClick(); });
    buttons->addStretch();
    column->addLayout(buttons);
    GlobalTreeView = new QTreeWidget(view);
    GlobalTreeView->setObjectName(QStringLiteral("GlobalTreeView"));
    GlobalTreeView->setHeaderHidden(true);
    GlobalTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(GlobalTreeView, 3);
    PageControl1 = new QTabWidget(view);
    AsStringMemo = Memo(PageControl1, text::kAsString, "AsStringMemo");
    AsListMemo = Memo(PageControl1, text::kAsList, "AsListMemo");
    memoAsBitString = Memo(PageControl1, text::kAsBitString, "memoAsBitString");
    memoAsBitString->setReadOnly(true);
    column->addWidget(PageControl1, 1);
    // SetBtnClick reads the list page or else the string page. With the bit string page in front
    // it would write text the user is not looking at, so the button is disabled there.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { SetBtn->setEnabled(PageControl1->widget(index) != memoAsBitString); });
    // clear() and the adding of items change the current item too. During a rebuild that would ask
    // the server for values while nodes_ is only partly filled.
    connect(GlobalTreeView, &QTreeWidget::currentItemChanged, this, [this] {
        if (!building_)
            host_.Guarded([this] { GlobalTreeViewClick(); });
    });
    connect(GlobalTreeView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* i) { host_.Guarded([&] { GlobalTreeViewDblClick(i); }); });
    // RebuildTree expands items itself, which raises this signal again; without the building_ test
    // it would start a fetch and a rebuild inside the rebuild. A node already fetched opens
    // without a server call.
    connect(GlobalTreeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) {
        if (building_)
            return;
        host_.Guarded([&] {
            TGlobalNode* node = NodeOf(i);
            if (node && !node->Fetched) {
                TakeLimits();
                viewer_.Expand(node);
                RebuildTree();
            }
        });
    });

    pmGlobalViewer = new QMenu(GlobalTreeView);
    QAction* addNode = item(pmGlobalViewer, text::kAddToProjectCaps, "miGlobalNodeAddToProject", [this] {
        if (TGlobalNode* node = NodeOf(GlobalTreeView->currentItem()); node && projects_)
            projects_->AddGlobals({node->Reference()});
    });
    item(pmGlobalViewer, text::kExportToXml, "miGlobalNodeExportToXML", [this] {
        if (TGlobalNode* node = NodeOf(GlobalTreeView->currentItem()); node && xmlExport_)
            xmlExport_(node->Reference());
    });
    connect(GlobalTreeView, &QWidget::customContextMenuRequested, this, [this, addNode](const QPoint& at) {
        addNode->setEnabled(ProjectOpen());
        pmGlobalViewer->popup(GlobalTreeView->viewport()->mapToGlobal(at));
    });

    host_.PlaceEditorPage(TEditorTab::GlobalView, viewPage_, text::kViewGlobalPage, 200);

    // Connected after the list and the viewer exist, because applying a filter fills
    // GlobalsListView.
    filter_->OnApplyFilter = [this](TFilterState&, const std::string& filter, bool active) {
        host_.Guarded([&] { ApplyGlobalsFilter(filter, active); });
    };
    host_.Documents().Register(TLeftPage::Globals, this);
}

TGlobalsPage::~TGlobalsPage() {
    // Takes back the registration made in the constructor, so that the host's documents keep no
    // pointer to a destroyed page.
    host_.Documents().Register(TLeftPage::Globals, nullptr);
}

void TGlobalsPage::RefreshGlobalsList() {
    const std::string filter = !filter_->Filter().empty() ? filter_->Filter() : std::string(text::kAnyName);
    // The names are fetched before the list is cleared, so an exception from the server call
    // leaves the old list standing.
    const std::vector<std::string> names = ListGlobals(host_.Server(), filter, host_.ConnectionNamespace());
    GlobalsListView->clear();
    for (const std::string& n : names)
        GlobalsListView->addItem(ToQString(n));
    // An empty answer is reported only when a filter is active, and that filter is then switched
    // off so that it does not go on hiding everything.
    if (names.empty() && filter_->Active()) {
        host_.Dialogs().MessageDlg(text::kNoGlobalsFound, TMsgDlgType::mtInformation, mbOK,
                                   ApplicationTitle());
        filter_->SetActive(false);
    }
}

void TGlobalsPage::ApplyGlobalsFilter(const std::string& filter, bool active) {
    const std::string applied = active && !filter.empty() ? filter : std::string(text::kAnyName);
    // RefreshGlobalsList reads its filter from the control and not from these arguments, so an
    // active filter has to be put there first. An empty one becomes kAnyName.
    if (active && filter_->Filter() != applied)
        filter_->SetFilter(applied);
    RefreshGlobalsList();
}

std::string TGlobalsPage::SelectedGlobal() const {
    QListWidgetItem* item = GlobalsListView->currentItem();
    return item ? FromQString(item->text()) : std::string();
}

bool TGlobalsPage::SelectedDocument(std::string& name, TDocumentType& type) const {
    name = SelectedGlobal();
    type = TDocumentType::Global;
    return !name.empty();
}

void TGlobalsPage::DeleteOnServer(const std::string& name) {
    // Takes the name with or without its "^": both "G" and "^G" delete ^G.
    DeleteGlobalOnServer(host_.Server(), name.starts_with('^') ? name : "^" + name);
}

void TGlobalsPage::ClearMemos() {
    AsStringMemo->clear();
    AsListMemo->clear();
    memoAsBitString->clear();
}

void TGlobalsPage::ResetGlobalView() {
    ReferenceEdit->setEditText({});
    viewer_.Clear();
    // Must follow Clear: until the rebuild, nodes_ still points to the nodes the viewer held
    // before.
    RebuildTree();
    ClearMemos();
}

void TGlobalsPage::OpenReference() {
    ClearMemos();
    const std::string reference = FromQString(ReferenceEdit->currentText());
    const std::string trimmed(Trim(reference));
    // "^G(1,2)" gives "^G". Without a parenthesis find answers npos and the whole text is the
    // name, so either form selects its global in the list.
    const std::string global = trimmed.substr(0, trimmed.find('('));
    for (int i = 0; i < GlobalsListView->count(); ++i)
        if (FromQString(GlobalsListView->item(i)->text()) == global)
            GlobalsListView->setCurrentRow(i);
    if (!trimmed.empty() && ReferenceEdit->findText(ToQString(trimmed), Qt::MatchFixedString) < 0)
        ReferenceEdit->addItem(ToQString(trimmed));
    TakeLimits();
    const TGlobalViewer::TOpenResult result = viewer_.Open(reference);
    // An empty reference is not worth a message; it comes here when the user updates the view with
    // nothing entered.
    if (result == TGlobalViewer::TOpenResult::Illegal && !reference.empty())
        host_.Dialogs().MessageDlg(text::kIllegalReference, TMsgDlgType::mtInformation, mbOK,
                                   ApplicationTitle());
    // An unchanged result keeps the present items, and with them the selection and the expanded
    // branches.
    if (result != TGlobalViewer::TOpenResult::Unchanged)
        RebuildTree();
    // Adding the first entry to an empty combo box makes it current and replaces the edit text, so
    // the text goes back as it was typed.
    ReferenceEdit->setEditText(ToQString(reference));
}

void TGlobalsPage::RebuildTree() {
    building_ = true;
    GlobalTreeView->clear();
    // The keys are the item pointers that clear() has just deleted, so the map must be emptied
    // along with the tree.
    nodes_.clear();
    if (TGlobalNode* root = viewer_.Root()) {
        auto* item = new QTreeWidgetItem(GlobalTreeView, {ToQString(root->Caption)});
        nodes_[item] = root;
        AddItems(item, *root);
        item->setExpanded(root->Fetched);
    }
    building_ = false;
}

void TGlobalsPage::AddItems(QTreeWidgetItem* parentItem, TGlobalNode& node) {
    // The indicator follows HasChildren and not the children fetched so far. A node whose children
    // are still on the server thus shows an arrow, and expanding it is what fetches them.
    parentItem->setChildIndicatorPolicy(node.HasChildren ? QTreeWidgetItem::ShowIndicator
                                                         : QTreeWidgetItem::DontShowIndicator);
    for (const auto& child : node.Children) {
        auto* item = new QTreeWidgetItem(parentItem, {ToQString(child->Caption)});
        nodes_[item] = child.get();
        AddItems(item, *child);
        if (child->Fetched && !child->Children.empty())
            item->setExpanded(true);
    }
}

// The map leads from items to nodes, so this direction is a search through all of them. A null
// node matches none and gives null, which KillBtnClick relies on when no node is left to select.
QTreeWidgetItem* TGlobalsPage::ItemOf(const TGlobalNode* node) const {
    for (const auto& [item, n] : nodes_)
        if (n == node)
            return item;
    return nullptr;
}

TGlobalNode* TGlobalsPage::NodeOf(QTreeWidgetItem* item) const {
    // A null item is not a key in the map, so passing currentItem() with nothing selected gives a
    // null node.
    auto it = nodes_.find(item);
    return it == nodes_.end() ? nullptr : it->second;
}

void TGlobalsPage::ShowValue(TGlobalNode* node) {
    ClearMemos();
    // A continuation row stands for nodes not fetched yet and has no value of its own: the memos
    // stay empty and the reference stays as it was.
    if (!node || node->IsContinuation())
        return;
    // The set and kill buttons work on the text in ReferenceEdit, so it has to follow the selected
    // node.
    ReferenceEdit->setEditText(ToQString(node->Reference()));
    std::string value;
    if (!viewer_.NodeValue(*node, value))
        return;
    // Shown as literals, quotes included, because SetBtnClick puts the memo's text after "=" as an
    // expression; a value shown here can be set again as it stands.
    AsStringMemo->setPlainText(ToQString(GlobalValueToCOSLiteral(value)));
    // The conversion runs in a method of the server class, so without that class the page stays
    // empty.
    if (host_.ServerClassInstalled())
        memoAsBitString->setPlainText(ToQString(
            BitStringText(host_.Server().GetValue(Format(kBitString, {ServerValueLiteral(value)})))));
    // Last: a value nested too deeply to show as a list is refused after the other pages are filled.
    AsListMemo->setPlainText(ToQString(ListValueToCOSLiteral(value)));
}

void TGlobalsPage::GlobalTreeViewClick() {
    ShowValue(NodeOf(GlobalTreeView->currentItem()));
}

void TGlobalsPage::GlobalTreeViewDblClick(QTreeWidgetItem* item) {
    TGlobalNode* node = NodeOf(item);
    // Only a continuation row reacts to a double click here; other nodes open through
    // itemExpanded.
    if (!node || !node->IsContinuation())
        return;
    TakeLimits();
    TGlobalNode* first = viewer_.Continue(node);
    // Deletes every item, the one passed in included, so the selection is found again from the
    // first node that Continue answered.
    RebuildTree();
    if (QTreeWidgetItem* selected = ItemOf(first))
        GlobalTreeView->setCurrentItem(selected);
    GlobalTreeViewClick();
}

void TGlobalsPage::NextBtnClick() {
    QTreeWidgetItem* item = GlobalTreeView->currentItem();
    // With nothing selected the top node is taken, so the button works right after a reference is
    // opened.
    if (!item)
        item = GlobalTreeView->topLevelItem(0);
    TGlobalNode* node = NodeOf(item);
    if (!item || !node)
        return;
    // Fetches more siblings of the selected node: with ^G(1) selected under ^G, it is the children
    // of ^G that continue. The top node has no parent, so its own children continue.
    if (node->Parent)
        node = node->Parent;
    // The continuation row is looked for as the last child; when the last child is an ordinary
    // node, there is nothing to continue from here.
    if (node->Children.empty() || !node->Children.back()->IsContinuation())
        return;
    GlobalTreeViewDblClick(ItemOf(node->Children.back().get()));
}

void TGlobalsPage::SetBtnClick() {
    const std::string reference = FromQString(ReferenceEdit->currentText());
    if (reference.empty())
        return;
    if (IsIllegalGlobalReference(reference) || !IsGlobalReference(reference)) {
        host_.Dialogs().MessageDlg(text::kIllegalReference, TMsgDlgType::mtInformation, mbOK,
                                   ApplicationTitle());
        return;
    }
    // The list page supplies the value when it is in front; with any other page in front it comes
    // from the string page.
    const QPlainTextEdit* memo = PageControl1->currentWidget() == AsListMemo ? AsListMemo : AsStringMemo;
    // The value is an expression the user wrote: running it is the command's job.
    host_.Server().SetValue(kTempVar, reference + "=" + FromQString(MemoText(memo)));
    // With ^G(1) as the reference and 5 in the memo, tmp holds "^G(1)=5" and the indirect SET
    // stores 5 in ^G(1).
    host_.Server().Execute(kSetIndirect);
    OpenReference();
}

void TGlobalsPage::KillBtnClick() {
    const std::string reference = FromQString(ReferenceEdit->currentText());
    if (reference.empty())
        return;
    if (host_.ConfirmNodeDelete() &&
        host_.Dialogs().MessageDlg(text::kConfirmNodeDelete, TMsgDlgType::mtConfirmation, mbYes | mbNo,
                                   ApplicationTitle()) != TModalResult::mrYes)
        return;
    if (IsIllegalGlobalReference(reference) || !IsGlobalReference(reference)) {
        host_.Dialogs().MessageDlg(text::kIllegalReference, TMsgDlgType::mtInformation, mbOK,
                                   ApplicationTitle());
        return;
    }
    TGlobalNode* node = NodeOf(GlobalTreeView->currentItem());
    // The text may name something other than the selected node, for instance ^G(2) typed while
    // ^G(1) is selected. The reference is then killed directly on the server and the tree stays as
    // it is; otherwise the viewer kills its node and answers which one to select next.
    if (!node || node->Reference() != reference) {
        host_.Server().Kill(reference);
        ClearMemos();
        return;
    }
    // Noted before KillNode, after which the node must not be read any more.
    const bool root = node->Parent == nullptr;
    TGlobalNode* next = viewer_.KillNode(node);
    if (root) {
        // Killing a top node that is a whole global takes its name off the list. The full
        // reference is compared, so a top node with subscripts leaves the list alone.
        for (int i = 0; i < GlobalsListView->count(); ++i)
            if (FromQString(GlobalsListView->item(i)->text()) == reference)
                delete GlobalsListView->takeItem(i);
    }
    RebuildTree();
    // Selecting the item shows its value through currentItemChanged. With no node left nothing
    // would replace the killed node's value, so the memos are cleared here.
    if (QTreeWidgetItem* item = ItemOf(next))
        GlobalTreeView->setCurrentItem(item);
    else
        ClearMemos();
}

void TGlobalsPage::GlobalsListDblClick() {
    const std::string name = SelectedGlobal();
    if (name.empty())
        return;
    ReferenceEdit->setEditText(ToQString(name));
    OpenReference();
}

void TGlobalsPage::Rename2Click() {
    const std::string oldName = SelectedGlobal();
    if (oldName.empty())
        return;
    std::string answer = oldName, newName;
    for (;;) {
        if (!host_.Dialogs().InputQuery(Format(text::kRenameGlobalTitle, {oldName}),
                                        text::kRenameGlobalPrompt, answer))
            return;
        // The "^" goes on first, so "G" for ^G is the same name.
        newName = NormalizeGlobalName(answer);
        // Asks again, with the last answer still in the box, for an empty or unchanged name and
        // for one that overlaps the old. When GlobalsOverlap gives no answer, value_or(true)
        // counts that as an overlap.
        if (!newName.empty() && newName != oldName && !GlobalsOverlap(oldName, newName).value_or(true))
            break;
    }
    bool replace = false;
    if (GlobalExists(host_.Server(), newName)) {
        if (host_.Dialogs().MessageDlg(Format(text::kAlreadyExists, {newName}), TMsgDlgType::mtConfirmation,
                                       mbYes | mbNo, ApplicationTitle()) != TModalResult::mrYes)
            return;
        // Becomes true only after the user agreed to replace the existing global; otherwise the
        // copy is told not to replace.
        replace = true;
    }
    std::string message;
    if (!CopyGlobalOnServer(host_.Server(), oldName, newName, true, replace, message)) {
        host_.Dialogs().MessageDlg(message, TMsgDlgType::mtError, mbOK, ApplicationTitle());
        return;
    }
    QListWidgetItem* selected = GlobalsListView->currentItem();
    // A replaced global already has a row, which would show the new name twice. The loop runs
    // backwards because taking a row moves the later ones up, and it spares the selected row,
    // which gets the new name below. takeItem gives up ownership, hence the delete.
    for (int i = GlobalsListView->count() - 1; i >= 0; --i)
        if (GlobalsListView->item(i) != selected && FromQString(GlobalsListView->item(i)->text()) == newName)
            delete GlobalsListView->takeItem(i);
    selected->setText(ToQString(newName));
    ReferenceEdit->setEditText(ToQString(newName));
    OpenReference();
    // The project hears of the new name after the server has accepted it; a failed copy returned
    // earlier.
    if (ProjectOpen())
        projects_->GlobalRenamed(oldName, newName);
}

void TGlobalsPage::Delete2Click() {
    const std::string name = SelectedGlobal();
    if (name.empty())
        return;
    if (host_.Dialogs().MessageDlg(Format(text::kRemoveGlobal, {name}), TMsgDlgType::mtConfirmation,
                                   mbYes | mbNo, ApplicationTitle()) != TModalResult::mrYes)
        return;
    // The server comes first: if this call throws, the row, the view and the project are left as
    // they were.
    DeleteGlobalOnServer(host_.Server(), name);
    delete GlobalsListView->takeItem(GlobalsListView->currentRow());
    // The viewer is emptied whatever it showed, so no nodes of the deleted global stay on the
    // page.
    ResetGlobalView();
    if (ProjectOpen())
        projects_->GlobalDeleted(name);
}

void TGlobalsPage::RefreshAll() {
    RefreshGlobalsList();
    Refresh();
}

void TGlobalsPage::SaveAs(const TChooseSaveName& choose) {
    // The list shows names with their "^"; the dialog offers them without.
    std::string global = SelectedGlobal();
    if (global.empty())
        return;
    if (global[0] == '^')
        global.erase(0, 1);
    const std::string chosen = choose({global + text::kGlobalExtension,
                                       Format(text::kSaveGlobalAsCaption, {global}), text::kGlobalFilter, 1});
    if (chosen.empty())
        return;
    // With the "^" taken off for the dialog and the extension off its answer, the name gets its
    // "^" back unless the user typed one: both "H" and "^H" become ^H.
    std::string target = WithoutExtension(chosen, text::kGlobalExtension);
    if (target.empty() || target[0] != '^')
        target = "^" + target;
    const std::string source = "^" + global;
    // The dialog asked before an existing global is replaced, so the copy replaces it.
    std::string error;
    if (!CopyGlobalOnServer(host_.Server(), source, target, false, true, error)) {
        // A failure with an empty message ends the command without a word.
        if (!error.empty())
            ShowMessage(error);
        return;
    }
    RefreshGlobalsList();
    // The new global may not pass the list's filter; SelectInList then adds its row, so that
    // GlobalsListDblClick finds it selected and opens it.
    SelectInList(target);
    GlobalsListDblClick();
}

bool TGlobalsPage::Open(TDocumentType /*type*/, const std::string& name) {
    host_.ActivateLeftPage(TLeftPage::Globals);
    // Works for a global the list does not show, since SelectInList inserts the missing row.
    SelectInList(name);
    ReferenceEdit->setEditText(ToQString(name));
    OpenReference();
    return true;
}

void TGlobalsPage::SelectInList(const std::string& name) {
    const QList<QListWidgetItem*> found = GlobalsListView->findItems(ToQString(name), Qt::MatchExactly);
    QListWidgetItem* item = found.isEmpty() ? nullptr : found.front();
    if (!item) {
        std::vector<std::string> captions;
        for (int i = 0; i < GlobalsListView->count(); ++i)
            captions.push_back(FromQString(GlobalsListView->item(i)->text()));
        item = new QListWidgetItem(ToQString(name));
        // A missing name gets a row at its sorted place, even when the filter would leave it out;
        // the row lasts until the list is next filled from the server.
        GlobalsListView->insertItem(FindSortedInsertIndex(captions, name, false), item);
    }
    GlobalsListView->setCurrentItem(item);
    GlobalsListView->scrollToItem(item);
}

void TGlobalsPage::FrameShown() {
    TVRegistry& settings = host_.Settings();
    // The stored text goes in before the active state, so that a filter switched on here already
    // has its own text. WriteSettings stores the same two values.
    filter_->SetFilter(settings.GetValue(text::kGlobalFilterValue).AsString());
    filter_->SetActive(settings.GetValue(text::kGlobalFilterActiveValue).AsBool());
    const TGlobalViewerFont font = ReadGlobalViewerFont(host_.Settings());
    SetGlobalViewerFont(font.Name, font.Size, font.CharSet);
    TakeLimits();
}

void TGlobalsPage::WriteSettings() {
    TVRegistry& settings = host_.Settings();
    settings.SetValue(text::kGlobalFilterValue, filter_->Filter());
    settings.SetValue(text::kGlobalFilterActiveValue, filter_->Active());
}

// The limits are the program's, read at show and changed by the options: each fetch takes them as
// they are then.
void TGlobalsPage::TakeLimits() {
    viewer_.FetchTimes = GlobalViewerLimits().FetchTimes;
    viewer_.MaxLen = GlobalViewerLimits().MaxLen;
}

void TGlobalsPage::SetGlobalViewerFont(const std::string& name, const std::string& size, int) {
    // A size that is not a number becomes 10. The character set is accepted but plays no part, and
    // the bit string page keeps its own font.
    QFont font(ToQString(name), ServerTextToIntDef(size, 10));
    for (QWidget* w : {static_cast<QWidget*>(GlobalTreeView), static_cast<QWidget*>(AsStringMemo),
                       static_cast<QWidget*>(AsListMemo)})
        w->setFont(font);
}

bool TGlobalsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == ReferenceEdit) {
                host_.Guarded([this] { OpenReference(); });
                // The key stops here. Passed on, Enter in the combo box would also raise
                // textActivated and open the reference a second time.
                return true;
            }
            if (watched == GlobalsListView) {
                host_.Guarded([this] { GlobalsListDblClick(); });
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace fenrik
