// The storage dialog.

#include "classeditor/ui/StorageForm.h"

#include "classeditor/ClassCommandStrings.h"
#include "classeditor/DialogStrings.h"
#include "classeditor/PageStrings.h"
#include "classeditor/StorageEditing.h"
#include "classeditor/StorageStrings.h"
#include "classeditor/Strings.h"
#include "classeditor/ui/DialogItems.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/ui/MemoText.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

using namespace dialog;

// Kinds of tree node. The values are tied to two other places: ShowNodePage shows the page at
// value - 1, and pmDataNodesPopup relies on the storage being the lowest. Renumbering means
// reordering the pages too.
enum : int { stStorage = 1, stDataNodes = 2, stData = 3, stIndex = 4, stIndexNodes = 5 };

std::string S(const QString& text) {
    return FromQString(text);
}

QToolButton* Button(const char* name, const QString& text) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    return b;
}

// Selects the combo's entry of that text, adding it as an extra entry when the list has none.
void SelectEntry(QComboBox* combo, const std::string& value) {
    const QString text = ToQString(value);
    int index = combo->findText(text, Qt::MatchExactly);
    // An empty value that is not listed adds nothing: index stays -1 and the combo ends up with no
    // selection.
    if (index < 0 && !value.empty()) {
        combo->addItem(text);
        index = combo->count() - 1;
        // The mark lets DropExtras tell this entry from the regular ones later.
        combo->setItemData(index, true, kExtraRole);
    }
    combo->setCurrentIndex(index);
}

void DropExtras(QComboBox* combo) {
    // Runs from the end because removing an entry shifts the ones after it, which a forward loop
    // would skip.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i, kExtraRole).toBool())
            combo->removeItem(i);
}

// Makes a list entry with a check box. The entry belongs to no list yet, so the caller must insert
// it into one, which then owns it. An extra entry carries the mark by which ShowDataNode removes
// it again.
QListWidgetItem* CheckEntry(const QString& text, bool checked, bool extra) {
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    if (extra)
        item->setData(kExtraRole, true);
    return item;
}

// Finds an item by its address and not by its contents, so two nodes of the same name are told
// apart. Returns -1 when the collection does not hold that very object.
template <typename Collection, typename Item> int IndexIn(const Collection& items, const Item* item) {
    for (int i = 0; i < items.Count(); ++i)
        if (&items.GetItem(i) == item)
            return i;
    return -1;
}

} // namespace

// Builds the tree, the five pages and the buttons, then connects them. No storage is shown until
// SetStorage supplies one.
TStorageForm::TStorageForm(double serverVersion, QWidget* parent) : QDialog(parent), version_(serverVersion) {
    setWindowTitle(UiText(text::kStorageFormCaption));
    treeStorage = new QTreeWidget;
    treeStorage->setObjectName(QStringLiteral("treeStorage"));
    treeStorage->setHeaderHidden(true);
    treeStorage->setToolTip(UiText(text::kStorageTreeHint));
    // Qt emits customContextMenuRequested only under this policy; the handler connected below
    // depends on it.
    treeStorage->setContextMenuPolicy(Qt::CustomContextMenu);
    Notebook = new QStackedWidget;

    // Page1: the storage.
    auto* page1 = new QWidget;
    page1->setObjectName(QStringLiteral("Page1"));
    auto* f1 = new QFormLayout(page1);
    edtName = new QLineEdit;
    edtName->setReadOnly(true);
    cmbType = new QComboBox;
    // The user cannot change the type, but btnOKClick still reads it back from this combo, so the
    // right entry has to be selected.
    cmbType->setEnabled(false);
    MemoDescription = new QPlainTextEdit;
    edtData = new QLineEdit;
    edtIndex = new QLineEdit;
    edtCounter = new QLineEdit;
    f1->addRow(UiText(text::kStorageNameLabel), edtName);
    f1->addRow(UiText(text::kStorageTypeDialogLabel), cmbType);
    f1->addRow(UiText(text::kDescriptionLabel), MemoDescription);
    auto* globals = new QGroupBox(UiText(text::kGlobalStructureGroup));
    auto* fg = new QFormLayout(globals);
    fg->addRow(UiText(text::kDataReferenceLabel), edtData);
    fg->addRow(UiText(text::kIndexReferenceLabel), edtIndex);
    fg->addRow(UiText(text::kCounterReferenceLabel), edtCounter);
    f1->addRow(globals);

    // Page2: the data nodes.
    auto* page2 = new QWidget;
    page2->setObjectName(QStringLiteral("Page2"));
    auto* v2 = new QVBoxLayout(page2);
    listDataNodes = new QTreeWidget;
    listDataNodes->setRootIsDecorated(false);
    listDataNodes->setHeaderLabels({UiText(text::kNameColumn), UiText(text::kValueColumn)});
    listDataNodes->setColumnWidth(0, 160);
    listDataNodes->setColumnWidth(1, 150);
    sbNew = Button("sbNew", UiText(text::kListNew));
    sbDelete = Button("sbDelete", UiText(text::kListDelete));
    auto* b2 = new QHBoxLayout;
    b2->addWidget(sbNew);
    b2->addWidget(sbDelete);
    b2->addStretch();
    v2->addWidget(listDataNodes);
    v2->addLayout(b2);

    // Page3: a data node.
    auto* page3 = new QWidget;
    page3->setObjectName(QStringLiteral("Page3"));
    auto* f3 = new QFormLayout(page3);
    edtNodeName = new QLineEdit;
    edtSubscript = new QLineEdit;
    f3->addRow(UiText(text::kDataNodeNameLabel), edtNodeName);
    f3->addRow(UiText(text::kAdditionalSubscriptLabel), edtSubscript);
    auto* contents = new QGroupBox(UiText(text::kDataNodeContentsGroup));
    auto* g3 = new QGridLayout(contents);
    rbOne = new QRadioButton(UiText(text::kOnePropertyChoice));
    rbArray = new QRadioButton(UiText(text::kArrayPropertyChoice));
    rbSeveral = new QRadioButton(UiText(text::kSeveralPropertiesChoice));
    cmbOne = new QComboBox;
    cmbArray = new QComboBox;
    clbSeveral = new QListWidget;
    sbUp = Button("sbUp", UiText(text::kUpButton));
    sbDown = Button("sbDown", UiText(text::kDownButton));
    g3->addWidget(rbOne, 0, 0);
    g3->addWidget(cmbOne, 0, 1);
    g3->addWidget(rbArray, 1, 0);
    g3->addWidget(cmbArray, 1, 1);
    g3->addWidget(rbSeveral, 2, 0);
    g3->addWidget(clbSeveral, 2, 1);
    auto* updown = new QVBoxLayout;
    updown->addWidget(sbUp);
    updown->addWidget(sbDown);
    updown->addStretch();
    g3->addLayout(updown, 2, 2);
    f3->addRow(contents);
    auto* referenceBox = new QGroupBox(UiText(text::kGlobalReferenceGroup));
    lblGlobalReference = new QLabel;
    // Plain text keeps Qt from guessing that a reference with markup-like characters is rich text.
    lblGlobalReference->setTextFormat(Qt::PlainText);
    (new QVBoxLayout(referenceBox))->addWidget(lblGlobalReference);
    f3->addRow(referenceBox);

    // Page4: an index node.
    auto* page4 = new QWidget;
    page4->setObjectName(QStringLiteral("Page4"));
    auto* f4 = new QFormLayout(page4);
    edtIndexName = new QLineEdit;
    edtIndexLocation = new QLineEdit;
    f4->addRow(UiText(text::kNameLabel), edtIndexName);
    f4->addRow(UiText(text::kLocationLabel), edtIndexLocation);

    // Page5: the index nodes.
    auto* page5 = new QWidget;
    page5->setObjectName(QStringLiteral("Page5"));
    auto* v5 = new QVBoxLayout(page5);
    lvIndex = new QTreeWidget;
    lvIndex->setRootIsDecorated(false);
    lvIndex->setHeaderLabels({UiText(text::kNameColumn), UiText(text::kLocationColumn)});
    lvIndex->setColumnWidth(0, 160);
    lvIndex->setColumnWidth(1, 150);
    snNewIndex = Button("snNewIndex", UiText(text::kListNew));
    sbDelIndex = Button("sbDelIndex", UiText(text::kListDelete));
    auto* b5 = new QHBoxLayout;
    b5->addWidget(snNewIndex);
    b5->addWidget(sbDelIndex);
    b5->addStretch();
    v5->addWidget(lvIndex);
    v5->addLayout(b5);

    // The order must follow the node kinds: the page at index 0 belongs to stStorage (1), the one
    // at index 4 to stIndexNodes (5).
    for (QWidget* page : {page1, page2, page3, page4, page5})
        Notebook->addWidget(page);

    pmDataNodes = new QMenu(this);
    pmiNew = pmDataNodes->addAction(UiText(text::kListNew));
    pmiDelete = pmDataNodes->addAction(UiText(text::kListDelete));

    btnOK = new QPushButton(UiText(text::kOk));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(UiText(text::kCancel));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* splitter = new QSplitter;
    splitter->addWidget(treeStorage);
    splitter->addWidget(Notebook);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    ReferenceChangeTimer = new QTimer(this);
    // Single shot with a short delay: every start while it runs begins the 100 ms again, so fast
    // typing leads to one refresh after the last key and not one per key.
    ReferenceChangeTimer->setSingleShot(true);
    ReferenceChangeTimer->setInterval(100);

    // Wraps a member handler with Guarded, so that the connections below only need to name the
    // handler.
    auto guard = [this](void (TStorageForm::*handler)()) { return Guarded(this, handler); };
    connect(treeStorage, &QTreeWidget::currentItemChanged, this, guard(&TStorageForm::treeStorageChange));
    connect(treeStorage, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The actions are enabled or disabled for the current node before the menu appears.
        pmDataNodesPopup();
        // The position arrives in viewport coordinates, as for other Qt scroll areas, so it is
        // mapped from the viewport and not from the tree widget.
        pmDataNodes->popup(treeStorage->viewport()->mapToGlobal(at));
    });
    connect(pmiNew, &QAction::triggered, this, guard(&TStorageForm::pmiNewClick));
    connect(pmiDelete, &QAction::triggered, this, guard(&TStorageForm::pmiDeleteClick));
    connect(sbNew, &QToolButton::clicked, this, guard(&TStorageForm::sbNewClick));
    connect(sbDelete, &QToolButton::clicked, this, guard(&TStorageForm::sbDeleteClick));
    connect(snNewIndex, &QToolButton::clicked, this, guard(&TStorageForm::snNewIndexClick));
    connect(sbDelIndex, &QToolButton::clicked, this, guard(&TStorageForm::sbDelIndexClick));
    connect(listDataNodes, &QTreeWidget::itemDoubleClicked, this,
            guard(&TStorageForm::listDataNodesDblClick));
    connect(lvIndex, &QTreeWidget::itemDoubleClicked, this, guard(&TStorageForm::lvIndexDblClick));
    connect(sbUp, &QToolButton::clicked, this, guard(&TStorageForm::sbUpClick));
    connect(sbDown, &QToolButton::clicked, this, guard(&TStorageForm::sbDownClick));
    // textEdited fires for typing only, not for setText, so filling a page does not run these
    // handlers.
    connect(edtNodeName, &QLineEdit::textEdited, this, guard(&TStorageForm::edtNodeNameChange));
    connect(edtIndexName, &QLineEdit::textEdited, this, guard(&TStorageForm::edtIndexNameChange));
    connect(edtSubscript, &QLineEdit::textEdited, this, guard(&TStorageForm::edtSubscriptChange));
    for (QRadioButton* rb : {rbOne, rbArray, rbSeveral})
        connect(rb, &QRadioButton::clicked, this, guard(&TStorageForm::edtSubscriptChange));
    for (QComboBox* combo : {cmbOne, cmbArray})
        connect(combo, &QComboBox::activated, this, guard(&TStorageForm::edtSubscriptChange));
    // Unlike the signals above, itemChanged also fires when code changes a check state. The
    // filling_ test in edtSubscriptChange keeps those changes from starting the timer.
    connect(clbSeveral, &QListWidget::itemChanged, this, guard(&TStorageForm::edtSubscriptChange));
    connect(ReferenceChangeTimer, &QTimer::timeout, this, guard(&TStorageForm::ReferenceChangeTimerTimer));
    connect(btnOK, &QPushButton::clicked, this, guard(&TStorageForm::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, guard(&TStorageForm::btnCancelClick));
}

TStorageForm::~TStorageForm() {
    // The tree goes first so that its items never point into a freed copy.
    filling_ = true;
    // Clearing can move the current item and so emit currentItemChanged. With filling_ set,
    // treeStorageChange returns at once and does not store a page into a node that is being
    // deleted.
    treeStorage->clear();
}

void TStorageForm::SetTypeItems(const std::vector<std::string>& types, const std::string& current) {
    // Clearing also removes an entry that SelectEntry added for an earlier type.
    cmbType->clear();
    for (const std::string& t : types)
        cmbType->addItem(ToQString(t));
    SelectEntry(cmbType, current);
}

// Covers only the single-property and array choices with their combos; the list of several
// properties and its radio button keep their state.
void TStorageForm::SetPropertyControlsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{rbOne, cmbOne, rbArray, cmbArray})
        w->setEnabled(enabled);
}

QTreeWidgetItem* TStorageForm::AddNode(QTreeWidgetItem* parent, const std::string& caption, int state,
                                       void* object) {
    return dialog::AddNode(treeStorage, parent, caption, state, object);
}

// Takes a copy of the storage and fills the tree and the storage page from it; all editing happens
// on that copy. PropertyList must be set before the call, since FillPickers reads it here.
void TStorageForm::SetStorage(const TStorageDefinition& storage) {
    // Holds back treeStorageChange while the tree is cleared and rebuilt, when nodes and copy do
    // not match yet.
    filling_ = true;
    pending_ = nullptr;
    // The tree is emptied before the old copy, because its nodes hold addresses of objects inside
    // that copy.
    treeStorage->clear();
    copies_.Clear();
    copy_ = &copies_.Add();
    copy_->Assign(storage);
    BuildTree();
    edtName->setText(ToQString(copy_->Name));
    SelectEntry(cmbType, copy_->Type);
    MemoDescription->setPlainText(ToQString(copy_->Description));
    edtData->setText(ToQString(copy_->DataLocation));
    edtIndex->setText(ToQString(copy_->IndexLocation));
    edtCounter->setText(ToQString(copy_->IdLocation));
    FillPickers();
    filling_ = false;
}

// Creates one root for the storage, two folders below it and a node per definition. Each node
// stores the address of the object it stands for, so a definition must stay where it is as long as
// its node exists.
void TStorageForm::BuildTree() {
    QTreeWidgetItem* root = AddNode(nullptr, copy_->Name, stStorage, copy_);
    // The folder pointers are set anew on each build, as SetStorage has just deleted the items
    // they pointed to.
    dataFolder_ = AddNode(root, text::kDataNodesFolder, stDataNodes, &copy_->DataDefinitions);
    indexFolder_ = AddNode(root, text::kIndexNodesFolder, stIndexNodes, &copy_->IndexDefinitions);
    for (int i = 0; i < copy_->DataDefinitions.Count(); ++i) {
        TStorageDataDefinition& d = copy_->DataDefinitions.GetItem(i);
        AddNode(dataFolder_, d.Name, stData, &d);
    }
    for (int i = 0; i < copy_->IndexDefinitions.Count(); ++i) {
        TStorageIndexDefinition& d = copy_->IndexDefinitions.GetItem(i);
        AddNode(indexFolder_, d.Name, stIndex, &d);
    }
    treeStorage->expandAll();
}

// Splits PropertyList into the names offered for each of the three kinds of node contents. All
// start unselected or unchecked; ShowDataNode applies a node's own choice later.
void TStorageForm::FillPickers() {
    const TStoragePickers pickers = StoragePickers(PropertyList);
    cmbOne->clear();
    cmbArray->clear();
    clbSeveral->clear();
    for (const std::string& name : pickers.One)
        cmbOne->addItem(ToQString(name));
    for (const std::string& name : pickers.Array)
        cmbArray->addItem(ToQString(name));
    for (const std::string& name : pickers.Several)
        clbSeveral->addItem(CheckEntry(ToQString(name), false, false));
}

void TStorageForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TStorageForm::FormShow() {
    // Nothing has been put on a page for the user yet, so there must be nothing to store when the
    // first node is selected.
    pending_ = nullptr;
    if (QTreeWidgetItem* first = treeStorage->topLevelItem(0)) {
        // Setting an item that is already current emits no signal, so in that case the handler is
        // called directly to get the page filled.
        if (treeStorage->currentItem() == first)
            treeStorageChange();
        else
            treeStorage->setCurrentItem(first);
    }
}

// Moves the editor from one node to another: the page's contents go into the node being left, then
// the new node is shown. Storing has to come first, because both nodes may share the same page and
// its controls.
void TStorageForm::treeStorageChange() {
    QTreeWidgetItem* selected = treeStorage->currentItem();
    if (filling_ || !selected)
        return;
    StorePendingNode();
    // Set before ShowNodePage, which ends in RefreshReference for a data node, and that reads
    // pending_.
    pending_ = selected;
    ShowNodePage(selected);
}

void TStorageForm::ShowNodePage(QTreeWidgetItem* node) {
    const int state = StateOf(node);
    Notebook->setCurrentIndex(state - 1);
    // The former value is put back at the end instead of a plain false, so a caller that is itself
    // filling stays protected.
    const bool wasFilling = filling_;
    filling_ = true;
    switch (state) {
    case stDataNodes:
        listDataNodes->clear();
        for (int i = 0; i < copy_->DataDefinitions.Count(); ++i) {
            TStorageDataDefinition& d = copy_->DataDefinitions.GetItem(i);
            auto* row =
                new QTreeWidgetItem(listDataNodes, {ToQString(d.Name), ToQString(DataNodeListValue(d))});
            // The row carries the definition's address, from which NodeOf finds the matching tree
            // node for double-click and delete.
            row->setData(0, kObjectRole, Pointer(&d));
        }
        break;
    case stIndexNodes:
        lvIndex->clear();
        for (int i = 0; i < copy_->IndexDefinitions.Count(); ++i) {
            TStorageIndexDefinition& d = copy_->IndexDefinitions.GetItem(i);
            auto* row = new QTreeWidgetItem(lvIndex, {ToQString(d.Name), ToQString(d.Location)});
            row->setData(0, kObjectRole, Pointer(&d));
        }
        break;
    case stIndex: {
        const auto* d = ObjectOf<TStorageIndexDefinition>(node);
        edtIndexName->setText(ToQString(d->Name));
        edtIndexLocation->setText(ToQString(d->Location));
        break;
    }
    case stData:
        ShowDataNode(*ObjectOf<TStorageDataDefinition>(node));
        break;
    default:
        break;
    }
    filling_ = wasFilling;
    // Done after the controls are filled; the text comes from the definition and not from the
    // controls.
    if (state == stData)
        RefreshReference();
}

// Resets the controls shared by all data nodes, then selects the contents by the node's Structure.
// It expects filling_ to be set by the caller, since changing check marks emits itemChanged.
void TStorageForm::ShowDataNode(const TStorageDataDefinition& d) {
    edtNodeName->setText(ToQString(d.Name));
    edtSubscript->setText(ToQString(d.Subscript));
    // Entries a previous node brought along go, the rest start unchecked.
    for (int i = clbSeveral->count() - 1; i >= 0; --i)
        if (clbSeveral->item(i)->data(kExtraRole).toBool())
            delete clbSeveral->takeItem(i);
    for (int i = 0; i < clbSeveral->count(); ++i)
        clbSeveral->item(i)->setCheckState(Qt::Unchecked);
    // Removes properties that were added just for the node shown before, so they are not offered
    // for this one.
    DropExtras(cmbOne);
    DropExtras(cmbArray);
    cmbOne->setCurrentIndex(-1);
    cmbArray->setCurrentIndex(-1);
    if (d.Structure == text::kStructureNode) {
        rbOne->setChecked(true);
        SelectEntry(cmbOne, d.Attribute);
    } else if (d.Structure == text::kStructureSubnode) {
        rbArray->setChecked(true);
        SelectEntry(cmbArray, d.Attribute);
    } else if (d.Structure == text::kStructureListnode) {
        // Counts the values handled so far, which is also the row where the next one goes. With
        // rows A, B, C, D and values C, A: C moves from row 2 to 0, giving C, A, B, D; then A is
        // found at row 1 and stays there. The checked rows thus come first, in the stored order.
        int placed = 0;
        for (int v = 0; v < d.Values.Count(); ++v) {
            const QString value = ToQString(d.Values.GetItem(v).Value);
            const QList<QListWidgetItem*> found = clbSeveral->findItems(value, Qt::MatchExactly);
            QListWidgetItem* entry = nullptr;
            // Rows before placed are already taken by earlier values. A repeated value therefore
            // does not reuse its first row but gets an extra one below. If several rows qualify,
            // the last one wins.
            for (QListWidgetItem* candidate : found)
                if (clbSeveral->row(candidate) >= placed)
                    entry = candidate;
            if (entry) {
                clbSeveral->insertItem(placed, clbSeveral->takeItem(clbSeveral->row(entry)));
                entry->setCheckState(Qt::Checked);
            } else if (value == QLatin1String(text::kClassNameValue)) {
                // The class name goes to the very top, even when other values have been placed
                // already; those move down by one, which the increment of placed accounts for.
                clbSeveral->insertItem(0, CheckEntry(value, true, true));
            } else {
                // A value the property list lacks is kept: shown checked in its place.
                clbSeveral->insertItem(placed, CheckEntry(value, true, true));
            }
            ++placed;
        }
        rbSeveral->setChecked(true);
    } else {
        // An unknown structure leaves no choice checked. Qt does not let the checked button of an
        // exclusive group be unchecked, so exclusivity is switched off for the moment of the
        // change.
        for (QRadioButton* rb : {rbOne, rbArray, rbSeveral}) {
            rb->setAutoExclusive(false);
            rb->setChecked(false);
            rb->setAutoExclusive(true);
        }
    }
}

// Writes the page's controls into the definition of the node in pending_. Only index and data
// nodes are handled: the folders have no fields of their own, and the storage page is read in
// btnOKClick. Names are stored as typed, without a check for blanks or duplicates.
void TStorageForm::StorePendingNode() {
    if (!pending_)
        return;
    if (StateOf(pending_) == stIndex) {
        auto* d = ObjectOf<TStorageIndexDefinition>(pending_);
        d->Name = S(edtIndexName->text());
        d->Location = S(edtIndexLocation->text());
    } else if (StateOf(pending_) == stData) {
        auto* d = ObjectOf<TStorageDataDefinition>(pending_);
        // All three kinds of contents are gathered, whichever is selected; Choice tells
        // StoreDataNode which one the user picked.
        TDataNodeValues values;
        values.Name = S(edtNodeName->text());
        values.Subscript = S(edtSubscript->text());
        values.One = S(cmbOne->currentText());
        values.Array = S(cmbArray->currentText());
        // Goes through the rows from top to bottom, so the order set with the up and down buttons
        // becomes the order of the values.
        for (int i = 0; i < clbSeveral->count(); ++i)
            if (clbSeveral->item(i)->checkState() == Qt::Checked)
                values.Several.push_back(S(clbSeveral->item(i)->text()));
        if (rbOne->isChecked())
            values.Choice = TDataNodeChoice::One;
        else if (rbArray->isChecked())
            values.Choice = TDataNodeChoice::Array;
        else if (rbSeveral->isChecked())
            values.Choice = TDataNodeChoice::Several;
        else {
            // No choice made: the node keeps its contents.
            d->Name = values.Name;
            d->Subscript = values.Subscript;
            // Returning here skips StoreDataNode, so a structure the dialog has no button for
            // survives a visit to the node.
            return;
        }
        StoreDataNode(*d, values);
    }
}

// Builds the reference from the stored definition, so edits show up only once StorePendingNode has
// run. For a node that is not a data node the label is emptied.
void TStorageForm::RefreshReference() {
    const auto* d = ObjectOf<TStorageDataDefinition>(pending_);
    lblGlobalReference->setText(StateOf(pending_) == stData && d
                                    ? ToQString(StorageGlobalReference(copy_->DataLocation, *d))
                                    : QString());
}

// Shared by the subscript, the radio buttons, both combos, the list and the up and down buttons.
// It only starts the timer; the storing and the new reference follow when it fires.
void TStorageForm::edtSubscriptChange() {
    if (!filling_)
        ReferenceChangeTimer->start();
}

void TStorageForm::ReferenceChangeTimerTimer() {
    ReferenceChangeTimer->stop();
    // Has to come before RefreshReference, which would otherwise show the text from before the
    // edit.
    StorePendingNode();
    RefreshReference();
}

// Only the caption in the tree follows the typing at once; the definition gets its name when the
// page is stored.
void TStorageForm::edtNodeNameChange() {
    if (QTreeWidgetItem* node = treeStorage->currentItem(); node && StateOf(node) == stData)
        node->setText(0, edtNodeName->text());
}

void TStorageForm::edtIndexNameChange() {
    if (QTreeWidgetItem* node = treeStorage->currentItem(); node && StateOf(node) == stIndex)
        node->setText(0, edtIndexName->text());
}

void TStorageForm::pmDataNodesPopup() {
    const int state = StateOf(treeStorage->currentItem());
    // Everything but the storage itself allows a new node, since the other kinds all have higher
    // values.
    pmiNew->setEnabled(state >= stDataNodes);
    pmiDelete->setEnabled(state == stData || state == stIndex);
}

// Adds a data node to the copy and opens it. It starts with the single-property structure, so its
// page comes up with that choice checked.
void TStorageForm::AddDataNode() {
    TStorageDataDefinition& d = copy_->DataDefinitions.Add();
    d.Name = text::kNewNodeName;
    d.Structure = text::kStructureNode;
    QTreeWidgetItem* node = AddNode(dataFolder_, d.Name, stData, &d);
    dataFolder_->setExpanded(true);
    // Comes last, when node and definition are complete: it triggers treeStorageChange, which
    // stores the page being left and shows the new node.
    treeStorage->setCurrentItem(node);
}

void TStorageForm::AddIndexNode() {
    TStorageIndexDefinition& d = copy_->IndexDefinitions.Add();
    d.Name = text::kNewNodeName;
    QTreeWidgetItem* node = AddNode(indexFolder_, d.Name, stIndex, &d);
    indexFolder_->setExpanded(true);
    treeStorage->setCurrentItem(node);
}

void TStorageForm::pmiNewClick() {
    const int state = StateOf(treeStorage->currentItem());
    // A node counts like its folder, so the command adds a sibling there. On the storage itself it
    // does nothing.
    if (state == stDataNodes || state == stData)
        AddDataNode();
    else if (state == stIndex || state == stIndexNodes)
        AddIndexNode();
}

void TStorageForm::sbNewClick() {
    AddDataNode();
}

void TStorageForm::snNewIndexClick() {
    AddIndexNode();
}

void TStorageForm::DeleteTreeNode(QTreeWidgetItem* node) {
    const int state = StateOf(node);
    // The folders and the storage itself stay.
    if (state != stData && state != stIndex)
        return;
    // Deleting the node makes another item current, which runs treeStorageChange. If pending_
    // still pointed here, that call would store the page into the node being deleted.
    pending_ = nullptr;
    if (state == stData) {
        // Looked up before the node goes, because the node holds the address to search for. The
        // definition is deleted last, so the node never points to a freed one.
        const int index = IndexIn(copy_->DataDefinitions, ObjectOf<TStorageDataDefinition>(node));
        delete node;
        if (index >= 0)
            copy_->DataDefinitions.Delete(index);
    } else {
        const int index = IndexIn(copy_->IndexDefinitions, ObjectOf<TStorageIndexDefinition>(node));
        delete node;
        if (index >= 0)
            copy_->IndexDefinitions.Delete(index);
    }
}

void TStorageForm::pmiDeleteClick() {
    DeleteTreeNode(treeStorage->currentItem());
}

// Finds the tree node for a definition by comparing addresses in both folders. It returns null if
// no node has that address, and the callers then do nothing.
QTreeWidgetItem* TStorageForm::NodeOf(const void* object) const {
    for (QTreeWidgetItem* folder : {dataFolder_, indexFolder_})
        for (int i = 0; i < folder->childCount(); ++i)
            if (ObjectOf<const void>(folder->child(i)) == object)
                return folder->child(i);
    return nullptr;
}

void TStorageForm::sbDeleteClick() {
    if (QTreeWidgetItem* row = listDataNodes->currentItem())
        if (QTreeWidgetItem* node = NodeOf(ObjectOf<const void>(row))) {
            // Selecting the node first stores whatever page was open, before DeleteTreeNode drops
            // pending_.
            treeStorage->setCurrentItem(node);
            DeleteTreeNode(node);
        }
}

void TStorageForm::sbDelIndexClick() {
    if (QTreeWidgetItem* row = lvIndex->currentItem())
        if (QTreeWidgetItem* node = NodeOf(ObjectOf<const void>(row))) {
            treeStorage->setCurrentItem(node);
            DeleteTreeNode(node);
        }
}

void TStorageForm::listDataNodesDblClick() {
    if (QTreeWidgetItem* row = listDataNodes->currentItem())
        if (QTreeWidgetItem* node = NodeOf(ObjectOf<const void>(row)))
            treeStorage->setCurrentItem(node);
}

void TStorageForm::lvIndexDblClick() {
    if (QTreeWidgetItem* row = lvIndex->currentItem())
        if (QTreeWidgetItem* node = NodeOf(ObjectOf<const void>(row)))
            treeStorage->setCurrentItem(node);
}

void TStorageForm::sbUpClick() {
    const int row = clbSeveral->currentRow();
    if (row <= 0)
        return;
    // Row 0 is ruled out above, so row - 1 is a valid place. The item keeps its check mark while
    // it is moved.
    clbSeveral->insertItem(row - 1, clbSeveral->takeItem(row));
    clbSeveral->setCurrentRow(row - 1);
    // Moving a row does not emit itemChanged, so the refresh has to be requested here.
    edtSubscriptChange();
}

void TStorageForm::sbDownClick() {
    const int row = clbSeveral->currentRow();
    if (row < 0 || row >= clbSeveral->count() - 1)
        return;
    // The row is given for the list without the taken item. With A, B, C and row 0, taking A
    // leaves B, C, and inserting at 1 gives B, A, C.
    clbSeveral->insertItem(row + 1, clbSeveral->takeItem(row));
    clbSeveral->setCurrentRow(row + 1);
    edtSubscriptChange();
}

void TStorageForm::btnOKClick() {
    // Picks up edits on the open page that no node change or timer has stored yet, such as a
    // location typed just before the click.
    StorePendingNode();
    copy_->Name = S(edtName->text());
    copy_->Type = S(cmbType->currentText());
    copy_->DataLocation = S(edtData->text());
    copy_->IndexLocation = S(edtIndex->text());
    copy_->IdLocation = S(edtCounter->text());
    copy_->Description = JoinLines(SplitLines(S(MemoText(MemoDescription))));
    // From here on StorePendingNode returns at once, so the accepted copy is not written to again.
    pending_ = nullptr;
    accept();
}

// Edits stored by earlier node changes remain in copy_, so it is the dialog's result, not the
// copy, that tells whether they count.
void TStorageForm::btnCancelClick() {
    pending_ = nullptr;
    reject();
}

} // namespace fenrik
