/*
 * Builds a name-picking dialog for each call and runs it over a TReportsForm, which supplies the
 * names and decides whether the chosen one will do. FormShow has to run before the list is filled
 * from Names, and OK copies the edit into ReportName before btnOKClick judges it.
 */
#include "designer/ui/ReportsDialog.h"

#include "designer/Strings.h"
#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenrik {

bool TQtReportDialogs::ExecuteReports(TReportsForm& form) {
    QDialog dialog(parent_);
    dialog.setWindowTitle(UiText(text::kReportsCaption));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(UiText(text::kAvailableReports)));
    auto* list = new QListWidget;
    // Three columns of names, as many rows as fit.
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    // Room for three columns of 120 pixels, 360 in all.
    list->setMinimumWidth(3 * 120);
    layout->addWidget(list);
    layout->addWidget(new QLabel(UiText(text::kReportNameLabel)));
    auto* name = new QLineEdit;
    // When the form is not editable, the name can come only from a click in the list.
    name->setReadOnly(!form.Editable);
    layout->addWidget(name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    layout->addWidget(buttons);

    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor puts the cursor back at the end of the block, even if FormShow throws, so
        // the dialog never runs under the wait cursor.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        form.FormShow();
    }
    for (const std::string& n : form.Names)
        list->addItem(ToQString(n));
    name->clear();
    name->setFocus();
    // The lambdas capture locals by reference, which works because exec returns before those
    // locals go out of scope.
    QObject::connect(list, &QListWidget::currentRowChanged, &dialog, [&](int row) {
        form.lbReportsClick(row);
        name->setText(ToQString(form.ReportName));
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        RunGuarded([&] {
            form.ReportName = FromQString(name->text());
            if (form.btnOKClick())
                dialog.accept();
        });
    });
    return dialog.exec() == QDialog::Accepted;
}

} // namespace fenrik
