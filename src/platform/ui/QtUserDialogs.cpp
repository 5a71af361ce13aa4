/*
 * Shows the dialog service's requests as Qt widget dialogs, modal to the active window. Texts are
 * converted to QString on the way in and results back on the way out, with file names going
 * through the local path functions. Message boxes translate button flags and results through one
 * table. The choosers that take a spec share SetUpFileDialog before the dialog runs and
 * TakeFilterIndex after it is accepted, so a cancelled dialog leaves the spec unchanged.
 */
#include "platform/ui/QtUserDialogs.h"

#include "platform/CodePage.h"
#include "platform/LocalPath.h"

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

// Used in both directions: flags to Qt buttons before the box is shown, and the clicked button to
// a result after. Qt has no plain "All" button, so mbAll and mbYesToAll share YesToAll; if both
// are asked for, one button appears and the earlier row answers mrAll.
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

// Puts the application title in place of an empty caption, for every dialog here.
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
    // With no known flag set the box still gets an OK button, so the user can close it.
    if (!standard)
        standard = QMessageBox::Ok;
    box.setStandardButtons(standard);
    const int clicked = box.exec();
    // The flag is tested as well as the button, so a box asked for mbYesToAll alone answers
    // mrYesToAll and not the mrAll of the row before it.
    for (const auto& b : kButtons)
        if ((buttons & b.flag) && clicked == b.button)
            return b.result;
    // Reached for the OK button added above, whose flag the caller did not pass.
    if (clicked == QMessageBox::Ok)
        return TModalResult::mrOk;
    return (buttons & mbCancel) ? TModalResult::mrCancel : TModalResult::mrNone;
}

bool TQtUserDialogs::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), Caption(caption),
                                               ToQString(prompt), QLineEdit::Normal, ToQString(value), &ok);
    // An accepted empty text is still an answer: value becomes empty and the result is true.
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
    return LocalPathText(f);
}

std::optional<std::string> TQtUserDialogs::SaveFileName(const std::string& caption, const std::string& filter,
                                                        const std::string& suggested) {
    const QString f = QFileDialog::getSaveFileName(QApplication::activeWindow(), Caption(caption),
                                                   LocalPath(suggested), ToQString(filter));
    if (f.isEmpty())
        return std::nullopt;
    return LocalPathText(f);
}

// Turns the "|" form into Qt's list: "XML (*.xml)|*.xml;*.xsd|All files (*.*)|*.*" becomes "XML
// (*.xml *.xsd)" and "All files (*)". One entry comes out per pair, in order, which lets
// FilterIndex serve as a position in this list.
QStringList QtNameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList out;
    // A last description without masks is dropped, and an empty filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // Qt reads the masks from the last parentheses, so the description keeps only its words.
        if (const qsizetype open = description.lastIndexOf(QLatin1Char('(')); open > 0)
            description = description.left(open).trimmed();
        QStringList masks;
        // As a wildcard "*.*" asks for a dot in the name, so it is changed to "*" to show files
        // without an extension too.
        for (const QString& mask : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            masks << (mask.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : mask.trimmed());
        out << description + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

namespace {

// A file dialog set up from the spec; the chosen type goes back into it.
void SetUpFileDialog(QFileDialog& dialog, const TFileDialogSpec& spec) {
    dialog.setWindowTitle(Caption(spec.Caption));
    const QStringList filters = QtNameFilters(spec.Filter);
    // The filters must be set before one can be selected by its text.
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1; a value outside the list leaves the dialog's own choice.
    if (spec.FilterIndex >= 1 && spec.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(spec.FilterIndex - 1));
    if (!spec.InitialDir.empty())
        dialog.setDirectory(LocalPath(spec.InitialDir));
    if (!spec.FileName.empty())
        dialog.selectFile(LocalPath(spec.FileName));
    if (!spec.DefaultExt.empty())
        dialog.setDefaultSuffix(QString::fromStdString(spec.DefaultExt));
}

void TakeFilterIndex(const QFileDialog& dialog, TFileDialogSpec& spec) {
    // The type is found by its text, so of two identical entries the first is reported. The second
    // of two different entries has index 1 and is stored as 2; with no match the old value stays.
    const qsizetype index = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    if (index >= 0)
        spec.FilterIndex = static_cast<int>(index) + 1;
}

} // namespace

std::optional<std::vector<std::string>> TQtUserDialogs::OpenFileNames(TFileDialogSpec& spec) {
    QFileDialog dialog(QApplication::activeWindow());
    SetUpFileDialog(dialog, spec);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Lets the user pick several files, all of which must exist.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    TakeFilterIndex(dialog, spec);
    std::vector<std::string> files;
    for (const QString& file : dialog.selectedFiles())
        files.push_back(LocalPathText(file));
    return files;
}

std::optional<std::string> TQtUserDialogs::SaveFileAs(TFileDialogSpec& spec) {
    QFileDialog dialog(QApplication::activeWindow());
    SetUpFileDialog(dialog, spec);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, as saving needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative of the spec's flag: ConfirmOverwrite true leaves the question
    // on.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !spec.ConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    TakeFilterIndex(dialog, spec);
    return LocalPathText(dialog.selectedFiles().first());
}

std::optional<std::string> TQtUserDialogs::ChooseFolder(const std::string& caption,
                                                        const std::string& start) {
    const QString folder =
        QFileDialog::getExistingDirectory(QApplication::activeWindow(), Caption(caption), LocalPath(start));
    // Qt returns an empty string when the user cancels.
    if (folder.isEmpty())
        return std::nullopt;
    return LocalPathText(folder);
}

} // namespace fenrik
