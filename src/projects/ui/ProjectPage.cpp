/*
 * Shows the open project as a tree with five item lists and an options sheet, and turns clicks,
 * keys, drags and menu commands into calls on the project manager. The tree widget is a copy of
 * the model: edits go to the model first, then TreeChanged throws the widget items away, builds
 * them again and refills the menus and lists. Each widget item carries the address of its node, so
 * an address is checked against the live tree before a node that may be gone is used. The
 * rebuilding_ flag keeps the widget's own signals from being taken for user actions. Selecting a
 * node turns the options sheet to the page for its kind.
 */
#include "projects/ui/ProjectPage.h"

#include "documents/DocumentLifeCycle.h"
#include "frame/CommandRegistry.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "projects/ProjectItems.h"
#include "projects/Strings.h"
#include "projects/ui/ProjectExportWizard.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace fenrik {

using K = TProjectNodeKind;

namespace {

// Tree items keep the address of their node under this role; AddItems writes it and NodeOf reads
// it.
constexpr int kNodeRole = Qt::UserRole + 1;
// The data under this format is a node address as decimal text, which has a meaning in this
// process alone, so DraggedNode accepts it from its own tree and no other source.
constexpr char kDragFormat[] = "application/x-fenrik-project-node";

// Notebook pages of the options sheet by what they list.
constexpr int kOptionsPage = 1, kPicturesPage = 2, kStringTablesPage = 3, kClassesPage = 4, kIncludesPage = 5,
              kRoutinesPage = 6, kCSPPage = 7, kGlobalsPage = 8;

// The list starts without a parent; the constructor hands it to the options sheet, which puts it
// on its notebook page.
QListWidget* MakeList(const char* name) {
    auto* list = new QListWidget;
    list->setObjectName(QString::fromLatin1(name));
    // The lists show the project; their captions are not edited in place.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Several rows can be selected together, while opening works on the one row that was
    // double-clicked.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

// Constructing the row with the list appends it at the end, so rows keep the order of the calls. A
// negative image number gives a row without an icon.
void AddRow(QListWidget* list, const std::string& caption, int image) {
    auto* row = new QListWidgetItem(ToQString(caption), list);
    if (image >= 0)
        row->setIcon(ProjectTreeIcon(image));
}

// The export's view of the page: the session and the window's own parts through the page's host,
// the save question through the project manager.
class TPageExportHost : public TProjectExportHost {
public:
    // Both references are borrowed: the page makes this object on the stack for one run of the
    // wizard, and the host and manager must outlive it.
    TPageExportHost(TProjectPageHost& host, TProjectManager& projects) : host_(host), projects_(projects) {}

    TMConnect& ExportConnection() override { return host_.ProjectConnection(); }
    TClassListService& ExportClassList() override { return host_.ExportClassList(); }
    int ExportServerMajorVersion() override { return host_.ServerMajorVersion(); }
    bool ExportServerClassInstalled() override { return host_.ServerClassInstalled(); }
    std::string EximPath() override { return host_.EximPath(); }
    void SetEximPath(const std::string& path) override { host_.SetEximPath(path); }
    bool ConfirmSaveProject() override { return projects_.ConfirmSaveProject(); }
    bool ConfirmOverwriteReadOnly(const std::string& fileName) override {
        return host_.ConfirmOverwriteReadOnly(fileName);
    }

private:
    TProjectPageHost& host_;
    TProjectManager& projects_;
};

} // namespace

// Looks the number up in the table and paints the tile afresh on each call. A number without an
// entry gives a null icon, so the caller shows the caption alone.
QIcon ProjectTreeIcon(int image) {
    // Our own small pictures: a coloured tile with a letter for each image number.
    struct TPicture {
        int image;
        QRgb colour;
        char letter;
    };
    namespace img = projectimage;
    static const TPicture pictures[] = {
        {img::Project, 0x2f6fb3, 'P'},  {img::Classes, 0xc89b2c, 'C'},      {img::FormClass, 0x3c9a4a, 'F'},
        {img::Class, 0x2f6fb3, 'c'},    {img::ClassFolder, 0xc89b2c, 'f'},  {img::Images, 0xc89b2c, 'I'},
        {img::Picture, 0x1f8a8a, 'p'},  {img::StringTables, 0xc89b2c, 'S'}, {img::StringTable, 0x6a3d9a, 's'},
        {img::Include, 0x88602c, 'i'},  {img::Mac, 0x884c2c, 'm'},          {img::CSPPage, 0x2c6e88, 'w'},
        {img::Global, 0x8a1f5a, 'g'},   {img::Routines, 0xc89b2c, 'R'},     {img::Includes, 0xc89b2c, 'N'},
        {img::Bas, 0x5a8a1f, 'b'},      {img::Int, 0x88882c, 't'},          {img::Globals, 0xc89b2c, 'G'},
        {img::CSPPages, 0xc89b2c, 'W'}, {img::Icons, 0xc89b2c, 'O'},
    };
    for (const TPicture& p : pictures) {
        if (p.image != image)
            continue;
        QPixmap pixmap(16, 16);
        // A new pixmap has undefined contents; without this fill the margin and the rounded
        // corners would show random pixels.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The table's colours have no alpha byte. QColor built from a QRgb ignores alpha and is
        // opaque, so 0x2f6fb3 paints a solid tile.
        painter.setBrush(QColor(p.colour));
        painter.setPen(Qt::NoPen);
        // The tile covers 1 to 15 in both directions of the 16 pixel square, which leaves one
        // clear pixel on each side.
        painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar(p.letter)));
        return QIcon(pixmap);
    }
    return {};
}

// ---- the page ----------------------------------------------------------------------------------

TProjectPage::TProjectPage(TProjectPageHost& host, TProjectManager& projects)
    : host_(host), projects_(projects), lifeCycle_(host.LifeCycle()) {
    // The order matters here: BuildMenus parents its menus to the tree that BuildTree makes, and
    // the lists must exist before the options sheet takes them.
    treePage_ = new QWidget;
    host_.PlaceLeftPage(TLeftPage::Project, treePage_, text::kProjectPage);
    BuildTree(treePage_);
    BuildMenus();
    listClasses = MakeList("listClasses");
    listIncludes = MakeList("listIncludes");
    listRoutines = MakeList("listRoutines");
    listCSP = MakeList("listCSP");
    listGlobals = MakeList("listGlobals");
    // One handler serves all five lists; the list is captured along with the row because
    // OpenListItem tells by the list's pointer what kind of item the row names.
    for (QListWidget* list : {listClasses, listIncludes, listRoutines, listCSP, listGlobals})
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, list](QListWidgetItem* item) { RunGuarded([&] { OpenListItem(list, item); }); });
    optionsPage_ = new QWidget;
    options_ = new TProjectOptionsPage(host, optionsPage_);
    (new QVBoxLayout(optionsPage_))->addWidget(options_);
    host_.PlaceEditorPage(TEditorTab::ProjectOptions, optionsPage_, text::kProjectOptionsPage, 100);
    // From here on the sheet shows these lists in place of its own, so the Fill methods of this
    // page write straight into the notebook.
    options_->PlaceItemList(kClassesPage, listClasses);
    options_->PlaceItemList(kIncludesPage, listIncludes);
    options_->PlaceItemList(kRoutinesPage, listRoutines);
    options_->PlaceItemList(kCSPPage, listCSP);
    options_->PlaceItemList(kGlobalsPage, listGlobals);
    RegisterCommands();
    // The page makes itself known last, since a call from the manager or the document registry may
    // use the tree, the menus and the lists at once.
    projects_.SetView(this);
    host_.Documents().Register(TLeftPage::Project, this);
}

// Takes back each registration made by the constructor, because the registry, the manager and the
// command handlers hold a pointer to this page. The host and the manager must still be alive at
// this point.
TProjectPage::~TProjectPage() {
    host_.Documents().Register(TLeftPage::Project, nullptr);
    projects_.SetView(nullptr);
    TCommandRegistry& registry = host_.CommandRegistry();
    for (TCommandId id :
         {TCommandId::ProjectNew, TCommandId::ProjectOpen, TCommandId::ProjectClose, TCommandId::ProjectSave,
          TCommandId::ProjectDelete, TCommandId::ProjectExport, TCommandId::ProjectImport})
        registry.RemoveHandler(id);
}

// Changes the enabled state and leaves visibility alone; whether an add command is shown depends
// on the project's folders and is settled in TreeChanged.
void TProjectPage::SetItemsReadOnly(bool readOnly) {
    for (QAction* action :
         {pmiAddClass, pmiAddInclude, pmiAddRoutine, pmiAddGlobal, pmiAddCSP, pmiNewFolder, pmiDeletefolder})
        action->setEnabled(!readOnly);
}

void TProjectPage::BuildTree(QWidget* page) {
    treeProject = new TProjectTreeView(*this, page);
    treeProject->setObjectName(QStringLiteral("treeProject"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(treeProject);
    // Clearing and refilling the tree also moves the current item. Without the flag, Rebuild would
    // turn the options sheet for each of those moves.
    connect(treeProject, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
        if (!rebuilding_)
            RunGuarded([&] { treeProjectChange(NodeOf(now)); });
    });
    connect(treeProject, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { RunGuarded([&] { treeProjectDblClick(NodeOf(item)); }); });
    // This signal comes for any change of an item, including the texts and icons AddItems sets, so
    // it counts as a rename only outside a rebuild.
    connect(treeProject, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!rebuilding_)
            RunGuarded([&] { treeProjectEdited(NodeOf(item), FromQString(item->text(0))); });
    });
    // Folding is remembered by node and not by widget item, because the items are thrown away at
    // each rebuild and the nodes stay.
    connect(treeProject, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { collapsed_.insert(NodeOf(item)); });
    connect(treeProject, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { collapsed_.erase(NodeOf(item)); });
    // The menu's state is brought up to date before it opens. The position comes in viewport
    // coordinates, so it is the viewport, not the tree widget, that maps it to the screen.
    connect(treeProject, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        RunGuarded([this] { pmProjectPopup(); });
        pmProject->popup(treeProject->viewport()->mapToGlobal(at));
    });
}

void TProjectPage::BuildMenus() {
    pmProject = new QMenu(treeProject);
    pmProject->setObjectName(QStringLiteral("pmProject"));
    // Helper for entries whose handler is a method of this page; the four entries that go straight
    // to the manager are connected by hand below.
    auto item = [this](const char* caption, void (TProjectPage::*handler)()) {
        QAction* action = pmProject->addAction(UiText(caption));
        connect(action, &QAction::triggered, this,
                [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
        return action;
    };
    pmiAddClass = item(text::kPopupAddClasses, &TProjectPage::pmiAddClassClick);
    pmiAddInclude = pmProject->addAction(UiText(text::kPopupAddIncludes));
    connect(pmiAddInclude, &QAction::triggered, this,
            [this] { RunGuarded([this] { projects_.pmiAddIncludeClick(); }); });
    pmiAddRoutine = pmProject->addAction(UiText(text::kPopupAddRoutines));
    connect(pmiAddRoutine, &QAction::triggered, this,
            [this] { RunGuarded([this] { projects_.pmiAddRoutineClick(); }); });
    pmiAddGlobal = pmProject->addAction(UiText(text::kPopupAddGlobals));
    connect(pmiAddGlobal, &QAction::triggered, this,
            [this] { RunGuarded([this] { projects_.pmiAddGlobalClick(); }); });
    pmiAddCSP = pmProject->addAction(UiText(text::kPopupAddCSPPages));
    connect(pmiAddCSP, &QAction::triggered, this,
            [this] { RunGuarded([this] { projects_.pmiAddCSPClick(); }); });
    pmProject->addSeparator();
    pmiNewFolder = item(text::kPopupNewFolder, &TProjectPage::pmiNewFolderClick);
    pmiDeletefolder = item(text::kPopupDeleteFolder, &TProjectPage::pmiDeleteFolderClick);
    // There is no project tree yet, so these four start hidden, and TreeChanged shows each one
    // when it finds the matching folder.
    for (QAction* hidden : {pmiAddInclude, pmiAddRoutine, pmiAddGlobal, pmiAddCSP})
        hidden->setVisible(false);
    treeProject->setContextMenuPolicy(Qt::CustomContextMenu);

    pmProjectOperation = new QMenu(treeProject);
    pmProjectOperation->setObjectName(QStringLiteral("pmProjectOperation"));
    // The group is exclusive: checking one target unchecks the other, which is why the code
    // elsewhere sets a check and never clears one.
    auto* targets = new QActionGroup(pmProjectOperation);
    pmiCurrentProject = pmProjectOperation->addAction(UiText(text::kRunTargetProject));
    pmiActiveForm = pmProjectOperation->addAction(UiText(text::kRunTargetForm));
    for (QAction* target : {pmiCurrentProject, pmiActiveForm}) {
        target->setCheckable(true);
        targets->addAction(target);
    }
    // Without a project the form is the one target that can be run, so it starts checked and the
    // project entry starts disabled.
    pmiActiveForm->setChecked(true);
    pmiCurrentProject->setEnabled(false);
    // The menu's parent is read at the moment of the click and passed as the opener. The handlers
    // act only when its object name is that of the Run button, so the menu has to be parented to
    // that button when it is used.
    connect(pmiCurrentProject, &QAction::triggered, this,
            [this] { RunGuarded([this] { pmiCurrentProjectClick(pmProjectOperation->parent()); }); });
    connect(pmiActiveForm, &QAction::triggered, this,
            [this] { RunGuarded([this] { pmiActiveFormClick(pmProjectOperation->parent()); }); });
}

// The handlers capture this page, so an id added here must also be added to the list in the
// destructor.
void TProjectPage::RegisterCommands() {
    TCommandRegistry& registry = host_.CommandRegistry();
    registry.SetHandler(TCommandId::ProjectNew, [this] { miProjectNewClick(); });
    registry.SetHandler(TCommandId::ProjectOpen, [this] { miProjectOpenClick(); });
    registry.SetHandler(TCommandId::ProjectClose, [this] { miProjectCloseClick(); });
    registry.SetHandler(TCommandId::ProjectSave, [this] { miProjectSaveClick(); });
    registry.SetHandler(TCommandId::ProjectDelete, [this] { miProjectDeleteClick(); });
    registry.SetHandler(TCommandId::ProjectExport, [this] { miProjectExportClick(); });
    registry.SetHandler(TCommandId::ProjectImport, [this] { miProjectImportClick(); });
}

// ---- the tree ----------------------------------------------------------------------------------

TProjectNode* TProjectPage::NodeOf(const QTreeWidgetItem* item) const {
    // Returns the stored address without checking it. After the model has dropped the node the
    // address is stale, so callers that may hold an old item pass it through Contains before
    // reading the node.
    return item ? reinterpret_cast<TProjectNode*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

// Walks the whole widget tree and compares addresses. Null, or a node that has no item yet, such
// as one added since the last rebuild, gives null.
QTreeWidgetItem* TProjectPage::ItemOf(const TProjectNode* node) const {
    if (!node)
        return nullptr;
    for (QTreeWidgetItemIterator it(treeProject); *it; ++it)
        if (NodeOf(*it) == node)
            return *it;
    return nullptr;
}

TProjectNode* TProjectPage::SelectedNode() const {
    // The item may stand for a node already gone: only a node of the tree counts.
    TProjectNode* node = NodeOf(treeProject->currentItem());
    return Contains(node) ? node : nullptr;
}

// Compares addresses and does not read the node, so a pointer to a deleted node may be passed in.
// The walk visits the whole tree even after a match.
bool TProjectPage::Contains(const TProjectNode* node) const {
    if (!node)
        return false;
    bool found = false;
    projects_.Tree().ForEach([&](TProjectNode& n) { found = found || &n == node; });
    return found;
}

// Outside a rebuild this has the effect of a click: a change of the current item reaches
// treeProjectChange. A node without an item clears the selection.
void TProjectPage::SelectNode(TProjectNode* node) {
    treeProject->setCurrentItem(ItemOf(node));
}

// Adds the node and then its children by recursion, so the items follow the order of the model. A
// null parent makes a top-level item.
void TProjectPage::AddItems(QTreeWidgetItem* parent, const TProjectNode& node) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treeProject);
    item->setText(0, ToQString(node.Caption));
    item->setIcon(0, ProjectTreeIcon(node.ImageIndex));
    // The item does not own the node; it holds the bare address, which is why the tree must be
    // rebuilt after nodes are added, moved or removed.
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
    // Only class folders are renamed in place.
    if (node.Is(K::ClassFolder))
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    for (const auto& child : node.Children)
        AddItems(item, *child);
}

// Replaces all items by new ones made from the model. It raises no treeProjectChange, so a caller
// that wants the options sheet to follow must call that itself.
void TProjectPage::Rebuild(TProjectNode* select) {
    // The selection survives a change when its node does; else the nearest parent left.
    std::vector<const TProjectNode*> chain;
    // The path from the current item up to its root must be taken before clear() deletes the
    // items. When a class in a folder was deleted, the path is class, folder, Classes, project,
    // and the folder is the first still found.
    for (QTreeWidgetItem* item = treeProject->currentItem(); item; item = item->parent())
        chain.push_back(NodeOf(item));
    // The guard's destructor lowers the flag on any way out, also by an exception; a flag left set
    // would make the tree deaf to selections and renames.
    rebuilding_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{rebuilding_};
    treeProject->clear();
    const auto& roots = projects_.Tree().Roots();
    // Selecting the first root is the sign of a newly opened project. The remembered folding
    // belongs to nodes of the earlier tree and is forgotten.
    if (select && !roots.empty() && select == roots.front().get())
        collapsed_.clear(); // a whole new tree
    for (const auto& root : roots)
        AddItems(nullptr, *root);
    // New items start folded, so each is opened unless its node is in collapsed_; a node that has
    // just been added therefore comes up expanded.
    for (QTreeWidgetItemIterator it(treeProject); *it; ++it)
        (*it)->setExpanded(!collapsed_.contains(NodeOf(*it)));
    // Order of choice: the node asked for, then the nearest survivor of the old path, then the
    // first root. In an empty tree nothing is left to select and the current item becomes null.
    const TProjectNode* keep = select;
    for (const TProjectNode* n : chain)
        if (!keep && Contains(n))
            keep = n;
    if (!keep && !roots.empty())
        keep = roots.front().get();
    treeProject->setCurrentItem(ItemOf(keep));
}

// The one place where the widgets catch up with the model; call it after each change to the tree.
// Null as the node keeps the selection where it can and leaves the sheet's page as it is.
void TProjectPage::TreeChanged(TProjectNode* selected) {
    Rebuild(selected);
    const bool open = projects_.GetProject() != nullptr;
    // The add commands of the fixed folders come with the folders.
    pmiAddInclude->setVisible(open && projects_.Tree().FindProjectNodeOfKind(K::IncludesFolder));
    pmiAddRoutine->setVisible(open && projects_.Tree().FindProjectNodeOfKind(K::RoutinesFolder));
    pmiAddGlobal->setVisible(open && projects_.Tree().FindProjectNodeOfKind(K::GlobalsFolder));
    pmiAddCSP->setVisible(open && projects_.Tree().FindProjectNodeOfKind(K::CSPFolder));
    pmiCurrentProject->setEnabled(open);
    // A closed project cannot stay the checked run target, as its entry has just been disabled.
    if (!open && pmiCurrentProject->isChecked())
        pmiActiveForm->setChecked(true);
    FillProjectClassesList();
    FillProjectIncludesList();
    FillProjectRoutinesList();
    FillProjectCSPList();
    FillProjectGlobalsList();
    // Rebuild muted the selection signal, so the options sheet is turned to the new node by hand.
    if (selected)
        treeProjectChange(selected);
    host_.CommandsChanged();
}

void TProjectPage::FillProjectOptions() {
    options_->FillProjectOptions();
}

void TProjectPage::ShowPage(int page) {
    options_->ShowOptionsPage(page);
}

void TProjectPage::treeProjectChange(TProjectNode* node) {
    if (!node)
        return;
    pmiDeletefolder->setEnabled(node->Is(K::ClassFolder));
    // Must be read before any ShowPage below, since turnTo compares against the page that was open
    // when the node was selected.
    const int shown = options_->OptionsPageShown();
    // Turns the page and tells whether it was another one before. Coming from page 4 to a picture
    // gives true and the list is filled; going on to a second picture gives false and only the row
    // selection moves.
    auto turnTo = [&](int page) {
        ShowPage(page);
        return shown != page;
    };
    switch (node->Kind()) {
    case K::Project:
        ShowPage(kOptionsPage);
        options_->FillProjectOptions();
        break;
    case K::ClassesFolder:
    case K::Class:
        ShowPage(kClassesPage);
        FillProjectClassesList();
        break;
    case K::ImagesFolder:
    case K::IconsFolder:
    case K::Image:
    case K::Icon:
        // The fill has to come before the selection, because SelectPicture looks for the caption
        // among the rows already in the list.
        if (turnTo(kPicturesPage))
            options_->FillProjectPicturesList();
        if (node->Is(K::Image) || node->Is(K::Icon))
            options_->SelectPicture(node->Caption);
        break;
    case K::StringTablesFolder:
    case K::StringTable:
        if (turnTo(kStringTablesPage))
            options_->FillProjectLocales();
        // A folder node shows the page as it stands, while a string table node also picks its
        // locale.
        if (node->Is(K::StringTable))
            options_->SelectLocale(node->Caption);
        break;
    case K::IncludesFolder:
    case K::Include:
        ShowPage(kIncludesPage);
        FillProjectIncludesList();
        break;
    case K::RoutinesFolder:
    case K::Routine:
        ShowPage(kRoutinesPage);
        FillProjectRoutinesList();
        break;
    case K::CSPFolder:
    case K::CSPPage:
        ShowPage(kCSPPage);
        FillProjectCSPList();
        break;
    case K::GlobalsFolder:
    case K::Global:
        ShowPage(kGlobalsPage);
        FillProjectGlobalsList();
        break;
    // A class folder comes here: it has no page of its own, so the sheet keeps the page it shows.
    default:
        break;
    }
    // The selected node decides what SelectedNodeKind and SelectedDocument answer, so the frame is
    // told to look at its commands again.
    host_.CommandsChanged();
}

// Opens the document behind a node. Folders, pictures and string tables have none and are left to
// the tree's own expanding and the selection handler.
void TProjectPage::treeProjectDblClick(TProjectNode* node) {
    if (!node || !projects_.GetProject())
        return;
    switch (node->Kind()) {
    case K::Class:
        OpenClass(node->Caption);
        break;
    case K::Include:
    case K::Routine:
        OpenRoutine(node->Caption);
        break;
    case K::Global:
        // The caption of a global's node is not used as the name directly, unlike a row of the
        // globals list, which OpenListItem passes on as it is.
        host_.Documents().Open(TDocumentType::Global, GlobalNameOfNode(node->Caption));
        break;
    case K::CSPPage:
        OpenCSPFromList(projects_.GetProject()->FindCSPPageItem(node->Caption));
        break;
    default:
        break;
    }
}

void TProjectPage::treeProjectEdited(TProjectNode* node, const std::string& caption) {
    // Item changes other than a new text also arrive here; an equal caption ends them before the
    // project is marked as modified.
    if (!node || !node->Is(K::ClassFolder) || !Contains(node) || caption == node->Caption)
        return;
    projects_.Tree().RenameFolder(*node, caption);
    projects_.SetProjectModified();
    // Deferred: the edit that reported this is still finishing on the item.
    QMetaObject::invokeMethod(
        this,
        [this, node] {
            // The call runs later from the event loop, and the folder may have been deleted in
            // between, so its address is looked up again before use.
            if (Contains(node))
                TreeChanged(node);
        },
        Qt::QueuedConnection);
}

bool TProjectPage::treeProjectDragOver(TProjectNode* dragged, TProjectNode* target) const {
    // The dragged node is looked up first because AcceptsDrag takes it by reference and may read
    // it. The target may be null, as when the mouse is over empty space.
    return dragged && Contains(dragged) && TProjectTree::AcceptsDrag(*dragged, target);
}

void TProjectPage::treeProjectDragDrop(TProjectNode* dragged, TProjectNode* target) {
    // The drop repeats the test of the drag. The target is dereferenced below without a check of
    // its own, so this relies on AcceptsDrag refusing a null target.
    if (!treeProjectDragOver(dragged, target))
        return;
    projects_.Tree().Drop(*dragged, *target);
    projects_.SetProjectModified();
    // The moved node is passed on so that it stays selected in its new place.
    TreeChanged(dragged);
}

void TProjectPage::treeProjectKeyDown(int key) {
    // Delete goes to the manager whatever the node's kind, whereas DeleteSelectedItem sends
    // pictures and string tables to the options sheet.
    if (key == Qt::Key_Delete)
        pmiDeleteProjectItemClick();
    else if (key == Qt::Key_Insert)
        New();
}

void TProjectPage::ShowProjectNode(TProjectNode* node) {
    // A node that has no item is passed over, so TreeChanged must run first for a new node.
    // Opening the parents also takes them out of collapsed_, so they stay open at the next
    // rebuild.
    if (QTreeWidgetItem* item = ItemOf(node)) {
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        treeProject->scrollToItem(item);
    }
}

// ---- the pop-up menu ---------------------------------------------------------------------------

void TProjectPage::pmProjectPopup() {
    TProjectNode* node = SelectedNode();
    // Leaving here does not stop the menu: BuildTree pops it up afterwards in any case, with the
    // entries in the state they had.
    if (lifeCycle_.IsCurrentObjectLocked() || !node)
        return;
    pmiDeletefolder->setEnabled(node->Is(K::ClassFolder));
}

void TProjectPage::pmiNewFolderClick() {
    if (!projects_.GetProject())
        return;
    // The selected node tells the model where the folder should go; null as the result means that
    // no folder was made and the tree is left alone.
    TProjectNode* folder = projects_.Tree().NewFolder(SelectedNode());
    if (!folder)
        return;
    // The three steps depend on each other: the item must exist before it can be scrolled to, and
    // be in view before its editor opens. The name typed there comes back through
    // treeProjectEdited.
    TreeChanged(folder);
    ShowProjectNode(folder);
    treeProject->editItem(ItemOf(folder));
}

void TProjectPage::pmiDeleteFolderClick() {
    TProjectNode* node = SelectedNode();
    if (node && node->Is(K::ClassFolder))
        projects_.DeleteProjectItem(*node);
}

void TProjectPage::pmiDeleteProjectItemClick() {
    if (TProjectNode* node = SelectedNode())
        projects_.DeleteProjectItem(*node);
}

// Chooses the way of deleting by kind. The project node and the folders fall to the default and
// are not deleted here.
void TProjectPage::DeleteSelectedItem() {
    TProjectNode* node = SelectedNode();
    if (!node)
        return;
    switch (node->Kind()) {
    case K::Class:
    case K::Include:
    case K::Routine:
    case K::CSPPage:
    case K::Global:
        pmiDeleteProjectItemClick();
        break;
    case K::Image:
    case K::Icon:
        // The sheet deletes the picture selected in its own list. That is the node's picture
        // because treeProjectChange selected the row when the node was selected; string tables
        // depend on SelectLocale in the same way.
        options_->sbDeleteImageClick();
        break;
    case K::StringTable:
        options_->sbDeleteLocaleClick();
        break;
    default:
        break;
    }
}

void TProjectPage::pmiAddClassClick() {
    projects_.pmiAddClassClick(SelectedNode());
}

// ---- the item lists ----------------------------------------------------------------------------

void TProjectPage::FillProjectClassesList() {
    // The caption of a row is the item's name unchanged, since OpenListItem reads it back as the
    // name to open. The classes differ from the other lists in asking the host for each icon.
    const TTarvelProject* p = projects_.GetProject();
    if (!p)
        return;
    listClasses->clear();
    for (const auto& item : p->Classes)
        AddRow(listClasses, item->Name,
               host_.IsFormClass(item->Name) ? projectimage::FormClass : projectimage::Class);
}

void TProjectPage::FillProjectIncludesList() {
    const TTarvelProject* p = projects_.GetProject();
    if (!p)
        return;
    listIncludes->clear();
    for (const auto& item : p->Includes)
        AddRow(listIncludes, item->Name, projectimage::Include);
}

void TProjectPage::FillProjectRoutinesList() {
    const TTarvelProject* p = projects_.GetProject();
    if (!p)
        return;
    listRoutines->clear();
    // The icon is worked out from each routine's name, as this list can mix several kinds of
    // routine.
    for (const auto& item : p->Routines)
        AddRow(listRoutines, item->Name, RoutineListImage(item->Name));
}

void TProjectPage::FillProjectCSPList() {
    const TTarvelProject* p = projects_.GetProject();
    if (!p)
        return;
    listCSP->clear();
    for (const auto& item : p->CSPPages)
        AddRow(listCSP, item->Name, projectimage::CSPPage);
}

void TProjectPage::FillProjectGlobalsList() {
    const TTarvelProject* p = projects_.GetProject();
    if (!p)
        return;
    listGlobals->clear();
    for (const auto& item : p->Globals)
        AddRow(listGlobals, item->Name, projectimage::Global);
}

void TProjectPage::OpenListItem(QListWidget* list, QListWidgetItem* item) {
    const TTarvelProject* p = projects_.GetProject();
    if (!p || !item)
        return;
    // Copied out of the row first: opening a document may refill the list, and that would delete
    // the row.
    const std::string name = FromQString(item->text());
    if (list == listClasses) {
        OpenClass(name);
    } else if (list == listIncludes || list == listRoutines) {
        OpenRoutine(name);
    } else if (list == listGlobals) {
        // A row of the list is the name as it stands.
        host_.Documents().Open(TDocumentType::Global, name);
    } else if (list == listCSP) {
        // The row holds just the name, so the item is looked up again in the project; a name no
        // longer there is handled in OpenCSPFromList.
        OpenCSPFromList(p->FindCSPPageItem(name));
    }
}

// Takes null from a failed lookup and ignores it, as it does an item whose name or value is empty.
void TProjectPage::OpenCSPFromList(const TCSPItem* item) {
    if (!item || item->Name.empty() || item->Value.empty())
        return;
    host_.Documents().Open(TDocumentType::CSPPage, item->Name);
}

// The result of Open is checked for classes and turned into an error that names the class; the
// other kinds are opened without looking at the result.
void TProjectPage::OpenClass(const std::string& name) {
    if (!host_.Documents().Open(TDocumentType::Class, name))
        throw ETarvelUserError(Format(text::kProjectClassNotInTree, {name}));
}

void TProjectPage::OpenRoutine(const std::string& name) {
    // An item without a routine extension still opens on the routine page.
    const TDocumentType type = RoutineDocumentType(name);
    host_.Documents().Open(type == TDocumentType::None ? TDocumentType::Macro : type, name);
}

// ---- commands ----------------------------------------------------------------------------------

void TProjectPage::miProjectNewClick() {
    projects_.miProjectNewClick();
}

void TProjectPage::miProjectOpenClick() {
    projects_.miProjectOpenClick();
}

void TProjectPage::miProjectCloseClick() {
    projects_.miProjectCloseClick();
}

void TProjectPage::miProjectSaveClick() {
    projects_.miProjectSaveClick();
}

// Saves without asking, and does nothing when no project is open or nothing has changed.
void TProjectPage::SaveModifiedProject() {
    if (const TTarvelProject* p = projects_.GetProject(); p && p->Modified)
        projects_.miProjectSaveClick();
}

void TProjectPage::miProjectDeleteClick() {
    projects_.miProjectDeleteClick();
}

void TProjectPage::miProjectExportClick() {
    if (TTarvelProject* p = projects_.GetProject()) {
        // This adapter ends with the block, so the wizard must be finished with it when the call
        // returns.
        TPageExportHost exportHost(host_, projects_);
        RunProjectExportWizard(exportHost, *p, treeProject ? treeProject->window() : nullptr);
    }
}

void TProjectPage::miProjectImportClick() {
    host_.RunProjectImportWizard({});
}

void TProjectPage::pmProjectOperationPopup(const QObject* opener, const TDocumentPage& shown,
                                           bool formClassCurrent) {
    // The menu belongs to the Run button; for another opener the check mark and the enabled states
    // stay as they were.
    if (!opener || opener->objectName() != QLatin1String(text::kRunButtonName))
        return;
    (projects_.FRunProject ? pmiCurrentProject : pmiActiveForm)->setChecked(true);
    // The page in front decides which targets make sense. When it gives no answer, both entries
    // keep their enabled state.
    if (const std::optional<TRunTargets> targets =
            shown.RunTargets(projects_.GetProject() != nullptr, formClassCurrent)) {
        pmiCurrentProject->setEnabled(targets->Project);
        pmiActiveForm->setEnabled(targets->Form);
    }
}

void TProjectPage::pmiCurrentProjectClick(const QObject* opener) {
    if (!opener || opener->objectName() != QLatin1String(text::kRunButtonName))
        return;
    pmiCurrentProject->setChecked(true);
    // The choice is stored before Run is carried out, so the command can already follow it, and it
    // sets the check mark the next time the menu opens.
    projects_.FRunProject = true;
    host_.CommandRegistry().RunHandler(TCommandId::Run);
}

void TProjectPage::pmiActiveFormClick(const QObject* opener) {
    if (!opener || opener->objectName() != QLatin1String(text::kRunButtonName))
        return;
    // Mirror of pmiCurrentProjectClick: the check moves to the form, the flag is cleared, and Run
    // starts at once.
    pmiActiveForm->setChecked(true);
    projects_.FRunProject = false;
    host_.CommandRegistry().RunHandler(TCommandId::Run);
}

// ---- the frame's fixed points ------------------------------------------------------------------

void TProjectPage::FillCommandWindowState(TCommandWindowState& state) const {
    state.projectOpen = projects_.GetProject() != nullptr;
    state.projectExportable = projects_.ProjectExportable();
}

// First half of closing: it asks and keeps the answer in closeAnswer_, and CarryOutClose acts on
// it later. False means the user cancelled and nothing may be closed.
bool TProjectPage::AskToClose() {
    // No is the answer for a missing or unchanged project, so that an answer from an earlier
    // question cannot cause a save.
    closeAnswer_ = TModalResult::mrNo;
    const TTarvelProject* p = projects_.GetProject();
    if (!p || !p->Modified)
        return true;
    closeAnswer_ =
        UserDialogs().MessageDlg(Format(text::kProjectChanged, {p->Name}), TMsgDlgType::mtConfirmation,
                                 mbYes | mbNo | mbCancel, ApplicationTitle());
    return closeAnswer_ != TModalResult::mrCancel;
}

void TProjectPage::CarryOutClose() {
    // The answer is taken once and cleared, so a second call without a new question closes without
    // saving.
    const bool save = closeAnswer_ == TModalResult::mrYes;
    closeAnswer_ = TModalResult::mrNone;
    TTarvelProject* p = projects_.GetProject();
    if (!p)
        return;
    // The save must come before CloseProject, after which the project is no longer there to be
    // written.
    if (save)
        p->Save(false);
    projects_.CloseProject();
}

void TProjectPage::BeforeReconnect() {
    // The question was asked with the others; what is left of the project goes with the old
    // connection.
    projects_.CloseProject();
}

// ---- the document object and the life cycle's site -------------------------------------------

void TProjectPage::SaveAs(const TChooseSaveName& choose) {
    const TTarvelProject* p = projects_.GetProject();
    if (!p)
        return;
    const std::string name = p->Name;
    // The dialog is preset with the project's name plus its extension. An empty result means
    // cancelled, and the project stays under its old name.
    const std::string chosen =
        choose({name + text::kProjectExtension, Format(text::kSaveProjectAsCaption, {name}),
                text::kSaveProjectAsFilter, 1});
    if (!chosen.empty())
        SaveProjectAs(ProjectNameFromFile(chosen));
}

void TProjectPage::Refresh() {
    const TTarvelProject* p = projects_.GetProject();
    if (!p)
        return;
    // With unsaved changes, Cancel stops here, Yes saves first, and No gives up the lock; in the
    // last two cases the project is then read again, unless the save left it modified.
    if (p->Modified) {
        const TModalResult answer =
            UserDialogs().MessageDlg(Format(text::kProjectChanged, {p->Name}), TMsgDlgType::mtConfirmation,
                                     mbYes | mbNo | mbCancel, ApplicationTitle());
        if (answer == TModalResult::mrCancel)
            return;
        if (answer == TModalResult::mrYes) {
            projects_.SaveProjectAndForms();
            // A save the hook refused leaves the changes, which a read would drop.
            if (p->Modified)
                return;
        } else {
            // The changes are dropped: the project is no longer being edited here.
            lifeCycle_.UnlockDocument(p->Name, TDocumentType::Project);
        }
    }
    projects_.ReloadProject();
}

bool TProjectPage::CurrentObject(std::string& name, TDocumentType& type) const {
    // Answers true even without a project; the caller tells that case by the empty name.
    const TTarvelProject* p = projects_.GetProject();
    name = p ? p->Name : std::string();
    type = TDocumentType::Project;
    return true;
}

// The name and type are ignored because this page holds one document, the open project.
void TProjectPage::SetObjectReadOnly(const std::string& /*name*/, TDocumentType /*type*/, bool readOnly) {
    options_->SetProjectReadOnly(readOnly);
}

void TProjectPage::SaveProjectAs(const std::string& name) {
    TTarvelProject* p = projects_.GetProject();
    if (!p)
        return;
    p->SaveAs(name);
    // The project node shows the new name; the save has left the project unchanged.
    if (!projects_.Tree().Roots().empty())
        projects_.Tree().Roots().front()->Caption = p->Name;
    // Null keeps the node that was selected and does not turn the options sheet, while the new
    // caption still reaches the tree through the rebuild.
    TreeChanged(nullptr);
}

TProjectNodeKind TProjectPage::SelectedNodeKind() const {
    const TProjectNode* node = SelectedNode();
    return node ? node->Kind() : TProjectNodeKind::None;
}

// Answers for classes and routines alone; includes, globals, CSP pages and folders give false. On
// false the type may already have been set, so the caller should use neither output.
bool TProjectPage::SelectedDocument(std::string& name, TDocumentType& type) const {
    const TProjectNode* node = SelectedNode();
    if (!node)
        return false;
    if (node->Kind() == TProjectNodeKind::Class) {
        type = TDocumentType::Class;
    } else if (node->Kind() == TProjectNodeKind::Routine) {
        // An item without a routine extension is a routine all the same.
        type = RoutineDocumentType(node->Caption);
        if (type == TDocumentType::None)
            type = TDocumentType::Macro;
    } else {
        return false;
    }
    name = node->Caption;
    return !name.empty();
}

void TProjectPage::Compile(TDocumentCompiler& compiler) {
    if (!projects_.GetProject())
        throw ETarvelUserError(text::kNoActiveProject);
    // Everything is saved before compiling, so that the compiler works on what the user sees. Then
    // the project's form classes are compiled, not all of its classes.
    projects_.SaveProjectAndForms();
    compiler.CompileClasses(projects_.FormClassNames());
}

void TProjectPage::ProjectNew(TProjectNewAction action) {
    using A = TProjectNewAction;
    // Project items are added through the manager, while pictures, locales and strings go to the
    // options sheet, whose own lists and dialogs handle them.
    switch (action) {
    case A::AddClasses:
        pmiAddClassClick();
        break;
    case A::AddIncludeRoutines:
        projects_.pmiAddIncludeClick();
        break;
    case A::AddRoutines:
        projects_.pmiAddRoutineClick();
        break;
    case A::AddGlobals:
        projects_.pmiAddGlobalClick();
        break;
    case A::AddCSPFiles:
        projects_.pmiAddCSPClick();
        break;
    case A::NewPicture:
        options_->sbNewImageClick();
        break;
    case A::NewLocale:
        options_->sbNewLocaleClick();
        break;
    case A::NewString:
        options_->sbNewStringClick();
        break;
    case A::None:
        break;
    }
}

// ---- the tree control --------------------------------------------------------------------------

TProjectTreeView::TProjectTreeView(TProjectPage& page, QWidget* parent) : QTreeWidget(parent), page_(page) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection stays visible while another control has the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    // A double click is left out because it opens the document. Renaming starts with the edit key
    // or a click on the selected item, and works on class folders, the one kind AddItems makes
    // editable.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    viewport()->setAcceptDrops(true);
}

void TProjectTreeView::keyPressEvent(QKeyEvent* event) {
    // While a name is being edited, Delete and Insert belong to the text editor; taken here,
    // Delete would remove the folder instead of a letter. With a modifier held they also go to the
    // base class.
    if (state() != QAbstractItemView::EditingState &&
        (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Insert) &&
        event->modifiers() == Qt::NoModifier) {
        RunGuarded([&] { page_.treeProjectKeyDown(event->key()); });
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TProjectTreeView::mousePressEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    TProjectNode* node = page_.NodeOf(item);
    if (event->button() == Qt::RightButton && item) {
        // A right click selects the node, as a left one does.
        setCurrentItem(item);
        // setCurrentItem reports nothing when the item is already current, so this call makes sure
        // the options sheet turns to the node in that case too.
        RunGuarded([&] { page_.treeProjectChange(node); });
        QTreeWidget::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton && node) {
        // A class can be dragged only when there are class folders, as it would otherwise have
        // nowhere to go. An x of -1 marks that no drag may start from this press.
        const bool draggable =
            node->Is(TProjectNodeKind::ClassFolder) ||
            (node->Is(TProjectNodeKind::Class) && page_.Projects().Tree().HasClassFolders());
        ProjectDragStart = draggable ? event->position().toPoint() : QPoint(-1, 0);
    }
    // The base class makes the pressed item current, and mouseMoveEvent later takes the current
    // node as the one being dragged.
    QTreeWidget::mousePressEvent(event);
}

void TProjectTreeView::mouseMoveEvent(QMouseEvent* event) {
    const Qt::MouseButtons held = event->buttons() & (Qt::LeftButton | Qt::RightButton);
    const QPoint at = event->position().toPoint();
    // A drag starts once the mouse is 10 pixels away in one direction. After a press at (40, 50),
    // moving to (46, 57) is still a click, while (50, 52) starts the drag.
    if (ProjectDragStart.x() != -1 && (held == Qt::LeftButton || held == Qt::RightButton) &&
        event->modifiers() == Qt::NoModifier &&
        (std::abs(at.x() - ProjectDragStart.x()) >= 10 || std::abs(at.y() - ProjectDragStart.y()) >= 10)) {
        TProjectNode* dragged = page_.SelectedNode();
        // Cleared before the drag runs, so that later moves of the same press do not start another
        // one.
        ProjectDragStart = QPoint(-1, 0);
        if (!dragged)
            return;
        auto* mime = new QMimeData;
        // The node travels as its address in text form, and the drag object takes over ownership
        // of this data.
        mime->setData(QString::fromLatin1(kDragFormat),
                      QByteArray::number(static_cast<qulonglong>(reinterpret_cast<quintptr>(dragged))));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // Blocks until the mouse is released, and a drop on this tree is carried out inside the
        // call. The node is not used afterwards, since the drop may have rebuilt the tree.
        drag->exec(Qt::MoveAction);
        return;
    }
    // The tree's own drag would move items behind the model's back.
    if (state() != QAbstractItemView::DraggingState)
        QAbstractItemView::mouseMoveEvent(event);
}

TProjectNode* TProjectTreeView::DraggedNode(const QDropEvent* event) const {
    // An address from another window or program would mean nothing here, so the source must be
    // this very tree.
    if (event->source() != this || !event->mimeData()->hasFormat(QString::fromLatin1(kDragFormat)))
        return nullptr;
    // Only the node being dragged from this tree, which is the selected one.
    TProjectNode* selected = page_.SelectedNode();
    const auto sent =
        static_cast<quintptr>(event->mimeData()->data(QString::fromLatin1(kDragFormat)).toULongLong());
    // The address received is compared and not followed; what is returned is the selected node.
    // Unreadable text converts to 0 and matches no node.
    return selected && reinterpret_cast<quintptr>(selected) == sent ? selected : nullptr;
}

// Tests the dragged node alone, because entering says nothing yet about the target; dragMoveEvent
// judges each position.
void TProjectTreeView::dragEnterEvent(QDragEnterEvent* event) {
    if (DraggedNode(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The base class is not called, so Qt's own rules for dropping tree items play no part, and the
// model alone decides whether the place is allowed.
void TProjectTreeView::dragMoveEvent(QDragMoveEvent* event) {
    TProjectNode* target = page_.NodeOf(itemAt(event->position().toPoint()));
    if (page_.treeProjectDragOver(DraggedNode(event), target))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TProjectTreeView::dropEvent(QDropEvent* event) {
    // Both nodes are found before the drop is carried out, since the drop rebuilds the tree and
    // the item under the mouse is deleted.
    TProjectNode* dragged = DraggedNode(event);
    TProjectNode* target = page_.NodeOf(itemAt(event->position().toPoint()));
    // Reports that no action was taken by Qt itself: the model moves the node, and TreeChanged
    // then makes new items at the new place.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    RunGuarded([&] { page_.treeProjectDragDrop(dragged, target); });
}

} // namespace fenrik
