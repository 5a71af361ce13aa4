/*
 * Takes a project export from the steps of the wizard to the finished file. The free functions
 * work on plain values: they find the next or previous step, tell a format from an extension and
 * build the summary. TProjectExporter does the run: ExportXML copies the chosen items into a
 * temporary project, makes the pre-export call, builds the XML in memory, commits it to the file
 * and then makes the post-export call. ExportSPF goes through the same save step but makes no such
 * calls. Results is shared by both calls, and RunPrePostExport reads it to decide whether its note
 * is still needed.
 */
#include "projects/ProjectExport.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/LocalPath.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "platform/UserDialogs.h"
#include "projects/Project.h"
#include "projects/ProjectExportStrings.h"
#include "projects/ProjectFile.h"
#include "projects/XmlContent.h"
#include "projects/XmlStrings.h"
#include "serverlink/Blob.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/Connection.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerText.h"

#include <QDateTime>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>

namespace fenrik {

namespace {

// Where the extension's dot is; npos when the last path part has none.
std::size_t ExtensionDot(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    const std::size_t slash = fileName.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: in "v1.2/demo" the dot is at 2 and the
    // slash at 4, so there is no extension.
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string::npos : dot;
}

// Appends one section of the summary. With nameParts the entries are "name=description" and only
// the name is shown, so "App.Main=Main form" becomes a tab and "App.Main".
void AddList(std::vector<std::string>& lines, const char* heading, const std::vector<std::string>& entries,
             bool nameParts) {
    // An empty list leaves no heading and no blank line behind.
    if (entries.empty())
        return;
    lines.emplace_back(heading);
    for (const std::string& entry : entries)
        lines.push_back("\t" + (nameParts ? TNameValueList::NameOf(entry) : entry));
    lines.emplace_back();
}

// The bytes go to the file in one commit, so a failed run leaves what was there before.
template <typename Write> void WriteThroughSaveFile(const std::string& fileName, Write&& write) {
    // QSaveFile writes to a temporary file and replaces the target in commit(). If write throws,
    // the object is destroyed without a commit and the old file stays.
    QSaveFile file(LocalPath(fileName));
    if (!file.open(QIODevice::WriteOnly))
        throw ETarvelUserError(Format(text::kExpFileNotWritten,
                                      {FromQString(file.fileName()), FromQString(file.errorString())}));
    write(file);
    // commit() also fails after write has called cancelWriting(), which is how a callback reports
    // a short write without raising itself.
    if (!file.commit())
        throw ETarvelUserError(Format(text::kExpFileNotWritten,
                                      {FromQString(file.fileName()), FromQString(file.errorString())}));
}

// error must stay a reference: callers fill it inside the call that yields ok, in the same
// argument list, and a copy could be taken before that call has run.
void CheckWriter(bool ok, const std::string& error) {
    if (!ok)
        throw ETarvelUserError(Format(text::kExpXmlWriterFailed, {error}));
}

std::string ExportTime() {
    // The patterns come from the format settings, while the C locale keeps month and day names in
    // English whatever the user's language is.
    const TFormatSettings& f = FormatSettings();
    return FromQString(QLocale::c().toString(QDateTime::currentDateTime(),
                                             ToQString(f.ShortDateFormat + " " + f.LongTimeFormat)));
}

} // namespace

int ExportStepOfPage(int page) {
    // The position in kExportPageOrder is the step: epFile (3) stands at index 1, so it is step 1.
    // A page that is not in the order gives kExportStepCount, which is no valid step.
    const auto it = std::find(kExportPageOrder.begin(), kExportPageOrder.end(), page);
    return static_cast<int>(it - kExportPageOrder.begin());
}

// step must be from 0 to kExportStepCount - 1, as the array access is unchecked. On the last step
// the result stays there.
int NextExportStep(int step, const TExportPagesFilled& filled, bool withoutData) {
    // Stops one short of the summary (8 - 1 = 7), so that the increment below lands on it.
    if (kExportPageOrder[static_cast<std::size_t>(step)] == epFile && withoutData)
        step = ExportStepOfPage(epSummary) - 1;
    ++step;
    // Passes over pages with nothing to show: from classes (step 2) with only pictures filled it
    // skips 3 to 6 and stops at 7. The summary needs its own entry in filled set to true, or it is
    // skipped as well.
    while (step < kExportStepCount - 1 &&
           !filled[static_cast<std::size_t>(kExportPageOrder[static_cast<std::size_t>(step)])])
        ++step;
    return std::min(step, kExportStepCount - 1);
}

int BackExportStep(int step, const TExportPagesFilled& filled, bool withoutData) {
    if (step <= 0)
        return 0;
    // Mirrors the jump in NextExportStep; without it Back would lead into item pages that were
    // never shown on the way forward.
    if (kExportPageOrder[static_cast<std::size_t>(step)] == epSummary && withoutData)
        return ExportStepOfPage(epFile);
    --step;
    // Step 0 ends the search without a look at filled, so the welcome page can be reached in any
    // case.
    while (step > 0 && !filled[static_cast<std::size_t>(kExportPageOrder[static_cast<std::size_t>(step)])])
        --step;
    return step;
}

TExportFormat ExportFormatOfFile(const std::string& fileName) {
    const std::size_t dot = ExtensionDot(fileName);
    if (dot == std::string::npos)
        return TExportFormat::Unknown;
    // The extension is taken with its dot and in lower case, so "Demo.SPF" matches ".spf"; the
    // constants must keep that form.
    const std::string ext = Lower(fileName.substr(dot));
    if (ext == text::kExpSpfExt)
        return TExportFormat::SPF;
    if (ext == text::kExpXmlExt)
        return TExportFormat::XML;
    return TExportFormat::Unknown;
}

std::string ExportDefaultFileName(const std::string& eximPath, const std::string& projectName, bool spf) {
    // The setting is meant to end in a delimiter, but not every writer of it adds one.
    return JoinLocalPath(eximPath, LocalFileName(projectName) + (spf ? text::kExpSpfExt : text::kExpXmlExt));
}

std::string ChangeFileExt(const std::string& fileName, const std::string& ext) {
    // ext has to bring its own dot: "demo.spf" with ".xml" gives "demo.xml", and "v1.2/demo" gives
    // "v1.2/demo.xml".
    const std::size_t dot = ExtensionDot(fileName);
    return (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + ext;
}

std::vector<std::string> ExportSummaryLines(const std::string& projectName, const TExportSelection& s) {
    std::vector<std::string> lines = {Format(text::kExpProjectName, {projectName}), ""};
    // Only class entries carry a description, so only they are cut down to the name.
    AddList(lines, text::kExpClassesHeading, s.Classes, true);
    AddList(lines, text::kExpIncludesHeading, s.Includes, false);
    AddList(lines, text::kExpRoutinesHeading, s.Routines, false);
    AddList(lines, text::kExpGlobalsHeading, s.Globals, false);
    AddList(lines, text::kExpCSPHeading, s.CSP, false);
    AddList(lines, text::kExpImagesHeading, s.Pictures, false);
    return lines;
}

// The target should be newly made: plain settings are overwritten, but auto-create lines and
// string tables are appended, so a second copy would double them. Connection, storage mode, events
// and the Modified flag are not carried over.
void CopyProjectSettings(const TTarvelProject& source, TTarvelProject& target) {
    target.Name = source.Name;
    target.HelpFile = source.HelpFile;
    target.Title = source.Title;
    target.MainForm = source.MainForm;
    target.Icon = source.Icon;
    target.Locale = source.Locale;
    target.LogoImage = source.LogoImage;
    target.LogoTime = source.LogoTime;
    target.RunSingleCopy = source.RunSingleCopy;
    target.PrePostRoutine = source.PrePostRoutine;
    target.HookRoutine = source.HookRoutine;
    for (const std::string& line : source.AutoCreate.Lines)
        target.AutoCreate.Add(line);
    for (const auto& table : source.StringTables)
        target.StringTables.Add().Assign(*table);
}

// ---- The export run ---------------------------------------------------------------------------

void TProjectExporter::Status(const std::string& text) {
    // The callback is optional, and calling an empty std::function would throw.
    if (OnStatus)
        OnStatus(text);
}

void TProjectExporter::AddResult(const std::string& line) {
    Results.push_back(line);
    if (OnResultsChanged)
        OnResultsChanged();
}

std::string TProjectExporter::PrePostExpression(const std::string& routine, const std::string& projectName,
                                                bool post) {
    // The routine name becomes code: only a routine name with its type may go in.
    if (!IsRoutineName(routine))
        return {};
    // The call names the routine without its type: "SETUP.MAC" gives $$PreExport^SETUP(...), with
    // the project name as a literal between the brackets.
    const std::string base = RemoveExtension(routine);
    return Format(post ? text::kExpPostExportCall : text::kExpPreExportCall,
                  {base, ServerValueLiteral(projectName)});
}

void TProjectExporter::RunPrePostExport(bool post) {
    TMConnect& server = host_.ExportConnection();
    const std::string& routine = project_.PrePostRoutine;
    const std::string expression = PrePostExpression(routine, project_.Name, post);
    // The routine must have a valid name, be listed in the project and exist on the server. The
    // whole project is searched, not the selection, so the call is made even when the user left
    // the routine out of the export.
    if (expression.empty() || !project_.FindRoutineItem(routine) || !RoutineExists(server, routine)) {
        // When the pre-export call was skipped its note is already in Results, so the post-export
        // call does not add it again.
        if (Results.empty())
            AddResult(text::kExpPrePostNotSpecified);
        return;
    }
    AddResult(post ? text::kExpRunningPost : text::kExpRunningPre);
    AddResult(text::kExpWritePrefix + expression);
    // A failed call becomes a line in Results and the export goes on; for the post-export call the
    // file is already in place by then.
    try {
        AddResult(server.GetValue(expression));
    } catch (const std::exception& e) {
        AddResult(std::string(text::kExpCallFailed) + e.what());
    }
    // The blank line sets the pre-export lines apart from the post-export lines that follow later.
    if (!post)
        AddResult({});
}

bool TProjectExporter::ExportXML(const std::string& fileName, const TExportSelection& selection,
                                 bool withData) {
    TMConnect& server = host_.ExportConnection();
    const int major = host_.ExportServerMajorVersion();
    // The file's text is written as the elements come, without a document in between.
    TXmlTextWriter out(kXmlRootVersionGlobals, text::kXmlExporter);
    const TXmlParent root = out.Root();

    // A scratch project holding just the selection, so the XML writers need no filter and project_
    // stays unchanged. It gets no connection, so it cannot be loaded or saved.
    TTarvelProject temp(project_.Name, host_.ExportServerClassInstalled() ? TProjectStorageMode::ServerClass
                                                                          : TProjectStorageMode::Global);
    CopyProjectSettings(project_, temp);
    // Names that are no longer in the project are passed over without a message, here and in the
    // loops below.
    for (const std::string& entry : selection.Classes)
        if (const TFormItem* item = project_.FindClassItem(TNameValueList::NameOf(entry)))
            temp.Classes.Add().Assign(*item);
    for (const std::string& name : selection.Routines)
        if (const TRoutineItem* item = project_.FindRoutineItem(name))
            temp.Routines.Add().Assign(*item);
    for (const std::string& name : selection.Includes)
        if (const TRoutineItem* item = project_.FindIncludeItem(name))
            temp.Includes.Add().Assign(*item);
    for (const std::string& name : selection.Globals)
        if (const TGlobalItem* item = project_.FindGlobalItem(name))
            temp.Globals.Add().Assign(*item);
    for (const std::string& name : selection.CSP)
        if (const TCSPItem* item = project_.FindCSPPageItem(name))
            temp.CSPPages.Add().Assign(*item);
    for (const std::string& name : selection.Pictures) {
        const std::size_t dot = ExtensionDot(name);
        // Pictures of both kinds come in one list, and the extension tells them apart: "Main.ICO"
        // is looked up among the icons, any other name among the images.
        const bool icon = dot != std::string::npos && Lower(name.substr(dot)) == text::kExpIconExt;
        if (const TImageItem* item = icon ? project_.FindIconItem(name) : project_.FindImageItem(name))
            (icon ? temp.Icons : temp.Images).Add().Assign(*item);
    }

    const std::string& routine = project_.PrePostRoutine;
    if (!routine.empty() && RoutineExists(server, routine)) {
        Status(text::kExpCompilingPrePost);
        TCacheRoutine::Compile(server, routine, major);
        // The outcome of the compile is read back from the server. Any answer but Yes ends the run
        // before Results is cleared, a call is made or the file is touched.
        if (!TCacheRoutine::IsCompiled(server, routine) &&
            UserDialogs().MessageDlg(Format(text::kExpNotCompiled, {routine}), TMsgDlgType::mtConfirmation,
                                     mbYes | mbNo, {}) != TModalResult::mrYes)
            return false;
    }

    Status(text::kExpProcessPrePost);
    // Has to come before the pre-export call, since lines left from an earlier run would suppress
    // the "not specified" note.
    Results.clear();
    if (OnResultsChanged)
        OnResultsChanged();
    RunPrePostExport(false);

    Status(text::kExpExportItems);
    std::string error;
    CheckWriter(XmlExportProject(root, temp, ExportTime(), Progress, &error), error);
    if (withData) {
        Status(text::kExpExportContent);
        // Content is written for classes found in the class list; one that is not found there is
        // left out of this part, though it is still among the items of temp.
        std::vector<TCacheClass*> classes;
        for (const auto& item : temp.Classes)
            if (TCacheClass* cls = FindLoadedClass(host_.ExportClassList(), item->Name))
                classes.push_back(cls);
        CheckWriter(XmlExportProjectItems(TXmlServer{server, major}, root, temp, classes, Progress, &error),
                    error);
    } else {
        // Without data the pictures are still written.
        CheckWriter(XmlExportProjectPictures(root, temp, Progress, &error), error);
    }
    XmlAddLineFeed(root);
    // The whole text is complete before the file is opened, so an error in the XML writers never
    // reaches the disk.
    const std::string bytes = out.Take();
    WriteThroughSaveFile(fileName, [&](QSaveFile& file) {
        if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
            file.cancelWriting();
    });

    Status(text::kExpProcessPrePost);
    // Runs after the commit, so the routine is called only once the new file exists; a failure
    // above raises and skips it.
    RunPrePostExport(true);
    Status(text::kExpSuccess);
    return true;
}

// Takes only pictures and classes from the selection; the other four lists are not used for this
// format.
void TProjectExporter::ExportSPF(const std::string& fileName, const TExportSelection& selection) {
    TBlobTransfer blobs(host_.ExportConnection());
    TSPFExportSource source{blobs, host_.ExportClassList(), OnPercent};
    WriteThroughSaveFile(fileName, [&](QSaveFile& file) {
        // The qualifier is needed because inside the class the plain name finds this method and
        // hides the free function.
        fenrik::ExportSPF(file, source, project_.Name, selection.Pictures, selection.Classes);
    });
    Status(text::kExpSuccess);
}

} // namespace fenrik
