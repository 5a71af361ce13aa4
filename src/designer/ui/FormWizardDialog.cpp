/*
 * Shows the form wizard and its lookup options dialog as Qt widgets over models that hold the data
 * and rules. Each Next click commits the current page to the wizard model and prepares the
 * following page before turning to it, while Back only steps to the page before. The trees keep
 * hashes from their items to model nodes and fields, so a click leads to the model and the model's
 * state is then drawn again. The feature at the end registers itself with the designer, runs the
 * dialog with stored settings, and on Finish saves the settings and has the form class created.
 */
#include "designer/ui/FormWizardDialog.h"

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "designer/DesignerHosting.h"
#include "designer/FormClassCommands.h"
#include "designer/FormWizardStrings.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/UserDialogs.h"
#include "serverlink/DataModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// Refills a combo and selects the given entry. The handlers in these dialogs listen to activated,
// which Qt emits only for a user's choice, so a refill from code never sets them off.
void Fill(QComboBox* box, const std::vector<std::string>& items, const std::string& current) {
    box->clear();
    for (const std::string& item : items)
        box->addItem(ToQString(item));
    // The first item added to an empty combo becomes current by itself. This line puts that right:
    // findText gives -1 for a text that is not listed, and index -1 leaves nothing selected.
    box->setCurrentIndex(box->findText(ToQString(current), Qt::MatchExactly));
}

// No selection reads as an empty string, the counterpart of Fill with a text that is not in the
// list.
std::string Text(const QComboBox* box) {
    return box->currentIndex() < 0 ? std::string() : FromQString(box->currentText());
}

QLabel* Caption(const char* text) {
    auto* label = new QLabel(UiText(text));
    label->setWordWrap(true);
    return label;
}

// The order of the items matters where the index is stored as a setting: the first item is 0, the
// second 1.
QComboBox* Choice(std::initializer_list<const char*> items) {
    auto* box = new QComboBox;
    for (const char* item : items)
        box->addItem(UiText(item));
    return box;
}

// A state other than the two named ones shows as unchecked.
Qt::CheckState CheckStateOf(int state) {
    return state == csChecked ? Qt::Checked : state == csPartlyChecked ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

// ---- Lookup options ----

TLookupOptionsDialog::TLookupOptionsDialog(TLookupOptionsForm& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setWindowTitle(UiText(text::kLookupCaption));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    cbQueryClass = new QComboBox;
    cbQueryName = new QComboBox;
    cbIdField = new QComboBox;
    cbLookupField = new QComboBox;
    fields->addRow(UiText(text::kQueryClassLabel), cbQueryClass);
    fields->addRow(UiText(text::kQueryNameLabel), cbQueryName);
    fields->addRow(UiText(text::kIdFieldLabel), cbIdField);
    fields->addRow(UiText(text::kLookupFieldLabel), cbLookupField);
    layout->addLayout(fields);
    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton(UiText(text::kLookupOK), QDialogButtonBox::AcceptRole);
    auto* clear = buttons->addButton(UiText(text::kLookupClear), QDialogButtonBox::ResetRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnOKClick(); }); });
    connect(clear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The model takes the choice first, then all the lists are drawn again from it, because the
    // names and fields on offer may depend on the class. The query name below works the same way.
    connect(cbQueryClass, &QComboBox::activated, this, [this] {
        RunGuarded([this] {
            form_.SelectQueryClass(Text(cbQueryClass));
            ShowLists();
        });
    });
    connect(cbQueryName, &QComboBox::activated, this, [this] {
        RunGuarded([this] {
            form_.SelectQueryName(Text(cbQueryName));
            ShowLists();
        });
    });
    // The two field choices go straight into the model's Value. No other list is enabled or filled
    // by them, so nothing is drawn again.
    connect(cbIdField, &QComboBox::activated, this, [this] { form_.Value.IdField = Text(cbIdField); });
    connect(cbLookupField, &QComboBox::activated, this,
            [this] { form_.Value.LookupField = Text(cbLookupField); });
}

// Draws all four combos from the model, so it has to follow each model call that may change the
// lists or the Value.
void TLookupOptionsDialog::ShowLists() {
    Fill(cbQueryClass, form_.QueryClasses, form_.Value.QueryClass);
    Fill(cbQueryName, form_.QueryNames, form_.Value.QueryName);
    Fill(cbIdField, form_.IdFields, form_.Value.IdField);
    Fill(cbLookupField, form_.LookupFields, form_.Value.LookupField);
    // The choices open in steps: a query name needs a class, and both fields need a query name.
    // With a class but no name, the first two combos are enabled and the last two are not.
    cbQueryName->setEnabled(!form_.Value.QueryClass.empty());
    cbIdField->setEnabled(!form_.Value.QueryName.empty());
    cbLookupField->setEnabled(!form_.Value.QueryName.empty());
}

// FormShow loads the query into the model before the lists are drawn from it. The caller takes the
// result from the form's Value only when this returns true.
bool TLookupOptionsDialog::Execute(const TWizardQuery& in) {
    form_.FormShow(in);
    ShowLists();
    return exec() == QDialog::Accepted;
}

// The model goes first: if it throws, accept is not reached and the dialog stays open with the
// user's choices.
void TLookupOptionsDialog::btnOKClick() {
    form_.btnOKClick();
    accept();
}

// Clearing leaves the dialog open; the cleared choices count for the caller only after OK.
void TLookupOptionsDialog::btnClearClick() {
    form_.btnClearClick();
    ShowLists();
}

// ---- The wizard ----

TWizardDialog::TWizardDialog(TWizardForm& wizard, QWidget* parent) : QDialog(parent), wizard_(wizard) {
    setWindowTitle(UiText(text::kFormWizardCaption));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget;
    // The pages must be added in the order of TPage, because CurrentPage casts the stack index to
    // it. There is no Page2, so Page3 is index 1 and Page7 is index 5.
    pages_->addWidget(MakePage1());
    pages_->addWidget(MakePage3());
    pages_->addWidget(MakePage4());
    pages_->addWidget(MakePage5());
    pages_->addWidget(MakePage6());
    pages_->addWidget(MakePage7());
    layout->addWidget(pages_);
    auto* buttons = new QHBoxLayout;
    btnHelp = new QPushButton(UiText(text::kWizardHelp));
    btnBack = new QPushButton(UiText(text::kWizardBack));
    btnNext = new QPushButton(UiText(text::kWizardNext));
    btnCancel = new QPushButton(UiText(text::kWizardCancel));
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    btnNext->setDefault(true);
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnNextClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnCancelClick(); }); });
    // OnHelp may be unset, and calling an empty std::function throws, hence the test.
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp(text::kWizardHelpContext);
    });
    resize(520, 420);

    // The metrics are captured by value so that the measuring function does not lean on the
    // dialog: RunFormWizard declares the wizard first, so it outlives the dialog.
    const QFontMetrics metrics(font());
    wizard_.TextWidth = [metrics](const std::string& s) { return metrics.horizontalAdvance(ToQString(s)); };
    // From here on the model fills the controls. All pages have to exist by now, since cbRefClass
    // sits on Page5 and ShowSettings writes to the controls of Page6.
    RunGuarded([this] { wizard_.Page1Show(); });
    Fill(cbClass, wizard_.ClassNames, wizard_.ChosenClass);
    cbRefClass->clear();
    for (const std::string& name : wizard_.ClassNames)
        cbRefClass->addItem(ToQString(name));
    edtNewClass->clear();
    ShowSettings();
    ShowPage(Page1);
}

// Offers a class from the list and a line for a new name. Neither reaches the model until
// btnNextClick reads both.
QWidget* TWizardDialog::MakePage1() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Page1"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Caption(text::kPage1Class));
    cbClass = new QComboBox;
    layout->addWidget(cbClass);
    layout->addWidget(Caption(text::kPage1NewClass));
    edtNewClass = new QLineEdit;
    layout->addWidget(edtNewClass);
    layout->addStretch();
    return page;
}

QWidget* TWizardDialog::MakePage3() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Page3"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Caption(text::kPage3Fields));
    tvFields = new QTreeWidget;
    tvFields->setHeaderHidden(true);
    layout->addWidget(tvFields);
    // Qt emits itemChanged for changes made by code too, so updating_ tells a user's click from a
    // redraw. Placeholder rows have no entry in nodes_, so value gives null for them. The model
    // decides what the click means, and ShowCheckStates then overwrites the state Qt has just set.
    connect(tvFields, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        TWizardNode* node = nodes_.value(item);
        if (updating_ || !node)
            return;
        wizard_.ToggleCheck(*node);
        ShowCheckStates();
    });
    // Children are loaded when a node is first opened, as long as its Placeholder flag is set.
    connect(tvFields, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        TWizardNode* node = nodes_.value(item);
        if (updating_ || !node || !node->Placeholder)
            return;
        RunGuarded([&] {
            // Expand runs before updating_ is set: if it throws, the flag is not left on and the
            // placeholder row stays in the tree.
            wizard_.Expand(*node);
            updating_ = true;
            // takeChildren only detaches the rows, so they must be deleted here. The placeholder
            // row was never in nodes_, so no stale key remains.
            qDeleteAll(item->takeChildren());
            for (auto& child : node->Children)
                AddTreeItems(item, *child);
            updating_ = false;
            ShowCheckStates();
        });
    });
    return page;
}

QWidget* TWizardDialog::MakePage4() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Page4"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Caption(text::kPage4Order));
    auto* lists = new QHBoxLayout;
    // Builds a list with its up and down buttons and hands the list back through the reference.
    // The name is the stem of the button names, as in btnFieldUp and btnFieldDown. The click
    // handlers copy move, because the parameter refers to a temporary that is gone once the box is
    // built.
    auto orderBox = [](QListWidget*& list, const QString& name, const std::function<void(int)>& move) {
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        list = new QListWidget;
        row->addWidget(list);
        auto* arrows = new QVBoxLayout;
        auto* up = new QPushButton(QStringLiteral("\u25B2"));
        auto* down = new QPushButton(QStringLiteral("\u25BC"));
        up->setObjectName(name + QStringLiteral("Up"));
        down->setObjectName(name + QStringLiteral("Down"));
        arrows->addWidget(up);
        arrows->addWidget(down);
        arrows->addStretch();
        row->addLayout(arrows);
        QObject::connect(up, &QPushButton::clicked, box, [move] { move(-1); });
        QObject::connect(down, &QPushButton::clicked, box, [move] { move(1); });
        return box;
    };
    lists->addWidget(orderBox(lbOrder, QStringLiteral("btnField"), [this](int step) { MoveField(step); }));
    pnlSubOrder =
        orderBox(lbSubOrder, QStringLiteral("btnSubField"), [this](int step) { MoveSubField(step); });
    lists->addWidget(pnlSubOrder);
    layout->addLayout(lists);
    // Shows the sub-fields of the selected field, and the whole panel only for a collection. Row
    // -1 means no selection, as after clearing the list, so the bounds are tested before Fields is
    // indexed.
    connect(lbOrder, &QListWidget::currentRowChanged, this, [this](int row) {
        lbSubOrder->clear();
        const bool collection = row >= 0 && row < static_cast<int>(wizard_.Fields.size()) &&
                                wizard_.Fields[static_cast<std::size_t>(row)].Collection;
        pnlSubOrder->setVisible(collection);
        if (collection)
            for (const TPropData& sub : wizard_.Fields[static_cast<std::size_t>(row)].SubFields)
                lbSubOrder->addItem(ToQString(sub.Path));
    });
    return page;
}

// The tree picks a field or sub-field, and the controls on the right edit that one. shownField_
// names the one they currently belong to.
QWidget* TWizardDialog::MakePage5() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Page5"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Caption(text::kPage5Appearance));
    auto* row = new QHBoxLayout;
    tvAppearance = new QTreeWidget;
    tvAppearance->setHeaderHidden(true);
    row->addWidget(tvAppearance);
    auto* right = new QVBoxLayout;
    auto* fields = new QFormLayout;
    edtDisplayName = new QLineEdit;
    edtDisplayWidth = new QLineEdit;
    fields->addRow(UiText(text::kDisplayNameLabel), edtDisplayName);
    fields->addRow(UiText(text::kDisplayWidthLabel), edtDisplayWidth);
    right->addLayout(fields);
    auto* reference = new QGroupBox(UiText(text::kReferenceOptions));
    auto* refLayout = new QFormLayout(reference);
    chkReference = new QCheckBox(UiText(text::kCurrentIsReference));
    cbRefClass = new QComboBox;
    cbRefField = new QComboBox;
    refLayout->addRow(chkReference);
    refLayout->addRow(UiText(text::kReferenceClassLabel), cbRefClass);
    refLayout->addRow(UiText(text::kReferenceFieldLabel), cbRefField);
    right->addWidget(reference);
    auto* lookup = new QGroupBox(UiText(text::kLookupOptionsBox));
    auto* lookupLayout = new QVBoxLayout(lookup);
    chkLookup = new QCheckBox(UiText(text::kCurrentIsLookup));
    btnLookupOptions = new QPushButton(UiText(text::kLookupOptionsButton));
    lookupLayout->addWidget(chkLookup);
    lookupLayout->addWidget(btnLookupOptions);
    right->addWidget(lookup);
    right->addStretch();
    row->addLayout(right);
    layout->addLayout(row);

    // The order matters: the controls still hold the values of the field being left, so they are
    // stored before shownField_ moves on and the new field is shown.
    connect(tvAppearance, &QTreeWidget::currentItemChanged, this, [this] {
        StoreAppearance();
        shownField_ = fields_.value(tvAppearance->currentItem());
        ShowAppearance();
    });
    connect(chkReference, &QCheckBox::toggled, this, [this](bool on) {
        cbRefClass->setEnabled(on);
        cbRefField->setEnabled(on);
    });
    connect(chkLookup, &QCheckBox::toggled, btnLookupOptions, &QWidget::setEnabled);
    // Another class brings other fields, so the list is refilled with nothing selected and the
    // user picks the field anew.
    connect(cbRefClass, &QComboBox::activated, this, [this] {
        RunGuarded([this] { Fill(cbRefField, wizard_.ReferenceFields(Text(cbRefClass)), std::string()); });
    });
    connect(btnLookupOptions, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            if (!shownField_)
                return;
            // The dialog works on a form of its own. The field's query is replaced only on OK, so
            // Cancel leaves it as it was.
            TLookupOptionsForm form(wizard_.Source(), wizard_.MajorVersion());
            TLookupOptionsDialog dialog(form, this);
            if (dialog.Execute(shownField_->Query))
                shownField_->Query = form.Value;
        });
    });
    return page;
}

QWidget* TWizardDialog::MakePage6() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Page6"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Caption(text::kPage6Options));
    auto* boolean = new QCheckBox(UiText(text::kBooleanAsCheckbox));
    boolean->setVisible(false); // kept only
    layout->addWidget(boolean);
    // Qt makes radio buttons with the same parent exclude each other. Each pair gets its own group
    // box, so the label position and the fields placement are chosen independently.
    auto pair = [&](const char* title, const char* a, const char* b, QRadioButton*& first,
                    QRadioButton*& second) {
        auto* box = new QGroupBox(UiText(title));
        auto* row = new QHBoxLayout(box);
        first = new QRadioButton(UiText(a));
        second = new QRadioButton(UiText(b));
        row->addWidget(first);
        row->addWidget(second);
        layout->addWidget(box);
    };
    pair(text::kLabelPosition, text::kLabelLeft, text::kLabelTop, rbLabelLeft, rbLabelTop);
    pair(text::kFieldsPlacement, text::kHorizontally, text::kVertically, rbHorizontal, rbVertical);
    auto* form = new QFormLayout;
    edtLabelColor = new QSpinBox;
    // A spin box stops at 99 by default, so the range must be set before a colour is shown. Base
    // 16 affects only the display: 255 appears as ff.
    edtLabelColor->setRange(0, 0xFFFFFF);
    edtLabelColor->setDisplayIntegerBase(16);
    form->addRow(UiText(text::kLabelColor), edtLabelColor);
    cbListControl = Choice({"ButtonGrid", "ListView"});
    form->addRow(UiText(text::kListControl), cbListControl);
    layout->addLayout(form);
    auto* lists = new QGroupBox(UiText(text::kListButtons));
    auto* listForm = new QFormLayout(lists);
    edtLBCaptions = new QLineEdit;
    cbLBVPosition = Choice({text::kBottom, text::kTop});
    cbLBHPosition = Choice({text::kLeft, text::kRight});
    listForm->addRow(edtLBCaptions);
    listForm->addRow(cbLBVPosition, cbLBHPosition);
    layout->addWidget(lists);
    auto* forms = new QGroupBox(UiText(text::kFormButtons));
    auto* formButtons = new QFormLayout(forms);
    edtMBCaptions = new QLineEdit;
    cbMBPosition = Choice({text::kBottom, text::kRight});
    formButtons->addRow(edtMBCaptions);
    formButtons->addRow(cbMBPosition);
    layout->addWidget(forms);
    layout->addStretch();
    return page;
}

// The closing page collects nothing; ShowPage turns Cancel into Finish when it appears.
QWidget* TWizardDialog::MakePage7() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Page7"));
    auto* layout = new QVBoxLayout(page);
    auto* title = Caption(text::kPage7Title);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(Caption(text::kPage7Text));
    auto* project = new QCheckBox(UiText(text::kWizardAddToProject));
    project->setVisible(false);
    layout->addWidget(project);
    layout->addStretch();
    return page;
}

// Holds only while the stack's order matches TPage.
TWizardDialog::TPage TWizardDialog::CurrentPage() const {
    return static_cast<TPage>(pages_->currentIndex());
}

// On Page7 the Cancel button is relabelled Finish, and btnCancelClick tests for the same page, so
// label and action have to change together.
void TWizardDialog::ShowPage(TPage page) {
    pages_->setCurrentIndex(page);
    btnBack->setEnabled(page != Page1);
    btnNext->setEnabled(page != Page7);
    btnCancel->setText(UiText(page == Page7 ? text::kWizardFinish : text::kWizardCancel));
}

// Edits on Page5 are stored before leaving it. Page6 needs no such step: its controls are filled
// only once, in the constructor, so they keep the user's input until Next stores it.
void TWizardDialog::btnBackClick() {
    if (CurrentPage() == Page5)
        StoreAppearance();
    if (CurrentPage() != Page1)
        ShowPage(static_cast<TPage>(CurrentPage() - 1));
}

// Each case commits its page and fills the next one. ShowPage comes last, so a refusal or an
// exception leaves the user on the current page.
void TWizardDialog::btnNextClick() {
    switch (CurrentPage()) {
    case Page1:
        wizard_.NewClassName = FromQString(edtNewClass->text().trimmed());
        wizard_.ChosenClass = Text(cbClass);
        // When the model refuses the class, the page stays and the focus goes to the class list.
        if (!wizard_.Page1Next()) {
            cbClass->setFocus();
            return;
        }
        // The line shows the name as the model holds it after Page1Next, so the page agrees with
        // it when the user comes back.
        edtNewClass->setText(ToQString(wizard_.NewClassName));
        FillTree();
        break;
    case Page3:
        wizard_.Page3Next();
        FillOrder();
        break;
    case Page4:
        // Rebuilt on each Next from the order page, since moving fields swaps the contents behind
        // the pointers kept in fields_.
        FillAppearance();
        break;
    case Page5:
        StoreAppearance();
        break;
    case Page6:
        StoreSettings();
        break;
    case Page7:
        return;
    }
    ShowPage(static_cast<TPage>(CurrentPage() + 1));
}

void TWizardDialog::btnCancelClick() {
    // On the last page this button is Finish. Finish runs before accept, so an exception from it
    // keeps the dialog open.
    if (CurrentPage() == Page7) {
        wizard_.Finish();
        accept();
        return;
    }
    if (AskYesNo(text::kExitWizard, text::kFormWizardCaption))
        reject();
}

// Rebuilds the tree from the wizard's root. The hash is emptied along with the tree, because its
// keys are the items just deleted.
void TWizardDialog::FillTree() {
    updating_ = true;
    tvFields->clear();
    nodes_.clear();
    auto* root = new QTreeWidgetItem(tvFields, {ToQString(wizard_.Root.Caption)});
    root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
    nodes_.insert(root, &wizard_.Root);
    for (auto& child : wizard_.Root.Children)
        AddTreeItems(root, *child);
    // Expanding emits itemExpanded, so it happens while updating_ is still set. ShowCheckStates
    // clears the flag at its end and must therefore come after the filling is done.
    root->setExpanded(true);
    updating_ = false;
    ShowCheckStates();
}

// Adds a node and, by recursion, its children. The caller holds updating_ during the call, as new
// items would otherwise reach the change handler. The hash keeps the node's address, so the node
// must stay in place while the tree shows it.
void TWizardDialog::AddTreeItems(QTreeWidgetItem* parent, TWizardNode& node) {
    auto* item = new QTreeWidgetItem(parent, {ToQString(node.Caption)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    nodes_.insert(item, &node);
    // The dummy child makes Qt draw the expand arrow for a node whose children are not loaded yet.
    if (node.Placeholder)
        new QTreeWidgetItem(item, {UiText(text::kWizardPlaceholder)});
    for (auto& child : node.Children)
        AddTreeItems(item, *child);
}

// Draws the check marks of all mapped items from the model, since one click may change other nodes
// too. Each setCheckState can emit itemChanged, which updating_ keeps from toggling the model
// again.
void TWizardDialog::ShowCheckStates() {
    updating_ = true;
    for (auto it = nodes_.begin(); it != nodes_.end(); ++it)
        it.key()->setCheckState(0, CheckStateOf(it.value()->State));
    updating_ = false;
}

void TWizardDialog::FillOrder() {
    lbOrder->clear();
    for (const TPropData& field : wizard_.Fields)
        lbOrder->addItem(ToQString(field.Path));
    // Hidden first, then selecting row 0 runs the row handler, which shows the panel again if the
    // first field is a collection. With no fields the selection does nothing and the panel stays
    // hidden.
    pnlSubOrder->setVisible(false);
    lbOrder->setCurrentRow(0);
}

// Moves the selected field by one place, -1 up or 1 down. With three fields, row 1 and step -1
// give place 0; from row 0 the same step gives -1 and nothing happens.
void TWizardDialog::MoveField(int step) {
    const int row = lbOrder->currentRow(), to = row + step;
    if (row < 0 || to < 0 || to >= static_cast<int>(wizard_.Fields.size()))
        return;
    // The model is swapped before the list, because taking the item out may run the row handler,
    // which reads Fields by row. List and Fields must keep the same order, as rows serve as
    // indexes.
    std::swap(wizard_.Fields[static_cast<std::size_t>(row)], wizard_.Fields[static_cast<std::size_t>(to)]);
    lbOrder->insertItem(to, lbOrder->takeItem(row));
    lbOrder->setCurrentRow(to);
}

// Works like MoveField within the sub-fields of the field selected in the left list.
void TWizardDialog::MoveSubField(int step) {
    const int field = lbOrder->currentRow();
    if (field < 0)
        return;
    auto& subs = wizard_.Fields[static_cast<std::size_t>(field)].SubFields;
    const int row = lbSubOrder->currentRow(), to = row + step;
    if (row < 0 || to < 0 || to >= static_cast<int>(subs.size()))
        return;
    std::swap(subs[static_cast<std::size_t>(row)], subs[static_cast<std::size_t>(to)]);
    lbSubOrder->insertItem(to, lbSubOrder->takeItem(row));
    lbSubOrder->setCurrentRow(to);
}

void TWizardDialog::FillAppearance() {
    // Must come before the tree is cleared: clearing and selecting may run the handler that stores
    // the controls into shownField_, which may point at a field that has since moved.
    shownField_ = nullptr;
    fields_.clear();
    tvAppearance->clear();
    for (TPropData& field : wizard_.Fields) {
        auto* item = new QTreeWidgetItem(tvAppearance, {ToQString(field.Path)});
        fields_.insert(item, &field);
        for (TPropData& sub : field.SubFields)
            fields_.insert(new QTreeWidgetItem(item, {ToQString(sub.Path)}), &sub);
        item->setExpanded(true);
    }
    // Selecting the first field runs the handler, which sets shownField_ and fills the controls.
    tvAppearance->setCurrentItem(tvAppearance->topLevelItem(0));
}

// Writes the controls back to the shown field, or does nothing without one. The Query is not
// touched here, since the options dialog sets it directly. The reference class and field are
// stored even when the reference box is off.
void TWizardDialog::StoreAppearance() {
    if (!shownField_)
        return;
    TPropData& f = *shownField_;
    f.DisplayName = FromQString(edtDisplayName->text());
    f.DisplayWidth = DisplayWidthOf(FromQString(edtDisplayWidth->text()));
    f.Reference = chkReference->isChecked();
    f.ReferenceClass = Text(cbRefClass);
    f.ReferenceField = Text(cbRefField);
    f.Lookup = chkLookup->isChecked();
}

// Without a shown field the controls are disabled and show the values of a default TPropData.
void TWizardDialog::ShowAppearance() {
    const bool any = shownField_ != nullptr;
    for (QWidget* w :
         std::initializer_list<QWidget*>{edtDisplayName, edtDisplayWidth, chkReference, chkLookup})
        w->setEnabled(any);
    const TPropData empty;
    const TPropData& f = any ? *shownField_ : empty;
    edtDisplayName->setText(ToQString(f.DisplayName));
    edtDisplayWidth->setText(QString::number(f.DisplayWidth));
    chkReference->setChecked(f.Reference);
    cbRefClass->setCurrentIndex(cbRefClass->findText(ToQString(f.ReferenceClass), Qt::MatchExactly));
    // The model is asked for reference fields only when a class is set; otherwise the list is
    // empty.
    Fill(cbRefField,
         f.ReferenceClass.empty() ? std::vector<std::string>{} : wizard_.ReferenceFields(f.ReferenceClass),
         f.ReferenceField);
    // Set by hand because toggled fires only on a change: going from one field without a reference
    // to another, setChecked emits nothing.
    cbRefClass->setEnabled(any && f.Reference);
    cbRefField->setEnabled(any && f.Reference);
    chkLookup->setChecked(f.Lookup);
    btnLookupOptions->setEnabled(any && f.Lookup);
}

// Fills Page6 from the settings. Numbers outside 0 and 1 fall to one side: a ListControl of 5
// selects index 1, while an LBVPosition of 5 selects index 0.
void TWizardDialog::ShowSettings() {
    const TWizardSettings& s = wizard_.Settings;
    (s.LabelPlacement == 1 ? rbLabelTop : rbLabelLeft)->setChecked(true);
    (s.FieldsPlacement == 1 ? rbVertical : rbHorizontal)->setChecked(true);
    edtLabelColor->setValue(s.LabelColor);
    cbListControl->setCurrentIndex(s.ListControl == 0 ? 0 : 1);
    edtLBCaptions->setText(ToQString(s.LBCaptions));
    cbLBVPosition->setCurrentIndex(s.LBVPosition == 1 ? 1 : 0);
    cbLBHPosition->setCurrentIndex(s.LBHPosition == 0 ? 0 : 1);
    edtMBCaptions->setText(ToQString(s.MBCaptions));
    cbMBPosition->setCurrentIndex(s.MBPosition == 1 ? 1 : 0);
}

// The reverse of ShowSettings, with combo indexes stored as they are. It changes only the wizard's
// copy; RunFormWizard saves that after Finish.
void TWizardDialog::StoreSettings() {
    TWizardSettings& s = wizard_.Settings;
    s.LabelPlacement = rbLabelTop->isChecked() ? 1 : 0;
    s.FieldsPlacement = rbVertical->isChecked() ? 1 : 0;
    s.LabelColor = edtLabelColor->value();
    s.ListControl = cbListControl->currentIndex();
    s.LBCaptions = FromQString(edtLBCaptions->text());
    s.LBVPosition = cbLBVPosition->currentIndex();
    s.LBHPosition = cbLBHPosition->currentIndex();
    s.MBCaptions = FromQString(edtMBCaptions->text());
    s.MBPosition = cbMBPosition->currentIndex();
}

// ---- The feature ----

TFormWizardFeature::TFormWizardFeature(TClassEditorHost& host, TClassExplorer& explorer,
                                       TDesignerHosting& designer,
                                       std::function<void(const std::vector<std::string>&)> importLines,
                                       QWidget* parent)
    : host_(host), explorer_(explorer), designer_(designer), importLines_(std::move(importLines)),
      parent_(parent) {
    // The callback captures this, so the destructor has to remove it, and the designer hosting
    // must outlive this object.
    designer_.SetFormWizard([this] { return RunFormWizard(); });
}

TFormWizardFeature::~TFormWizardFeature() {
    designer_.SetFormWizard({});
}

// Runs the wizard modally and tells the designer whether it was finished. The source, the wizard
// and the dialog are declared in this order because each later one uses the one before.
TModalResult TFormWizardFeature::RunFormWizard() {
    const int major = host_.ServerMajorVersion();
    TServerWizardSource source(host_.DataModule().CC, major);
    TWizardForm wizard(source, major, [this](const std::string& typed) {
        return CheckNewFormClassName(host_, explorer_, typed);
    });
    // Read before the dialog is built, since its constructor copies the settings into the
    // controls.
    wizard.Settings = TWizardSettings::Read(host_.Settings());
    TWizardDialog dialog(wizard, parent_);
    // Leaving without Finish neither saves the settings nor creates a class.
    if (dialog.exec() != QDialog::Accepted)
        return TModalResult::mrCancel;
    // Saved before the class is created, so the choices are written even if the creation throws.
    wizard.Settings.Write(host_.Settings());
    CreateWizardFormClass(host_, explorer_, wizard, importLines_);
    return TModalResult::mrOk;
}

} // namespace fenrik
