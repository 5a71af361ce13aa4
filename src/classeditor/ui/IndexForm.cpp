// The index dialog.

#include "classeditor/ui/IndexForm.h"

#include "classeditor/DialogStrings.h"
#include "classeditor/MemberDialogRules.h"
#include "classeditor/PageStrings.h"
#include "classeditor/StorageStrings.h"
#include "classeditor/ui/DialogItems.h"
#include "classmodel/CacheClass.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "platform/ui/MemoText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

// Builds the controls for every server version; FormShow later hides those the given version does
// not use. The dialog has no index yet, so SetIndex must be called before OK can do anything.
TIndexForm::TIndexForm(double serverVersion, QWidget* parent) : QDialog(parent), version_(serverVersion) {
    PageControl = new QTabWidget;
    auto* basic = new QWidget;
    auto* form = new QFormLayout(basic);
    IndexNameEdit = new QLineEdit;
    lblIndexType = new QLabel(UiText(text::kIndexTypeLabel));
    cmbIndexType = new QComboBox;
    // The empty first entry stands for an index without a type, and it is also where SetIndex
    // lands when the type is not in this list.
    cmbIndexType->addItems(
        {QString(), QStringLiteral("bitmap"), QStringLiteral("index"), QStringLiteral("key")});
    lblSQLName = new QLabel(UiText(text::kSQLNameLabel));
    edtSQLName = new QLineEdit;
    form->addRow(UiText(text::kIndexNameLabel), IndexNameEdit);
    form->addRow(lblIndexType, cmbIndexType);
    form->addRow(lblSQLName, edtSQLName);
    auto* forGroup = new QGroupBox(UiText(text::kIndexForGroup));
    auto* g = new QVBoxLayout(forGroup);
    // Radio buttons exclude each other within one parent. This pair lives in forGroup and the data
    // pair in dataGroup, so a choice in one group leaves the other alone.
    AttributeRB = new QRadioButton(UiText(text::kIndexOnPropertiesChoice));
    AttributeEdit = new QLineEdit;
    UniqueCB = new QCheckBox(UiText(text::kUniqueIndexCaption));
    IDKeyCB = new QCheckBox(UiText(text::kIdKeyIndexCaption));
    PrimaryKeyCB = new QCheckBox(UiText(text::kPrimaryKeyIndexCaption));
    ExtentRB = new QRadioButton(UiText(text::kExtentIndexChoice));
    for (QWidget* w : std::initializer_list<QWidget*>{AttributeRB, AttributeEdit, UniqueCB, IDKeyCB,
                                                      PrimaryKeyCB, ExtentRB})
        g->addWidget(w);
    form->addRow(forGroup);
    auto* dataGroup = new QGroupBox(UiText(text::kIndexDataGroup));
    auto* d = new QVBoxLayout(dataGroup);
    DataYesRB = new QRadioButton(UiText(text::kIndexDataYesChoice));
    DataEdit = new QLineEdit;
    DataNoRB = new QRadioButton(UiText(text::kIndexDataNoChoice));
    d->addWidget(DataYesRB);
    d->addWidget(DataEdit);
    d->addWidget(DataNoRB);
    form->addRow(dataGroup);
    PageControl->addTab(basic, UiText(text::kBasicTab));

    tsParameters = new QWidget;
    auto* p = new QVBoxLayout(tsParameters);
    lvParamsView = new QTreeWidget;
    lvParamsView->setRootIsDecorated(false);
    lvParamsView->setHeaderLabels({UiText(text::kParameterColumn), UiText(text::kValueColumn)});
    lvParamsView->setColumnWidth(0, 150);
    lvParamsView->setColumnWidth(1, 130);
    // Only the edit key starts editing in place. A double click is left free for
    // lvParamsViewDblClick, which asks for the value in a prompt.
    lvParamsView->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Focus changes of the list arrive in eventFilter, which switches the handling of Enter and
    // Esc.
    lvParamsView->installEventFilter(this);
    BtnNewParameter = new QPushButton(UiText(text::kNewParameterButton));
    BtnEditParameter = new QPushButton(UiText(text::kEditParameterButton));
    BtnDelParameter = new QPushButton(UiText(text::kDeleteParameterButton));
    auto* pb = new QHBoxLayout;
    for (QPushButton* b : {BtnNewParameter, BtnEditParameter, BtnDelParameter}) {
        // Push buttons in a QDialog are auto-default and would take over Enter from the OK button
        // once focused.
        b->setAutoDefault(false);
        pb->addWidget(b);
    }
    p->addWidget(new QLabel(UiText(text::kParametersLabel)));
    p->addWidget(lvParamsView);
    p->addLayout(pb);
    PageControl->addTab(tsParameters, UiText(text::kParametersTab));
    DescriptionMemo = new QPlainTextEdit;
    PageControl->addTab(DescriptionMemo, UiText(text::kDescription));

    Button1 = new QPushButton(UiText(text::kOk));
    Button1->setDefault(true);
    Button2 = new QPushButton(UiText(text::kCancel));
    Button2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);

    // Button1Click throws on a name clash, and an exception must not travel through Qt's signal
    // dispatch. Each handler is therefore connected through dialog::Guarded; a new handler should
    // be too.
    auto guard = [this](void (TIndexForm::*handler)()) { return dialog::Guarded(this, handler); };
    connect(Button1, &QPushButton::clicked, this, guard(&TIndexForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guard(&TIndexForm::Button2Click));
    // The clicked signal comes from the user's clicks, not from setChecked, which is why SetIndex
    // calls these four handlers itself.
    connect(ExtentRB, &QRadioButton::clicked, this, guard(&TIndexForm::ExtentRBClick));
    connect(AttributeRB, &QRadioButton::clicked, this, guard(&TIndexForm::AttributeRBClick));
    connect(DataYesRB, &QRadioButton::clicked, this, guard(&TIndexForm::DataYesRBClick));
    connect(DataNoRB, &QRadioButton::clicked, this, guard(&TIndexForm::DataNoRBClick));
    connect(BtnNewParameter, &QPushButton::clicked, this, guard(&TIndexForm::BtnNewParameterClick));
    connect(BtnEditParameter, &QPushButton::clicked, this, guard(&TIndexForm::lvParamsViewDblClick));
    connect(lvParamsView, &QTreeWidget::itemDoubleClicked, this, guard(&TIndexForm::lvParamsViewDblClick));
    connect(BtnDelParameter, &QPushButton::clicked, this, guard(&TIndexForm::BtnDelParameterClick));
}

// Keeps pointers to both objects without owning them, so they must live as long as the dialog may
// still be confirmed. The controls work on copies of the values; the index itself is not changed
// before Button1Click.
void TIndexForm::SetIndex(TCacheIndex& index, TCacheClass& cls) {
    index_ = &index;
    class_ = &cls;
    IndexNameEdit->setText(ToQString(index.Name));
    // findText gives -1 for a type that is not listed; max turns this into 0, the empty entry.
    cmbIndexType->setCurrentIndex(
        std::max(0, cmbIndexType->findText(ToQString(index.Type), Qt::MatchExactly)));
    edtSQLName->setText(ToQString(index.SqlName));
    AttributeEdit->setText(ToQString(index.Properties));
    UniqueCB->setChecked(index.Unique);
    IDKeyCB->setChecked(index.IdKey);
    PrimaryKeyCB->setChecked(index.PrimaryKey);
    (index.Extent ? ExtentRB : AttributeRB)->setChecked(true);
    // Checking the button from code does not emit clicked, so the handler is called here to bring
    // AttributeEdit into the matching enabled state.
    index.Extent ? ExtentRBClick() : AttributeRBClick();
    DataEdit->setText(ToQString(index.Data));
    (index.Data.empty() ? DataNoRB : DataYesRB)->setChecked(true);
    // Empty data means that the index stores none: "No" is selected and DataEdit is disabled.
    // Button1Click applies the same rule in the other direction.
    index.Data.empty() ? DataNoRBClick() : DataYesRBClick();
    DescriptionMemo->setPlainText(ToQString(index.Description));
    lvParamsView->clear();
    // Each line is split at its first '=' only, so "A=b=c" becomes the name "A" and the value
    // "b=c". In a line without '=', substr takes the whole line as the name and the value stays
    // empty.
    for (const std::string& line : index.Parameters) {
        const std::size_t eq = line.find('=');
        auto* row = new QTreeWidgetItem(
            lvParamsView, {ToQString(line.substr(0, eq)),
                           eq == std::string::npos ? QString() : ToQString(line.substr(eq + 1))});
        // Without this flag neither the edit key nor editItem could open an editor on the row.
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
}

void TIndexForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Runs on each show, so the dialog always opens on the first tab. Below version 4.2 the parameters
// tab and the type and SQL name rows are hidden, but they still hold what SetIndex loaded, and
// Button1Click writes them back.
void TIndexForm::FormShow() {
    const bool v42 = version_ >= 4.2;
    PageControl->setTabVisible(PageControl->indexOf(tsParameters), v42);
    for (QWidget* w : std::initializer_list<QWidget*>{lblIndexType, cmbIndexType, lblSQLName, edtSQLName})
        w->setVisible(v42);
    PageControl->setCurrentIndex(0);
}

// Only disables the edit. Its text stays for a return to AttributeRB, and Button1Click stores it
// in Properties with either choice.
void TIndexForm::ExtentRBClick() {
    AttributeEdit->setEnabled(false);
}

void TIndexForm::AttributeRBClick() {
    AttributeEdit->setEnabled(true);
}

void TIndexForm::DataYesRBClick() {
    DataEdit->setEnabled(true);
}

// The typed text stays in the disabled edit, so switching back to "Yes" brings it into use again;
// Button1Click ignores it while "No" is selected.
void TIndexForm::DataNoRBClick() {
    DataEdit->setEnabled(false);
}

// The name is checked before anything is written, so a clash leaves the index as it was and the
// dialog open. Without an index or class the click does nothing.
void TIndexForm::Button1Click() {
    if (!index_ || !class_)
        return;
    const std::string name = FromQString(IndexNameEdit->text());
    // An unchanged name is not looked up, because the lookup could find the very index being
    // edited. Renaming "A" to "B" fails only if the class already has a "B".
    if (name != index_->Name && class_->FindIndex(name))
        throw ETarvelUserError(text::kIndexExists);
    index_->Name = name;
    index_->Description = FromQString(MemoText(DescriptionMemo));
    index_->Properties = FromQString(AttributeEdit->text());
    index_->Unique = UniqueCB->isChecked();
    index_->IdKey = IDKeyCB->isChecked();
    index_->PrimaryKey = PrimaryKeyCB->isChecked();
    index_->Extent = ExtentRB->isChecked();
    index_->SqlName = FromQString(edtSQLName->text());
    index_->Type = FromQString(cmbIndexType->currentText());
    // The radio button decides, not the edit: with "No" selected an empty string is stored, which
    // SetIndex later reads as no data.
    index_->Data = DataYesRB->isChecked() ? FromQString(DataEdit->text()) : std::string();
    // The rows are collected as name and value pairs in their displayed order; IndexParameterLines
    // turns them into the stored lines, the form that SetIndex splits again.
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < lvParamsView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvParamsView->topLevelItem(i);
        rows.emplace_back(FromQString(row->text(0)), FromQString(row->text(1)));
    }
    index_->Parameters = IndexParameterLines(rows);
    accept();
}

// Calls the base class by name to get past the override below, so the Cancel button works even
// while cancelIsEscape_ is false.
void TIndexForm::Button2Click() {
    QDialog::reject();
}

// QDialog calls this for Esc. Returning without the base call keeps the dialog open and its
// contents as they are.
void TIndexForm::reject() {
    // Esc belongs to the in-place editor while the parameter list has the focus.
    if (cancelIsEscape_)
        QDialog::reject();
}

// The names already listed are handed to NewIndexParameterName, which proposes the new one. The
// row starts with an empty value and opens for editing in its name column.
void TIndexForm::BtnNewParameterClick() {
    std::vector<std::string> captions;
    for (int i = 0; i < lvParamsView->topLevelItemCount(); ++i)
        captions.push_back(FromQString(lvParamsView->topLevelItem(i)->text(0)));
    auto* row = new QTreeWidgetItem(lvParamsView, {ToQString(NewIndexParameterName(captions)), QString()});
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    // Edit and Delete act on the current item, so the new row has to become the current one.
    lvParamsView->setCurrentItem(row);
    lvParamsView->editItem(row, 0);
}

// Serves both the Edit button and the double click. The prompt starts with the present value and
// changes only that; the name is edited in place. If the prompt is cancelled, or no row is
// current, nothing changes.
void TIndexForm::lvParamsViewDblClick() {
    QTreeWidgetItem* row = lvParamsView->currentItem();
    if (!row)
        return;
    std::string value = FromQString(row->text(1));
    if (UserDialogs().InputQuery(Format(text::kParameterInputCaption, {FromQString(row->text(0))}),
                                 text::kNewValuePrompt, value))
        row->setText(1, ToQString(value));
}

void TIndexForm::BtnDelParameterClick() {
    // Deleting a QTreeWidgetItem also removes it from its tree, and with no current row this
    // deletes a null pointer, which does nothing.
    delete lvParamsView->currentItem();
}

// While the list has the focus, Enter must not press OK and Esc must not close the dialog.
// lvParamsViewExit undoes both settings, so a change to one method needs its counterpart in the
// other.
void TIndexForm::lvParamsViewEnter() {
    Button1->setDefault(false);
    cancelIsEscape_ = false;
}

void TIndexForm::lvParamsViewExit() {
    Button1->setDefault(true);
    cancelIsEscape_ = true;
}

// Only watches the focus events. They go on to the base class, which does not consume them, so the
// tree still reacts to gaining and losing the focus.
bool TIndexForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvParamsView) {
        if (event->type() == QEvent::FocusIn)
            lvParamsViewEnter();
        else if (event->type() == QEvent::FocusOut)
            lvParamsViewExit();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace fenrik
