#pragma once
// The project export apart from its window: the order of the wizard's pages and how Next and Back
// skip pages with nothing to choose, the file name rules, the summary, and the exports themselves
// (XML with the pre- and post-export calls of the project's pre-post routine, or the binary file).
// The wizard (ui/ProjectExportWizard.h) shows this and asks the questions.

#include "projects/XmlLayer.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class QIODevice;

namespace fenrik {

class TClassListService;
class TMConnect;
class TTarvelProject;

// The notebook's pages by index, and the fixed order in which the steps show them: welcome,
// file and format, classes, includes, routines, globals, CSP files, pictures, summary, progress.
enum TExportPage : int {
    epWelcome = 0,
    epClasses = 1,
    epPictures = 2,
    epFile = 3,
    epSummary = 4,
    epProgress = 5,
    epIncludes = 6,
    epRoutines = 7,
    epGlobals = 8,
    epCSP = 9,
};
inline constexpr int kExportStepCount = 10;
inline constexpr std::array<int, kExportStepCount> kExportPageOrder = {0, 3, 1, 6, 7, 8, 9, 2, 4, 5};

// Whether each page (by index) has something to show: false for an item page with an empty list.
using TExportPagesFilled = std::array<bool, kExportStepCount>;

int ExportStepOfPage(int page);
// The step Next leads to. From the file page with "without data" ticked the item pages are passed
// over and the summary follows.
int NextExportStep(int step, const TExportPagesFilled& filled, bool withoutData);
// The step Back leads to (step 0 stays). From the summary with "without data" ticked: the file page.
int BackExportStep(int step, const TExportPagesFilled& filled, bool withoutData);

// The six selection lists; a class entry is "name=description".
struct TExportSelection {
    std::vector<std::string> Classes, Pictures, Includes, Routines, Globals, CSP;
    bool operator==(const TExportSelection&) const = default;
};

enum class TExportFormat { Unknown, SPF, XML };
// By the file name's extension, any letter case.
TExportFormat ExportFormatOfFile(const std::string& fileName);
// The export path setting (with its trailing delimiter), the project name and the extension.
std::string ExportDefaultFileName(const std::string& eximPath, const std::string& projectName, bool spf);
// The name with its extension replaced by ext (or ext appended when it has none).
std::string ChangeFileExt(const std::string& fileName, const std::string& ext);
// "Project name: ...", an empty line, then per non-empty list a heading and a line per entry.
std::vector<std::string> ExportSummaryLines(const std::string& projectName, const TExportSelection& s);

// Settings, auto-create lines and copies of the string tables; the items stay.
void CopyProjectSettings(const TTarvelProject& source, TTarvelProject& target);

// What the export needs of the window.
class TProjectExportHost {
public:
    virtual ~TProjectExportHost() = default;
    virtual TMConnect& ExportConnection() = 0;
    virtual TClassListService& ExportClassList() = 0;
    virtual int ExportServerMajorVersion() = 0;
    // Projects are kept through the server's project class.
    virtual bool ExportServerClassInstalled() = 0;
    // The setting text::kSettingEximPath, stored with its trailing delimiter.
    virtual std::string EximPath() = 0;
    virtual void SetEximPath(const std::string& path) = 0;
    // The open project's save question; false on Cancel.
    virtual bool ConfirmSaveProject() = 0;
    // A read-only file: whether to overwrite it anyway (clearing the attribute).
    virtual bool ConfirmOverwriteReadOnly(const std::string& fileName) = 0;
};

// One export run of a project. Lines for the pre-post memo and status texts go to the callbacks,
// which also let the window repaint.
class TProjectExporter {
public:
    TProjectExporter(TProjectExportHost& host, const TTarvelProject& project)
        : host_(host), project_(project) {}

    std::function<void(const std::string&)> OnStatus;
    std::vector<std::string> Results; // the pre-post memo's lines
    std::function<void()> OnResultsChanged;
    TXmlProgress* Progress = nullptr;
    std::function<void(int percent)> OnPercent;

    // The pre- (post false) or post-export call, shown in Results; its answer changes nothing.
    void RunPrePostExport(bool post);
    // The expression of the call; empty when the routine has no routine-name form.
    static std::string PrePostExpression(const std::string& routine, const std::string& projectName,
                                         bool post);

    // Writes the file through a save file: nothing is left at fileName when the export fails.
    // False when the user stopped the export at the compile question (nothing written). Raises on
    // failures, with the file left as it was.
    bool ExportXML(const std::string& fileName, const TExportSelection& selection, bool withData);
    void ExportSPF(const std::string& fileName, const TExportSelection& selection);

private:
    void Status(const std::string& text);
    void AddResult(const std::string& line);

    TProjectExportHost& host_;
    const TTarvelProject& project_;
};

} // namespace fenrik
