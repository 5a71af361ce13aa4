#pragma once
// The main window's XML import and its export commands: classes as CDL or XML, routines, globals
// and CSP files as XML export files, one file for all items or one per item, and the import of
// XML export files in two passes (rows for the selection dialog, then the chosen elements).
// Plain C++: the window is reached through TCompileHost and TXmlCommandsWindow, the XML layer
// through TXmlDocuments, classes through the class explorer and the CDL import's placing.

#include "frame/FrameSeams.h"
#include "platform/UserDialogs.h"

#include <functional>
#include <string>
#include <vector>

namespace fenrik {

class TCacheClass;
class TCdlImport;
class TCompileHost;
class TDocuments;
class TXmlDocuments;
class TXmlImportDocument;

// The widgets of the commands: their dialogs, the hidden message list, the lists they refresh.
class TXmlCommandsWindow {
public:
    virtual ~TXmlCommandsWindow() = default;
    // The export options form of the kind (0 routines, 1 classes, 2 globals, 3 CSP files), shown
    // from the server dialog's options button; itemIndex is its choice, kept on OK.
    virtual void ShowExportOptions(int /*kind*/, int& /*itemIndex*/) {}
    // The export format dialog, preset to format (1 CDL, 2 XML); false unless closed with OK.
    virtual bool ChooseClassFormat(int& /*format*/) { return false; }
    // The project export wizard (Export Selected on the Project page).
    virtual void ExportProject() {}

    // The import selection dialog: kinds are 0 class, 1 routine, 2 CSP, 3 project, 4 global.
    virtual void ClearImportRows(const std::string& /*caption*/) {}
    virtual void AddImportRow(const std::string& /*name*/, int /*kind*/, const std::string& /*source*/) {}
    virtual int ImportRowCount() const { return 0; }
    // False unless closed with OK.
    virtual bool ShowImportSelection() { return false; }
    virtual bool IsImportRowChecked(const std::string& /*name*/, int /*kind*/,
                                    const std::string& /*source*/) const {
        return true;
    }
    // The overwrite dialog: mrYes, mrOk ("Yes to All"), mrNo or mrCancel.
    virtual TModalResult OverwritePrompt(const std::string& /*caption*/, const std::string& /*message*/) {
        return TModalResult::mrCancel;
    }
    // The "Import" page's list.
    virtual void ClearImportLog() {}
    // The hidden list of the "Messages" page, apart from the visible pane.
    virtual void AddHiddenMessageLine(const std::string& /*line*/) {}
    virtual void ReplaceLastHiddenMessageLine(const std::string& /*line*/) {}
    // A global came in: the globals list shows it at its sorted place.
    virtual void GlobalImported(const std::string& /*name*/) {}
    // After an import, once the page shown has read its list again: the class filter's presets.
    virtual void RefreshAfterImport() {}
    // An XML project file: the project import wizard runs on it.
    virtual void RunProjectImportWizard(const std::string& /*fileName*/) {}
};

class TXmlCommands : public TFrameFeature {
public:
    TXmlCommands(TCompileHost& host, TCdlImport& placing, TXmlDocuments& documents);
    ~TXmlCommands() override;
    TXmlCommands(const TXmlCommands&) = delete;
    TXmlCommands& operator=(const TXmlCommands&) = delete;

    void SetWindow(TXmlCommandsWindow* window) { window_ = window; }
    TXmlCommandsWindow& Window() const;

    // Export Selected: what the page shown on the left exports.
    void miExporttoXMLClick();
    // format: 1 CDL, 2 XML.
    void ExportClasses(int format);
    void ExportRoutines(int filterIndex);
    // Without references the server dialog chooses them; with some (the global viewer's) they go
    // into one file.
    void ExportGlobals(const std::vector<std::string>* references);
    void ExportCSPFiles();

    // Each writes one file for the items, or raises and leaves no new file (an old one stays).
    void WriteClassesCDL(const std::string& fileName, const std::vector<std::string>& names);
    void WriteClassesXML(const std::string& fileName, const std::vector<std::string>& names);
    void WriteRoutinesXML(const std::string& fileName, const std::vector<std::string>& names);
    void WriteGlobalsXML(const std::string& fileName, const std::vector<std::string>& names);
    void WriteCSPFilesXML(const std::string& fileName, const std::vector<std::string>& addresses);

    // True when the file is not there or may be written; for a file its owner may not write, asks
    // and on Yes gives the write permission back (false, with a message, when that fails).
    static bool ConfirmOverwriteReadOnly(const std::string& fileName);

    void miImportXMLClick();
    void ImportXMLFiles();

    // A line in both panes of the "Messages" page; two characters or fewer are dropped.
    void LogOutput(const std::string& text);

    // The class format of the single-file save dialog: 1 CDL, 2 XML.
    int FClassExportFormat = 2;

    // The CDL header block of the file, as it begins a CDL export.
    static std::vector<std::string> CdlHeader(const std::string& fileName, const std::string& author,
                                              const std::string& date);

private:
    using TWriter = std::function<void(const std::string&, const std::vector<std::string>&)>;
    struct TExportKind;
    void Export(const TExportKind& kind, int format, const std::vector<std::string>* given);
    bool ExportToOneFile(const std::string& fileName, const std::vector<std::string>& names,
                         const TWriter& writer, bool cdl);
    void ExportPerItem(const std::string& folder, const std::vector<std::string>& names,
                       const std::function<std::string(const std::string&)>& fileOf, const TWriter& writer,
                       bool cdl);
    TCacheClass& ExportedClass(const std::string& name);
    void WriteXml(int content, const std::string& fileName, const std::vector<std::string>& names);

    struct TImportRun;
    bool ImportFile(TImportRun& run, const std::string& fileName, TXmlImportDocument& document);
    // Runs a reader with the hidden list as its log, then shows what it changed there.
    bool WithHiddenLog(const std::function<bool(std::vector<std::string>*)>& reader);

    TCompileHost& host_;
    TCdlImport& placing_;
    TXmlDocuments& documents_;
    TXmlCommandsWindow* window_ = nullptr;
    std::string lastLogged_;
};

// The name the server dialog of the export kind (0 routines, 1 classes, 2 globals, 3 CSP files)
// proposes: routines and classes as the page shown has them selected, globals and CSP files as
// their own lists do; empty when nothing fits.
std::string ExportPresetName(int kind, const TDocuments& documents, TLeftPage shown);

// The names of the export dialog's chosen documents: classes without ".cls", globals without any
// ".glb"; routines and CSP addresses as chosen.
std::string ExportFileNameOfGlobal(const std::string& name);
std::string ExportFileNameOfCSP(const std::string& address);

} // namespace fenrik
