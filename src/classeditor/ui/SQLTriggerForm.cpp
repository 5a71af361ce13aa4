// The SQL trigger dialog.

#include "classeditor/ui/SQLTriggerForm.h"

#include "classeditor/DialogStrings.h"
#include "classeditor/PageStrings.h"
#include "classeditor/StorageStrings.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "platform/CodePage.h"
#include "platform/ui/MemoText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fenrik {

// Builds two tabs, one with the basic fields and one with the code editor, and leaves them empty
// until SetTrigger runs. The widgets are created without a parent because the layouts and the tab
// widget take them over.
TSQLTriggerForm::TSQLTriggerForm(QWidget* parent)
    : QDialog(parent), highlighter_(std::make_unique<TSqlHighlighter>()) {
    setWindowTitle(UiText(text::kSQLTriggerCaption));
    PC = new QTabWidget;
    auto* basic = new QWidget;
    auto* form = new QFormLayout(basic);
    edtName = new QLineEdit;
    cmbEventType = new QComboBox;
    cmbEventType->addItems({QStringLiteral("delete"), QStringLiteral("insert"), QStringLiteral("update")});
    cmbTime = new QComboBox;
    cmbTime->addItems({QStringLiteral("after"), QStringLiteral("before")});
    memoDescription = new QPlainTextEdit;
    form->addRow(UiText(text::kTriggerNameLabel), edtName);
    form->addRow(UiText(text::kEventTypeLabel), cmbEventType);
    form->addRow(UiText(text::kTimeLabel), cmbTime);
    form->addRow(UiText(text::kDescriptionLabel), memoDescription);
    PC->addTab(basic, UiText(text::kBasicTab));
    mwCodeEditor = new TSynEdit;
    // The editor only receives a bare pointer; highlighter_ keeps the ownership.
    mwCodeEditor->SetHighLighter(highlighter_.get());
    PC->addTab(mwCodeEditor, UiText(text::kCodeColumn));
    Button1 = new QPushButton(UiText(text::kOk));
    Button1->setDefault(true);
    Button2 = new QPushButton(UiText(text::kTriggerCancelButton));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PC, 1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

TSQLTriggerForm::~TSQLTriggerForm() {
    // Members are destroyed before the QWidget base deletes the child widgets, so without this
    // call the editor would still point to a highlighter that is already gone.
    mwCodeEditor->SetHighLighter(nullptr);
}

void TSQLTriggerForm::SetTrigger(TCacheTrigger& trigger) {
    trigger_ = &trigger;
    edtName->setText(ToQString(trigger.Name));
    // The stored text has to equal an entry exactly. Otherwise findText returns -1 and the combo
    // shows no selection; the time below works the same way.
    cmbEventType->setCurrentIndex(cmbEventType->findText(ToQString(trigger.Event), Qt::MatchExactly));
    cmbTime->setCurrentIndex(cmbTime->findText(ToQString(trigger.Time), Qt::MatchExactly));
    memoDescription->setPlainText(ToQString(trigger.Description));
    mwCodeEditor->setText(ToQString(trigger.Code));
}

void TSQLTriggerForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TSQLTriggerForm::FormShow() {
    // The dialog starts on the basic tab at each show, whichever tab was open before.
    PC->setCurrentIndex(0);
}

void TSQLTriggerForm::Button1Click() {
    // When SetTrigger was never called there is nothing to write to, and the button just closes
    // the dialog as accepted.
    if (trigger_) {
        trigger_->Name = FromQString(edtName->text());
        trigger_->Event = FromQString(cmbEventType->currentText());
        trigger_->Time = FromQString(cmbTime->currentText());
        trigger_->Description = FromQString(MemoText(memoDescription));
        trigger_->Code = FromQString(mwCodeEditor->text());
    }
    // Accepting comes last, so whoever waits for the dialog finds the trigger already updated.
    accept();
}

void TSQLTriggerForm::Button2Click() {
    reject();
}

} // namespace fenrik
