// The window's part of the project import: the wizard started from the Project tab and from the
// XML import, and the handlers the import calls back as classes, routines, globals and CSP files
// come in.

#include "classeditor/CdlImport.h"

#include "classeditor/ui/CdlImportFeature.h"
#include "classmodel/CacheClass.h"
#include "designer/FormClassGenerator.h"
#include "frame/FrameSeams.h"
#include "mainwindow/ui/MainForm.h"
#include "platform/LocalPath.h"
#include "projects/Project.h"
#include "projects/ui/ProjectImportWizard.h"
#include "projects/ui/ProjectPage.h"
#include "serverlink/DataModule.h"
#include "serverlink/Helpers.h"
#include "serverlink/Settings.h"
#include "sources/ui/GlobalsPage.h"
#include "sources/ui/RoutineEditors.h"

#include <QLineEdit>

namespace fenrik {

namespace {

constexpr char kOptimizedInitializationKey[] = "GenerateOptimizedInitialization";
constexpr char kDesignVersionProperty[] = "TarvelDesignVersion";

// The project tab's wizard commands, and the "Open Project" dialog the window makes at start.
class TProjectWizards : public TFrameFeature, public TProjectWizardSeam {
public:
    explicit TProjectWizards(TMainForm& window)
        : window_(window), openProject_(new TOpenProjectForm(&window)) {}
    void RunProjectExportWizard(TTarvelProject& project) override { window_.RunProjectExportWizard(project); }
    void RunProjectImportWizard() override { window_.RunProjectImportWizard({}); }

private:
    TMainForm& window_;
    TOpenProjectForm* openProject_; // owned by the window
};

} // namespace

void TMainForm::CreateProjectWizards() {
    projectPage_->SetWizards(&AddFeature(std::make_unique<TProjectWizards>(*this)));
}

void TMainForm::RunProjectImportWizard(const std::string& fileName) {
    TImportProjectForm wizard(DataModule().CC, ServerMajorVersion(), Settings(), this);
    TProjectImport& job = wizard.Import();
    job.OnImportClass = [this](TProjectImport& sender, TTarvelProject& project, int kind,
                               std::unique_ptr<TCacheClass> cls) {
        return ImportProjectClass(sender, project, kind, std::move(cls));
    };
    job.OnRoutinesImported = [this](TProjectImport& sender) { ImportedRoutinesChanged(sender); };
    job.OnGlobalsImported = [this](TProjectImport& sender) { ImportedGlobalsChanged(sender); };
    job.OnCSPImported = [this](TProjectImport& sender) { ImportedCSPChanged(sender); };
    wizard.edtFileName->setText(LocalPath(fileName));
    wizard.exec();
}

bool TMainForm::ImportProjectClass(TProjectImport& /*sender*/, TTarvelProject& project, int kind,
                                   std::unique_ptr<TCacheClass> cls) {
    cls->SetClassName(NormalizeClassName(cls->Name, ServerMajorVersion()));
    if (kind == 4 && cls->HasDesign) {
        // An older design takes the bytes of the pictures it names from the project's images.
        for (const auto& image : project.Images)
            cls->StreamItems.Append(
                std::make_unique<TStreamItem>(TStreamItem{image->Name, image->Stream, 0, 0}));
        TDFMAnalyzerOptions options;
        options.OptimizedInitialization = Settings().GetValue(kOptimizedInitializationKey).AsBool();
        TDFMAnalyzer generator(cls->Design, options);
        if (cls->FindProperty(kDesignVersionProperty))
            generator.Generate(*cls, true);
        else
            generator.UpgradeDesign(*cls);
    }
    bool nodeAdded = false;
    return cdlImport_->Import().PlaceImportedClass(std::move(cls), nodeAdded);
}

void TMainForm::ImportedRoutinesChanged(TProjectImport& /*sender*/) {
    if (LeftPageShown() == TLeftPage::Routines)
        routines_->RefreshRoutinesList();
}

void TMainForm::ImportedGlobalsChanged(TProjectImport& /*sender*/) {
    if (LeftPageShown() == TLeftPage::Globals)
        globals_->RefreshGlobalsList();
}

void TMainForm::ImportedCSPChanged(TProjectImport& /*sender*/) {}

} // namespace fenrik
