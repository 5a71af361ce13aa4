// The export dialogs and the window's part of the XML commands.

#include "commands/ui/XmlCommandForms.h"

#include "classeditor/ClassCommandStrings.h"
#include "classeditor/ui/ClassDialogs.h"
#include "classeditor/ui/ImportCdlForm.h"
#include "commands/XmlCommandStrings.h"
#include "commands/XmlDocuments.h"
#include "frame/ui/RadioGroup.h"
#include "platform/CodePage.h"
#include "platform/LocalPath.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// A radio group over OK and Cancel.
template <class Form> void LayOut(Form& form, TRadioGroup* group) {
    // This is a template because the two forms declare their own OKButton and CancelButton and
    // share no base that has them. The buttons are made without a parent here.
    form.OKButton = new QPushButton(UiText(text::kButtonOK));
    form.OKButton->setDefault(true);
    form.CancelButton = new QPushButton(UiText(text::kButtonCancel));
    QObject::connect(form.OKButton, &QPushButton::clicked, &form, &QDialog::accept);
    QObject::connect(form.CancelButton, &QPushButton::clicked, &form, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(form.OKButton);
    row->addWidget(form.CancelButton);
    // Constructing the layout on the form installs it, and adding to it makes the group and the
    // buttons children of the form, which then deletes them.
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(group);
    layout->addLayout(row);
}

QStringList UiTexts(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out << UiText(t);
    return out;
}

} // namespace

TExportOptionsForm::TExportOptionsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExportOptionsForm"));
    setWindowTitle(UiText(text::kExportOptionsCaption));
    // Starts with the texts of kind 0 and its first item selected; SetExportOptionsKind swaps the
    // texts later.
    RadioGroup1 =
        new TRadioGroup(UiText(text::kExportOptionsGroup),
                        UiTexts({text::kExportOptionItems[0][0], text::kExportOptionItems[0][1]}), 0);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    LayOut(*this, RadioGroup1);
}

void SetExportOptionsKind(TExportOptionsForm& form, int kind) {
    // The kind indexes the text table directly, so a value outside 0 to 3 leaves the dialog
    // unchanged.
    if (kind < 0 || kind > 3)
        return;
    // Read before the items are replaced and put back afterwards, so the selection does not depend
    // on what SetItems does with it.
    const int index = form.RadioGroup1->ItemIndex();
    form.RadioGroup1->SetItems(
        UiTexts({text::kExportOptionItems[kind][0], text::kExportOptionItems[kind][1]}));
    form.RadioGroup1->SetItemIndex(index);
}

TExportClassFormatForm::TExportClassFormatForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExportClassFormatForm"));
    setWindowTitle(UiText(text::kExportFormatCaption));
    rgClassFormat = new TRadioGroup(UiText(text::kExportFormatGroup),
                                    UiTexts({text::kExportFormatItems[0], text::kExportFormatItems[1]}), 0);
    rgClassFormat->setObjectName(QStringLiteral("rgClassFormat"));
    LayOut(*this, rgClassFormat);
}

// The base is built first and takes a reference to the documents while the parameter still owns
// them. Moving the pointer into documents_ does not move the object, so that reference stays good.
// The documents pointer must not be null.
TXmlCommandsFeature::TXmlCommandsFeature(TCompileHost& host, TCdlImport& placing,
                                         std::unique_ptr<TXmlDocuments> documents, TXmlCommandsPlaces places,
                                         QWidget* dialogParent)
    : TXmlCommands(host, placing, *documents), documents_(std::move(documents)), places_(std::move(places)),
      dialogParent_(dialogParent) {
    // The format dialog lives as long as the feature and is reused. With a dialog parent Qt
    // deletes it; without one ownFormatForm_ does. formatForm_ points to it in both cases.
    if (dialogParent) {
        formatForm_ = new TExportClassFormatForm(dialogParent);
    } else {
        ownFormatForm_ = std::make_unique<TExportClassFormatForm>();
        formatForm_ = ownFormatForm_.get();
    }
    // The commands call back into this same object through its private window base, a conversion
    // that only code inside the class can make.
    SetWindow(this);
}

// Defined here because the header only forward-declares TXmlDocuments, and deleting it through the
// unique_ptr needs the complete type.
TXmlCommandsFeature::~TXmlCommandsFeature() = default;

void TXmlCommandsFeature::ShowExportOptions(int kind, int& itemIndex) {
    // The dialog is made anew for each call. An open modal dialog becomes its parent, so it
    // appears above that one and not behind it.
    TExportOptionsForm form(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                              : dialogParent_);
    // The index is set before the kind because SetExportOptionsKind carries the current selection
    // over to the new texts. Cancel leaves the caller's itemIndex alone.
    form.RadioGroup1->SetItemIndex(itemIndex);
    SetExportOptionsKind(form, kind);
    if (form.exec() == QDialog::Accepted)
        itemIndex = form.RadioGroup1->ItemIndex();
}

bool TXmlCommandsFeature::ChooseClassFormat(int& format) {
    // Formats count from 1 and radio items from 0: format 2 selects item 1, and item 1 is returned
    // as format 2. Setting it each time clears away a choice left from a cancelled showing.
    formatForm_->rgClassFormat->SetItemIndex(format - 1);
    if (formatForm_->exec() != QDialog::Accepted)
        return false;
    format = formatForm_->rgClassFormat->ItemIndex() + 1;
    return true;
}

void TXmlCommandsFeature::ExportProject() {
    // Calling an empty std::function throws, so the optional callbacks are tested before use.
    if (places_.ExportProject)
        places_.ExportProject();
}

void TXmlCommandsFeature::ClearImportRows(const std::string& caption) {
    if (!places_.ImportForm)
        return;
    places_.ImportForm->setWindowTitle(UiText(caption));
    places_.ImportForm->Clear();
}

void TXmlCommandsFeature::AddImportRow(const std::string& name, int kind, const std::string& source) {
    if (places_.ImportForm)
        places_.ImportForm->AddItem(ToQString(name), kind, LocalPath(source));
}

int TXmlCommandsFeature::ImportRowCount() const {
    return places_.ImportForm ? places_.ImportForm->ItemCount() : 0;
}

bool TXmlCommandsFeature::ShowImportSelection() {
    // Without a selection dialog the answer is the same as for a cancelled one.
    return places_.ImportForm && places_.ImportForm->exec() == QDialog::Accepted;
}

bool TXmlCommandsFeature::IsImportRowChecked(const std::string& name, int kind,
                                             const std::string& source) const {
    // The source goes through LocalPath just as in AddImportRow, so that the same three values
    // find the row again. Without a dialog there was nothing to untick, and each item counts as
    // checked.
    return !places_.ImportForm || places_.ImportForm->IsItemChecked(ToQString(name), kind, LocalPath(source));
}

TModalResult TXmlCommandsFeature::OverwritePrompt(const std::string& caption, const std::string& message) {
    TOverwriteForm form(dialogParent_);
    return form.Execute(UiText(caption), ToQString(message));
}

void TXmlCommandsFeature::ClearImportLog() {
    if (places_.ImportLB)
        places_.ImportLB->clear();
}

void TXmlCommandsFeature::AddHiddenMessageLine(const std::string& line) {
    if (places_.MessagesLB)
        places_.MessagesLB->addItem(ToQString(line));
}

void TXmlCommandsFeature::ReplaceLastHiddenMessageLine(const std::string& line) {
    // An empty list has no last line to rewrite, and the text is then dropped, not added.
    if (places_.MessagesLB && places_.MessagesLB->count() > 0)
        places_.MessagesLB->item(places_.MessagesLB->count() - 1)->setText(ToQString(line));
}

void TXmlCommandsFeature::GlobalImported(const std::string& name) {
    QListWidget* list = places_.GlobalsListView;
    if (!list)
        return;
    // The list shows a global's name without its caret and subscripts.
    std::string global = name.substr(0, name.find('('));
    // For "^Sales(1,2)" the cut at the bracket leaves "^Sales", and this step leaves "Sales". A
    // name without a bracket is kept whole by the cut, since substr stops at the end.
    if (!global.empty() && global.front() == '^')
        global.erase(0, 1);
    const QString text = ToQString(global);
    // Looks for the first item that sorts after the name. With "A" and "C" listed, "B" stops at
    // index 1 and goes between them. A name already listed ends the search without a change, and
    // one greater than the rest is appended. This relies on the list being sorted by the same
    // case-sensitive comparison.
    int at = 0;
    for (; at < list->count(); ++at) {
        const int order = QString::compare(list->item(at)->text(), text);
        if (order == 0)
            return;
        if (order > 0)
            break;
    }
    list->insertItem(at, text);
}

void TXmlCommandsFeature::RefreshAfterImport() {
    if (places_.RefreshAfterImport)
        places_.RefreshAfterImport();
}

void TXmlCommandsFeature::RunProjectImportWizard(const std::string& fileName) {
    if (places_.RunProjectImportWizard)
        places_.RunProjectImportWizard(fileName);
}

} // namespace fenrik
