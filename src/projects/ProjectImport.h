#pragma once
// Installing a project from a file on the server namespace: an XML project file or a binary
// project file is read into lists of what it holds, the user's choice is collected, and the
// import restores the project record and the chosen contents, calling the project's pre-post
// routine before and after. The wizard (ui/ProjectImportWizard.h) shows the lists and the log;
// everything here is plain C++ over the connection.

#include "projects/XmlLayer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class TCacheClass;
class TMConnect;
class TServerRequests;
class TTarvelProject;
struct TFileItem;
struct TXmlServer;

// ---- Wizard steps -----------------------------------------------------------------------------

// The wizard's pages; steps run welcome, file, classes, includes, routines, globals, CSP files,
// pictures, summary, progress.
enum TImportPage : int {
    ipWelcome = 0,
    ipFile = 1,
    ipClasses = 2,
    ipPictures = 3,
    ipSummary = 4,
    ipProgress = 5,
    ipRoutines = 6,
    ipIncludes = 7,
    ipGlobals = 8,
    ipCSP = 9,
};
inline constexpr int kImportStepCount = 10;
// Per page: whether it has something to show (only item pages can be empty).
using TImportPagesFilled = std::array<bool, kImportStepCount>;

int ImportPageOfStep(int step);
// The step Next or Back leads to from step: one on, then past every empty item page.
int NextImportStep(int step, const TImportPagesFilled& filled);
int PreviousImportStep(int step, const TImportPagesFilled& filled);

// ---- Rules ------------------------------------------------------------------------------------

// Some entry equals name once both are in lower case and have lost one leading and one trailing
// "/".
bool IsNameSelected(const std::vector<std::string>& list, std::string_view name);
// The element's children that are elements not named "Checksum".
int CountImportElements(TXmlElement element);

// The names below the project global, in the server's order.
std::vector<std::string> ListProjectGlobalNames(TServerRequests& server);

// ---- The import -------------------------------------------------------------------------------

// The log and progress bar the import reports into.
class TProjectImportView {
public:
    virtual ~TProjectImportView() = default;
    virtual void AddStatusLine(const std::string& /*line*/) {}
    virtual void ShowProgress(int /*position*/, int /*maximum*/) {}
};

// A set of names built once and asked many times: the texts stand in one buffer and the table
// is probed in place, so a name costs no allocation of its own.
class TNameSet {
public:
    // Room for count names without growing.
    void Reserve(std::size_t count);
    void Insert(std::string_view name);
    bool Contains(std::string_view name) const;
    void Clear();

private:
    static constexpr std::uint32_t kFree = UINT32_MAX;
    struct TSlot {
        std::uint32_t Hash = 0;
        std::uint32_t Offset = 0;
        std::uint32_t Length = kFree; // kFree: no name in the slot
    };
    static std::uint32_t HashOf(std::string_view name);
    std::string_view Text(const TSlot& slot) const;
    void Rehash(std::size_t size);
    std::string texts_;
    std::vector<TSlot> slots_; // a power of two long, at most half full
    std::size_t count_ = 0;
};

struct TImportItem {
    std::string Name;
    std::string Description; // the value of a binary file's class record
    bool Checked = true;
};

class TProjectImport {
public:
    TProjectImport(TMConnect& connection, int majorVersion);
    ~TProjectImport();
    TProjectImport(const TProjectImport&) = delete;
    TProjectImport& operator=(const TProjectImport&) = delete;

    void SetView(TProjectImportView* view) { view_ = view; }

    // kind: 4 binary project file, 5 XML file; the class is handed over. False when the class
    // was not written (another user edits it): the import goes on and reports failure.
    std::function<bool(TProjectImport& sender, TTarvelProject& project, int kind,
                       std::unique_ptr<TCacheClass> cls)>
        OnImportClass;
    std::function<void(TProjectImport& sender)> OnRoutinesImported;
    std::function<void(TProjectImport& sender)> OnGlobalsImported;
    std::function<void(TProjectImport& sender)> OnCSPImported;

    // What the file offers, each item ticked at first.
    std::vector<TImportItem> Classes, Pictures, Includes, Routines, Globals, CSPFiles;
    // The ticked names, in list order (CollectSelection).
    std::vector<std::string> ClassSelection, PictureSelection, IncludeSelection, RoutineSelection,
        GlobalSelection, CSPSelection;
    std::string ProjectName;
    std::string PrePostRoutine;
    std::string FileName;
    bool Failed = false;
    // The user stopped the import at the pre-post question; nothing was imported.
    bool Canceled = false;

    // Reads the file by its extension (".xml" or ".spf", any case); false, after showing why,
    // when it cannot be read; false without a message for another extension. Starts afresh.
    bool ReadProjectFile(const std::string& fileName);
    bool ReadXMLProjectItems(const std::string& fileName);
    bool ReadXMLProjectText(std::string_view bytes);
    // Raises "Invalid project file format" for a damaged file.
    void ReadSPFFile(const std::string& fileName);
    bool XmlContentElementExists(std::string_view name) const;
    bool IsBinary() const { return binary_; }
    // Which item pages have entries.
    TImportPagesFilled PagesFilled() const;

    void CollectSelection();
    // The summary memo's lines.
    std::vector<std::string> SummaryLines() const;

    // The whole run of the progress page: the import, the compile when asked, then the closing
    // line of the log. An error sets Failed and is raised again after that line.
    void Run(bool compile, const std::string& compileFlags);
    void RunImport();
    void ImportXML();
    void ImportSPF();
    void ImportPrePostRoutine();
    void RunPrePostImport(bool post);
    void CompileImported(const std::string& compileFlags);

    void LogStatus(const std::string& text);
    // Logs the text, sets Failed and raises it.
    [[noreturn]] void LogError(const std::string& text);

    const std::vector<std::string>& StatusLines() const { return status_; }

private:
    void Clear();
    // The item lists of the parsed file.
    // top: the root element's own elements, as XmlParseDocument gathers them.
    bool ReadXMLProjectDocument(std::vector<TXmlElement> top);
    void Step();
    void SetProgress(int position, int maximum);
    TXmlServer Server();
    void ReadProjectElement(TXmlElement project, TTarvelProject& target);
    void ImportContentElement(TXmlElement element);
    // Logs a reader's failure of an element; the import goes on.
    void ElementFailed(const char* kind, const std::string& name, const std::string& why);
    void LogMessages(const TXmlLog& log);
    bool PrePostChosen() const;

    TMConnect& cc_;
    int major_;
    TProjectImportView* view_ = nullptr;
    std::vector<std::string> status_;
    pugi::xml_document document_;
    TXmlElement root_;
    // Keys of the content elements; a global element's are built at the first name not found
    // among the others (finding its reference reads the element's nodes, and a global item needs
    // no content test).
    mutable TNameSet contentNames_;
    mutable std::vector<TXmlElement> globalContent_;
    std::vector<TFileItem> records_;
    bool binary_ = false;
    int position_ = 0;
    int maximum_ = 0;
    // Binary imports: the percent bar over stepsTotal_ steps.
    int stepsTotal_ = 0;
    // The project being imported, while an import runs.
    TTarvelProject* currentProject_ = nullptr;
};

} // namespace fenrik
