/*
 * Shows the server's CSP files as a tree and supplies the CSP side of the shared source editors:
 * how a page is read, written, copied, deleted and opened in the browser. The constant kCSPKind
 * hands the base class the rules and texts, and the overrides do the server work through the
 * host's connection. The tree's nodes are owned by roots_, and nodes_ maps each tree item to its
 * node, so menu handlers go from the current item through NodeOf to a path. Both must be renewed
 * together, as RefreshList does.
 */
#include "sources/ui/CSPEditors.h"

#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "documents/DocumentKinds.h"
#include "frame/ui/FilterControl.h"
#include "platform/CodePage.h"
#include "platform/LocalFiles.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "projects/Strings.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/Connection.h"
#include "sources/RoutineEditing.h"
#include "sources/Strings.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace fenrik {

namespace {

// A name without an extension is a new page.
bool HasExtension(const std::string& address) {
    // Only the file name is searched, so a dot in the folder part does not count as an extension.
    return FileNameOnly(address).find('.') != std::string::npos;
}

std::string AppliedFilter(const std::string& filter, bool active) {
    return active && !filter.empty() ? filter : std::string(text::kAnyName);
}

} // namespace

// The cast relies on CSPTypeByName numbering its results as TDocumentType does; a change to either
// numbering must be made in both.
TDocumentType CSPDocumentType(const std::string& address) {
    return static_cast<TDocumentType>(CSPTypeByName(FileNameOnly(address)));
}

namespace {

// The values are given by position, so they must stay in the order TSourceKind expects. Several
// neighbours are texts of the same type, and swapping two of those would still compile.
constexpr TSourceKind kCSPKind{CSPDocumentType,
                               HasExtension,
                               AppliedFilter,
                               IsCSPType,
                               TLeftPage::CSP,
                               TEditorPage::CSPsView,
                               text::kCSPPage,
                               TEditorTab::CSPsView,
                               text::kViewCSPsPage,
                               400,
                               text::kAnyName,
                               CSPFilterPresets,
                               "ce",
                               text::kCSPChanged,
                               TSourceKind::TUnlockAfterNo::Reread,
                               text::kSaveCSPAsCaption,
                               text::kSaveCSPAsFilter,
                               1};

} // namespace

TCSPEditors::TCSPEditors(TCSPEditorsHost& host)
    : TSourceEditors(host, kCSPKind), cspHost_(host), htmlHighlighter_(std::make_unique<THtmlHighlighter>()) {
    // Qt's parent links own the widgets: the page deletes the tree, and the tree deletes its menu.
    treeCSPs = new QTreeWidget(ListPage());
    treeCSPs->setHeaderHidden(true);
    PlaceList(treeCSPs, ListPage(), "treeCSPs");
    pmTreeCSP = new QMenu(treeCSPs);
    // The names given here, such as mmiCSPOpenReload, are the ones pmTreeCSPPopup compares with,
    // so a name must change in both places.
    AddMenuItem(pmTreeCSP, text::kOpenReload, "mmiCSPOpenReload", [this] { OpenSelected(); });
    AddMenuItem(pmTreeCSP, text::kDelete, "mmiCSPDelete", [this] { mmiCSPDeleteClick(); });
    AddMenuItem(pmTreeCSP, text::kAddToProject, "mmiAddCSPToProject", [this] { mmiAddCSPToProjectClick(); });
    AddMenuItem(pmTreeCSP, text::kViewInBrowser, "Viewinbrowser1", [this] { Viewinbrowser1Click(); });
    connect(treeCSPs, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The item under the pointer becomes current first, because the menu handlers act on the
        // current item. A click on empty space keeps the earlier selection, and the menu then
        // applies to that.
        if (QTreeWidgetItem* under = treeCSPs->itemAt(at))
            treeCSPs->setCurrentItem(under);
        pmTreeCSPPopup();
        pmTreeCSP->popup(treeCSPs->viewport()->mapToGlobal(at));
    });
}

TCSPEditors::~TCSPEditors() {
    // Has to run in this destructor: by the time the base class is destroyed, this class's
    // DetachEditor override and the highlighter the editors point to are gone.
    DetachEditors();
}

// ---- The kind ----------------------------------------------------------------------------------

QString TCSPEditors::NewText() const {
    return UiText(text::kNewCSPTemplate);
}

void TCSPEditors::AttachEditor(TSynEdit* editor, const std::string&) {
    // One highlighter serves all the CSP editors and stays owned by this object; the editor gets
    // only a pointer.
    editor->SetHighLighter(htmlHighlighter_.get());
    cspHost_.AttachCSPEditor(editor);
}

void TCSPEditors::DetachEditor(TSynEdit* editor) {
    cspHost_.DetachCSPEditor(editor);
}

// ---- The tree ----------------------------------------------------------------------------------

void TCSPEditors::RefreshList() {
    // Without the server class nothing is asked, and the tree keeps what it showed.
    if (!cspHost_.ServerClassInstalled())
        return;
    const std::string filter =
        filter_ && !filter_->Filter().empty() ? filter_->Filter() : std::string(text::kAnyName);
    // The new tree is fetched before the old items are cleared, so an exception from the fetch
    // leaves the list as it was. The map holds plain pointers into roots_, which is why it is
    // emptied and filled again after each replacement.
    roots_ = BuildCSPTree(cspHost_.RunConnection(), filter);
    treeCSPs->clear();
    nodes_.clear();
    for (auto& root : roots_) {
        auto* rootItem = new QTreeWidgetItem(treeCSPs, {ToQString(root->Caption)});
        nodes_[rootItem] = root.get();
        AddItems(rootItem, *root);
        rootItem->setExpanded(true);
    }
    NoneFound(treeCSPs->topLevelItemCount() == 0, text::kNoCSPFound);
}

void TCSPEditors::AddItems(QTreeWidgetItem* parent, TCSPNode& node) {
    for (auto& child : node.Children) {
        auto* item = new QTreeWidgetItem(parent, {ToQString(child->Caption)});
        // The pointer stays valid as long as roots_ is kept, since the parent node owns the child.
        nodes_[item] = child.get();
        AddItems(item, *child);
    }
}

// No item at all is simply not found, so callers may pass currentItem() without testing it first.
const TCSPNode* TCSPEditors::NodeOf(QTreeWidgetItem* item) const {
    auto it = nodes_.find(item);
    return it == nodes_.end() ? nullptr : it->second;
}

std::string TCSPEditors::SelectedCSPAddress() const {
    const TCSPNode* node = NodeOf(treeCSPs->currentItem());
    // Folders and applications give an empty address, which SelectedDocument reports as nothing
    // selected.
    return node && node->Data.Kind == TCSPNodeData::kFile ? node->Data.Path : std::string();
}

bool TCSPEditors::SelectedDocument(std::string& name, TDocumentType& type) const {
    name = SelectedCSPAddress();
    type = TypeOf(name);
    return !name.empty();
}

void TCSPEditors::DeleteOnServer(const std::string& address) {
    bool nonEmpty = false;
    DeleteCSPOnServer(cspHost_.RunConnection(), address, nonEmpty);
}

void TCSPEditors::DocumentsArrived(TDocumentType type) {
    // None counts as a possible CSP change as well. While the filter is off, arriving documents do
    // not refresh the list.
    if ((type == TDocumentType::None || Opens(type)) && filter_ && filter_->Active())
        RefreshAll();
}

void TCSPEditors::OpenSelected() {
    const TCSPNode* node = NodeOf(treeCSPs->currentItem());
    if (node && node->Data.Kind == TCSPNodeData::kFile)
        OpenCSP(node->Data.Path);
}

void TCSPEditors::pmTreeCSPPopup() {
    const TCSPNode* node = NodeOf(treeCSPs->currentItem());
    const bool file = node && node->Data.Kind == TCSPNodeData::kFile;
    // A folder can be deleted but not opened, and an application can be neither. The browser entry
    // is not switched here; its handler ignores anything but a file.
    const bool deletable = node && node->Data.Kind != TCSPNodeData::kApplication;
    for (QAction* a : pmTreeCSP->actions()) {
        const QString n = a->objectName();
        if (n == QLatin1String("mmiCSPOpenReload"))
            a->setEnabled(file);
        else if (n == QLatin1String("mmiCSPDelete"))
            a->setEnabled(deletable);
        else if (n == QLatin1String("mmiAddCSPToProject"))
            a->setEnabled(file && ProjectOpen());
    }
}

// ---- Reads and writes --------------------------------------------------------------------------

void TCSPEditors::ReadInto(TSynEdit* editor, const std::string& address) {
    TMConnect& cc = cspHost_.RunConnection();
    // The address is first turned into the server's file name, which is what ReadFile takes. The
    // stamp is renewed only after the text was read.
    SetEditorText(editor, ToQString(TCacheCSP::ReadFile(cc, TCacheCSP::GetFileNameByUrl(cc, address))));
    RefreshStamp(address);
}

bool TCSPEditors::MayOpen(const std::string& address) {
    return lifeCycle_->DocumentEvent(TDocumentEvent::PreRead, address, CSPDocumentType(address));
}

// Does not ask for permission itself: MayOpen raises the event before reading, and this one the
// event after it. ReadAgain shows the full order.
void TCSPEditors::ReadNew(TSynEdit* editor, const std::string& address) {
    ReadInto(editor, address);
    lifeCycle_->DocumentEvent(TDocumentEvent::PostRead, address, CSPDocumentType(address));
}

void TCSPEditors::ReadAgain(TSynEdit* editor, const std::string& address) {
    if (MayOpen(address))
        ReadNew(editor, address);
}

bool TCSPEditors::AskName(std::string& address) {
    return ChooseSaveName(&cspHost_.RunConnection(), text::kCSPSaveFilter, text::kSaveCSPCaption, address);
}

bool TCSPEditors::Write(const std::string& address, const std::vector<std::string>& lines) {
    TMConnect& cc = cspHost_.RunConnection();
    std::string text;
    // The last line gets its line end too: the lines a and b become "a\r\nb\r\n", and no lines at
    // all give an empty file text.
    for (const std::string& line : lines)
        text += line + "\r\n";
    std::string error;
    if (TCacheCSP::WriteFile(cc, TCacheCSP::GetFileNameByUrl(cc, address), text, &error))
        return true;
    host_.Dialogs().MessageDlg(error.empty() ? Format(text::kCSPNotWritten, {address}) : error,
                               TMsgDlgType::mtError, mbOK, ApplicationTitle());
    return false;
}

void TCSPEditors::mmiNewCSPClick() {
    if (cspHost_.ServerClassInstalled())
        NewDocument();
}

void TCSPEditors::mmiCSPDeleteClick() {
    QTreeWidgetItem* item = treeCSPs->currentItem();
    const TCSPNode* node = NodeOf(item);
    if (!node || node->Data.Kind == TCSPNodeData::kApplication)
        return;
    const std::string address = node->Data.Path;
    TMConnect& cc = cspHost_.RunConnection();
    const bool folder = node->Data.Kind == TCSPNodeData::kFolder;
    // Checked before the question, so the user is not asked to confirm a delete that cannot go
    // through. DeleteCSPOnServer reports the same state again through nonEmpty, which picks the
    // message below.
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
    // The map is keyed by the item's pointer, so the entry goes before the item is deleted; a
    // later item could otherwise get the same address and find the old node. The tab is dropped
    // last, after the server and any open project know of the delete.
    nodes_.erase(item);
    delete item;
    if (ProjectOpen())
        projects_->CSPDeleted(address);
    DropTab(address);
}

void TCSPEditors::mmiAddCSPToProjectClick() {
    const TCSPNode* node = NodeOf(treeCSPs->currentItem());
    if (!node)
        return;
    const std::string serverName = TCacheCSP::GetFileNameByUrl(cspHost_.RunConnection(), node->Data.Path);
    // A path the server cannot turn into a file name is not added.
    if (!serverName.empty() && projects_)
        projects_->AddCSP(node->Data.Path, serverName);
}

void TCSPEditors::Viewinbrowser1Click() {
    const TCSPNode* node = NodeOf(treeCSPs->currentItem());
    if (!node || node->Data.Kind != TCSPNodeData::kFile)
        return;
    // The path is passed as separate segments because CSPBrowserAddress escapes each one by itself
    // and adds the slashes between them.
    OpenDocument(
        CSPBrowserAddress(cspHost_.CSPRoot(), cspHost_.ConnectionNamespace(), CSPRelativePath(*node)));
}

// ---- Save As and opening by name ----------------------------------------------------------------

bool TCSPEditors::Copy(const std::string& source, const std::string& target) {
    std::string error;
    if (CopyCSPFile(cspHost_.RunConnection(), source, target, &error))
        return true;
    // A failure without an error text stays silent here; the caller learns of it from the result.
    if (!error.empty())
        ShowMessage(error);
    return false;
}

void TCSPEditors::ShowCopy(const std::string& name) {
    RefreshAll();
    OpenCSP(name);
}

void TCSPEditors::SelectInList(const std::string& address) {
    // An empty tree is loaded first, so the search also works before the list was ever shown.
    // Paths are compared exactly, and when none matches, for instance because the filter hides the
    // page, the selection stays as it is.
    if (treeCSPs->topLevelItemCount() == 0)
        RefreshList();
    for (QTreeWidgetItemIterator it(treeCSPs); *it; ++it)
        if (const TCSPNode* node = NodeOf(*it); node && node->Data.Path == address) {
            treeCSPs->setCurrentItem(*it);
            return;
        }
}

} // namespace fenrik
