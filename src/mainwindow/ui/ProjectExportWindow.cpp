// The window's side of the project export wizard: the connection, class list, settings and
// questions the export asks of it.

#include "mainwindow/ui/MainForm.h"
#include "projects/ui/ProjectExportWizard.h"
#include "serverlink/DataModule.h"
#include "serverlink/Settings.h"

namespace fenrik {

namespace {

// Adapts the main window to the host interface through which the export wizard asks for what it
// needs. Each override passes straight to the window, so the host keeps no state but its
// reference. Reading and storing the export path share this one key, so a path set by one export
// is what the next one reads.
constexpr char kEximPathSetting[] = "EXIMPath";

class TWindowExportHost : public TProjectExportHost {
public:
    explicit TWindowExportHost(TMainForm& window) : window_(window) {}

    TMConnect& ExportConnection() override { return window_.DataModule().CC; }
    TClassListService& ExportClassList() override { return window_.ClassList(); }
    int ExportServerMajorVersion() override { return window_.ServerMajorVersion(); }
    bool ExportServerClassInstalled() override { return window_.ServerClassInstalled(); }
    std::string EximPath() override { return window_.Settings().GetValue(kEximPathSetting).AsString(); }
    void SetEximPath(const std::string& path) override {
        window_.Settings().SetValue(kEximPathSetting, path);
    }
    bool ConfirmSaveProject() override { return window_.Projects().ConfirmSaveProject(); }
    bool ConfirmOverwriteReadOnly(const std::string& fileName) override {
        return TMainForm::ConfirmOverwriteReadOnly(fileName);
    }

private:
    // Not owned; the window must outlive the host.
    TMainForm& window_;
};

} // namespace

void TMainForm::RunProjectExportWizard(TTarvelProject& project) {
    TWindowExportHost host(*this);
    // The host is a local, so it is valid only until this call returns. Without the qualifier the
    // name would find this one-argument method instead.
    fenrik::RunProjectExportWizard(host, project, this);
}

} // namespace fenrik
