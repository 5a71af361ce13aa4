#pragma once
// The "Rename report" dialog and the copy-reports dialog over their name tests (StoredReports.h).
// The window makes them once; nothing in this edition opens them.

#include "designer/StoredReports.h"

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace fenrik {

class TRenameReportForm : public QDialog {
    Q_OBJECT
public:
    TRenameReportForm(TServerRequests& server, QWidget* parent = nullptr);

    // Shows the old name with the new name empty; true on OK with a free new name.
    bool Execute(const std::string& className, const std::string& oldName, std::string& newName);
    void btnOKClick();

    QLineEdit* edtOldName;
    QLineEdit* edtNewName;
    std::string ClassName; // whose reports

private:
    TServerRequests& server_;
};

class TCopyReportForm : public QDialog {
    Q_OBJECT
public:
    TCopyReportForm(TServerRequests& server, QWidget* parent = nullptr);

    // Fills the list with the entries, every one checked.
    void SetEntries(const std::string& className, const std::vector<TReportCopyEntry>& entries);
    // The checked entries with their new names.
    std::vector<TReportCopyEntry> CheckedEntries() const;
    // A double-click asks for the entry's new name.
    void lvReportsDblClick(QTreeWidgetItem* item);

    QTreeWidget* lvReports;

private:
    TServerRequests& server_;
    std::string className_;
};

} // namespace fenrik
