// The window's entry points of the XML import and the export commands, and what those ask of the
// window's pages.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/CdlImportFeature.h"
#include "classeditor/ui/ClassEditor.h"
#include "frame/CommandRegistry.h"
#include "frame/ui/FilterControl.h"
#include "mainwindow/XmlDocuments.h"
#include "mainwindow/ui/MainForm.h"
#include "mainwindow/ui/XmlCommandForms.h"
#include "output/ui/OutputWindow.h"
#include "projects/ProjectTree.h"
#include "projects/ui/ProjectPage.h"

namespace fenrik {

void TMainForm::CreateXmlCommands() {
    TXmlCommandsPlaces places;
    places.ImportForm = &cdlImport_->ImportForm();
    places.MessagesLB = output_->MessagesLB;
    places.ImportLB = output_->ImportLB;
    places.GlobalsListView = globals_->GlobalsListView;
    places.PresetName = [this](int kind) {
        TExportNameSelection s;
        s.page = LeftPageShown();
        if (s.page == TLeftPage::Classes)
            if (const TClassTreeNode* node = classEditor_->Explorer().CurrentClassNode())
                s.currentClass = node->Text();
        if (s.page == TLeftPage::Routines)
            s.routine = routines_->SelectedRoutineName();
        if (s.page == TLeftPage::Project && projectPage_)
            if (const TProjectNode* node = projectPage_->SelectedNode()) {
                if (node->Is(TProjectNodeKind::Class))
                    s.projectClass = node->Caption;
                else if (node->Is(TProjectNodeKind::Routine))
                    s.projectRoutine = node->Caption;
            }
        s.global = globals_->SelectedGlobal();
        s.cspFile = csp_->SelectedCSPAddress();
        return ExportPresetName(kind, s);
    };
    places.RefreshAfterImport = [this] {
        const TLeftPage page = LeftPageShown();
        if (page == TLeftPage::CSP && FCSPFilter->Active())
            CommandRegistry().RunHandler(TCommandId::RefreshAll);
        else if (page == TLeftPage::Globals)
            globals_->RefreshGlobalsList();
        else if (page == TLeftPage::Routines)
            routines_->RefreshRoutinesList();
        FillFilterPresets();
    };
    places.ExportProject = [this] { CommandRegistry().RunHandler(TCommandId::ProjectExport); };
    places.RunProjectImportWizard = [this](const std::string& fileName) { RunProjectImportWizard(fileName); };
    xmlCommands_ = &AddFeature(std::make_unique<TXmlCommandsFeature>(
        *this, cdlImport_->Import(), MakeXmlDocuments([this] { return ServerMajorVersion(); }),
        std::move(places), this));
    globals_->SetXmlExport([this](const std::string& reference) { ExportGlobals({reference}); });
}

void TMainForm::miImportXMLClick() {
    xmlCommands_->miImportXMLClick();
}

void TMainForm::ImportXMLFiles() {
    xmlCommands_->ImportXMLFiles();
}

void TMainForm::miExporttoXMLClick() {
    xmlCommands_->miExporttoXMLClick();
}

void TMainForm::ExportClasses(int format) {
    xmlCommands_->ExportClasses(format);
}

void TMainForm::ExportRoutines(int filterIndex) {
    xmlCommands_->ExportRoutines(filterIndex);
}

void TMainForm::ExportGlobals(const std::vector<std::string>& references) {
    xmlCommands_->ExportGlobals(references.empty() ? nullptr : &references);
}

void TMainForm::ExportCSPFiles() {
    xmlCommands_->ExportCSPFiles();
}

void TMainForm::LogOutput(const std::string& text) {
    xmlCommands_->LogOutput(text);
}

bool TMainForm::ConfirmOverwriteReadOnly(const std::string& fileName) {
    return TXmlCommands::ConfirmOverwriteReadOnly(fileName);
}

} // namespace fenrik
