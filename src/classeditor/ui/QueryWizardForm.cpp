// The query wizard's steps.

#include "classeditor/ui/QueryWizardForm.h"

#include "classeditor/ClassCommandStrings.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/DialogStrings.h"
#include "classeditor/PageStrings.h"
#include "classeditor/StorageStrings.h"
#include "classeditor/Strings.h"
#include "classeditor/ui/DialogItems.h"
#include "classmodel/CacheClass.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"

#include <functional>

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// Tree nodes and column items carry the same two roles, so MoveToColumns and SpeedButton2Click can
// copy them across in either direction. The name role holds the bare property name, while the
// visible text may have a prefix: text "->Name", role "Name".
constexpr int kNameRole = Qt::UserRole;
constexpr int kTypeRole = Qt::UserRole + 1;
// Set on condition rows only: 2 for AND, 1 for OR.
constexpr int kTagRole = Qt::UserRole + 2;
// ShowStep refuses any step above this, which keeps the fifth page of the stack out of reach.
constexpr int kStepCount = 4;

QString Q(const std::string& text) {
    return ToQString(text);
}

std::string S(const QString& text) {
    return FromQString(text);
}

// A placeholder has no mark other than its caption. It stands for children that haven't been read
// yet, and ColumnsTreeExpanding replaces it with the real ones. A null item gives false.
bool IsPlaceholder(const QTreeWidgetItem* item) {
    return item && item->text(0) == UiText(text::kPlaceholderNode);
}

// A node counts as a leaf when it has nothing but a placeholder below it.
bool IsLeaf(const QTreeWidgetItem* item) {
    return item->childCount() == 0 || (item->childCount() == 1 && IsPlaceholder(item->child(0)));
}

QToolButton* Tool(const char* name, const char* text) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromLatin1(text));
    b->setToolTip(QString::fromLatin1(text));
    return b;
}

QComboBox* Editable() {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    return combo;
}

} // namespace

// Builds the pages and connects the buttons, but reads no class data: the tree and the field combo
// boxes stay empty until SetQueryClass. The explorer is kept by reference and must outlive the
// dialog.
TQueryWizardForm::TQueryWizardForm(TClassExplorer& explorer, QWidget* parent)
    : QDialog(parent), explorer_(explorer) {
    NB = new QStackedWidget;
    // Step 1.
    auto* step1 = new QWidget;
    auto* f1 = new QFormLayout(step1);
    QNameEdit = new QLineEdit;
    QDecription = new QLineEdit;
    QParamsEdit = new QLineEdit;
    f1->addRow(UiText(text::kWizardQueryNameLabel), QNameEdit);
    f1->addRow(UiText(text::kWizardQueryDescriptionLabel), QDecription);
    f1->addRow(UiText(text::kWizardQueryParametersLabel), QParamsEdit);
    // Step 2.
    auto* step2 = new QWidget;
    auto* h2 = new QHBoxLayout(step2);
    ColumnsTree = new QTreeWidget;
    ColumnsTree->setHeaderHidden(true);
    ColumnsList = new QListWidget;
    SpeedButton1 = Tool("SpeedButton1", text::kAddPropertyHint);
    SpeedButton2 = Tool("SpeedButton2", text::kRemovePropertyHint);
    SpeedButton3 = Tool("SpeedButton3", text::kAddAllPropertiesHint);
    SpeedButton4 = Tool("SpeedButton4", text::kRemoveAllPropertiesHint);
    SpeedButton5 = Tool("SpeedButton5", text::kMoveUpHint);
    SpeedButton6 = Tool("SpeedButton6", text::kMoveDownHint);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(UiText(text::kAvailablePropertiesLabel)));
    left->addWidget(ColumnsTree);
    auto* middle = new QVBoxLayout;
    for (QToolButton* b :
         {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6})
        middle->addWidget(b);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(UiText(text::kQueryColumnsLabel)));
    right->addWidget(ColumnsList);
    h2->addLayout(left);
    h2->addLayout(middle);
    h2->addLayout(right);
    // Step 3.
    auto* step3 = new QWidget;
    auto* v3 = new QVBoxLayout(step3);
    ConditionList = new QTreeWidget;
    ConditionList->setRootIsDecorated(false);
    // The column order is relied on elsewhere: Button2Click writes connector, field, operator and
    // expression in these positions, and Conditions() reads them back by index.
    ConditionList->setHeaderLabels({QString(), UiText(text::kConditionFieldColumn),
                                    UiText(text::kConditionColumn), UiText(text::kExpressionColumn)});
    // With this policy the widget's own actions make up its context menu, so adding the delete
    // action is enough to offer it on a right click.
    ConditionList->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* delete1 = new QAction(UiText(text::kListDelete), ConditionList);
    ConditionList->addAction(delete1);
    auto* conditionBox = new QGroupBox(UiText(text::kConditionGroup));
    auto* f3 = new QFormLayout(conditionBox);
    FieldNameCB = Editable();
    ConditionCB = new QComboBox;
    // Filled in the order of WizardOperators(), because Button2Click uses the combo box index
    // directly as an index into that table.
    for (const TWizardOperator& op : WizardOperators())
        ConditionCB->addItem(QString::fromLatin1(op.Item));
    ConditionCB->setCurrentIndex(0);
    ExpressionCB = Editable();
    f3->addRow(UiText(text::kFieldNameLabel), FieldNameCB);
    f3->addRow(UiText(text::kConditionLabel), ConditionCB);
    f3->addRow(UiText(text::kExpressionLabel), ExpressionCB);
    Button2 = new QPushButton(UiText(text::kAnd));
    Button3 = new QPushButton(UiText(text::kOr));
    auto* andOr = new QHBoxLayout;
    andOr->addWidget(Button2);
    andOr->addWidget(Button3);
    f3->addRow(andOr);
    v3->addWidget(new QLabel(UiText(text::kConditionsSummaryLabel)));
    v3->addWidget(ConditionList);
    v3->addWidget(conditionBox);
    // Step 4.
    auto* step4 = new QWidget;
    auto* v4 = new QVBoxLayout(step4);
    OrderList = new QTreeWidget;
    OrderList->setRootIsDecorated(false);
    OrderList->setHeaderLabels({UiText(text::kFieldNameColumn), UiText(text::kDirectionColumn)});
    OrderList->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* delete2 = new QAction(UiText(text::kListDelete), OrderList);
    OrderList->addAction(delete2);
    auto* orderBox = new QGroupBox(UiText(text::kOrderByGroup));
    auto* f4 = new QFormLayout(orderBox);
    OrderFNCB = Editable();
    DirectionCB = new QComboBox;
    DirectionCB->addItems({UiText(text::kAscending), UiText(text::kDescending)});
    Button1 = new QPushButton(UiText(text::kAddButton));
    f4->addRow(UiText(text::kFieldNameLabel), OrderFNCB);
    f4->addRow(UiText(text::kDirectionLabel), DirectionCB);
    f4->addRow(Button1);
    v4->addWidget(new QLabel(UiText(text::kOrderSummaryLabel)));
    v4->addWidget(OrderList);
    v4->addWidget(orderBox);
    // "Step5" is never shown.
    for (QWidget* page : {step1, step2, step3, step4, new QWidget})
        NB->addWidget(page);
    // Names follow the position in the stack, one higher than the index: page 0 is "Step1".
    for (int i = 0; i < NB->count(); ++i)
        NB->widget(i)->setObjectName(QStringLiteral("Step%1").arg(i + 1));

    BackBtn = new QPushButton(UiText(text::kBackButton));
    NextBtn = new QPushButton(UiText(text::kNextButton));
    NextBtn->setDefault(true);
    CancelBtn = new QPushButton(UiText(text::kCancel));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BackBtn);
    buttons->addWidget(NextBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NB, 1);
    layout->addLayout(buttons);

    // Turns a member function without arguments into a guarded slot. Button2Click takes a tag and
    // so doesn't fit; it gets its own lambdas below.
    auto guard = [this](void (TQueryWizardForm::*handler)()) { return dialog::Guarded(this, handler); };
    connect(NextBtn, &QPushButton::clicked, this, guard(&TQueryWizardForm::NextBtnClick));
    connect(BackBtn, &QPushButton::clicked, this, guard(&TQueryWizardForm::BackBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this, guard(&TQueryWizardForm::CancelBtnClick));
    connect(SpeedButton1, &QToolButton::clicked, this, guard(&TQueryWizardForm::SpeedButton1Click));
    connect(SpeedButton2, &QToolButton::clicked, this, guard(&TQueryWizardForm::SpeedButton2Click));
    connect(SpeedButton3, &QToolButton::clicked, this, guard(&TQueryWizardForm::SpeedButton3Click));
    connect(SpeedButton4, &QToolButton::clicked, this, guard(&TQueryWizardForm::SpeedButton4Click));
    connect(SpeedButton5, &QToolButton::clicked, this, guard(&TQueryWizardForm::SpeedButton5Click));
    connect(SpeedButton6, &QToolButton::clicked, this, guard(&TQueryWizardForm::SpeedButton6Click));
    // One handler serves both buttons, and the tag tells them apart: 2 joins with AND, 1 with OR.
    connect(Button2, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button2Click(2); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button2Click(1); }); });
    connect(delete1, &QAction::triggered, this, guard(&TQueryWizardForm::Delete1Click));
    connect(Button1, &QPushButton::clicked, this, guard(&TQueryWizardForm::Button1Click));
    connect(delete2, &QAction::triggered, this, guard(&TQueryWizardForm::Delete2Click));
}

// Steps count from 1 and stack pages from 0, so step 3 shows page 2. A step out of range or equal
// to the current one is ignored, which lets BackBtnClick pass step_ - 1 without a check. As step_
// starts at 0, the first ShowStep(1) still takes effect and sets the buttons and the caption.
void TQueryWizardForm::ShowStep(int step) {
    if (step < 1 || step > kStepCount || step == step_)
        return;
    step_ = step;
    BackBtn->setEnabled(step > 1);
    NextBtn->setEnabled(true);
    NB->setCurrentIndex(step - 1);
    NextBtn->setText(UiText(step == kStepCount ? text::kFinishCaption : text::kNextCaption));
    setWindowTitle(UiText(Format(text::kWizardCaption, {std::string(text::kQueryWizardTitle),
                                                        std::int64_t{step}, std::int64_t{kStepCount}})));
}

void TQueryWizardForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Starts each showing at step 1 with empty entries. The property tree and the field combo boxes
// are left as SetQueryClass filled them.
void TQueryWizardForm::FormShow() {
    ShowStep(1);
    QNameEdit->clear();
    QDecription->clear();
    QParamsEdit->clear();
    ConditionList->clear();
    OrderList->clear();
    ColumnsList->clear();
}

void TQueryWizardForm::NextBtnClick() {
    if (step_ == 1) {
        // A name already used by a query of the class throws before ShowStep is reached, so the
        // wizard stays on step 1. If the class isn't found, the check is passed over.
        if (TCacheClass* cls = explorer_.FindRegisteredClass(className_))
            if (cls->IndexOfQuery(S(QNameEdit->text())) != -1)
                throw ETarvelUserError(text::kQueryExists);
        // Rebuilt each time step 1 is left forward, so that after going back and editing the
        // parameters the offered expressions match the new text.
        ExpressionCB->clear();
        for (const std::string& e : WizardParameterExpressions(S(QParamsEdit->text())))
            ExpressionCB->addItem(Q(e));
    } else if (step_ == kStepCount) {
        accept();
        return;
    }
    ShowStep(step_ + 1);
}

void TQueryWizardForm::BackBtnClick() {
    ShowStep(step_ - 1);
}

void TQueryWizardForm::CancelBtnClick() {
    reject();
}

// Adds one node for each usable property of className under parent. The prefix becomes part of the
// node's text, so that joining the texts from the top down gives the whole column path. Only one
// level is read: deeper ones wait behind a placeholder, since classes can refer to each other in a
// circle.
void TQueryWizardForm::AddPropertyNodes(QTreeWidgetItem* parent, const std::string& className,
                                        const std::string& prefix) {
    std::vector<std::string> names;
    explorer_.GetInheritedMembers(className, TClassNodeKind::Property, true, true, names);
    TCacheClass* cls = explorer_.FindRegisteredClass(className);
    for (const std::string& name : names) {
        const TCacheProperty* p = cls ? cls->FindProperty(name) : nullptr;
        // Skips names for which the class gives no definition, names beginning with '%' and
        // collection properties.
        if (!p || p->Name.empty() || p->Name[0] == '%' || p->Collection != ckNone)
            continue;
        auto* node = new QTreeWidgetItem(parent, {Q(prefix + p->Name)});
        node->setData(0, kNameRole, Q(p->Name));
        node->setData(0, kTypeRole, Q(p->Type));
        // Only a type that is a known class and not a datatype has properties of its own to open,
        // so only such a node gets a placeholder. The others are leaves from the start.
        if (const TCacheClass* type = explorer_.FindClass(p->Type); type && !type->Datatype)
            new QTreeWidgetItem(node, {UiText(text::kPlaceholderNode)});
    }
}

void TQueryWizardForm::BuildTree() {
    ColumnsTree->clear();
    auto* root = new QTreeWidgetItem(ColumnsTree, {UiText(text::kPropertiesRoot)});
    AddPropertyNodes(root, className_, {});
    root->setExpanded(true);
}

// Sets the class whose queries are checked in step 1 and loads its properties. BuildTree must come
// first, as both field combo boxes are filled from the root's children. They take copies of the
// texts, so moving nodes out of the tree later doesn't shorten them.
void TQueryWizardForm::SetQueryClass(const std::string& className) {
    className_ = className;
    BuildTree();
    QTreeWidgetItem* root = ColumnsTree->topLevelItem(0);
    FieldNameCB->clear();
    OrderFNCB->clear();
    for (int i = 0; i < root->childCount(); ++i) {
        FieldNameCB->addItem(root->child(i)->text(0));
        OrderFNCB->addItem(root->child(i)->text(0));
    }
    // Sorting comes after the combo boxes are filled, so they keep the order in which the explorer
    // returned the names.
    ColumnsTree->sortItems(0, Qt::AscendingOrder);
    DirectionCB->setCurrentIndex(0);
}

// Replaces a node's placeholder with the properties of its type. A node without a placeholder is
// left alone, so a second call does nothing. If the type yields no properties, the node ends up
// without children and counts as a leaf.
void TQueryWizardForm::ColumnsTreeExpanding(QTreeWidgetItem* node) {
    if (!node || node->childCount() == 0 || !IsPlaceholder(node->child(0)))
        return;
    delete node->child(0);
    std::string type = S(node->data(0, kTypeRole).toString());
    if (type == "%CacheString")
        type = "%String";
    const TCacheClass* cls = explorer_.FindRegisteredClass(type);
    // The separator depends on the type: "->" follows a reference to a persistent class, "_"
    // enters an embedded object. With Employer persistent and Home not, their children read
    // "->Name" and "_City", giving the columns "Employer->Name" and "Home_City".
    AddPropertyNodes(node, type, cls && cls->Persistent ? "->" : "_");
}

// Adds a column for each leaf at or below node, then deletes node from the tree, so the caller's
// pointer is no longer valid. The prefix is the joined text of the ancestors below the root. Inner
// nodes only add to the path: "Home" with the children "_City" and "_Zip" yields "Home_City" and
// "Home_Zip" but no "Home". A node whose placeholder hasn't been opened is a leaf and becomes a
// single column.
void TQueryWizardForm::MoveToColumns(QTreeWidgetItem* node, const QString& prefix) {
    const std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* item,
                                                                           const QString& path) {
        const QString text = path + item->text(0);
        if (IsLeaf(item)) {
            auto* column = new QListWidgetItem(text, ColumnsList);
            column->setData(kNameRole, item->data(0, kNameRole));
            column->setData(kTypeRole, item->data(0, kTypeRole));
            return;
        }
        for (int i = 0; i < item->childCount(); ++i)
            if (!IsPlaceholder(item->child(i)))
                walk(item->child(i), text);
    };
    walk(node, prefix);
    delete node;
}

// The root has no parent and is refused, so the whole tree can't be moved from here.
void TQueryWizardForm::SpeedButton1Click() {
    QTreeWidgetItem* node = ColumnsTree->currentItem();
    if (!node || !node->parent())
        return;
    QString prefix;
    // Climbs to the node just below the root, putting each text in front. For "_City" under
    // "->Address" under "Employer", the prefix grows from "->Address" to "Employer->Address", and
    // the column becomes "Employer->Address_City".
    for (QTreeWidgetItem* p = node->parent(); p && p->parent(); p = p->parent())
        prefix = p->text(0) + prefix;
    MoveToColumns(node, prefix);
}

// Puts the column back into the tree by following its path from the root. Nodes on the path that
// are gone, because MoveToColumns deleted them, are created again. The segments are compared with
// whole node texts, so they must carry the same "->" or "_" prefix.
void TQueryWizardForm::SpeedButton2Click() {
    QListWidgetItem* column = ColumnsList->currentItem();
    if (!column)
        return;
    QTreeWidgetItem* node = ColumnsTree->topLevelItem(0);
    for (const std::string& segment : WizardColumnSegments(S(column->text()))) {
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < node->childCount() && !found; ++i)
            if (node->child(i)->text(0) == Q(segment))
                found = node->child(i);
        node = found ? found : new QTreeWidgetItem(node, {Q(segment)});
    }
    node->setData(0, kNameRole, column->data(kNameRole));
    node->setData(0, kTypeRole, column->data(kTypeRole));
    // A recreated node is appended last, so the tree is sorted again to return it to its place.
    ColumnsTree->sortItems(0, Qt::AscendingOrder);
    delete column;
}

// Opens every placeholder first and only then moves the nodes, since an unopened node would become
// one column instead of its properties.
void TQueryWizardForm::SpeedButton3Click() {
    QTreeWidgetItem* root = ColumnsTree->topLevelItem(0);
    for (;;) {
        QTreeWidgetItem* next = nullptr;
        // The search starts afresh on each pass because opening a node changes the tree under the
        // iterator.
        for (QTreeWidgetItemIterator it(ColumnsTree); *it && !next; ++it)
            if ((*it)->childCount() > 0 && IsPlaceholder((*it)->child(0)))
                next = *it;
        if (!next)
            break;
        // A type met again further up (Person -> Company -> Person) is not opened again, so the
        // walk ends.
        bool cycle = false;
        // The root holds no type, so the wizard's own class is opened once more below itself. For
        // Person with Employer of type Company, and Company with Owner of type Person, Employer
        // and Owner are opened; the Employer below Owner finds Company above it, loses its
        // placeholder and remains a leaf.
        for (const QTreeWidgetItem* p = next->parent(); p && !cycle; p = p->parent())
            cycle = p->data(0, kTypeRole) == next->data(0, kTypeRole);
        if (cycle)
            delete next->child(0);
        else
            ColumnsTreeExpanding(next);
    }
    // MoveToColumns deletes the node it is given, so child(0) is a new node each time and the loop
    // ends. These nodes lie directly below the root and need no prefix.
    while (root->childCount() > 0)
        MoveToColumns(root->child(0), {});
}

// Reads the tree anew instead of returning the columns one by one, so nodes opened before are back
// to their placeholders.
void TQueryWizardForm::SpeedButton4Click() {
    BuildTree();
    ColumnsList->clear();
}

void TQueryWizardForm::SpeedButton5Click() {
    const int row = ColumnsList->currentRow();
    // Covers both the first row and -1, which stands for no current row.
    if (row <= 0)
        return;
    ColumnsList->insertItem(row - 1, ColumnsList->takeItem(row));
    ColumnsList->setCurrentRow(row - 1);
}

void TQueryWizardForm::SpeedButton6Click() {
    const int row = ColumnsList->currentRow();
    if (row < 0 || row >= ColumnsList->count() - 1)
        return;
    // takeItem runs first and closes the gap, so row + 1 lies behind the former neighbour. With A,
    // B, C and row 0, taking A leaves B, C, and inserting at 1 gives B, A, C. Between the two
    // calls the item belongs to no list.
    ColumnsList->insertItem(row + 1, ColumnsList->takeItem(row));
    ColumnsList->setCurrentRow(row + 1);
}

void TQueryWizardForm::Button2Click(int tag) {
    // An index of -1, meaning no selection, falls back to the first operator.
    const int index = std::max(ConditionCB->currentIndex(), 0);
    // The first condition has nothing before it to join to, so its connector stays empty whichever
    // button was pressed. The tag is stored on the row all the same.
    const QString connector =
        ConditionList->topLevelItemCount() == 0 ? QString() : UiText(tag == 2 ? text::kAnd : text::kOr);
    auto* row = new QTreeWidgetItem(
        ConditionList, {connector, FieldNameCB->currentText(),
                        QString::fromLatin1(WizardOperators()[static_cast<std::size_t>(index)].Operator),
                        ExpressionCB->currentText()});
    row->setData(0, kTagRole, tag);
}

// With no current row the delete acts on null and does nothing. Whichever row is first afterwards
// loses its connector: deleting the first of "", AND, OR leaves "", OR, so the list never begins
// with AND or OR.
void TQueryWizardForm::Delete1Click() {
    delete ConditionList->currentItem();
    if (QTreeWidgetItem* first = ConditionList->topLevelItem(0))
        first->setText(0, {});
}

void TQueryWizardForm::Button1Click() {
    new QTreeWidgetItem(OrderList, {OrderFNCB->currentText(), DirectionCB->currentText()});
}

void TQueryWizardForm::Delete2Click() {
    delete OrderList->currentItem();
}

// The list order is the column order the user arranged. Each entry carries the full path, the bare
// property name and the type, for example "Home_City" with "City" and the type of City.
std::vector<TWizardColumn> TQueryWizardForm::Columns() const {
    std::vector<TWizardColumn> columns;
    for (int i = 0; i < ColumnsList->count(); ++i) {
        const QListWidgetItem* c = ColumnsList->item(i);
        columns.push_back({S(c->text()), S(c->data(kNameRole).toString()), S(c->data(kTypeRole).toString())});
    }
    return columns;
}

// The connector is taken from the visible text, not from the stored tag, so the first row hands
// over an empty one.
std::vector<TWizardCondition> TQueryWizardForm::Conditions() const {
    std::vector<TWizardCondition> conditions;
    for (int i = 0; i < ConditionList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = ConditionList->topLevelItem(i);
        conditions.push_back({S(r->text(0)), S(r->text(1)), S(r->text(2)), S(r->text(3))});
    }
    return conditions;
}

// Rows come in the order they were added, and the direction is the caption shown in the list.
std::vector<TWizardOrder> TQueryWizardForm::Orders() const {
    std::vector<TWizardOrder> orders;
    for (int i = 0; i < OrderList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = OrderList->topLevelItem(i);
        orders.push_back({S(r->text(0)), S(r->text(1))});
    }
    return orders;
}

} // namespace fenrik
