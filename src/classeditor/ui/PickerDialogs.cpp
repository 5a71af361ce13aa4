// The dual-list picker, the super-class picker, and the page handlers that open them.

#include "classeditor/ui/PickerDialogs.h"

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/PageStrings.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "classmodel/CacheClass.h"
#include "platform/CodePage.h"
#include "serverlink/CacheDialogListers.h"
#include "serverlink/DataModule.h"
#include "serverlink/ObjectHolder.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// Reads from top to bottom, so the order the user arranged is the order of the result.
std::vector<std::string> Texts(const QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(FromQString(list->item(i)->text()));
    return out;
}

// The index moves on only past rows that stay, because takeItem shifts the rest up. With A and B
// selected in A, B, C, both are taken at index 0, and only C advances it. Moved names are appended
// to the target in their old order.
void MoveSelected(QListWidget* from, QListWidget* to) {
    for (int i = 0; i < from->count();) {
        if (from->item(i)->isSelected())
            to->addItem(from->takeItem(i)->text());
        else
            ++i;
    }
}

// Hands the OK button back through the reference so that the dialog can keep it in OkButton. The
// box has no parent until the caller adds it to a layout.
QDialogButtonBox* OkCancel(QDialog* dialog, QPushButton*& ok) {
    auto* buttons = new QDialogButtonBox;
    ok = buttons->addButton(UiText(text::kPlainOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(UiText(text::kPlainCancel), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

TDualListDialog::TDualListDialog(QWidget* parent) : QDialog(parent) {
    List1Box = new QListWidget;
    List2Box = new QListWidget;
    for (QListWidget* list : {List1Box, List2Box})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* grid = new QGridLayout(this);
    // Creates one arrow button tied to a member function. The captions are plain symbols, so they
    // do not go through UiText.
    auto button = [this](const char* caption, void (TDualListDialog::*move)()) {
        auto* b = new QPushButton(QString::fromLatin1(caption));
        connect(b, &QPushButton::clicked, this, move);
        return b;
    };
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(button(">", &TDualListDialog::MoveRight));
    middle->addWidget(button("<", &TDualListDialog::MoveLeft));
    middle->addStretch();
    auto* order = new QVBoxLayout;
    order->addStretch();
    order->addWidget(button("^", &TDualListDialog::MoveUp));
    order->addWidget(button("v", &TDualListDialog::MoveDown));
    order->addStretch();
    grid->addWidget(List1Box, 0, 0);
    grid->addLayout(middle, 0, 1);
    grid->addWidget(List2Box, 0, 2);
    grid->addLayout(order, 0, 3);
    grid->addWidget(OkCancel(this, OkButton), 1, 0, 1, 4);
    // The first press of a double click selects the row, so the move methods, which work on the
    // selection, find it there.
    connect(List1Box, &QListWidget::itemDoubleClicked, this, &TDualListDialog::MoveRight);
    connect(List2Box, &QListWidget::itemDoubleClicked, this, &TDualListDialog::MoveLeft);
}

// Replaces the contents of both lists. Nothing compares them, so a name passed in both appears on
// both sides.
void TDualListDialog::SetLists(const std::vector<std::string>& list1, const std::vector<std::string>& list2) {
    List1Box->clear();
    List2Box->clear();
    for (const std::string& name : list1)
        List1Box->addItem(ToQString(name));
    for (const std::string& name : list2)
        List2Box->addItem(ToQString(name));
}

// The right list alone is the result; the left one only offers names.
std::vector<std::string> TDualListDialog::List2() const {
    return Texts(List2Box);
}

void TDualListDialog::MoveRight() {
    MoveSelected(List1Box, List2Box);
}

void TDualListDialog::MoveLeft() {
    MoveSelected(List2Box, List1Box);
}

// Works on the current row, not on the selection; the first row, or none (-1), is left alone. With
// row 2 of A, B, C, C is taken out and inserted at 1, giving A, C, B. The moved row becomes
// current again, so repeated clicks carry it further.
void TDualListDialog::MoveUp() {
    const int row = List2Box->currentRow();
    if (row > 0) {
        List2Box->insertItem(row - 1, List2Box->takeItem(row));
        List2Box->setCurrentRow(row - 1);
    }
}

void TDualListDialog::MoveDown() {
    const int row = List2Box->currentRow();
    // Both tests are needed: without a current row, -1 + 1 would pass the second one in a filled
    // list. For row 0 of A, B, C, removing A leaves B, C, and inserting at 1 gives B, A, C.
    if (row >= 0 && row + 1 < List2Box->count()) {
        List2Box->insertItem(row + 1, List2Box->takeItem(row));
        List2Box->setCurrentRow(row + 1);
    }
}

TSelectSuperclassesForm::TSelectSuperclassesForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(UiText(text::kSelectSuperclasses));
    clbClasses = new QListWidget;
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(UiText(text::kSelectOneOrMoreSuperclasses)));
    column->addWidget(clbClasses, 1);
    column->addWidget(OkCancel(this, OkButton));
}

// Creating the item with the list as its parent appends it, so the rows keep the order of the
// calls.
void TSelectSuperclassesForm::AddClass(const std::string& name, bool checked) {
    auto* item = new QListWidgetItem(ToQString(name), clbClasses);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// The names come in list order, not in the order in which they were checked.
std::vector<std::string> TSelectSuperclassesForm::Checked() const {
    std::vector<std::string> names;
    for (int i = 0; i < clbClasses->count(); ++i)
        if (clbClasses->item(i)->checkState() == Qt::Checked)
            names.push_back(FromQString(clbClasses->item(i)->text()));
    return names;
}

// ---- The page handlers -------------------------------------------------------------------------

void TClassPagesForm::PickNames(QLineEdit* edit, const std::string& title, const TPickerLists& lists) {
    // Shared by the handlers below: they differ only in edit, title and lists. The result goes
    // back into the edit as comma text.
    TDualListDialog dialog(edit->window());
    dialog.setWindowTitle(UiText(title));
    dialog.SetLists(lists.Available, lists.Chosen);
    // The lock is asked about only after OK, so it reflects the state when the dialog closes; if
    // the object is locked then, the choice is dropped.
    if (dialog.exec() != QDialog::Accepted || CurrentObjectLocked())
        return;
    const QString text = ToQString(JoinCommaText(dialog.List2()));
    // An unchanged result must not reach ValueChanged, which would report an edit that did not
    // take place.
    if (text != edit->text()) {
        edit->setText(text);
        ValueChanged();
    }
}

// The methods on offer come from the current class, so without a registered class no dialog opens.
void TClassPagesForm::PickMethods(QLineEdit* edit) {
    const TCacheClass* cls = Explorer().FindRegisteredClass(Host().CurrentClassName());
    if (!cls)
        return;
    PickNames(edit, text::kSelectMethods, MethodPickerLists(FromQString(edit->text()), *cls));
}

void TClassPagesForm::btnCompileAfterClick() {
    // The edit's present text and the names of the loaded classes together determine the two
    // lists; sbImportClick does the same for packages.
    PickNames(CompileAfterEdit, text::kSelectClasses,
              ClassPickerLists(FromQString(CompileAfterEdit->text()), Explorer().LoadedClassNames()));
}

void TClassPagesForm::sbImportClick() {
    PickNames(edImport, text::kSelectPackages,
              PackagePickerLists(FromQString(edImport->text()), Explorer().LoadedClassNames()));
}

std::string TClassPagesForm::SelectSuperClasses(const std::string& current) {
    TSelectSuperclassesForm form(SuperEdit->window());
    {
        // The wait cursor covers only the server query and the filling of the list. The block ends
        // before exec, so the user does not face it in the open dialog.
        TWaitCursor wait(Host());
        const std::vector<std::string> names = ServerClassNames(Host().DataModule().CC);
        // One flag per name in the same order, which lets the loop use a single index for both
        // vectors.
        const std::vector<bool> checks = SuperClassChecks(names, current);
        for (std::size_t i = 0; i < names.size(); ++i)
            form.AddClass(names[i], checks[i]);
    }
    // Cancel returns the text that came in, so sbSelectSuperClassesClick sees no difference and
    // reports no change.
    if (form.exec() != QDialog::Accepted)
        return current;
    return JoinCommaText(form.Checked());
}

void TClassPagesForm::sbSelectSuperClassesClick() {
    const QString result = ToQString(SelectSuperClasses(FromQString(SuperEdit->text())));
    // As in PickNames, only a real difference is written back and reported.
    if (result != SuperEdit->text()) {
        SuperEdit->setText(result);
        ValueChanged();
    }
}

} // namespace fenrik
