// The window's entry points of the definition file commands and the form file import.

#include "classeditor/ui/CdlImportFeature.h"
#include "commands/DefinitionCommands.h"
#include "mainwindow/ui/MainForm.h"
#include "serverlink/DataModule.h"

namespace fenrik {

// Builds the definition commands and hands the menu clicks and report name queries on to them. It
// must run after cdlImport_ is set, whose importer the commands receive, and before the first of
// the forwarding methods is called.
void TMainForm::CreateDefinitionCommands() {
    TDefinitionPlaces places;
    // Asks the data module anew at each call instead of keeping a pointer from the time of
    // creation.
    places.Connection = [this]() -> TMConnect* { return &DataModule().CC; };
    places.FillClassFilterPresets = [this] { FillFilterPresets(); };
    definitionCommands_ =
        &AddFeature(std::make_unique<TDefinitionCommands>(*this, cdlImport_->Import(), std::move(places)));
}

void TMainForm::miExportClassDefinitionClick() {
    definitionCommands_->miExportClassDefinitionClick();
}

void TMainForm::miExportFormDefinitionClick() {
    definitionCommands_->miExportFormDefinitionClick();
}

void TMainForm::miImportClassDefinitionClick() {
    definitionCommands_->miImportClassDefinitionClick();
}

void TMainForm::miImportDFMClick() {
    definitionCommands_->miImportDFMClick();
}

void TMainForm::GetClassReportNames(const std::string& className, std::vector<std::string>& list) {
    definitionCommands_->GetClassReportNames(className, list);
}

} // namespace fenrik
