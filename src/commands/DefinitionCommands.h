#pragma once
// The main window's class and form definition commands (export of one class or form to a file,
// import of such files and of CDL files) and the import of a form file as a new form class.
// Plain C++: the window is reached through TCompileHost and TDefinitionPlaces, classes through the
// class explorer, CDL files through the CDL import.

#include "classeditor/ClassExplorer.h"
#include "frame/FrameSeams.h"
#include "projects/DefinitionFiles.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fenrik {

class TCdlImport;
class TCompileHost;
class TMConnect;

// What the commands need of the window beyond the compile host.
struct TDefinitionPlaces {
    // The connection whose BLOB store carries the files.
    std::function<TMConnect*()> Connection;
    std::function<void()> FillClassFilterPresets;
};

class TDefinitionCommands : public TFrameFeature, private TDefinitionForms {
public:
    TDefinitionCommands(TCompileHost& host, TCdlImport& cdl, TDefinitionPlaces places);
    TDefinitionCommands(const TDefinitionCommands&) = delete;
    TDefinitionCommands& operator=(const TDefinitionCommands&) = delete;

    void miExportClassDefinitionClick();
    void miExportFormDefinitionClick();
    void miImportClassDefinitionClick();
    void miImportDFMClick();

    // Writes the file of the class (or form) or raises; an old file stays when anything fails.
    void ExportDefinitionFile(const std::string& fileName, const std::string& className, bool form);
    // One ".scf" or ".sff" file (any other is written and listed, nothing restored). Errors after
    // the file reached the server are shown and end only this file; earlier ones raise.
    void ImportDefinitionFile(const std::string& fileName);
    // A ".txt" or ".dfm" form file as a new form class, registered but not saved.
    void ImportFormFile(const std::string& fileName);

    // Adds the names of the reports of the loaded class's design; raises when it is not loaded.
    void GetClassReportNames(const std::string& className, std::vector<std::string>& list);

private:
    void ExportDefinition(bool form);
    // The class the page shown has selected.
    std::string ExportedClassName() const;
    TMConnect& Connection() const;
    // Closes the loaded classes of the names and registers them anew, read on demand.
    // The import's busy mark is given back while a shown class is read.
    void RegisterImported(const std::vector<std::string>& names, bool forms,
                          std::optional<TClassExplorer::TBusy>& busy);

    // TDefinitionForms
    void LoadFormClass(const std::string& name) override;
    std::vector<std::string> FormReportNames(const std::string& name) override;

    TCompileHost& host_;
    TCdlImport& cdl_;
    TDefinitionPlaces places_;
};

} // namespace fenrik
