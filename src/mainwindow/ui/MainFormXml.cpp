// The window's entry points of the XML import and the export commands, and the places it gives
// them.

#include "classeditor/ui/CdlImportFeature.h"
#include "commands/XmlDocuments.h"
#include "commands/ui/XmlCommandForms.h"
#include "frame/CommandRegistry.h"
#include "mainwindow/ui/MainForm.h"
#include "output/ui/OutputWindow.h"

namespace fenrik {

// Gathers the widgets and callbacks the XML commands work on into one struct and moves it into the
// feature, to which the entry points below forward. cdlImport_, output_ and globals_ are
// dereferenced here, so they must be made first, and the forwarding methods need xmlCommands_ set.
void TMainForm::CreateXmlCommands() {
    TXmlCommandsPlaces places;
    places.ImportForm = &cdlImport_->ImportForm();
    places.MessagesLB = output_->MessagesLB;
    places.ImportLB = output_->ImportLB;
    places.GlobalsListView = globals_->GlobalsListView;
    places.RefreshAfterImport = [this] { FillFilterPresets(); };
    // Runs the registered command handler rather than calling the export wizard directly.
    places.ExportProject = [this] { CommandRegistry().RunHandler(TCommandId::ProjectExport); };
    places.RunProjectImportWizard = [this](const std::string& fileName) { RunProjectImportWizard(fileName); };
    // The server version is passed as a function, so it can be read when needed instead of being
    // fixed at creation.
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
    // An empty list is passed as null, a filled one by address. The list may be a temporary, as in
    // the one-reference call from the globals list, so the pointer holds only during this call.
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
