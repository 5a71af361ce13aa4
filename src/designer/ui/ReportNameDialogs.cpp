/*
 * Two dialogs that collect new names for stored reports: one asks for a single name, the other
 * lists old and new names with a check box on each row. Both leave the judging of a name to
 * RenameReportOK or RenameCopyEntry and keep the class name they were given, because those calls
 * need it later. The rename form does its whole round in Execute. The copy form is filled by
 * SetEntries and read back by CheckedEntries, and in between its tree rows are the only store of
 * the names.
 */
#include "designer/ui/ReportNameDialogs.h"

#include "designer/FormWizardStrings.h"
#include "designer/Strings.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"
#include "platform/UserDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {
constexpr int kColumnWidth = 180;
}

TRenameReportForm::TRenameReportForm(TServerRequests& server, QWidget* parent)
    : QDialog(parent), server_(server) {
    setWindowTitle(UiText(text::kRenameReportCaption));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    edtOldName = new QLineEdit;
    edtOldName->setReadOnly(true);
    edtNewName = new QLineEdit;
    fields->addRow(UiText(text::kOldNameLabel), edtOldName);
    fields->addRow(UiText(text::kNewNameLabel), edtNewName);
    layout->addLayout(fields);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    // OK leads to btnOKClick and not straight to accept, so a refused name leaves the dialog open
    // for another try.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { RunGuarded([this] { btnOKClick(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// ClassName has to be set before exec, since btnOKClick reads it while the dialog runs. newName is
// written only after acceptance; on Cancel the caller's string stays as it was.
bool TRenameReportForm::Execute(const std::string& className, const std::string& oldName,
                                std::string& newName) {
    ClassName = className;
    edtOldName->setText(ToQString(oldName));
    // The form can be run again, so text typed in an earlier run is removed first.
    edtNewName->clear();
    edtNewName->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    newName = FromQString(edtNewName->text());
    return true;
}

void TRenameReportForm::btnOKClick() {
    if (RenameReportOK(server_, ClassName, FromQString(edtNewName->text())))
        accept();
}

TCopyReportForm::TCopyReportForm(TServerRequests& server, QWidget* parent)
    : QDialog(parent), server_(server) {
    setWindowTitle(UiText(text::kCopyReportsCaption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(UiText(text::kCopyReportsLabel)));
    lvReports = new QTreeWidget;
    lvReports->setRootIsDecorated(false);
    lvReports->setHeaderLabels({UiText(text::kOldNameColumn), UiText(text::kNewNameColumn)});
    lvReports->header()->resizeSection(0, kColumnWidth);
    lvReports->header()->resizeSection(1, kColumnWidth);
    layout->addWidget(lvReports);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lvReports, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { RunGuarded([&] { lvReportsDblClick(item); }); });
}

// Replaces any earlier rows and remembers the class for the name test in lvReportsDblClick.
void TCopyReportForm::SetEntries(const std::string& className, const std::vector<TReportCopyEntry>& entries) {
    className_ = className;
    lvReports->clear();
    for (const TReportCopyEntry& e : entries) {
        auto* item = new QTreeWidgetItem(lvReports, {ToQString(e.OldName), ToQString(e.NewName)});
        // The check box appears only once a row has a check state, so this both creates it and
        // ticks it.
        item->setCheckState(0, Qt::Checked);
    }
}

// Reads the rows from top to bottom, so the result keeps the list's order: with three rows and the
// second unticked, it holds the first and the third. It is empty when nothing is ticked.
std::vector<TReportCopyEntry> TCopyReportForm::CheckedEntries() const {
    std::vector<TReportCopyEntry> out;
    for (int i = 0; i < lvReports->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvReports->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            out.push_back({FromQString(item->text(0)), FromQString(item->text(1))});
    }
    return out;
}

void TCopyReportForm::lvReportsDblClick(QTreeWidgetItem* item) {
    if (!item)
        return;
    TReportCopyEntry entry{FromQString(item->text(0)), FromQString(item->text(1))};
    // The entry is rebuilt from the row's text, and RenameCopyEntry calls the lambda when it wants
    // a name from the user. Column 1 then shows whatever NewName holds afterwards, which is also
    // what CheckedEntries will return.
    RenameCopyEntry(server_, className_, entry, [](std::string& name) {
        return UserDialogs().InputQuery(text::kNewReportCaption, text::kNewReportPrompt, name);
    });
    item->setText(1, ToQString(entry.NewName));
}

} // namespace fenrik
