/*
 * Forwards each call of the connection dialog interface to the form it holds by reference, so that
 * form must outlive it.
 */
#include "mainwindow/ui/StartupDialog.h"

#include "platform/CodePage.h"
#include "serverlink/ui/ConnectForm.h"

#include <QComboBox>
#include <QLineEdit>

namespace fenrik {

TConnectionValues& TConFormDialog::Values() {
    return form_.Values();
}

void TConFormDialog::BringToFront() {
    form_.raise();
    form_.activateWindow();
}

void TConFormDialog::SetAliasText(const std::string& text) {
    // An alias missing from the list gives -1 from findText, which leaves the combo with no entry
    // selected.
    form_.AliasCB->setCurrentIndex(form_.AliasCB->findText(ToQString(text)));
}

void TConFormDialog::SetLoginText(const std::string& text) {
    form_.LoginEdit->setText(ToQString(text));
}

void TConFormDialog::SetPasswordText(const std::string& text) {
    form_.PasswordEdit->setText(ToQString(text));
}

bool TConFormDialog::Execute() {
    return form_.exec() == QDialog::Accepted;
}

} // namespace fenrik
