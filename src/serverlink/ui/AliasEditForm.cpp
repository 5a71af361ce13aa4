/*
 * Runs the alias editor as a modal dialog for two tasks, adding and changing. EditNew and
 * EditExisting set the mode, fill the boxes through Show and block in exec; after OK they read the
 * boxes back through Edited. The caller's alias is written only after OK, so Cancel leaves it as
 * it was. The mode must be set before exec, because accept and showEvent both depend on it.
 */
#include "serverlink/ui/AliasEditForm.h"

#include "platform/CodePage.h"
#include "platform/UserDialogs.h"
#include "serverlink/DataModuleStrings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenrik {

TEditForm::TEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EditForm"));
    setWindowTitle(UiText(text::kEditFormCaption));

    auto* form = new QFormLayout;
    auto addRow = [&](const char* label, const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(UiText(name));
        auto* caption = new QLabel(UiText(label), this);
        caption->setBuddy(edit);
        form->addRow(caption, edit);
        return edit;
    };
    AliasEdit = addRow(text::kAliasLabel, "AliasEdit");
    AddressEdit = addRow(text::kAliasAddressLabel, "AddressEdit");
    HostEdit = addRow(text::kAliasHostLabel, "HostEdit");
    PortEdit = addRow(text::kAliasPortLabel, "PortEdit");
    NamespaceEdit = addRow(text::kAliasNamespaceLabel, "NamespaceEdit");
    TimeoutEdit = addRow(text::kAliasTimeoutLabel, "TimeoutEdit");
    AppNameEdit = addRow(text::kAliasAppNameLabel, "AppNameEdit");
    ClassNameEdit = addRow(text::kAliasClassNameLabel, "ClassNameEdit");

    OkBtn = new QPushButton(UiText(text::kOkButton), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(UiText(text::kCancelButton), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // OK goes through this class's accept, so the name check runs before the dialog can close.
    // Enter gets there too, since OkBtn is the default button.
    connect(OkBtn, &QPushButton::clicked, this, &TEditForm::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TEditForm::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TEditForm::SetEditMode(bool editing) {
    editMode_ = editing;
    AliasEdit->setReadOnly(editing);
    setWindowTitle(UiText(editing ? text::kEditAliasCaption : text::kAddAliasCaption));
}

void TEditForm::Show(const TAlias& alias) {
    AliasEdit->setText(ToQString(alias.Name));
    AddressEdit->setText(ToQString(alias.Address));
    HostEdit->setText(ToQString(alias.Host));
    PortEdit->setText(ToQString(alias.Port));
    NamespaceEdit->setText(ToQString(alias.NameSpace));
    TimeoutEdit->setText(ToQString(alias.TimeOut));
    AppNameEdit->setText(ToQString(alias.AppName));
    ClassNameEdit->setText(ToQString(alias.ClassName));
}

// The values are matched by position, so their order must follow that of TAlias. They are all
// texts, and a swapped pair would compile unnoticed.
TAlias TEditForm::Edited() const {
    return {FromQString(AliasEdit->text()),     FromQString(AddressEdit->text()),
            FromQString(HostEdit->text()),      FromQString(PortEdit->text()),
            FromQString(NamespaceEdit->text()), FromQString(TimeoutEdit->text()),
            FromQString(AppNameEdit->text()),   FromQString(ClassNameEdit->text())};
}

bool TEditForm::EditNew(const std::vector<TAlias>& existing, TAlias& alias) {
    // A copy of the list is kept for accept, which checks the name while exec is running.
    existing_ = existing;
    SetEditMode(false);
    Show(TAlias{});
    if (exec() != QDialog::Accepted)
        return false;
    alias = Edited();
    return true;
}

bool TEditForm::EditExisting(TAlias& alias) {
    existing_.clear();
    SetEditMode(true);
    Show(alias);
    if (exec() != QDialog::Accepted)
        return false;
    // The name is put back from this copy and not taken from the box, so the key stays exactly as
    // it was stored.
    const std::string name = alias.Name;
    alias = Edited();
    alias.Name = name;
    return true;
}

void TEditForm::accept() {
    // An existing alias skips the check, because its own name is rightly taken. Returning early
    // without calling QDialog::accept keeps the dialog open with the name selected for retyping.
    if (!editMode_) {
        // An empty name would write into the aliases key itself, a taken one over another alias.
        const std::string problem = NewAliasNameProblem(FromQString(AliasEdit->text()), existing_);
        if (!problem.empty()) {
            ShowMessage(problem);
            AliasEdit->setFocus();
            AliasEdit->selectAll();
            return;
        }
    }
    QDialog::accept();
}

void TEditForm::showEvent(QShowEvent* event) {
    // Focus goes to the first box that can be edited, which is the address when the name is
    // read-only.
    QDialog::showEvent(event);
    (editMode_ ? AddressEdit : AliasEdit)->setFocus();
}

} // namespace fenrik
