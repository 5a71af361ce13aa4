#include "platform/ui/QtUserDialogs.h"

#include "platform/CodePage.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace fenrik {
namespace {

struct ButtonMap {
    unsigned flag;
    QMessageBox::StandardButton button;
    TModalResult result;
};

constexpr ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, TModalResult::mrYes},
    {mbNo, QMessageBox::No, TModalResult::mrNo},
    {mbOK, QMessageBox::Ok, TModalResult::mrOk},
    {mbCancel, QMessageBox::Cancel, TModalResult::mrCancel},
    {mbAbort, QMessageBox::Abort, TModalResult::mrAbort},
    {mbRetry, QMessageBox::Retry, TModalResult::mrRetry},
    {mbIgnore, QMessageBox::Ignore, TModalResult::mrIgnore},
    {mbAll, QMessageBox::YesToAll, TModalResult::mrAll},
    {mbYesToAll, QMessageBox::YesToAll, TModalResult::mrYesToAll},
    {mbNoToAll, QMessageBox::NoToAll, TModalResult::mrNoToAll},
};

QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

QString Caption(const std::string& caption) {
    return ToQString(caption.empty() ? ApplicationTitle() : caption);
}

} // namespace

TModalResult TQtUserDialogs::MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons,
                                        const std::string& caption) {
    QMessageBox box(IconOf(type), Caption(caption), ToQString(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    QMessageBox::StandardButtons standard;
    for (const auto& b : kButtons)
        if (buttons & b.flag)
            standard |= b.button;
    if (!standard)
        standard = QMessageBox::Ok;
    box.setStandardButtons(standard);
    const int clicked = box.exec();
    for (const auto& b : kButtons)
        if ((buttons & b.flag) && clicked == b.button)
            return b.result;
    if (clicked == QMessageBox::Ok)
        return TModalResult::mrOk;
    return (buttons & mbCancel) ? TModalResult::mrCancel : TModalResult::mrNone;
}

bool TQtUserDialogs::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), Caption(caption),
                                               ToQString(prompt), QLineEdit::Normal, ToQString(value), &ok);
    if (ok)
        value = FromQString(text);
    return ok;
}

std::optional<std::string> TQtUserDialogs::OpenFileName(const std::string& caption,
                                                        const std::string& filter) {
    const QString f = QFileDialog::getOpenFileName(QApplication::activeWindow(), Caption(caption), QString(),
                                                   ToQString(filter));
    if (f.isEmpty())
        return std::nullopt;
    return f.toStdString();
}

std::optional<std::string> TQtUserDialogs::SaveFileName(const std::string& caption, const std::string& filter,
                                                        const std::string& suggested) {
    const QString f = QFileDialog::getSaveFileName(QApplication::activeWindow(), Caption(caption),
                                                   ToQString(suggested), ToQString(filter));
    if (f.isEmpty())
        return std::nullopt;
    return f.toStdString();
}

} // namespace fenrik
