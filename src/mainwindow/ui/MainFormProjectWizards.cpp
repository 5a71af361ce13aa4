// The window's part of the project import: the wizard started from the Project tab and from the
// XML import, and the handlers the import calls back as classes, routines and globals come in.

#include "classeditor/CdlImport.h"

#include "classeditor/ui/CdlImportFeature.h"
#include "classmodel/CacheClass.h"
#include "designer/FormClassGenerator.h"
#include "mainwindow/ui/MainForm.h"
#include "platform/LocalPath.h"
#include "projects/Project.h"
#include "projects/ui/ProjectImportWizard.h"
#include "serverlink/DataModule.h"
#include "serverlink/ServerText.h"
#include "serverlink/Settings.h"

#include <QLineEdit>

namespace fenrik {

namespace {

constexpr char kOptimizedInitializationKey[] = "GenerateOptimizedInitialization";
constexpr char kDesignVersionProperty[] = "TarvelDesignVersion";

} // namespace

void TMainForm::CreateProjectWizards() {
    // The "Open Project" dialog is made at start and kept by the window.
    new TOpenProjectForm(this);
}

void TMainForm::RunProjectImportWizard(const std::string& fileName) {
    TImportProjectForm wizard(DataModule().CC, ServerMajorVersion(), Settings(), this);
    TProjectImport& job = wizard.Import();
    job.OnImportClass = [this](TProjectImport& sender, TTarvelProject& project, int kind,
                               std::unique_ptr<TCacheClass> cls) {
        return ImportProjectClass(sender, project, kind, std::move(cls));
    };
    // The page shown reads its list again when it lists what came in.
    job.OnRoutinesImported = [this](TProjectImport&) {
        Documents().Page(LeftPageShown()).DocumentsArrived(TDocumentType::Macro);
    };
    job.OnGlobalsImported = [this](TProjectImport&) {
        Documents().Page(LeftPageShown()).DocumentsArrived(TDocumentType::Global);
    };
    wizard.edtFileName->setText(LocalPath(fileName));
    wizard.exec();
}

bool TMainForm::ImportProjectClass(TProjectImport& /*sender*/, TTarvelProject& project, int kind,
                                   std::unique_ptr<TCacheClass> cls) {
    // The generator names server classes for the version the model carries.
    cls->ServerVersion = ServerMajorVersion();
    cls->SetClassName(NormalizeClassName(cls->Name, cls->ServerVersion));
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

} // namespace fenrik
