// The UDL-text dialog.

#include "classeditor/ui/UDLTextsForm.h"

#include "classeditor/ClassCommandStrings.h"
#include "classeditor/ClassPages.h"
#include "classeditor/DialogStrings.h"
#include "classeditor/MemberDialogRules.h"
#include "classeditor/PageStrings.h"
#include "classeditor/StorageStrings.h"
#include "classeditor/Strings.h"
#include "classeditor/ui/DialogItems.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "platform/ui/MemoText.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

// Builds the dialog: the list of names on the left, the fields of the current text on the right.
// Edits go into the dialog's own list as they are typed, so OK and Cancel merely close it, and the
// opener decides by the result whether to take the list.
TUDLTextsForm::TUDLTextsForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(UiText(text::kUDLTextsCaption));
    lvUDLTexts = new QTreeWidget;
    lvUDLTexts->setObjectName(QStringLiteral("lvUDLTexts"));
    lvUDLTexts->setRootIsDecorated(false);
    lvUDLTexts->setHeaderLabels({UiText(text::kNameColumn)});
    lvUDLTexts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree handles its keys itself, so the dialog watches it through an event filter to learn
    // when an arrow key is released.
    lvUDLTexts->installEventFilter(this);
    gbData = new QGroupBox(UiText(text::kPropertiesGroup));
    auto* form = new QFormLayout(gbData);
    edName = new QLineEdit;
    edTextType = new QLineEdit;
    edSequenceNumber = new QLineEdit;
    moContent = new QPlainTextEdit;
    form->addRow(UiText(text::kNameLabel), edName);
    form->addRow(UiText(text::kTextTypeLabel), edTextType);
    form->addRow(UiText(text::kSequenceNumberLabel), edSequenceNumber);
    form->addRow(UiText(text::kContentLabel), moContent);
    sbNew = new QToolButton;
    sbNew->setText(UiText(text::kListNew));
    sbDelete = new QToolButton;
    sbDelete->setText(UiText(text::kListDelete));
    btnOK = new QPushButton(UiText(text::kOk));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(UiText(text::kCancel));
    auto* tools = new QHBoxLayout;
    tools->addWidget(sbNew);
    tools->addWidget(sbDelete);
    tools->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(tools);
    left->addWidget(lvUDLTexts);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(gbData, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    auto guard = [this](void (TUDLTextsForm::*handler)()) { return dialog::Guarded(this, handler); };
    connect(lvUDLTexts, &QTreeWidget::itemClicked, this, guard(&TUDLTextsForm::lvUDLTextsClick));
    // The line edits use textEdited, which Qt emits for typing but not for setText. The memo has
    // only textChanged, which fires for both, so its handler depends on the showing_ flag.
    connect(edName, &QLineEdit::textEdited, this, guard(&TUDLTextsForm::edNameChange));
    connect(edTextType, &QLineEdit::textEdited, this, guard(&TUDLTextsForm::edTextTypeChange));
    connect(edSequenceNumber, &QLineEdit::textEdited, this, guard(&TUDLTextsForm::edSequenceNumberChange));
    connect(moContent, &QPlainTextEdit::textChanged, this, guard(&TUDLTextsForm::moContentChange));
    connect(sbNew, &QToolButton::clicked, this, guard(&TUDLTextsForm::sbNewClick));
    connect(sbDelete, &QToolButton::clicked, this, guard(&TUDLTextsForm::sbDeleteClick));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The release is used because the tree moves its current row on the key press, so by now the
// current item is the new one. The event is then passed on and not consumed.
bool TUDLTextsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvUDLTexts && event->type() == QEvent::KeyRelease)
        lvUDLTextsKeyUp(static_cast<QKeyEvent*>(event)->key());
    return QDialog::eventFilter(watched, event);
}

// The editors are off while there is no text for them to change: after SetTexts, until a row is
// shown, and after the last text is deleted.
void TUDLTextsForm::EnableEditors(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{edName, edTextType, edSequenceNumber, moContent})
        w->setEnabled(enabled);
}

// Takes over a copy of the list and rebuilds the rows. No row is made current and the fields start
// empty and disabled, so the user has to pick a text or make a new one.
void TUDLTextsForm::SetTexts(const TOwnedList<TCacheUDLTextDefinition>& list) {
    texts_ = list;
    // Clearing the memo emits textChanged; the flag keeps that from being stored as an edit.
    showing_ = true;
    lvUDLTexts->clear();
    gbData->setTitle({});
    edName->clear();
    edTextType->clear();
    edSequenceNumber->clear();
    moContent->clear();
    showing_ = false;
    EnableEditors(false);
    for (TCacheUDLTextDefinition& t : texts_) {
        auto* row = new QTreeWidgetItem(lvUDLTexts, {ToQString(t.Name)});
        // The row carries a pointer to its record in texts_, which is how Selected finds it. Such
        // a row must not be used after its record is gone.
        row->setData(0, dialog::kObjectRole, dialog::Pointer(&t));
    }
}

// Goes by the tree's current item, and the edit handlers write to that record, so the fields must
// show the same one.
TCacheUDLTextDefinition* TUDLTextsForm::Selected() const {
    return dialog::ObjectOf<TCacheUDLTextDefinition>(lvUDLTexts->currentItem());
}

void TUDLTextsForm::ShowSelected() {
    const TCacheUDLTextDefinition* t = Selected();
    if (!t)
        return;
    // Enabled before loading, since SetTexts or the deletion of the last text may have left the
    // fields disabled.
    EnableEditors(true);
    // While the fields are loaded, the flag stops moContentChange from writing the text straight
    // back into the record.
    showing_ = true;
    gbData->setTitle(ToQString(t->Name));
    edName->setText(ToQString(t->Name));
    edTextType->setText(QString::number(t->TextType));
    edSequenceNumber->setText(QString::number(t->SequenceNumber));
    moContent->setPlainText(ToQString(JoinLines(t->Content)));
    showing_ = false;
}

void TUDLTextsForm::lvUDLTextsClick() {
    ShowSelected();
}

void TUDLTextsForm::lvUDLTextsKeyUp(int key) {
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        ShowSelected();
}

// An empty name is not stored, so the record keeps the last non-empty one: erasing "Ab" letter by
// letter stores "A" and then leaves it. An accepted name is also copied to the group title and the
// row.
void TUDLTextsForm::edNameChange() {
    TCacheUDLTextDefinition* t = Selected();
    if (showing_ || !t || edName->text().isEmpty())
        return;
    t->Name = FromQString(edName->text());
    gbData->setTitle(edName->text());
    lvUDLTexts->currentItem()->setText(0, edName->text());
}

void TUDLTextsForm::edTextTypeChange() {
    if (TCacheUDLTextDefinition* t = Selected(); t && !showing_)
        t->TextType = EditInteger(FromQString(edTextType->text()));
}

void TUDLTextsForm::edSequenceNumberChange() {
    if (TCacheUDLTextDefinition* t = Selected(); t && !showing_)
        t->SequenceNumber = EditInteger(FromQString(edSequenceNumber->text()));
}

// The content is held as separate lines, so the memo's whole text is split again on every change;
// ShowSelected joins the lines for display.
void TUDLTextsForm::moContentChange() {
    if (TCacheUDLTextDefinition* t = Selected(); t && !showing_)
        t->Content = SplitLines(FromQString(MemoText(moContent)));
}

// Adds a text and opens it for editing. The sequence number is worked out before the record is
// appended, so the new record does not take part in it.
void TUDLTextsForm::sbNewClick() {
    auto record = std::make_unique<TCacheUDLTextDefinition>();
    record->Name = text::kNewUDLTextName;
    record->SequenceNumber = NextUDLSequenceNumber(texts_);
    TCacheUDLTextDefinition& t = texts_.Append(std::move(record));
    auto* row = new QTreeWidgetItem(lvUDLTexts, {ToQString(t.Name)});
    row->setData(0, dialog::kObjectRole, dialog::Pointer(&t));
    // Making the row current in code emits no itemClicked, so ShowSelected is called directly.
    // Focus ends on the name, the first thing to type.
    lvUDLTexts->setCurrentItem(row);
    lvUDLTexts->setFocus();
    ShowSelected();
    edName->setFocus();
}

void TUDLTextsForm::sbDeleteClick() {
    QTreeWidgetItem* row = lvUDLTexts->currentItem();
    if (!row)
        return;
    if (!AskYesNo(Format(text::kDeleteUDLTextQuestion, {FromQString(row->text(0))}), text::kDeleteCaption))
        return;
    // The index is looked up before the row is deleted, because Selected reads the pointer from
    // that row. The row then goes before its record, so no row is left pointing to a deleted text.
    const int index = texts_.IndexOf(Selected());
    delete row;
    if (index >= 0)
        texts_.Delete(index);
    if (texts_.empty())
        EnableEditors(false);
}

} // namespace fenrik
