/*
 * Builds the class editor's small modal dialogs in code, with Qt layouts that take over the
 * widgets as children. They hand back their answers in different ways. The new-class form leaves
 * them in its edit boxes, to be read after it was accepted, and the compile options write their
 * setting themselves on OK. The rename and overwrite forms store the clicked button's answer in
 * result_, which Execute first sets to mrCancel, so that closing without a button counts as
 * cancel.
 */
#include "classeditor/ui/ClassDialogs.h"

#include "classeditor/ClassCommandStrings.h"
#include "classeditor/CompileOptions.h"
#include "classeditor/Strings.h"
#include "platform/CodePage.h"
#include "platform/UserDialogs.h"
#include "serverlink/ServerText.h"
#include "serverlink/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// The stretch in front pushes the buttons to the right. They have no parent yet; they get the
// dialog as parent when the row is added to its layout.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace

// ---- Add New Class -----------------------------------------------------------------------------

TNewClassForm::TNewClassForm(int serverMajorVersion, std::function<bool()> runWizard, QWidget* parent)
    : QDialog(parent), major_(serverMajorVersion), runWizard_(std::move(runWizard)) {
    setObjectName(QStringLiteral("NewClassForm"));
    setWindowTitle(UiText(text::kNewClassCaption));
    // The widgets are made without a parent; the layouts below hand them to the dialog or the
    // group box, which then delete them.
    cmbType = new QComboBox;
    cmbType->setObjectName(QStringLiteral("cmbType"));
    edtSuper = new QLineEdit;
    edtSuper->setObjectName(QStringLiteral("edtSuper"));
    edtName = new QLineEdit;
    edtName->setObjectName(QStringLiteral("edtName"));
    DescriptionLabel = new QLabel;
    DescriptionLabel->setWordWrap(true);
    btnOK = new QPushButton(UiText(text::kButtonOK));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(UiText(text::kButtonCancel));
    btnHelp = new QPushButton(UiText(text::kButtonHelp));
    btnWizard = new QPushButton(UiText(text::kButtonWizard));

    auto* grid = new QGridLayout;
    auto* typeLabel = new QLabel(UiText(text::kNewClassTypeLabel));
    // The buddy makes the label's shortcut key move the focus to the field beside it.
    typeLabel->setBuddy(cmbType);
    auto* superLabel = new QLabel(UiText(text::kNewClassSuperLabel));
    superLabel->setBuddy(edtSuper);
    auto* nameLabel = new QLabel(UiText(text::kNewClassNameLabel));
    nameLabel->setBuddy(edtName);
    grid->addWidget(typeLabel, 0, 0);
    grid->addWidget(cmbType, 0, 1);
    grid->addWidget(superLabel, 1, 0);
    grid->addWidget(edtSuper, 1, 1);
    grid->addWidget(nameLabel, 2, 0);
    grid->addWidget(edtName, 2, 1);
    auto* group = new QGroupBox(UiText(text::kNewClassDescriptionGroup));
    (new QVBoxLayout(group))->addWidget(DescriptionLabel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(group);
    layout->addLayout(ButtonRow({btnWizard, btnOK, btnCancel, btnHelp}));
    resize(420, 230);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Help is not part of this edition.
    btnHelp->setEnabled(false);
    connect(btnWizard, &QPushButton::clicked, this, [this] { btnWizardClick(); });
    // A change of type reaches cmbTypeChange from here on; FormShow blocks this signal while it
    // refills the list.
    connect(cmbType, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { cmbTypeChange(); });
}

// Runs FormShow at each show, so the type and the superclass go back to their defaults, while the
// name box keeps its text.
void TNewClassForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TNewClassForm::FormShow() {
    // Clearing and refilling move the current index, from -1 to 0 for instance, and would run
    // cmbTypeChange halfway through. With the signals blocked, the lines after the refill set the
    // dependent fields once.
    cmbType->blockSignals(true);
    cmbType->clear();
    cmbType->addItem(UiText(text::kNewClassFormType));
    cmbType->setCurrentIndex(0);
    cmbType->blockSignals(false);
    btnWizard->setVisible(false);
    DescriptionLabel->setText(UiText(text::kNewClassFormDescription));
    edtSuper->setText(ToQString(NormalizeClassName(text::kFormBaseClass, major_)));
    edtName->setFocus();
}

// Index 0, the form type, brings its description and base class; another index, or -1 for none,
// empties both. The wizard button shows for index 4 alone, so 0 hides it.
void TNewClassForm::cmbTypeChange() {
    const int index = cmbType->currentIndex();
    DescriptionLabel->setText(index == 0 ? UiText(text::kNewClassFormDescription) : QString());
    edtSuper->setText(index == 0 ? ToQString(NormalizeClassName(text::kFormBaseClass, major_)) : QString());
    btnWizard->setVisible(index == 4);
}

// When the wizard ends with OK it has made the class, so the dialog closes as rejected and the
// caller does not make a second one. A cancelled wizard leaves the dialog open.
void TNewClassForm::btnWizardClick() {
    if (runWizard_ && runWizard_())
        reject();
}

// ---- Compile options ---------------------------------------------------------------------------

TCompileOptionsForm::TCompileOptionsForm(TVRegistry& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("CompileOptionsForm"));
    setWindowTitle(UiText(text::kCompileOptionsCaption));
    auto* group = new QGroupBox(UiText(text::kCompileFlagsGroup));
    auto* boxes = new QVBoxLayout(group);
    // Boxes follows the order of CompileFlags, and loading and saving both match flags by that
    // position alone.
    for (const TCompileFlag& flag : CompileFlags()) {
        auto* box = new QCheckBox(UiText(flag.caption));
        box->setObjectName(QString::fromLatin1(flag.box));
        boxes->addWidget(box);
        Boxes.push_back(box);
    }
    Button1 = new QPushButton(UiText(text::kButtonOK));
    Button1->setDefault(true);
    Button2 = new QPushButton(UiText(text::kButtonCancel));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Called here and not on show, so the ticks are read from the setting once for each dialog
    // made.
    FormShow();
}

// Ticks the boxes from the stored option text. CompileFlagsOfText has to give at least one entry
// for each box, since the loop indexes ticked by the box's position.
void TCompileOptionsForm::FormShow() {
    const std::vector<bool> ticked =
        CompileFlagsOfText(settings_.GetValue(text::kCompileOptionsValue).AsString());
    for (std::size_t i = 0; i < Boxes.size(); ++i)
        Boxes[i]->setChecked(ticked[i]);
}

// Turns the ticks back into the option text, in the order of Boxes, and stores it before closing.
// Cancel skips this and keeps the old setting.
void TCompileOptionsForm::Button1Click() {
    std::vector<bool> ticked;
    for (QCheckBox* box : Boxes)
        ticked.push_back(box->isChecked());
    settings_.SetValue(text::kCompileOptionsValue, CompileOptionsText(ticked));
    accept();
}

void ShowCompileOptions(TVRegistry& settings, QWidget* parent) {
    // The result of exec is not needed: OK has stored the setting by the time it returns.
    TCompileOptionsForm form(settings, parent);
    form.exec();
}

// ---- Rename or copy ----------------------------------------------------------------------------

TRenameClassForm::TRenameClassForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RenameClassForm"));
    Label1 = new QLabel(UiText(text::kRenameOrCopyQuestion));
    Button1 = new QPushButton(UiText(text::kRenameButton));
    Button1->setDefault(true);
    Button2 = new QPushButton(UiText(text::kCopyButton));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, [this] {
        // Both buttons accept the dialog, so result_ alone tells rename from copy. It is set
        // before accept, which ends the exec that Execute is waiting in.
        result_ = static_cast<int>(TModalResult::mrYes);
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        result_ = static_cast<int>(TModalResult::mrNo);
        accept();
    });
}

TModalResult TRenameClassForm::Execute() {
    setWindowTitle(UiText(ApplicationTitle()));
    // Reset at each call, so closing the window does not return the answer of an earlier run.
    result_ = static_cast<int>(TModalResult::mrCancel);
    exec();
    return static_cast<TModalResult>(result_);
}

// ---- Overwrite prompt --------------------------------------------------------------------------

TOverwriteForm::TOverwriteForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OverwriteForm"));
    lblMessage = new QLabel;
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    // Pairs a caption with its answer, so one loop can build and connect the whole row in the
    // order of the table.
    struct Button {
        const char* caption;
        TModalResult result;
    };
    const Button buttons[] = {{text::kOverwriteYes, TModalResult::mrYes},
                              {text::kOverwriteYesToAll, TModalResult::mrOk},
                              {text::kOverwriteNo, TModalResult::mrNo},
                              {text::kOverwriteCancel, TModalResult::mrCancel}};
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const Button& b : buttons) {
        auto* button = new QPushButton(UiText(b.caption));
        row->addWidget(button);
        // Copied out of the table because the click comes after the constructor has returned, when
        // b and buttons no longer exist.
        const int result = static_cast<int>(b.result);
        connect(button, &QPushButton::clicked, this, [this, result] {
            result_ = result;
            accept();
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage);
    layout->addLayout(row);
}

// Sets caption and message anew on each call, so one form can ask several questions.
TModalResult TOverwriteForm::Execute(const QString& caption, const QString& message) {
    setWindowTitle(caption);
    lblMessage->setText(message);
    // Esc and closing the window cancel.
    result_ = static_cast<int>(TModalResult::mrCancel);
    exec();
    return static_cast<TModalResult>(result_);
}

} // namespace fenrik
