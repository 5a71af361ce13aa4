/*
 * Builds the find dialog and, on OK, copies the state of its controls into plain result fields
 * before closing. The caller runs the dialog and reads those fields once it was accepted; Cancel
 * leaves them as the last OK set them. The search text is the exception, as it is read straight
 * from the combo box.
 */
#include "search/ui/FindForm.h"

#include "frame/ui/RadioGroup.h"
#include "platform/CodePage.h"
#include "search/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenrik {

void MoveTextToHistoryTop(QComboBox& box, TSearchHistory& history) {
    // The text is saved first because clear() also empties the edit field. Adding items to an
    // empty box selects the first one, so the index is reset before the text is put back.
    const QString text = box.currentText();
    history.MoveToTop(text);
    box.clear();
    box.addItems(history.Items());
    box.setCurrentIndex(-1);
    box.setEditText(text);
}

TFindForm::TFindForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(UiText(text::kFindCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    resize(392, 205);

    TextCB = new QComboBox;
    TextCB->setObjectName(QStringLiteral("TextCB"));
    TextCB->setEditable(true);
    // Pressing Enter must not add entries by itself, since the list is filled from the history.
    TextCB->setInsertPolicy(QComboBox::NoInsert);
    rgDirection =
        new TRadioGroup(UiText(text::kDirectionGroup), {UiText(text::kForward), UiText(text::kBackward)}, 0);
    // The order of the captions defines the numbers callers test: 0 is global and 1 the selected
    // method. The last argument is the initial choice and matches the default of the Scope field.
    rgScope = new TRadioGroup(UiText(text::kScopeGroup),
                              {UiText(text::kScopeGlobal), UiText(text::kScopeSelectedMethod)}, 1);
    rgOrigin = new TRadioGroup(UiText(text::kOriginGroup),
                               {UiText(text::kOriginFromCursor), UiText(text::kOriginEntireScope)}, 0);
    auto* options = new QGroupBox(UiText(text::kOptionsGroup));
    cbCaseSensitive = new QCheckBox(UiText(text::kCaseSensitive));
    cbWholeWords = new QCheckBox(UiText(text::kWholeWordsOnly));
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(cbCaseSensitive);
    optionsLayout->addWidget(cbWholeWords);
    btnOK = new QPushButton(UiText(text::kOkButton));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(UiText(text::kCancelButton));

    auto* label = new QLabel(UiText(text::kTextToFind));
    label->setBuddy(TextCB);
    auto* grid = new QGridLayout;
    grid->addWidget(options, 0, 0);
    grid->addWidget(rgDirection, 0, 1);
    grid->addWidget(rgScope, 1, 0);
    grid->addWidget(rgOrigin, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(TextCB);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TFindForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFindForm::Text() const {
    return TextCB->currentText();
}

void TFindForm::btnOKClick() {
    // The history is updated only on OK, so a cancelled text is not remembered.
    MoveTextToHistoryTop(*TextCB, history_);
    CaseSensitive = cbCaseSensitive->isChecked();
    WholeWords = cbWholeWords->isChecked();
    Direction = rgDirection->ItemIndex();
    Origin = rgOrigin->ItemIndex();
    Scope = rgScope->ItemIndex();
    accept();
}

void TFindForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog is reused, so the focus is put back on the text at every showing.
    TextCB->setFocus();
}

} // namespace fenrik
