/*
 * Lays out a two-field dialog for an ID and its value and decides when it may close as accepted.
 * OK runs through Button1Click, which holds the ID check, while Cancel goes straight to reject.
 */
#include "projects/ui/StringResourceForm.h"

#include "platform/CodePage.h"
#include "projects/OptionsStrings.h"
#include "serverlink/CommonStrings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fenrik {

TStringResourceForm::TStringResourceForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(UiText(text::kStringResourceCaption));
    resize(279, 126);
    edtId = new QLineEdit;
    edtValue = new QLineEdit;
    btnOK = new QPushButton(UiText(text::kOkButton));
    // Enter in either field presses OK, so it passes the same ID check as a click.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(UiText(text::kCancelButton));
    auto* idLabel = new QLabel(UiText(text::kStringIdLabel));
    idLabel->setBuddy(edtId);
    auto* valueLabel = new QLabel(UiText(text::kStringValueLabel));
    valueLabel->setBuddy(edtValue);
    // The widgets above have no parent; adding them to this layout hands them to the dialog, which
    // then deletes them.
    auto* layout = new QGridLayout(this);
    layout->addWidget(idLabel, 0, 0);
    layout->addWidget(edtId, 0, 1);
    layout->addWidget(valueLabel, 1, 0);
    layout->addWidget(edtValue, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons, 2, 0, 1, 2);
    connect(btnOK, &QPushButton::clicked, this, &TStringResourceForm::Button1Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TStringResourceForm::Button1Click() {
    // With an empty ID the click does nothing and the dialog stays open; an empty value is
    // accepted.
    if (!edtId->text().isEmpty())
        accept();
}

void TStringResourceForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edtId->setFocus();
}

} // namespace fenrik
