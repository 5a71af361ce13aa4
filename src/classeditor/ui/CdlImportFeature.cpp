// The window's part of the CDL import.

#include "classeditor/ui/CdlImportFeature.h"

#include "classeditor/ImportStrings.h"
#include "classeditor/ui/ClassDialogs.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ImportCdlForm.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QListWidget>

namespace fenrik {

// Wires the CDL reader to its selection dialog and to the output window. importLog_ and
// showOutput_ may be empty, and the overrides that use them check for that first.
TCdlImportFeature::TCdlImportFeature(TClassEditorHost& host, TClassEditor& editor, QListWidget* importLog,
                                     std::function<void()> showOutput, QWidget* dialogParent)
    : import_(std::make_unique<TCdlImport>(host, editor.Explorer(), editor.Commands())),
      importLog_(importLog), showOutput_(std::move(showOutput)), dialogParent_(dialogParent) {
    // Qt deletes a parented dialog along with its parent, so ownForm_ holds only the one made
    // without a parent; form_ points at whichever was made.
    if (dialogParent) {
        form_ = new TImportCDLForm(dialogParent);
    } else {
        ownForm_ = std::make_unique<TImportCDLForm>();
        form_ = ownForm_.get();
    }
    // Done last, so the reader gets its window only once form_ is set.
    import_->SetWindow(this);
}

TCdlImportFeature::~TCdlImportFeature() = default;

// names brings in the classes on offer and, after OK, takes the dialog's Names back. Cancel
// returns false and leaves names untouched.
bool TCdlImportFeature::SelectClasses(std::vector<std::string>& names) {
    form_->Clear();
    for (const std::string& name : names)
        form_->Names.append(ToQString(name));
    form_->setWindowTitle(UiText(text::kImportCaption));
    // Lets waiting events, such as repaints, run before the modal loop starts.
    QApplication::processEvents();
    if (form_->exec() != QDialog::Accepted)
        return false;
    names.clear();
    for (const QString& name : form_->Names)
        names.push_back(FromQString(name));
    return true;
}

TModalResult TCdlImportFeature::OverwritePrompt(const std::string& message) {
    TOverwriteForm form(dialogParent_);
    return form.Execute(UiText(text::kImportOverwriteCaption), ToQString(message));
}

void TCdlImportFeature::ClearImportLog() {
    if (importLog_)
        importLog_->clear();
}

void TCdlImportFeature::AddImportLine(const std::string& line) {
    if (importLog_)
        importLog_->addItem(ToQString(line));
}

void TCdlImportFeature::ShowOutputWindow() {
    if (showOutput_)
        showOutput_();
}

} // namespace fenrik
