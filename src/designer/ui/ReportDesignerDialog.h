#pragma once
// The report designer stand-in: a modal dialog made once with the designer, carrying out what the
// report property editor and the stored-report answers ask of the report designer. The layout's
// format is not specified, so it is shown as one opaque item, neither drawn nor edited. Commands
// the restrictions take away (new report, loading from a file, preview) are absent.

#include "designer/StoredReports.h"
#include "designer/ui/ReportsDialog.h"

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;

namespace fenrik {

class TReportDesignerDialog : public QDialog, public TReportDesignerWindow {
    Q_OBJECT
public:
    // className names the form class whose stored reports Open and Save look at.
    TReportDesignerDialog(TServerRequests& server, std::function<std::string()> className,
                          QWidget* parent = nullptr);

    int ShowModal() override;

    void OpenClick();
    void SaveClick(bool saveAs);

    QLabel* Document = nullptr;
    QListWidget* Items = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnSaveAs = nullptr;

private:
    void ShowDocument();

    TReportsForm form_;
    TQtReportDialogs dialogs_;
    std::function<std::string()> className_;
};

} // namespace fenrik
