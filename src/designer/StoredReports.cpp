/*
 * Finds, names and tests the report layouts a form class keeps under ^BLOB on the server, and
 * answers the report designer's Open and Save. The names come from a walk over the keys that start
 * with the class's prefix; a single name is tested by the first node under its key. The reports
 * dialog reads its list in FormShow, so ClassName has to be set before that, and btnOKClick judges
 * by that list while the rename and copy tests ask the server. EditReportDesign lends a report's
 * name and layout to the window and takes back the name.
 */
#include "designer/StoredReports.h"

#include "designer/DesignModel.h"
#include "designer/FormDesigner.h"
#include "designer/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/BlobNames.h"
#include "serverlink/ServerText.h"
#include "serverlink/ServerWalk.h"

#include <algorithm>

namespace fenrik {

namespace {

// The next key of ^BLOB after key.
constexpr char kExprNextReportKey[] = "$o(^BLOB(%s))";
// The first node under a report's key; a stored report has its chunks numbered from 1.
constexpr char kExprFirstReportNode[] = "$o(^BLOB(%s,\"\"))";
// Bounds the random numbers only; the counting search that follows them in frDesigner1SaveReport
// may go past it.
constexpr int kRandomReportBound = 99999;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// Built by the same function as the full keys, with an empty report name, so the prefix and the
// keys cannot drift apart in spelling.
std::string ReportKeyPrefix(const std::string& className) {
    return ReportBlobName(className, std::string());
}

// The walk starts at the prefix itself and asks for the key after the last one seen. For class
// User.test the key "User.test.TRVReport.Bill" yields "Bill".
std::vector<std::string> StoredReportNames(TServerRequests& server, const std::string& className) {
    const std::string prefix = ReportKeyPrefix(className);
    std::vector<std::string> names;
    TServerWalk walk(Format("^BLOB(%s)", {ServerValueLiteral(prefix)}));
    for (std::string key = prefix;
         walk.Take(key = server.GetValue(Format(kExprNextReportKey, {ServerValueLiteral(key)})));) {
        // Keys with a common prefix stand together in the server's order, so the first one without
        // it ends the search. A key no longer than the prefix has no report name in it.
        if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0)
            break;
        // A key another document claims as well (a class or a project picture spelled alike) is not
        // listed as this class's report.
        const std::string name = key.substr(prefix.size());
        if (OtherBlobNameOwners(server, key, {TBlobNameOwner::TKind::StoredReport, className, name}).empty())
            names.push_back(name);
    }
    return names;
}

// Looks at the key alone and not at other owners, so a name can be taken here and still be absent
// from StoredReportNames.
bool StoredReportExists(TServerRequests& server, const std::string& className, const std::string& name) {
    const std::string first = server.GetValue(
        Format(kExprFirstReportNode, {ServerValueLiteral(ReportKeyPrefix(className) + name)}));
    return ServerTextToInteger(first).has_value();
}

void TReportsForm::FormShow() {
    ReportName.clear();
    Names = StoredReportNames(server_, ClassName);
}

void TReportsForm::lbReportsClick(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < Names.size())
        ReportName = Names[static_cast<std::size_t>(index)];
}

// In Open mode a name in the list is what is wanted, so the clash test applies to editable mode
// alone. It uses the list read by FormShow, without another server call.
bool TReportsForm::btnOKClick() {
    if (ReportName.empty())
        return false;
    if (Editable && Contains(Names, ReportName))
        throw ETarvelUserError(text::kReportExists);
    return true;
}

bool RenameReportOK(TServerRequests& server, const std::string& className, const std::string& newName) {
    if (newName.empty())
        return false;
    if (StoredReportExists(server, className, newName))
        throw ETarvelUserError(text::kReportExists);
    return true;
}

void RenameCopyEntry(TServerRequests& server, const std::string& className, TReportCopyEntry& entry,
                     const std::function<bool(std::string&)>& ask) {
    // The question works on a copy, so Cancel or a clash leaves the entry's name as it was.
    std::string name = entry.NewName;
    if (!ask(name))
        return;
    if (StoredReportExists(server, className, name))
        throw ETarvelUserError(text::kReportExists);
    entry.NewName = name;
}

void frDesigner1LoadReport(TReportsForm& form, TReportDialogs& dialogs, const std::string& className,
                           std::string& reportName, bool& opened) {
    form.Editable = false;
    form.ClassName = className;
    opened = false;
    // On Cancel reportName keeps the caller's value; opened tells the two cases apart.
    if (dialogs.ExecuteReports(form)) {
        reportName = form.ReportName;
        opened = true;
    }
}

void frDesigner1SaveReport(TReportsForm& form, TReportDesigner& designer, const std::string& className,
                           std::string& reportName, bool& saved, bool saveAs,
                           const std::function<int(int)>& random) {
    if (!saveAs) {
        designer.SetFormDesignModified();
        designer.StoreReportLayout();
    }
    // A report that has a name is finished here, stored under it; saved then keeps the value the
    // caller gave it.
    if (reportName != text::kUntitledReport && !saveAs)
        return;
    form.Editable = true;
    form.ClassName = className;
    saved = false;
    // A name no stored report of the class has: a clash would overwrite that report.
    const std::vector<std::string> taken = StoredReportNames(form.Server(), className);
    std::string name;
    // The empty name forces the first draw. If "Report7" is taken and random gives 7, then 41, the
    // second draw ends the loop with "Report41".
    for (int attempt = 0; attempt < 100 && (name.empty() || Contains(taken, name)); ++attempt)
        name = Format(text::kNewReportName, {random(kRandomReportBound)});
    // Reached with a clash only after 100 failed draws. It tries Report0, Report1 and so on, and
    // must end because the list of taken names is finite.
    for (int n = 0; Contains(taken, name); ++n)
        name = Format(text::kNewReportName, {n});
    reportName = name;
    designer.SetFormDesignModified();
    designer.StoreReportLayout();
    saved = true;
}

void EditReportDesign(TFormDesigner& designer, TDesignObject& report, TReportDesignerWindow& window) {
    const unsigned saved = window.Restrictions;
    window.Restrictions = frdrDontCreateReport | frdrDontLoadReport | frdrDontPreviewReport;
    // The destructor puts the restrictions back on each way out, including an exception from
    // ShowModal.
    struct Restore {
        TReportDesignerWindow& window;
        unsigned restrictions;
        ~Restore() { window.Restrictions = restrictions; }
    } restore{window, saved};

    const TDesignValue* data = report.Value(text::kReportDataProperty);
    const std::string name = data ? data->Text : std::string();
    window.DocumentName = name.empty() ? std::string(text::kUntitledReport) : name;
    // The copy the report is restored from on Cancel.
    const TDesignValue* layout = report.Value(text::kReportFormProperty);
    const std::string copy = layout ? layout->Text : std::string();
    window.Layout = copy;
    // The window is reused, so a Save in an earlier run would otherwise count for this one.
    window.FormDesignModified = false;

    if (window.ShowModal() == TReportDesignerWindow::kModalCancel) {
        window.Layout = copy;
        return;
    }
    // A Save under an unchanged name leaves the text the same, so the flag is tested too; without
    // it the design would not be marked modified.
    if (window.DocumentName != name || window.FormDesignModified)
        designer.SetValueOf(&report, text::kReportDataProperty,
                            TDesignValue::FromString(window.DocumentName));
}

} // namespace fenrik
