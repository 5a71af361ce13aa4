// The SQL storage editor.

#include "classeditor/ui/SQLStorageForm.h"

#include "classeditor/ClassCommandStrings.h"
#include "classeditor/DialogStrings.h"
#include "classeditor/PageStrings.h"
#include "classeditor/StorageEditing.h"
#include "classeditor/StorageStrings.h"
#include "classeditor/Strings.h"
#include "classeditor/ui/DialogItems.h"
#include "codeeditor/ui/CodeEditor.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "platform/UserDialogs.h"
#include "platform/ui/MemoText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

using namespace dialog;

// The tree node states double as page numbers: ShowNodePage shows notebook page state - 1, so
// stData (5) opens index 4, the widget named Page5. The state also tells which type the node's
// object pointer has. A new state needs a page at the matching position and a case in ShowNodePage
// and, if it is editable, in StorePendingNode.
enum : int {
    stStorage = 1,
    stBinding = 2,
    stMap = 3,
    stDataFolder = 4,
    stData = 5,
    stSubscriptFolder = 6,
    stSubscript = 7,
    stRowIdFolder = 8,
    stRowId = 9,
    stMaps = 10,
};

// Reads the address that FillGrid or NewGridItem put into a cell. The cast is unchecked, so the
// caller must ask for the type the cell was tagged with: cell (0, 0) holds the subscript, the
// first cell of a lower row holds its item. A missing cell or one without an address gives null.
template <typename T> T* CellObject(const QTableWidgetItem* item) {
    return item ? reinterpret_cast<T*>(item->data(kObjectRole).value<quintptr>()) : nullptr;
}

// S and Q are the one-letter bridge between the widgets' QString and the std::string fields of the
// storage definitions: S on the way into the copy, Q on the way to the screen.
std::string S(const QString& text) {
    return FromQString(text);
}

QString Q(const std::string& text) {
    return ToQString(text);
}

QComboBox* Combo(std::initializer_list<const char*> items) {
    auto* combo = new QComboBox;
    for (const char* item : items)
        combo->addItem(QString::fromLatin1(item));
    return combo;
}

// findText gives -1 for a value that is not in the list, and setCurrentIndex(-1) then leaves the
// box without a selection instead of keeping the entry of the node shown before.
void SelectText(QComboBox* combo, const std::string& value) {
    combo->setCurrentIndex(combo->findText(Q(value), Qt::MatchExactly));
}

// Builds a flat list from (caption, width) pairs. The labels go in first because they create the
// columns; the second pass over the same pairs then sets the widths by position.
QTreeWidget* List(std::initializer_list<std::pair<const char*, int>> columns) {
    auto* list = new QTreeWidget;
    list->setRootIsDecorated(false);
    QStringList labels;
    for (const auto& c : columns)
        labels << QString::fromLatin1(c.first);
    list->setHeaderLabels(labels);
    int i = 0;
    for (const auto& c : columns)
        list->setColumnWidth(i++, c.second);
    return list;
}

// Makes a grid with its own header in row 0 instead of Qt's headers, which are hidden. Item n of a
// collection, counted from 0, therefore sits in grid row n + 1, and the delete handlers subtract
// that 1 again.
QTableWidget* Grid(const QStringList& header) {
    auto* grid = new QTableWidget(2, static_cast<int>(header.size()));
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < header.size(); ++c) {
        auto* item = new QTableWidgetItem(header[c]);
        // Leaving out the selectable and editable flags keeps the caption cells from being edited
        // even when FillGrid turns on the grid's edit triggers.
        item->setFlags(Qt::ItemIsEnabled);
        grid->setItem(0, c, item);
    }
    return grid;
}

QToolButton* Button(const char* name, const char* hint) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromLatin1(hint));
    b->setText(QString::fromLatin1(hint));
    return b;
}

// Fills a grid whose row 0 is its header: one row per item, an empty row 1 and no editing without
// items. The header cell carries the subscript, each row's first cell its item.
template <typename Collection, typename Fill>
void FillGrid(QTableWidget* grid, TSQLMapSubscriptDefinition& subscript, Collection& items, Fill fill) {
    const int count = items.Count();
    // Three items give 4 rows, one item gives 2, and no items also give 2: the header and a blank
    // row 1. Row 0 survives the resize, so its captions from Grid stay.
    grid->setRowCount(std::max(count, 1) + 1);
    grid->item(0, 0)->setData(kObjectRole, Pointer(&subscript));
    // Fresh cells replace those of the subscript shown before, which drops their texts and their
    // stored addresses; setItem deletes the cell it replaces.
    for (int r = 1; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem);
    // The fill callback gets the grid row, already moved past the header, and writes the texts.
    // The item's address is added here, so each filled row can be traced back to its object. Those
    // addresses go stale once an item is deleted, which is why the delete handlers fill the grid
    // again.
    for (int i = 0; i < count; ++i) {
        fill(i + 1, items.GetItem(i));
        grid->item(i + 1, 0)->setData(kObjectRole, Pointer(&items.GetItem(i)));
    }
    // The blank row shown for an empty collection has no item behind it, so editing stays off
    // until NewGridItem creates the first one.
    grid->setEditTriggers(count ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                : QAbstractItemView::NoEditTriggers);
}

// A new invalid condition or access variable: named by its position, in a new last row.
template <typename Collection> void NewGridItem(QTableWidget* grid, Collection& items) {
    if (items.Count() == 0)
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Must be read before Add. An empty collection already shows a blank row 1 that the first item
    // takes over; a row is appended just for later items.
    const bool hadItems = items.Count() > 0;
    auto& item = items.Add();
    // Count includes the new item here: with two items already present it is named 3, and it lands
    // in grid row 3 because the header takes row 0.
    item.Name = std::to_string(items.Count());
    if (hadItems) {
        grid->setRowCount(grid->rowCount() + 1);
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setItem(grid->rowCount() - 1, c, new QTableWidgetItem);
    }
    const int last = grid->rowCount() - 1;
    grid->setCurrentCell(last, 0);
    grid->item(last, 0)->setText(Q(item.Name));
    // The other rows keep the addresses they were given earlier, so this relies on Add leaving
    // existing items where they are in memory. The tree nodes depend on the same thing.
    grid->item(last, 0)->setData(kObjectRole, Pointer(&item));
}

// The first i from 1 to 1000 that no item of the collection is named by (any letter case).
template <typename Collection> std::string FreeName(const Collection& items, const char* pattern) {
    for (int n = 1; n <= 1000; ++n) {
        const std::string name = Format(pattern, {std::int64_t{n}});
        bool taken = false;
        for (int i = 0; i < items.Count() && !taken; ++i)
            taken = SameText(items.GetItem(i).Name, name);
        if (!taken)
            return name;
    }
    return Format(pattern, {std::int64_t{1000}});
}

// Finds the item by address, not by name, since names can be edited and may repeat. The result is
// false when the item is not in this collection; the pointer is dangling after a true result.
template <typename Collection, typename Item> bool DeleteItem(Collection& items, const Item* item) {
    for (int i = 0; i < items.Count(); ++i)
        if (&items.GetItem(i) == item) {
            items.Delete(i);
            return true;
        }
    return false;
}

} // namespace

// Builds the widgets of both server generations once and then shows the ones that fit the version,
// so the load and store code can touch any editor without checking that it exists. The highlighter
// goes to the two code editors. The form holds no storage until SetStorage is called.
TSQLStorageForm::TSQLStorageForm(double serverVersion, const THighlighter* codeHighlighter, QWidget* parent)
    : QDialog(parent), version_(serverVersion) {
    setWindowTitle(UiText(text::kSQLStorageFormCaption));
    treeStorage = new QTreeWidget;
    treeStorage->setObjectName(QStringLiteral("treeStorage"));
    treeStorage->setHeaderHidden(true);
    Notebook = new QStackedWidget;
    std::vector<QWidget*> pages;
    // One page per node state, added in the order of the state numbers. The pages vector is
    // zero-based, so pages[2] is Page3 and serves stMap (3).
    for (int i = 1; i <= 10; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("Page%1").arg(i));
        pages.push_back(page);
        Notebook->addWidget(page);
    }

    // Page1: the storage.
    auto* f1 = new QFormLayout(pages[0]);
    edtName = new QLineEdit;
    // Name and type are shown but cannot be changed here, and OKClick writes neither of them back.
    edtName->setReadOnly(true);
    cmbType = new QComboBox;
    cmbType->setEnabled(false);
    MemoDescription = new QPlainTextEdit;
    f1->addRow(UiText(text::kNameLabel), edtName);
    f1->addRow(UiText(text::kTypeLabel), cmbType);
    f1->addRow(UiText(text::kDescriptionLabel), MemoDescription);
    // These fields belong to the storage itself and apply when V42() holds; the panel is hidden
    // otherwise, and OKClick then leaves their values in the copy alone.
    Panel6 = new QWidget;
    auto* f6 = new QFormLayout(Panel6);
    f6->setContentsMargins(0, 0, 0, 0);
    edDataLocation = new QLineEdit;
    edIndexLocation = new QLineEdit;
    edStreamLocation = new QLineEdit;
    edDefaultData = new QLineEdit;
    edIDExpression = new QLineEdit;
    edIdLocation = new QLineEdit;
    cbFinal = new QCheckBox(UiText(text::kFinal));
    f6->addRow(UiText(text::kDataLocationLabel), edDataLocation);
    f6->addRow(UiText(text::kIndexLocationLabel), edIndexLocation);
    f6->addRow(UiText(text::kStreamLocationLabel), edStreamLocation);
    f6->addRow(UiText(text::kDefaultDataLabel), edDefaultData);
    f6->addRow(UiText(text::kIdExpressionLabel), edIDExpression);
    f6->addRow(UiText(text::kIdLocationLabel), edIdLocation);
    f6->addRow(cbFinal);
    f1->addRow(Panel6);

    // Page2: the binding, by server version.
    auto* v2 = new QVBoxLayout(pages[1]);
    Panel7 = new QWidget;
    auto* f7 = new QFormLayout(Panel7);
    cmbStorageType = Combo({"", "Custom", "Default"});
    edtGlobalname = new QLineEdit;
    cmbNodeStructure = Combo({"", "$List", "$Piece"});
    edtTableNumber = new QLineEdit;
    edtRowIDName = new QLineEdit;
    edtIDExpression = new QLineEdit;
    f7->addRow(UiText(text::kStorageTypeLabel), cmbStorageType);
    f7->addRow(UiText(text::kGlobalLabel), edtGlobalname);
    f7->addRow(UiText(text::kNodeStructureLabel), cmbNodeStructure);
    f7->addRow(UiText(text::kTableNumberLabel), edtTableNumber);
    f7->addRow(UiText(text::kRowIDNameLabel), edtRowIDName);
    f7->addRow(UiText(text::kIDExpressionLabel), edtIDExpression);
    // Although this panel sits on the binding page, its editors show fields of the storage, not of
    // the binding. FillStoragePage loads them and OKClick stores them, so moving between nodes
    // does not touch them.
    Panel8 = new QWidget;
    auto* f8 = new QFormLayout(Panel8);
    edSQLChildSub = new QLineEdit;
    edSQLIDExpression = new QLineEdit;
    edSqlRowIdName = new QLineEdit;
    edSqlRowIdProperty = new QLineEdit;
    edSqlTableNumber = new QLineEdit;
    edState = new QLineEdit;
    f8->addRow(UiText(text::kSqlChildSubLabel), edSQLChildSub);
    f8->addRow(UiText(text::kSqlIdExpressionLabel), edSQLIDExpression);
    f8->addRow(UiText(text::kSqlRowIdNameLabel), edSqlRowIdName);
    f8->addRow(UiText(text::kSqlRowIdPropertyLabel), edSqlRowIdProperty);
    f8->addRow(UiText(text::kSqlTableNumberLabel), edSqlTableNumber);
    f8->addRow(UiText(text::kStateLabel), edState);
    v2->addWidget(Panel7);
    v2->addWidget(Panel8);
    v2->addStretch();

    // Page3: a map.
    auto* f3 = new QFormLayout(pages[2]);
    edtMName = new QLineEdit;
    edtMGlobalName = new QLineEdit;
    cmbMType = Combo({"data", "index"});
    cmbMNodeStructure = Combo({"", "delimited", "list"});
    edtMPopulationPerc = new QLineEdit;
    edtMPopulationType = new QLineEdit;
    f3->addRow(UiText(text::kNameLabel), edtMName);
    f3->addRow(UiText(text::kGlobalLabel), edtMGlobalName);
    f3->addRow(UiText(text::kTypeLabel), cmbMType);
    f3->addRow(UiText(text::kStructureLabel), cmbMNodeStructure);
    f3->addRow(UiText(text::kPopulationPercentLabel), edtMPopulationPerc);
    f3->addRow(UiText(text::kPopulationTypeLabel), edtMPopulationType);

    // The folder lists: Page4 data, Page6 subscripts, Page8 RowIDs, Page10 maps. Their buttons
    // carry no event.
    lstData = List({{text::kFieldColumn, 125},
                    {text::kNodeColumn, 150},
                    {text::kPieceColumn, 80},
                    {text::kDelimiterColumn, 80}});
    lstSubscripts = List({{text::kSubscriptColumn, 100}, {text::kExpressionColumn, 305}});
    lstRowId = List({{text::kRowIDColumn, 75}, {text::kFieldColumn, 150}, {text::kExpressionColumn, 171}});
    lstMaps = List({{text::kNameColumn, 400}});
    // Pairs the zero-based page index with its list and the two button hints. Index 3 is Page4,
    // which matches stDataFolder (4) less one; the other three follow the same rule.
    const std::pair<int, std::pair<QTreeWidget*, std::pair<const char*, const char*>>> lists[] = {
        {3, {lstData, {text::kNewDataItemHint, text::kDeleteDataItemHint}}},
        {5, {lstSubscripts, {text::kNewSubscriptHint, text::kDeleteSubscriptHint}}},
        {7, {lstRowId, {text::kNewRowIDHint, text::kDeleteRowIDHint}}},
        {9, {lstMaps, {text::kNewMapHint, text::kDeleteMapHint}}},
    };
    for (const auto& [page, list] : lists) {
        auto* v = new QVBoxLayout(pages[static_cast<std::size_t>(page)]);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(Button("", list.second.first));
        buttons->addWidget(Button("", list.second.second));
        buttons->addStretch();
        v->addLayout(buttons);
        v->addWidget(list.first);
    }

    // Page5: a data field.
    auto* f5 = new QFormLayout(pages[4]);
    cmbDName = new QComboBox;
    edtDNode = new QLineEdit;
    edtDDelimiter = new QLineEdit;
    edtDPiece = new QLineEdit;
    cbUseRetreivalCode = new QCheckBox(UiText(text::kUseRetrievalCodeCaption));
    mwRetreivalCode = new TSynEdit;
    mwRetreivalCode->setObjectName(QStringLiteral("mwRetreivalCode"));
    // The same highlighter pointer is given to both code editors of the form.
    mwRetreivalCode->SetHighLighter(codeHighlighter);
    f5->addRow(UiText(text::kNameLabel), cmbDName);
    f5->addRow(UiText(text::kNodeLabel), edtDNode);
    f5->addRow(UiText(text::kDelimiterLabel), edtDDelimiter);
    f5->addRow(UiText(text::kPieceLabel), edtDPiece);
    f5->addRow(cbUseRetreivalCode);
    f5->addRow(mwRetreivalCode);

    // Page7: a subscript with its tabs.
    auto* tabs = new QTabWidget;
    (new QVBoxLayout(pages[6]))->addWidget(tabs);
    auto* tsSubscript = new QWidget;
    auto* fs = new QFormLayout(tsSubscript);
    edtSName = new QLineEdit;
    cmbSAccessType = Combo({"piece", "global", "sub"});
    edtSExpression = new QLineEdit;
    edtSDelimiter = new QLineEdit;
    edtSStartValue = new QLineEdit;
    edtSStopExpression = new QLineEdit;
    edtSStopValue = new QLineEdit;
    mweNextCode = new TSynEdit;
    mweNextCode->setObjectName(QStringLiteral("mweNextCode"));
    mweNextCode->SetHighLighter(codeHighlighter);
    fs->addRow(UiText(text::kNameLabel), edtSName);
    fs->addRow(UiText(text::kAccessTypeLabel), cmbSAccessType);
    fs->addRow(UiText(text::kExpressionLabel), edtSExpression);
    fs->addRow(UiText(text::kDelimiterLabel), edtSDelimiter);
    fs->addRow(UiText(text::kStartValueLabel), edtSStartValue);
    fs->addRow(UiText(text::kStopExpressionLabel), edtSStopExpression);
    fs->addRow(UiText(text::kStopValueLabel), edtSStopValue);
    Panel42 = new QWidget;
    auto* f42 = new QFormLayout(Panel42);
    f42->setContentsMargins(0, 0, 0, 0);
    edDataAccess = new QLineEdit;
    edLoopInitValue = new QLineEdit;
    edNullMarker = new QLineEdit;
    f42->addRow(UiText(text::kDataAccessLabel), edDataAccess);
    f42->addRow(UiText(text::kLoopInitValueLabel), edLoopInitValue);
    f42->addRow(UiText(text::kNullMarkerLabel), edNullMarker);
    fs->addRow(Panel42);
    fs->addRow(UiText(text::kNextCodeLabel), mweNextCode);
    tabs->addTab(tsSubscript, UiText(text::kSubscriptColumn));
    auto* tsInvCond = new QWidget;
    auto* vi = new QVBoxLayout(tsInvCond);
    grdInvCond = Grid({UiText(text::kOrderColumn), UiText(text::kExpressionColumn)});
    sbNewCondition = Button("sbNewCondition", text::kListNew);
    sbDeleteCondition = Button("sbDeleteCondition", text::kListDelete);
    auto* bi = new QHBoxLayout;
    bi->addWidget(sbNewCondition);
    bi->addWidget(sbDeleteCondition);
    bi->addStretch();
    vi->addLayout(bi);
    vi->addWidget(grdInvCond);
    tabs->addTab(tsInvCond, UiText(text::kInvalidConditionsTab));
    tsAccessvars = new QWidget;
    auto* va = new QVBoxLayout(tsAccessvars);
    // The column order must match FillSubscriptGrids, which writes name, code and variable into
    // columns 0, 1 and 2.
    grdAccessvars =
        Grid({UiText(text::kNameColumn), UiText(text::kCodeColumn), UiText(text::kVariableDialogColumn)});
    SpeedButton2 = Button("SpeedButton2", text::kListNew);
    SpeedButton1 = Button("SpeedButton1", text::kListDelete);
    auto* ba = new QHBoxLayout;
    ba->addWidget(SpeedButton2);
    ba->addWidget(SpeedButton1);
    ba->addStretch();
    va->addLayout(ba);
    va->addWidget(grdAccessvars);
    // Third tab added, hence index 2 in the setTabVisible call below. Inserting a tab before it
    // means changing that index as well.
    tabs->addTab(tsAccessvars, UiText(text::kAccessvarsTab));

    // Page9: a RowID specification.
    auto* f9 = new QFormLayout(pages[8]);
    edtRName = new QLineEdit;
    edtRField = new QLineEdit;
    edtRExpression = new QLineEdit;
    f9->addRow(UiText(text::kNameLabel), edtRName);
    f9->addRow(UiText(text::kFieldLabel), edtRField);
    f9->addRow(UiText(text::kExpressionLabel), edtRExpression);

    OK = new QPushButton(UiText(text::kOk));
    OK->setDefault(true);
    Cancel = new QPushButton(UiText(text::kCancel));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    auto* splitter = new QSplitter;
    splitter->addWidget(treeStorage);
    splitter->addWidget(Notebook);
    // Extra width goes to the notebook at index 1, while the tree at index 0 keeps its size when
    // the dialog grows.
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // Panel7 and Panel8 exclude each other on the binding page: the first edits fields of the
    // binding, the second fields of the storage. Panel6, Panel42 and the access variable tab are
    // extras that appear together with Panel8.
    const bool v42 = V42();
    Panel6->setVisible(v42);
    Panel8->setVisible(v42);
    Panel7->setVisible(!v42);
    Panel42->setVisible(v42);
    tabs->setTabVisible(2, v42);

    // Wraps a member handler with Guarded so that the connections below share one form. Cancel
    // goes straight to QDialog::reject, which ends in done like an accepted dialog does.
    auto guard = [this](void (TSQLStorageForm::*handler)()) { return Guarded(this, handler); };
    connect(treeStorage, &QTreeWidget::currentItemChanged, this, guard(&TSQLStorageForm::treeStorageChange));
    connect(OK, &QPushButton::clicked, this, guard(&TSQLStorageForm::OKClick));
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbNewCondition, &QToolButton::clicked, this, guard(&TSQLStorageForm::sbNewConditionClick));
    connect(sbDeleteCondition, &QToolButton::clicked, this, guard(&TSQLStorageForm::sbDeleteConditionClick));
    connect(SpeedButton2, &QToolButton::clicked, this, guard(&TSQLStorageForm::SpeedButton2Click));
    connect(SpeedButton1, &QToolButton::clicked, this, guard(&TSQLStorageForm::SpeedButton1Click));
}

// Child widgets are deleted by the QWidget base destructor, after the members of this class are
// gone. Emptying the tree here drops the nodes while the copy they point into still exists, and
// filling_ keeps treeStorageChange from storing editors if the current node changes meanwhile.
TSQLStorageForm::~TSQLStorageForm() {
    filling_ = true;
    treeStorage->clear();
}

// Makes sure the current type can be shown even when the given list lacks it: types A and B with
// current C give A, B, C with C selected. The exact lookup also prevents a second entry when the
// type is already listed.
void TSQLStorageForm::SetTypeItems(const std::vector<std::string>& types, const std::string& current) {
    cmbType->clear();
    for (const std::string& t : types)
        cmbType->addItem(Q(t));
    if (cmbType->findText(Q(current), Qt::MatchExactly) < 0)
        cmbType->addItem(Q(current));
    SelectText(cmbType, current);
}

// Ties the shared helper to this form's tree; a null parent makes a top-level node. The object
// must have the type that belongs to the state, because ObjectOf later casts by state, and it must
// outlive the node.
QTreeWidgetItem* TSQLStorageForm::AddNode(QTreeWidgetItem* parent, const std::string& caption, int state,
                                          void* object) {
    return dialog::AddNode(treeStorage, parent, caption, state, object);
}

// Adds a map with its three folders and their items. The folder nodes carry the map itself, not
// the collection, so the code behind a folder picks Data, RowIdSpecs or Subscripts on its own.
// Used for the first build and for a map added later.
void TSQLStorageForm::AddMapNode(QTreeWidgetItem* mapsNode, TSQLMapDefinition& map) {
    QTreeWidgetItem* node = AddNode(mapsNode, map.Name, stMap, &map);
    QTreeWidgetItem* data = AddNode(node, text::kDataNode, stDataFolder, &map);
    for (int i = 0; i < map.Data.Count(); ++i)
        AddNode(data, map.Data.GetItem(i).Name, stData, &map.Data.GetItem(i));
    QTreeWidgetItem* rowIds = AddNode(node, text::kRowIdsNode, stRowIdFolder, &map);
    for (int i = 0; i < map.RowIdSpecs.Count(); ++i)
        AddNode(rowIds, map.RowIdSpecs.GetItem(i).Name, stRowId, &map.RowIdSpecs.GetItem(i));
    QTreeWidgetItem* subscripts = AddNode(node, text::kSubscriptsNode, stSubscriptFolder, &map);
    for (int i = 0; i < map.Subscripts.Count(); ++i)
        AddNode(subscripts, map.Subscripts.GetItem(i).Name, stSubscript, &map.Subscripts.GetItem(i));
}

// Loads a storage for editing. The form works on its own copy, so the passed storage stays as it
// is whatever the user does. PropertyList has to be set before this call, because the field names
// offered for data items are taken from it here.
void TSQLStorageForm::SetStorage(const TStorageDefinition& storage) {
    cmbDName->clear();
    for (const std::string& name : PropertyNames(PropertyList))
        cmbDName->addItem(Q(name));
    // The order matters: pending_ is dropped before its node is deleted, and the tree is cleared
    // before the copy its nodes point into. filling_ silences treeStorageChange for as long as the
    // tree and the copy do not match.
    filling_ = true;
    pending_ = nullptr;
    treeStorage->clear();
    copies_.Clear();
    copy_ = &copies_.Add();
    copy_->Assign(storage);
    BuildTree();
    FillStoragePage();
    filling_ = false;
    // Done after filling_ is reset, so that the selection reaches treeStorageChange, which makes
    // the root the pending node and shows the storage page.
    treeStorage->setCurrentItem(treeStorage->topLevelItem(0));
}

// Builds storage, binding, Maps folder and maps, nested in that order. The binding and the Maps
// folder both carry the binding object; their states tell them apart.
void TSQLStorageForm::BuildTree() {
    QTreeWidgetItem* root = AddNode(nullptr, copy_->Name, stStorage, copy_);
    TSQLDefinition& binding = copy_->EnsureSQLBinding();
    QTreeWidgetItem* bindingNode = AddNode(root, text::kSQLBindingNode, stBinding, &binding);
    QTreeWidgetItem* maps = AddNode(bindingNode, text::kMapsNode, stMaps, &binding);
    for (int i = 0; i < binding.Maps.Count(); ++i)
        AddMapNode(maps, binding.Maps.GetItem(i));
    treeStorage->expandAll();
}

// Loads the fields of the storage itself, which are spread over Page1 and Panel8 of the binding
// page. This happens once per SetStorage and not on node changes, so the editors keep the user's
// text until OKClick reads them.
void TSQLStorageForm::FillStoragePage() {
    edtName->setText(Q(copy_->Name));
    MemoDescription->setPlainText(Q(copy_->Description));
    edDataLocation->setText(Q(copy_->DataLocation));
    edIndexLocation->setText(Q(copy_->IndexLocation));
    edStreamLocation->setText(Q(copy_->StreamLocation));
    edDefaultData->setText(Q(copy_->DefaultData));
    edIDExpression->setText(Q(copy_->IdExpression));
    edIdLocation->setText(Q(copy_->IdLocation));
    cbFinal->setChecked(copy_->Final);
    edSQLChildSub->setText(Q(copy_->SqlChildSub));
    edSQLIDExpression->setText(Q(copy_->SqlIdExpression));
    edSqlRowIdName->setText(Q(copy_->SqlRowIdName));
    edSqlRowIdProperty->setText(Q(copy_->SqlRowIdProperty));
    edSqlTableNumber->setText(Q(copy_->SqlTableNumber));
    edState->setText(Q(copy_->State));
}

void TSQLStorageForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Runs on every show event. It selects the root if there is no current node and leaves an existing
// selection alone, such as the one SetStorage makes.
void TSQLStorageForm::FormShow() {
    if (!treeStorage->currentItem())
        treeStorage->setCurrentItem(treeStorage->topLevelItem(0));
}

// Moves from one node to the next. The nodes of a kind share one set of editors, so the old node
// must be stored before ShowNodePage overwrites them. It also means that a data item renamed and
// left for its folder is already listed there under the new name.
void TSQLStorageForm::treeStorageChange() {
    QTreeWidgetItem* selected = treeStorage->currentItem();
    if (filling_ || !selected)
        return;
    StorePendingNode();
    pending_ = selected;
    ShowNodePage(selected);
}

// Loads the editors from the node's object and turns to its page, without storing anything first;
// that is up to the caller. The storage node has no case because FillStoragePage has already
// filled its page. Folder pages are listed anew on each visit, so they show the current items.
void TSQLStorageForm::ShowNodePage(QTreeWidgetItem* node) {
    const int state = StateOf(node);
    auto rowOf = [](QTreeWidget* list, const QStringList& cells, const void* item) {
        auto* row = new QTreeWidgetItem(list, cells);
        row->setData(0, kObjectRole, Pointer(item));
    };
    switch (state) {
    case stBinding:
        // When V42() holds, the page shows Panel8, whose editors belong to the storage and must
        // keep what the user typed, so nothing is loaded.
        if (!V42()) {
            const auto* b = ObjectOf<TSQLDefinition>(node);
            SelectText(cmbStorageType, b->GetStorageType());
            edtGlobalname->setText(Q(b->Global));
            SelectText(cmbNodeStructure, b->NodeStructure);
            edtTableNumber->setText(Q(b->TableNumber));
            edtRowIDName->setText(Q(b->RowIdName));
            edtIDExpression->setText(Q(b->IdExpression));
        }
        break;
    case stMaps: {
        auto* b = ObjectOf<TSQLDefinition>(node);
        lstMaps->clear();
        for (int i = 0; i < b->Maps.Count(); ++i)
            rowOf(lstMaps, {Q(b->Maps.GetItem(i).Name)}, &b->Maps.GetItem(i));
        break;
    }
    case stMap: {
        const auto* m = ObjectOf<TSQLMapDefinition>(node);
        edtMName->setText(Q(m->Name));
        edtMGlobalName->setText(Q(m->Global));
        SelectText(cmbMType, m->Type);
        SelectText(cmbMNodeStructure, m->Structure);
        edtMPopulationPerc->setText(Q(m->PopulationPct));
        edtMPopulationType->setText(Q(m->PopulationType));
        break;
    }
    case stDataFolder: {
        auto* m = ObjectOf<TSQLMapDefinition>(node);
        lstData->clear();
        for (int i = 0; i < m->Data.Count(); ++i) {
            const TSQLMapDataDefinition& d = m->Data.GetItem(i);
            rowOf(lstData, {Q(d.Name), Q(d.Node), Q(d.Piece), Q(d.Delimiter)}, &d);
        }
        break;
    }
    case stData: {
        const auto* d = ObjectOf<TSQLMapDataDefinition>(node);
        // Removes the extra entry left by a data item shown earlier; otherwise its name would be
        // offered for this item too. The loop runs backwards because removing an entry shifts
        // those behind it.
        for (int i = cmbDName->count() - 1; i >= 0; --i)
            if (cmbDName->itemData(i, kExtraRole).toBool())
                cmbDName->removeItem(i);
        int index = cmbDName->findText(Q(d->Name), Qt::MatchExactly);
        // A field that names no property keeps its name: shown as an extra entry.
        if (index < 0 && !d->Name.empty()) {
            cmbDName->addItem(Q(d->Name));
            index = cmbDName->count() - 1;
            // The mark lets the next visit to a data item find and remove this entry. With five
            // properties the extra one gets index 5. An empty name adds no entry.
            cmbDName->setItemData(index, true, kExtraRole);
        }
        cmbDName->setCurrentIndex(index);
        edtDNode->setText(Q(d->Node));
        edtDDelimiter->setText(Q(d->Delimiter));
        edtDPiece->setText(Q(d->Piece));
        // The check box has no field of its own: it is derived from whether there is code, and
        // StorePendingNode turns an unchecked box back into empty code.
        cbUseRetreivalCode->setChecked(!d->RetrievalCode.empty());
        mwRetreivalCode->setText(Q(d->RetrievalCode));
        cbUseRetreivalCodeClick();
        break;
    }
    case stRowIdFolder: {
        auto* m = ObjectOf<TSQLMapDefinition>(node);
        lstRowId->clear();
        for (int i = 0; i < m->RowIdSpecs.Count(); ++i) {
            const TSQLMapRowIdSpecDefinition& r = m->RowIdSpecs.GetItem(i);
            rowOf(lstRowId, {Q(r.Name), Q(r.Field), Q(r.Expression)}, &r);
        }
        break;
    }
    case stRowId: {
        const auto* r = ObjectOf<TSQLMapRowIdSpecDefinition>(node);
        edtRName->setText(Q(r->Name));
        edtRField->setText(Q(r->Field));
        edtRExpression->setText(Q(r->Expression));
        break;
    }
    case stSubscriptFolder: {
        auto* m = ObjectOf<TSQLMapDefinition>(node);
        lstSubscripts->clear();
        for (int i = 0; i < m->Subscripts.Count(); ++i) {
            const TSQLMapSubscriptDefinition& s = m->Subscripts.GetItem(i);
            rowOf(lstSubscripts, {Q(s.Name), Q(s.Expression)}, &s);
        }
        break;
    }
    case stSubscript: {
        auto* s = ObjectOf<TSQLMapSubscriptDefinition>(node);
        edtSName->setText(Q(s->Name));
        SelectText(cmbSAccessType, s->AccessType);
        edtSExpression->setText(Q(s->Expression));
        edtSDelimiter->setText(Q(s->Delimiter));
        edtSStartValue->setText(Q(s->StartValue));
        edtSStopExpression->setText(Q(s->StopExpression));
        edtSStopValue->setText(Q(s->StopValue));
        mweNextCode->setText(Q(s->NextCode));
        // The three Panel42 editors are filled for every version, even while hidden, but
        // StorePendingNode reads them back just when V42() holds.
        edDataAccess->setText(Q(s->DataAccess));
        edLoopInitValue->setText(Q(s->LoopInitValue));
        edNullMarker->setText(Q(s->NullMarker));
        FillSubscriptGrids(*s);
        break;
    }
    default:
        break;
    }
    // States run from 1 to 10 and pages from 0 to 9, hence the minus one.
    Notebook->setCurrentIndex(state - 1);
}

// Refills both grids of the subscript page. The column numbers follow the captions given to Grid
// in the constructor; FillGrid supplies the row and tags it with the item.
void TSQLStorageForm::FillSubscriptGrids(TSQLMapSubscriptDefinition& subscript) {
    FillGrid(grdInvCond, subscript, subscript.InvalidConditions,
             [this](int row, const TSQLMapInvalidCondition& c) {
                 grdInvCond->item(row, 0)->setText(Q(c.Name));
                 grdInvCond->item(row, 1)->setText(Q(c.Expression));
             });
    FillGrid(grdAccessvars, subscript, subscript.AccessVars, [this](int row, const TSQLMapSubAccessvar& a) {
        grdAccessvars->item(row, 0)->setText(Q(a.Name));
        grdAccessvars->item(row, 1)->setText(Q(a.Code));
        grdAccessvars->item(row, 2)->setText(Q(a.Variable));
    });
}

// Shows the code editor to match the check box. ShowNodePage calls it directly after setting the
// box, so the page opens in the right state whether or not the box changed.
void TSQLStorageForm::cbUseRetreivalCodeClick() {
    mwRetreivalCode->setVisible(cbUseRetreivalCode->isChecked());
}

// Writes the editors back into the object of the node they were loaded from, which is pending_ and
// not the tree's current node: during a node change the tree has already moved on. Without a
// pending node nothing happens. Storage and folder nodes fall to the default case, as their pages
// have nothing to store per node.
void TSQLStorageForm::StorePendingNode() {
    if (!pending_)
        return;
    std::string name;
    switch (StateOf(pending_)) {
    case stBinding: {
        // Panel8 holds storage fields, which OKClick stores, so there is nothing to write to the
        // binding here.
        if (V42())
            return;
        // The binding's storage type has no field of its own: the choice is not kept.
        auto* b = ObjectOf<TSQLDefinition>(pending_);
        b->Global = S(edtGlobalname->text());
        b->NodeStructure = S(cmbNodeStructure->currentText());
        b->TableNumber = S(edtTableNumber->text());
        b->RowIdName = S(edtRowIDName->text());
        b->IdExpression = S(edtIDExpression->text());
        return;
    }
    case stMap: {
        auto* m = ObjectOf<TSQLMapDefinition>(pending_);
        m->Name = S(edtMName->text());
        m->Global = S(edtMGlobalName->text());
        m->Type = S(cmbMType->currentText());
        m->Structure = S(cmbMNodeStructure->currentText());
        m->PopulationPct = S(edtMPopulationPerc->text());
        m->PopulationType = S(edtMPopulationType->text());
        name = m->Name;
        break;
    }
    case stData: {
        auto* d = ObjectOf<TSQLMapDataDefinition>(pending_);
        // An item with an empty name has no entry selected, and currentText is then empty as well,
        // so the name comes back unchanged.
        d->Name = S(cmbDName->currentText());
        d->Node = S(edtDNode->text());
        d->Delimiter = S(edtDDelimiter->text());
        d->Piece = S(edtDPiece->text());
        // Clearing the check box discards the code at this point, even though the editor still
        // holds its text.
        d->RetrievalCode = cbUseRetreivalCode->isChecked() ? S(mwRetreivalCode->text()) : std::string();
        name = d->Name;
        break;
    }
    case stSubscript: {
        auto* s = ObjectOf<TSQLMapSubscriptDefinition>(pending_);
        s->Name = S(edtSName->text());
        s->AccessType = S(cmbSAccessType->currentText());
        s->Expression = S(edtSExpression->text());
        s->Delimiter = S(edtSDelimiter->text());
        s->StartValue = S(edtSStartValue->text());
        s->StopExpression = S(edtSStopExpression->text());
        s->StopValue = S(edtSStopValue->text());
        s->NextCode = S(mweNextCode->text());
        // Panel42 is hidden otherwise, and the copy keeps the three values it was loaded with.
        if (V42()) {
            s->DataAccess = S(edDataAccess->text());
            s->LoopInitValue = S(edLoopInitValue->text());
            s->NullMarker = S(edNullMarker->text());
        }
        name = s->Name;
        break;
    }
    case stRowId: {
        auto* r = ObjectOf<TSQLMapRowIdSpecDefinition>(pending_);
        r->Name = S(edtRName->text());
        r->Field = S(edtRField->text());
        r->Expression = S(edtRExpression->text());
        name = r->Name;
        break;
    }
    default:
        return;
    }
    // Keeps the caption equal to the name just stored; FolderChild finds nodes by caption and
    // depends on that. The binding returns earlier because its caption is fixed.
    pending_->setText(0, Q(name));
}

// Completes the copy and closes the form. The node on screen has not been stored yet, since that
// otherwise happens on leaving it, so it goes first. Binding, maps and their items are in the copy
// after that; what remains are the fields of the storage itself.
void TSQLStorageForm::OKClick() {
    StorePendingNode();
    // Splitting and rejoining gives the description the line breaks that JoinLines uses, whatever
    // form the memo returns.
    copy_->Description = JoinLines(SplitLines(S(MemoText(MemoDescription))));
    // The editors read here sit on panels that are hidden for other versions, so the copy keeps
    // its loaded values there.
    if (V42()) {
        copy_->DataLocation = S(edDataLocation->text());
        copy_->DefaultData = S(edDefaultData->text());
        copy_->IndexLocation = S(edIndexLocation->text());
        copy_->IdExpression = S(edIDExpression->text());
        copy_->StreamLocation = S(edStreamLocation->text());
        copy_->IdLocation = S(edIdLocation->text());
        copy_->Final = cbFinal->isChecked();
        copy_->SqlChildSub = S(edSQLChildSub->text());
        copy_->SqlIdExpression = S(edSQLIDExpression->text());
        copy_->SqlRowIdName = S(edSqlRowIdName->text());
        copy_->SqlRowIdProperty = S(edSqlRowIdProperty->text());
        copy_->SqlTableNumber = S(edSqlTableNumber->text());
        copy_->State = S(edState->text());
    }
    accept();
}

// QDialog sends both accept and reject through here. Dropping pending_ keeps a later selection
// change or reload from writing the editors into a node of the finished session; SetStorage makes
// a new node pending.
void TSQLStorageForm::done(int result) {
    pending_ = nullptr;
    QDialog::done(result);
}

// The subscript whose page is on screen, or null when another kind of node is pending. The grid
// buttons go through this, so they cannot act on an object of the wrong type.
TSQLMapSubscriptDefinition* TSQLStorageForm::PendingSubscript() const {
    return StateOf(pending_) == stSubscript ? ObjectOf<TSQLMapSubscriptDefinition>(pending_) : nullptr;
}

void TSQLStorageForm::sbNewConditionClick() {
    if (TSQLMapSubscriptDefinition* s = PendingSubscript())
        NewGridItem(grdInvCond, s->InvalidConditions);
}

void TSQLStorageForm::SpeedButton2Click() {
    if (TSQLMapSubscriptDefinition* s = PendingSubscript())
        NewGridItem(grdAccessvars, s->AccessVars);
}

void TSQLStorageForm::sbDeleteConditionClick() {
    TSQLMapSubscriptDefinition* s = PendingSubscript();
    if (!s || !AskYesNo(text::kDeleteConditionQuestion) || s->InvalidConditions.Count() == 0)
        return;
    const int row = grdInvCond->currentRow();
    // Row 1 is condition 0 and row 3 is condition 2. The header row 0, no current row (-1) and the
    // blank row of an empty grid fall outside the range and delete nothing.
    if (row >= 1 && row <= s->InvalidConditions.Count())
        s->InvalidConditions.Delete(row - 1);
    // Conditions are named by position. Deleting the second of 1, 2, 3 would leave 1 and 3, and
    // NewGridItem would then name the next one 3 again. The refill afterwards replaces the rows,
    // one of which still points to the deleted condition.
    RenumberItems(s->InvalidConditions);
    ShowNodePage(pending_);
}

void TSQLStorageForm::SpeedButton1Click() {
    TSQLMapSubscriptDefinition* s = PendingSubscript();
    if (!s || !AskYesNo(text::kDeleteAccessvarQuestion) || s->AccessVars.Count() == 0)
        return;
    // The same row arithmetic as for conditions: the header takes row 0, so grid row n stands for
    // access variable n - 1.
    const int row = grdAccessvars->currentRow();
    if (row >= 1 && row <= s->AccessVars.Count())
        s->AccessVars.Delete(row - 1);
    RenumberItems(s->AccessVars);
    ShowNodePage(pending_);
}

// Takes an edited cell text into the condition of that row. The first column is the position
// number, so typed text is replaced by the stored name; the other column goes into the expression.
// A row without a condition behind it is ignored.
void TSQLStorageForm::grdInvCondSetEditText(int row, int col, const std::string& value) {
    auto* condition = CellObject<TSQLMapInvalidCondition>(grdInvCond->item(row, 0));
    if (!condition)
        return;
    if (col == 0)
        grdInvCond->item(row, 0)->setText(Q(condition->Name));
    else
        condition->Expression = value;
}

// ---- The handlers the form leaves unconnected ----------------------------------------------------

void TSQLStorageForm::sbNewDataClick() {
    QTreeWidgetItem* folder = treeStorage->currentItem();
    if (StateOf(folder) != stDataFolder)
        return;
    auto* map = ObjectOf<TSQLMapDefinition>(folder);
    const std::string name = FreeName(map->Data, text::kNewDataItemName);
    TSQLMapDataDefinition& d = map->Data.Add();
    d.Name = name;
    QTreeWidgetItem* node = AddNode(folder, name, stData, &d);
    treeStorage->scrollToItem(node);
    treeStorage->setCurrentItem(node);
}

// Follows the same steps as a new data item, with the subscript folder as the required current
// node and a name free among this map's subscripts.
void TSQLStorageForm::sbNewSubscriptClick() {
    QTreeWidgetItem* folder = treeStorage->currentItem();
    if (StateOf(folder) != stSubscriptFolder)
        return;
    auto* map = ObjectOf<TSQLMapDefinition>(folder);
    const std::string name = FreeName(map->Subscripts, text::kNewNumberName);
    TSQLMapSubscriptDefinition& s = map->Subscripts.Add();
    s.Name = name;
    QTreeWidgetItem* node = AddNode(folder, name, stSubscript, &s);
    treeStorage->setCurrentItem(node);
}

void TSQLStorageForm::sbNewRowIDClick() {
    QTreeWidgetItem* folder = treeStorage->currentItem();
    if (StateOf(folder) != stRowIdFolder)
        return;
    auto* map = ObjectOf<TSQLMapDefinition>(folder);
    const std::string name = FreeName(map->RowIdSpecs, text::kNewNumberName);
    // The node stores the address of this element, so the reference must be the one returned by
    // Add and not a local copy.
    TSQLMapRowIdSpecDefinition& r = map->RowIdSpecs.Add();
    r.Name = name;
    QTreeWidgetItem* node = AddNode(folder, name, stRowId, &r);
    treeStorage->setCurrentItem(node);
}

// Requires the Maps folder as the current node. The folder's object is the binding too, so
// EnsureSQLBinding must return the same binding that BuildTree used; otherwise the tree and the
// copy would drift apart.
void TSQLStorageForm::sbNewMapClick() {
    QTreeWidgetItem* maps = treeStorage->currentItem();
    if (StateOf(maps) != stMaps)
        return;
    TSQLDefinition& binding = copy_->EnsureSQLBinding();
    const std::string name = FreeName(binding.Maps, text::kNewMapName);
    TSQLMapDefinition& map = binding.Maps.Add();
    map.Name = name;
    AddMapNode(maps, map);
    // AddMapNode returns nothing, so the new map is picked up as the last child, which is where it
    // has just been appended.
    treeStorage->setCurrentItem(maps->child(maps->childCount() - 1));
}

// Leads from a row of a folder list to its tree node by comparing captions, letter case included;
// the first match wins. Null means that no node is current or that no child has the caption.
QTreeWidgetItem* TSQLStorageForm::FolderChild(const QString& caption) const {
    QTreeWidgetItem* folder = treeStorage->currentItem();
    for (int i = 0; folder && i < folder->childCount(); ++i)
        if (folder->child(i)->text(0) == caption)
            return folder->child(i);
    return nullptr;
}

// Shared by the four delete handlers. The list is on the page of the current folder, so the row's
// caption is looked up among that folder's children, and the state of the node found decides which
// collection loses the item. Declining the question or finding no node changes nothing.
void TSQLStorageForm::DeleteListItem(QTreeWidget* list, const char* question) {
    QTreeWidgetItem* row = list->currentItem();
    if (!row || !AskYesNo(question))
        return;
    QTreeWidgetItem* node = FolderChild(row->text(0));
    if (!node)
        return;
    QTreeWidgetItem* folder = treeStorage->currentItem();
    switch (StateOf(node)) {
    case stData:
        DeleteItem(ObjectOf<TSQLMapDefinition>(folder)->Data, ObjectOf<TSQLMapDataDefinition>(node));
        break;
    case stSubscript:
        DeleteItem(ObjectOf<TSQLMapDefinition>(folder)->Subscripts,
                   ObjectOf<TSQLMapSubscriptDefinition>(node));
        break;
    case stRowId:
        DeleteItem(ObjectOf<TSQLMapDefinition>(folder)->RowIdSpecs,
                   ObjectOf<TSQLMapRowIdSpecDefinition>(node));
        break;
    case stMap:
        DeleteItem(ObjectOf<TSQLDefinition>(folder)->Maps, ObjectOf<TSQLMapDefinition>(node));
        break;
    default:
        return;
    }
    // The object has been deleted by now, so its row and node must go as well, because both still
    // hold its address. Deleting an item takes it out of its widget along with its children, which
    // covers the folders below a map. The current folder stays selected.
    delete row;
    delete node;
}

void TSQLStorageForm::sbDeleteDataClick() {
    DeleteListItem(lstData, text::kDeleteDataQuestion);
}

void TSQLStorageForm::sbDeleteSubscriptClick() {
    DeleteListItem(lstSubscripts, text::kDeleteSubscriptQuestion);
}

void TSQLStorageForm::sbDeleteRowIDClick() {
    DeleteListItem(lstRowId, text::kDeleteRowIdQuestion);
}

void TSQLStorageForm::sbDeleteMapClick() {
    DeleteListItem(lstMaps, text::kDeleteMapQuestion);
}

// Opens the data item of the current list row by selecting its node; treeStorageChange does the
// rest, including the change of page.
void TSQLStorageForm::lstDataDblClick() {
    if (QTreeWidgetItem* row = lstData->currentItem())
        if (QTreeWidgetItem* node = FolderChild(row->text(0)))
            treeStorage->setCurrentItem(node);
}

// Orders pieces by number, not by text: 9 comes before 10, whereas a text comparison would put 10
// first. The second argument, 0, is the fallback for text that gives no number, so such pieces
// rank equal to 0.
bool TSQLStorageForm::lstDataCompare(const std::string& piece1, const std::string& piece2) {
    return ServerTextToIntDef(piece1, 0) < ServerTextToIntDef(piece2, 0);
}

} // namespace fenrik
