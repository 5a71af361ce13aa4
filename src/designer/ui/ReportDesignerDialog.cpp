/*
 * A modal window that keeps the current report's name and hands opening and saving to
 * frDesigner1LoadReport and frDesigner1SaveReport. Button clicks pass through RunGuarded into
 * OpenClick or SaveClick, and both end in ShowDocument, which redraws the caption, label and item
 * list from DocumentName and Layout. Those two are inherited state, so ShowModal also refreshes
 * the display before it enters the dialog loop.
 */
#include "designer/ui/ReportDesignerDialog.h"

#include "designer/Strings.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace fenrik {

TReportDesignerDialog::TReportDesignerDialog(TServerRequests& server, std::function<std::string()> className,
                                             QWidget* parent)
    : QDialog(parent), form_(server), dialogs_(this), className_(std::move(className)) {
    setObjectName(QStringLiteral("FReportDesigner"));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* commands = new QHBoxLayout;
    btnOpen = new QPushButton(UiText(text::kReportOpen), this);
    btnSave = new QPushButton(UiText(text::kReportSave), this);
    btnSaveAs = new QPushButton(UiText(text::kReportSaveAs), this);
    // Push buttons in a dialog are auto-default, so Enter would press whichever of these had the
    // focus; with that off, Enter is left to the button box.
    for (QPushButton* b : {btnOpen, btnSave, btnSaveAs}) {
        b->setAutoDefault(false);
        commands->addWidget(b);
    }
    commands->addStretch(1);
    column->addLayout(commands);
    Document = new QLabel(this);
    column->addWidget(Document);
    Items = new QListWidget(this);
    column->addWidget(Items, 1);
    auto* note = new QLabel(UiText(text::kReportLayoutNote), this);
    note->setWordWrap(true);
    column->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnOpen, &QPushButton::clicked, this, [this] { RunGuarded([this] { OpenClick(); }); });
    connect(btnSave, &QPushButton::clicked, this, [this] { RunGuarded([this] { SaveClick(false); }); });
    connect(btnSaveAs, &QPushButton::clicked, this, [this] { RunGuarded([this] { SaveClick(true); }); });
    resize(420, 300);
}

int TReportDesignerDialog::ShowModal() {
    ShowDocument();
    // Anything but OK, closing the window included, comes back as kModalCancel.
    return exec() == QDialog::Accepted ? kModalOK : kModalCancel;
}

void TReportDesignerDialog::OpenClick() {
    // The load works on a copy, so when opened stays false or the call throws, DocumentName keeps
    // its old value.
    std::string name = DocumentName;
    bool opened = false;
    frDesigner1LoadReport(form_, dialogs_, className_(), name, opened);
    // The answer only names the report: its layout is the pack's to load, and stays as it was.
    if (opened)
        DocumentName = name;
    ShowDocument();
}

void TReportDesignerDialog::SaveClick(bool saveAs) {
    bool saved = false;
    // Save and Save As differ only in the saveAs flag. The lambda supplies random numbers from 0
    // up to but not including bound, so a bound of 10 gives 0 to 9; bound must be positive.
    frDesigner1SaveReport(form_, *this, className_(), DocumentName, saved, saveAs, [](int bound) {
        return static_cast<int>(QRandomGenerator::global()->bounded(bound));
    });
    ShowDocument();
}

void TReportDesignerDialog::ShowDocument() {
    setWindowTitle(UiText(text::kReportDesignerCaption).arg(ToQString(DocumentName)));
    Document->setText(UiText(text::kReportDocument).arg(ToQString(DocumentName)));
    Items->clear();
    Items->addItem(UiText(text::kReportLayoutItem).arg(Layout.size()));
    // New report, loading from a file and preview are commands of the pack this stand-in does not
    // have; the restrictions the editor sets take them away in any case.
}

} // namespace fenrik
