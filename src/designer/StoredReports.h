#pragma once
// The reports a form class keeps on the server: the report layout named N of class C lies in the
// BLOB whose key is "C.TRVReport.N". The reports list (the report designer's Open), the rename and
// copy dialogs' name tests, the answers to the report designer's Open and Save requests, and the
// report property editor that runs the report designer. The report designer is reached through
// TReportDesignerWindow, the dialogs through TReportDialogs.

#include "serverlink/ServerRequests.h"

#include <functional>
#include <string>
#include <vector>

namespace fenrik {

class TDesignObject;
class TFormDesigner;

// "C.TRVReport." of the class.
std::string ReportKeyPrefix(const std::string& className);
// The names of the class's stored reports, in key order. The walk stops at the first key that is
// not the class's.
std::vector<std::string> StoredReportNames(TServerRequests& server, const std::string& className);
// Whether the server holds a report of that name for the class.
bool StoredReportExists(TServerRequests& server, const std::string& className, const std::string& name);

// The "Tarvel Reports" dialog's model: the class's reports, the chosen name, and whether a new
// name may be typed (Save) or only a stored one chosen (Open).
class TReportsForm {
public:
    explicit TReportsForm(TServerRequests& server) : server_(server) {}

    std::string ClassName;
    bool Editable = false;
    std::string ReportName; // the name edit
    std::vector<std::string> Names;

    // Showing: the name edit is emptied and the list read from the server.
    void FormShow();
    // A click on a list entry puts it into the name edit.
    void lbReportsClick(int index);
    // OK: false keeps the dialog open (an empty name); a name the list has raises in editable mode.
    bool btnOKClick();

    TServerRequests& Server() const { return server_; }

private:
    TServerRequests& server_;
};

// "Rename report": OK with the new name; false keeps the dialog open, a taken name raises.
bool RenameReportOK(TServerRequests& server, const std::string& className, const std::string& newName);

// The copy-reports dialog's entries: a double-click renames the copy of one entry.
struct TReportCopyEntry {
    std::string OldName;
    std::string NewName;
};
// Asks (ask: caption, prompt, in/out value; false on Cancel) for the entry's new name; a name the
// server holds for the class raises.
void RenameCopyEntry(TServerRequests& server, const std::string& className, TReportCopyEntry& entry,
                     const std::function<bool(std::string&)>& ask);

// The report designer, by what the window's answers do to it.
class TReportDesigner {
public:
    virtual ~TReportDesigner() = default;
    // The form designer's modified mark, so the next design write carries the report.
    virtual void SetFormDesignModified() = 0;
    // Marks the report modified and writes its layout into the report component's own stream.
    virtual void StoreReportLayout() = 0;
};

// The report designer's restrictions; the report property editor sets these three.
enum TReportRestriction : unsigned {
    frdrDontCreateReport = 1,
    frdrDontLoadReport = 2, // from a file
    frdrDontPreviewReport = 4,
};

// The report designer as the report property editor runs it: one window, made once, holding the
// report being edited while it is open.
class TReportDesignerWindow : public TReportDesigner {
public:
    unsigned Restrictions = 0;
    // The name the caption shows after " - " and Save stores under.
    std::string DocumentName;
    // The report's layout. Its format is not specified: it is kept as it was read.
    std::string Layout;
    // Set by a Save: the design is to be marked modified when the designer closes without Cancel.
    bool FormDesignModified = false;

    void SetFormDesignModified() override { FormDesignModified = true; }
    // The layout is kept as it is: nothing here changes it.
    void StoreReportLayout() override {}
    // Runs the designer modally: kModalCancel when it was cancelled.
    virtual int ShowModal() = 0;

    static constexpr int kModalOK = 1;
    static constexpr int kModalCancel = 2;
};

// The "Data" property editor of a report on the report object of the designer's design: the
// designer runs with its restrictions set to the three above and the report's name (from "Data",
// "Untitled" when empty) and layout; Cancel leaves the report as it was before, any other result
// sets "Data" to the document name as one designer action (an undo step that marks the design
// modified) when the name changed or a Save asked for it. The restrictions are put back.
void EditReportDesign(TFormDesigner& designer, TDesignObject& report, TReportDesignerWindow& window);

// Shows the reports dialog; true on OK.
class TReportDialogs {
public:
    virtual ~TReportDialogs() = default;
    virtual bool ExecuteReports(TReportsForm& form) = 0;
};

// The report designer's Open: the chosen stored report's name, opened true when one was chosen.
void frDesigner1LoadReport(TReportsForm& form, TReportDialogs& dialogs, const std::string& className,
                           std::string& reportName, bool& opened);
// The report designer's Save. An untitled report (or Save As) gets a name "Report<n>" that no
// stored report of the class has; random gives n for a bound.
void frDesigner1SaveReport(TReportsForm& form, TReportDesigner& designer, const std::string& className,
                           std::string& reportName, bool& saved, bool saveAs,
                           const std::function<int(int)>& random);

} // namespace fenrik
