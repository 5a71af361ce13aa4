#pragma once
// The "Tarvel Reports" dialog over its model (StoredReports.h): the class's stored reports in a
// list of three columns, the name edit, OK. Read-only for Open, editable for Save.

#include "designer/StoredReports.h"

class QWidget;

namespace fenrik {

class TQtReportDialogs : public TReportDialogs {
public:
    explicit TQtReportDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    bool ExecuteReports(TReportsForm& form) override;

private:
    QWidget* parent_;
};

} // namespace fenrik
