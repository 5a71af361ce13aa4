/*
 * Lays out a label, an edit box and two buttons, and ties the buttons to the dialog's own accept
 * and reject. The typed text is not checked here, so an empty name can also be accepted.
 */
#include "projects/ui/NewLocaleForm.h"

#include "platform/CodePage.h"
#include "projects/OptionsStrings.h"
#include "serverlink/CommonStrings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fenrik {

TNewLocaleForm::TNewLocaleForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(UiText(text::kNewLocaleCaption));
    resize(224, 86);
    edtLocaleName = new QLineEdit;
    btnOK = new QPushButton(UiText(text::kOkButton));
    btnCancel = new QPushButton(UiText(text::kCancelButton));
    auto* label = new QLabel(UiText(text::kLocaleNameLabel));
    label->setBuddy(edtLocaleName);
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(edtLocaleName, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    // Row 1 spans both grid columns, so the stretch can push the buttons to the right edge.
    layout->addLayout(buttons, 1, 0, 1, 2);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace fenrik
