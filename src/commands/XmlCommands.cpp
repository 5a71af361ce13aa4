// The XML import and the export commands.

#include "commands/XmlCommands.h"

#include "classeditor/CdlImport.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/ImportStrings.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "commands/BulkStrings.h"
#include "commands/CompileCommands.h"
#include "commands/DocumentCommands.h"
#include "commands/XmlCommandStrings.h"
#include "commands/XmlDocuments.h"
#include "documents/DocumentKinds.h"
#include "documents/Documents.h"
#include "frame/CommandRegistry.h"
#include "frame/FrameStrings.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/LocalPath.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "projects/XmlStrings.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/ServerText.h"
#include "serverlink/Settings.h"
#include "serverlink/Strings.h"
#include "sources/Strings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

namespace fenrik {

namespace {

// Exports classes, routines, globals and CSP files to local files, and imports XML export files
// back to the server. An export gathers names from a server dialog or its caller, picks one file
// or one per item, and hands a writer function to ExportToOneFile or ExportPerItem. The writers
// build the whole content in memory and save it last, so an error on the way touches no file. An
// import first parses the files and lists their elements for selection, then ImportFile runs the
// chosen ones, sharing one TImportRun across the files. Until SetWindow is called, Window()
// answers with kNoWindow, whose methods do nothing or decline.
TXmlCommandsWindow kNoWindow;

// Name of a setting with a negative sense: when it is true, WriteClassesCDL leaves the header
// block out.
constexpr char kCdlWithoutHeader[] = "ExportCDLWithoutHeader";

// Export options kinds, as the options form numbers them.
enum : int { okRoutines = 0, okClasses = 1, okGlobals = 2, okCSPFiles = 3 };
// Import selection rows, as the selection dialog numbers them.
enum : int { ikClass = 0, ikRoutine = 1, ikCSP = 2, ikProject = 3, ikGlobal = 4 };

// The length is tested first because the subtraction is unsigned: a text shorter than the suffix
// would otherwise wrap to a huge start position and substr would throw.
bool EndsWithText(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && SameText(text.substr(text.size() - suffix.size()), suffix);
}

// Takes off one suffix at most, and only at the end: with ".cls", "A.cls.cls" becomes "A.cls". A
// text without the suffix comes back unchanged.
std::string WithoutTrailing(const std::string& text, const std::string& suffix) {
    return EndsWithText(text, suffix) ? text.substr(0, text.size() - suffix.size()) : text;
}

// Writes the whole file or nothing: an old file stays as it was when anything fails.
void SaveFileBytes(const std::string& fileName, const std::string& bytes) {
    // QSaveFile writes to a temporary file and puts it in place of the target only on commit.
    // Leaving this function by the throw destroys it uncommitted, which discards the temporary
    // file.
    QSaveFile file(LocalPath(fileName));
    // The order matters: open, write, then commit, each tried only when the one before succeeded.
    // A short write counts as a failure, so a truncated file is not committed.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit())
        throw ETarvelUserError(
            Format(text::kCantWriteFile, {ShownPath(fileName), FromQString(file.errorString())}));
}

} // namespace

// Routines and classes come from the page shown and must also match in type, since that page may
// have a document of another kind selected. Globals and CSP files are asked from the holder of
// their own type, whichever page is shown.
std::string ExportPresetName(int kind, const TDocuments& documents, TLeftPage shown) {
    std::string name;
    TDocumentType type = TDocumentType::None;
    switch (kind) {
    case okRoutines:
        return documents.Page(shown).SelectedDocument(name, type) && IsRoutineType(type) ? name
                                                                                         : std::string();
    case okClasses:
        return documents.Page(shown).SelectedDocument(name, type) && type == TDocumentType::Class
                   ? name
                   : std::string();
    case okGlobals:
        // The extension is added for the server dialog only; Export takes it off again from the
        // names the dialog returns.
        return documents.Holder(TDocumentType::Global).SelectedDocument(name, type)
                   ? name + text::kGlobalExtension
                   : std::string();
    default:
        documents.Holder(TDocumentType::CSPPage).SelectedDocument(name, type);
        return name;
    }
}

std::string ExportFileNameOfGlobal(const std::string& name) {
    return RemoveExtension(name) + ".xml";
}

// Only the part after the last slash names the file, so "/csp/user/menu.csp" gives "menu.xml".
// Pages of the same name in two folders therefore map to one file name, and ExportPerItem asks
// before the second replaces the first.
std::string ExportFileNameOfCSP(const std::string& address) {
    return RemoveExtension(TextAfterLastChar(address, '/')) + ".xml";
}

// What differs between the kinds in the server dialog and the folder dialog. The options member is
// also the kind itself: Export switches on it to choose names and writers.
struct TXmlCommands::TExportKind {
    int options;
    const char* caption;
    const char* filter;
    int filterIndex;
    const char* folderCaption;
};

// Both handlers capture this, so the object must stay at its address while they are registered;
// the destructor takes them out again.
TXmlCommands::TXmlCommands(TCompileHost& host, TCdlImport& placing, TXmlDocuments& documents)
    : host_(host), placing_(placing), documents_(documents) {
    TCommandRegistry& commands = host_.CommandRegistry();
    commands.SetHandler(TCommandId::ImportXML, [this] { miImportXMLClick(); });
    commands.SetHandler(TCommandId::ExportSelected, [this] { miExporttoXMLClick(); });
}

TXmlCommands::~TXmlCommands() {
    TCommandRegistry& commands = host_.CommandRegistry();
    commands.RemoveHandler(TCommandId::ImportXML);
    commands.RemoveHandler(TCommandId::ExportSelected);
}

TXmlCommandsWindow& TXmlCommands::Window() const {
    return window_ ? *window_ : kNoWindow;
}

void TXmlCommands::LogOutput(const std::string& text) {
    if (text.size() <= 2)
        return;
    // Remembered for WithHiddenLog, which offers this line to a reader for rewriting. It is set
    // after the length test, so a dropped text does not take the place of the line really shown.
    lastLogged_ = text;
    host_.AddMessageLine(text);
}

// ---- Export ------------------------------------------------------------------------------------

namespace {

// Export Selected as the page shown asks for it.
class TPageExports : public TDocumentExports {
public:
    // Adapter between the left page and the commands: the page knows what kind it holds and calls
    // the matching method here, which starts the export with its default format. It lives only for
    // the one ExportSelected call.
    explicit TPageExports(TXmlCommands& commands) : commands_(commands) {}
    // Starts from the format last chosen in the single-file save dialog, which Export stores in
    // this field.
    void ExportClasses() override { commands_.ExportClasses(commands_.FClassExportFormat); }
    void ExportRoutines() override { commands_.ExportRoutines(1); }
    void ExportGlobals() override { commands_.ExportGlobals(nullptr); }
    void ExportCSPFiles() override { commands_.ExportCSPFiles(); }
    void ExportProject() override { commands_.Window().ExportProject(); }

private:
    TXmlCommands& commands_;
};

} // namespace

void TXmlCommands::miExporttoXMLClick() {
    TPageExports exports(*this);
    // The page answers false when it has nothing to export; that is the only case reported here,
    // the exports report their own results.
    if (!host_.Documents().Page(host_.LeftPageShown()).ExportSelected(exports))
        ShowMessage(text::kNothingToExport);
}

void TXmlCommands::ExportClasses(int format) {
    Export({okClasses, text::kExportClassesCaption, text::kExportClassFilter, 1, text::kClassesFolderCaption},
           format, nullptr);
}

// The argument goes to the local save dialog as its filter index. The 5 in the call below is a
// different index, the one preset in the server dialog.
void TXmlCommands::ExportRoutines(int filterIndex) {
    Export({okRoutines, text::kExportRoutinesCaption, text::kExportRoutineFilter, 5,
            text::kRoutinesFolderCaption},
           filterIndex, nullptr);
}

void TXmlCommands::ExportGlobals(const std::vector<std::string>* references) {
    Export({okGlobals, text::kExportGlobalsCaption, text::kGlobalFilter, 1, text::kGlobalsFolderCaption}, 1,
           references);
}

void TXmlCommands::ExportCSPFiles() {
    Export({okCSPFiles, text::kExportCSPsCaption, text::kCSPFilter, 1, text::kCSPFolderCaption}, 1, nullptr);
}

// Runs in three stages: collect the names, decide between one file and one per item, then ask for
// the target and write. Each cancelled dialog returns before anything is written. A given list
// skips the server dialog.
void TXmlCommands::Export(const TExportKind& kind, int format, const std::vector<std::string>* given) {
    std::vector<std::string> names;
    // Choice made in the options form: 1 asks for one file per item. It stays 0 when the form is
    // not opened or the names were given, which leads to a single file.
    int option = 0;
    if (given) {
        names = *given;
    } else {
        TCacheOpenDialog dialog;
        dialog.CacheConnect = host_.DialogConnection();
        // The form writes into option through the captured reference. That holds because option is
        // declared outside this block and so outlives the dialog.
        dialog.OptionsForm = [this, &kind, &option] { Window().ShowExportOptions(kind.options, option); };
        dialog.Caption = kind.caption;
        dialog.OKCaption = text::kExportOKCaption;
        dialog.Filter = kind.filter;
        dialog.FilterIndex = kind.filterIndex;
        if (const std::string preset =
                ExportPresetName(kind.options, host_.Documents(), host_.LeftPageShown());
            !preset.empty())
            dialog.SetFileName(preset);
        if (!host_.ExecuteDialog(dialog))
            return;
        // The names are joined to see whether there is any visible text among them: a list such as
        // "" and " " joins to one blank, trims to nothing and counts as no selection, just like an
        // empty list.
        std::string joined;
        for (const std::string& name : dialog.Files())
            joined += name;
        if (Trim(joined).empty()) {
            ShowInfoMsg(text::kNoFilesSelected);
            return;
        }
        // Brings the names to the form the writers expect: classes and globals lose their
        // extension, while routines and CSP addresses keep theirs.
        for (const std::string& name : dialog.Files()) {
            if (kind.options == okClasses)
                names.push_back(WithoutTrailing(name, text::kClassExtension));
            else if (kind.options == okGlobals)
                names.push_back(WithoutExtension(name, text::kGlobalExtension));
            else
                names.push_back(name);
        }
    }
    // Catches an empty list from the caller and protects names.front() below.
    if (names.empty())
        return;

    // One class or routine goes to a single file even when one per item was asked, so the user can
    // name it. Globals and CSP files follow the option even for one item: with option 1, one class
    // opens the save dialog, one global the folder dialog.
    const bool perItem =
        option == 1 && (names.size() > 1 || kind.options == okGlobals || kind.options == okCSPFiles);
    TVRegistry& settings = host_.Settings();
    const std::string& first = names.front();
    const bool classes = kind.options == okClasses;

    if (!perItem) {
        TFileDialogSpec spec;
        spec.Caption = names.size() == 1 ? text::kSaveAsTitle : text::kSaveMultipleAsTitle;
        // The same setting serves export and import, so either one starts in the folder the other
        // used last.
        spec.InitialDir = settings.GetValue(text::kSettingEximPath).AsString();
        spec.Filter = classes ? text::kClassSaveFilter : text::kXmlSaveFilter;
        // For classes the filter index is the format itself, 1 for CDL and 2 for XML, so the order
        // of the entries in the class filter must keep to that. Routines use the index their
        // caller passed.
        spec.FilterIndex = classes || kind.options == okRoutines ? format : 1;
        switch (kind.options) {
        case okClasses:
            spec.FileName = first + (format == 1 ? ".cdl" : ".xml");
            // The command asks itself, after the extension follows the chosen type.
            spec.ConfirmOverwrite = false;
            break;
        case okRoutines:
            spec.FileName = first + ".xml";
            break;
        case okGlobals:
            // A reference may carry subscripts, which do not belong in the file name:
            // "^Orders(1,2)" proposes "^Orders.xml". Without a bracket find gives npos and substr
            // keeps the whole name.
            spec.FileName = first.substr(0, first.find('(')) + ".xml";
            break;
        default:
            // The ".xml" goes on first, so the page's own extension then stands inside the name:
            // "/csp/user/menu.csp" becomes "menu.csp.xml", and WithoutExtension is relied on to
            // reduce it to "menu.xml".
            spec.FileName =
                WithoutExtension(WithoutExtension(TextAfterLastChar(first, '/') + ".xml", ".csp"), ".csr");
            break;
        }
        spec.FileName = LocalFileName(spec.FileName);
        const std::optional<std::string> chosen = UserDialogs().SaveFileAs(spec);
        if (!chosen)
            return;
        std::string fileName = *chosen;
        bool cdl = false;
        if (classes) {
            // Read after the dialog has run: the file type chosen there decides the format, not
            // the extension typed.
            cdl = spec.FilterIndex == 1;
            const QFileInfo info(LocalPath(fileName));
            // Replaces the last extension by that of the chosen type; completeBaseName keeps
            // earlier dots, so "Sample.Person.xml" saved as CDL becomes "Sample.Person.cdl".
            fileName = JoinLocalPath(LocalPathText(info.path()),
                                     LocalPathText(info.completeBaseName()) + (cdl ? ".cdl" : ".xml"));
            // Kept for the next Export Selected of classes. It is stored before the overwrite
            // question, so the choice is remembered even when the answer is No.
            FClassExportFormat = cdl ? 1 : 2;
            // Must test the final name, since the extension may have changed after the dialog
            // closed and the dialog's own overwrite question is switched off for classes.
            if (QFileInfo::exists(LocalPath(fileName)) &&
                UserDialogs().MessageDlg(Format(text::kFileAlreadyExists, {ShownPath(fileName)}),
                                         TMsgDlgType::mtConfirmation, mbYes | mbNo,
                                         {}) != TModalResult::mrYes)
                return;
        }
        // Stored before the read-only question and the export, so the folder is remembered even if
        // either of them ends the command.
        settings.SetValue(text::kSettingEximPath, FolderOfPath(fileName));
        if (!ConfirmOverwriteReadOnly(fileName))
            return;
        // The writer hides the kind from the two export routines. It captures this and is called
        // before Export returns, so it does not outlive the command.
        TWriter writer;
        switch (kind.options) {
        case okClasses:
            writer = [this, cdl](const std::string& f, const std::vector<std::string>& n) {
                cdl ? WriteClassesCDL(f, n) : WriteClassesXML(f, n);
            };
            break;
        case okRoutines:
            writer = [this](const std::string& f, const std::vector<std::string>& n) {
                WriteRoutinesXML(f, n);
            };
            break;
        case okGlobals:
            writer = [this](const std::string& f, const std::vector<std::string>& n) {
                WriteGlobalsXML(f, n);
            };
            break;
        default:
            writer = [this](const std::string& f, const std::vector<std::string>& n) {
                WriteCSPFilesXML(f, n);
            };
            break;
        }
        ExportToOneFile(fileName, names, writer, cdl);
        return;
    }

    // The dialog changes the local format only; unlike the save dialog above, this path leaves
    // FClassExportFormat as it is.
    if (classes && !Window().ChooseClassFormat(format))
        return;
    const std::optional<std::string> folder =
        UserDialogs().ChooseFolder(kind.folderCaption, settings.GetValue(text::kSettingEximPath).AsString());
    if (!folder)
        return;
    settings.SetValue(text::kSettingEximPath, *folder);
    const bool cdl = classes && format == 1;
    // Turns an item's name into its file name within the folder; ExportPerItem joins it with the
    // folder.
    std::function<std::string(const std::string&)> fileOf;
    TWriter writer;
    switch (kind.options) {
    case okClasses:
        fileOf = [cdl](const std::string& name) { return name + (cdl ? ".cdl" : ".xml"); };
        writer = [this, cdl](const std::string& f, const std::vector<std::string>& n) {
            cdl ? WriteClassesCDL(f, n) : WriteClassesXML(f, n);
        };
        break;
    case okRoutines:
        fileOf = [](const std::string& name) { return name + ".xml"; };
        writer = [this](const std::string& f, const std::vector<std::string>& n) { WriteRoutinesXML(f, n); };
        break;
    case okGlobals:
        fileOf = ExportFileNameOfGlobal;
        writer = [this](const std::string& f, const std::vector<std::string>& n) { WriteGlobalsXML(f, n); };
        break;
    default:
        fileOf = ExportFileNameOfCSP;
        writer = [this](const std::string& f, const std::vector<std::string>& n) { WriteCSPFilesXML(f, n); };
        break;
    }
    ExportPerItem(*folder, names, fileOf, writer, cdl);
}

// Exceptions from the writer end here: the error is shown in a message and the log gets a failure
// line, so the caller sees only true or false.
bool TXmlCommands::ExportToOneFile(const std::string& fileName, const std::vector<std::string>& names,
                                   const TWriter& writer, bool cdl) {
    LogOutput(cdl ? text::kExportingToCdl : text::kExportingToXml);
    try {
        // Declared inside the try block so that it is gone before the catch block opens its
        // message.
        TWaitCursor wait(host_);
        writer(fileName, names);
    } catch (const std::exception& e) {
        ShowErrorMsg(e.what());
        LogOutput(text::kExportFailed);
        return false;
    }
    LogOutput(text::kExportComplete);
    return true;
}

// Asks and writes item by item. Yes replaces an existing file, No passes over that item, and
// Cancel ends the run while files already written stay.
void TXmlCommands::ExportPerItem(const std::string& folder, const std::vector<std::string>& names,
                                 const std::function<std::string(const std::string&)>& fileOf,
                                 const TWriter& writer, bool cdl) {
    LogOutput(cdl ? text::kExportingToCdl : text::kExportingToXml);
    bool failed = false;
    for (const std::string& name : names) {
        // The item's name is code-page text: converted, two names never share one file.
        const std::string target = JoinLocalPath(folder, LocalFileName(fileOf(name)));
        if (QFileInfo::exists(LocalPath(target))) {
            const TModalResult answer =
                UserDialogs().MessageDlg(Format(text::kFileExistsReplace, {ShownPath(target)}),
                                         TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, {});
            if (answer == TModalResult::mrCancel)
                return;
            if (answer != TModalResult::mrYes)
                continue;
        }
        // Comes after the replace question, so a read-only file needs two consents. A refusal
        // skips this item only.
        if (!ConfirmOverwriteReadOnly(target))
            continue;
        // One item's failure is reported and the others still go out.
        try {
            TWaitCursor wait(host_);
            // A list of one name lets the writers for a combined file serve here unchanged.
            writer(target, {name});
        } catch (const std::exception& e) {
            // The reason goes to the log rather than to a message box, so a long run is not held
            // up by each failure.
            LogOutput(e.what());
            failed = true;
        }
    }
    // One failed item marks the whole run as failed; items the user declined do not.
    LogOutput(failed ? text::kExportFailed : text::kExportComplete);
}

// Looks only at the owner's write permission. The permission is given back at once, before the
// export runs, and stays given even if the export fails later.
bool TXmlCommands::ConfirmOverwriteReadOnly(const std::string& fileName) {
    const QString path = LocalPath(fileName);
    const QFileInfo info(path);
    if (!info.exists() || (info.permissions() & QFileDevice::WriteOwner))
        return true;
    if (UserDialogs().MessageDlg(Format(text::kFileReadOnly, {ShownPath(fileName)}),
                                 TMsgDlgType::mtConfirmation, mbYes | mbNo,
                                 text::kShortProductName) != TModalResult::mrYes)
        return false;
    // The flag is added to the permissions the file has, so the others are kept.
    if (!QFile::setPermissions(path, info.permissions() | QFileDevice::WriteOwner)) {
        ShowErrorMsg(Format(text::kCantMakeWritable, {ShownPath(fileName)}));
        return false;
    }
    return true;
}

std::vector<std::string> TXmlCommands::CdlHeader(const std::string& fileName, const std::string& author,
                                                 const std::string& date) {
    const std::string blanks(55, ' ');
    return {"/" + std::string(71, '*') + "\\",
            Format(text::kCdlHeaderFile, {FileNameOnly(fileName)}) + blanks,
            Format(text::kCdlHeaderAuthor, {author}) + blanks,
            Format(text::kCdlHeaderDate, {date}) + blanks,
            Format(text::kCdlHeaderDescription, {text::kShortProductName}) + std::string(29, ' '),
            "\\" + std::string(71, '*') + "/"};
}

// Gives the class ready for export, loading it when the explorer holds it only in part; raises
// when it is not registered. The explorer keeps the object, so the reference is for use at once,
// not for storing.
TCacheClass& TXmlCommands::ExportedClass(const std::string& name) {
    TClassExplorer& explorer = host_.CompileExplorer();
    TCacheClass* cls = explorer.FindRegisteredClass(name);
    if (!cls)
        throw ETarvelUserError(Format(text::kXmlClassNotFound, {name}));
    if (!cls->FullyLoaded) {
        explorer.LoadClass(name, false);
        // Looked up again because the pointer from before the load may no longer be the registered
        // object.
        cls = explorer.FindRegisteredClass(name);
        if (!cls)
            throw ETarvelUserError(Format(text::kXmlClassNotFound, {name}));
    }
    return *cls;
}

void TXmlCommands::WriteClassesCDL(const std::string& fileName, const std::vector<std::string>& names) {
    // An empty list writes no file at all, not even one with only the header.
    if (names.empty())
        return;
    TStringList lines;
    if (!host_.Settings().GetValue(kCdlWithoutHeader).AsBool()) {
        // The server is asked for its version and time only when the header is wanted.
        TServerRequests& server = host_.Server();
        const std::string author = ServerVersionAnswer(server);
        lines = CdlHeader(ShownPath(fileName), author, server.GetValue(text::kServerDateTimeNow));
    }
    for (const std::string& name : names) {
        // Fetched before the log line, so a class that cannot be found raises without being
        // announced as exported.
        TCacheClass& cls = ExportedClass(name);
        LogOutput(Format(text::kExportingClass, {name}));
        classmodel::TClassServer(host_.Server(), cls).ExportCDL(lines);
    }
    // Each line, the last one too, ends in CR LF: the lines "a" and "b" give six bytes.
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    SaveFileBytes(fileName, bytes);
}

// Common body of the four XML writers. The items are added to one document one after another, and
// the first that fails raises, so the file holds the complete list or is not written.
void TXmlCommands::WriteXml(int content, const std::string& fileName, const std::vector<std::string>& names) {
    if (names.empty())
        return;
    // Indexed by the export kind, as is the table of log lines below: both must keep the order
    // routines 0, classes 1, globals 2, CSP files 3.
    static constexpr TXmlContent kContents[] = {TXmlContent::Routines, TXmlContent::Classes,
                                                TXmlContent::Globals, TXmlContent::CSPFiles};
    static constexpr const char* kLines[] = {text::kExportingRoutine, text::kExportingClass,
                                             text::kExportingGlobal, text::kExportingCSPFile};
    std::unique_ptr<TXmlExportDocument> document =
        documents_.NewExportDocument(kContents[content], host_.Server());
    for (const std::string& name : names) {
        // Only classes are written from the local class model and need it loaded; the other kinds
        // are passed on by name.
        TCacheClass* cls = content == okClasses ? &ExportedClass(name) : nullptr;
        LogOutput(Format(kLines[content], {name}));
        const bool written = content == okClasses    ? document->AddClass(*cls)
                             : content == okRoutines ? document->AddRoutine(name)
                             : content == okGlobals  ? document->AddGlobal(name)
                                                     : document->AddCSP(name);
        // The document's own reason is preferred; a general message naming the item stands in when
        // it gives none.
        if (!written) {
            const std::string why = document->LastError();
            throw ETarvelUserError(why.empty() ? Format(text::kExportItemFailed, {name}) : why);
        }
    }
    SaveFileBytes(fileName, document->Bytes());
}

void TXmlCommands::WriteClassesXML(const std::string& fileName, const std::vector<std::string>& names) {
    WriteXml(okClasses, fileName, names);
}

void TXmlCommands::WriteRoutinesXML(const std::string& fileName, const std::vector<std::string>& names) {
    WriteXml(okRoutines, fileName, names);
}

void TXmlCommands::WriteGlobalsXML(const std::string& fileName, const std::vector<std::string>& names) {
    WriteXml(okGlobals, fileName, names);
}

void TXmlCommands::WriteCSPFilesXML(const std::string& fileName, const std::vector<std::string>& addresses) {
    WriteXml(okCSPFiles, fileName, addresses);
}

// ---- Import ------------------------------------------------------------------------------------

struct TXmlCommands::TImportRun {
    // The last answer to the overwrite question, shared by all files of the run: mrOk, "Yes to
    // All", stops further questions, and mrCancel ends the loop over the files.
    TModalResult answer = TModalResult::mrNo;
    // The last class that got a new tree node; it is selected when the run ends. Empty when none
    // was added.
    std::string lastAdded;
    bool failed = false;
    // True when the selection dialog was used, from two rows on. Otherwise no row is asked for and
    // the elements count as chosen.
    bool manyRows = false;
};

void TXmlCommands::miImportXMLClick() {
    ImportXMLFiles();
}

// The list starts with the line just logged. If the reader turns "A" into "A done" and adds "B",
// the last hidden line is replaced by "A done" and "B" is added after it. The visible pane is not
// touched.
bool TXmlCommands::WithHiddenLog(const std::function<bool(std::vector<std::string>*)>& reader) {
    // The reader sees the line just logged as the list's last one, which it may rewrite.
    std::vector<std::string> log{lastLogged_};
    const bool ok = reader(&log);
    if (!log.empty() && log.front() != lastLogged_)
        Window().ReplaceLastHiddenMessageLine(log.front());
    // Starts at 1 because entry 0 is the line already in the hidden list.
    for (std::size_t i = 1; i < log.size(); ++i)
        Window().AddHiddenMessageLine(log[i]);
    return ok;
}

// Two passes: all files are parsed and their elements listed before anything is imported, so an
// unusable file or a cancelled selection leaves the server as it was. A cancelled file dialog
// still runs the closing part, which logs the cancellation and refreshes the page.
void TXmlCommands::ImportXMLFiles() {
    TXmlCommandsWindow& window = Window();
    TFileDialogSpec spec;
    spec.Caption = text::kImportXmlTitle;
    spec.Filter = text::kImportXmlFilter;
    spec.DefaultExt = text::kImportXmlDefaultExt;
    spec.InitialDir = host_.Settings().GetValue(text::kSettingEximPath).AsString();
    const std::optional<std::vector<std::string>> files = UserDialogs().OpenFileNames(spec);

    TImportRun run;
    // Runs parallel to the chosen files: the import loop pairs both by index, so each file must
    // add exactly one entry or end the command.
    std::vector<std::unique_ptr<TXmlImportDocument>> documents;
    bool done = false;
    // Must run on each way out once progress may be showing: after an invalid file, after an
    // exception and at the normal end.
    auto finish = [this] {
        host_.HideProgress();
        host_.SetStatusPanelText(TStatusField::Text, text::kReady);
    };
    if (files && !files->empty()) {
        done = true;
        host_.Settings().SetValue(text::kSettingEximPath, FolderOfPath(files->front()));
        host_.ShowOutputWindow(true);
        window.ClearImportLog();
        host_.ShowProgress();
        LogOutput(text::kImportingFromXml);
        window.ClearImportRows(text::kImportXmlCaption);
        for (const std::string& fileName : *files) {
            std::unique_ptr<TXmlImportDocument> document;
            {
                TWaitCursor wait(host_);
                QFile file(LocalPath(fileName));
                // A file that cannot be opened leaves document null and gets the same message as
                // one that cannot be parsed.
                if (file.open(QIODevice::ReadOnly)) {
                    const QByteArray bytes = file.readAll();
                    document = documents_.ParseDocument(
                        std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        host_.Server());
                }
            }
            if (!document) {
                ShowErrorMsg(text::kXmlInvalidFormat);
                finish();
                return;
            }
            if (document->IsExport()) {
                for (std::size_t i = 0; i < document->ElementCount(); ++i) {
                    const std::string tag = document->Tag(i);
                    if (tag == "Routine")
                        window.AddImportRow(document->NameAttribute(i), ikRoutine, fileName);
                    else if (tag == "CSP")
                        window.AddImportRow(document->NameAttribute(i), ikCSP, fileName);
                    else if (tag == "Global")
                        window.AddImportRow(document->GlobalName(i), ikGlobal, fileName);
                    else if (tag == "Class")
                        window.AddImportRow(document->NameAttribute(i), ikClass, fileName);
                    else if (tag == "Project")
                        window.AddImportRow(document->NameAttribute(i), ikProject, fileName);
                }
            }
            // Also kept when it is not an export file, so the indexes go on matching; ImportFile
            // passes over it.
            documents.push_back(std::move(document));
        }
        // With a single row there is nothing to choose, so it is imported without the dialog.
        run.manyRows = window.ImportRowCount() >= 2;
        if (run.manyRows && !window.ShowImportSelection())
            done = false;
    }

    TClassExplorer& explorer = host_.CompileExplorer();
    try {
        if (done) {
            // Held for the whole import loop and released before the page is refreshed and the new
            // class selected.
            TTreeUpdate update(explorer.ClassTree());
            for (std::size_t f = 0; f < documents.size() && run.answer != TModalResult::mrCancel; ++f) {
                // An exception ends its own file only: it is shown, the run is marked as failed
                // and the next file follows.
                try {
                    TWaitCursor wait(host_);
                    ImportFile(run, (*files)[f], *documents[f]);
                } catch (const std::exception& e) {
                    UserDialogs().MessageDlg(e.what(), TMsgDlgType::mtError, mbOK, {});
                    run.failed = true;
                }
            }
        }
        LogOutput(!done ? text::kImportCanceled : run.failed ? text::kImportFailed : text::kImportComplete);
        host_.Documents().Page(host_.LeftPageShown()).DocumentsArrived(TDocumentType::None);
        window.RefreshAfterImport();
        if (TClassTreeNode* node = run.lastAdded.empty() ? nullptr : explorer.ClassNode(run.lastAdded))
            explorer.SelectNode(node);
        explorer.ClassTree().SortTreeView();
    } catch (...) {
        // Clears the progress display and status text before passing the exception on.
        finish();
        throw;
    }
    finish();
}

// Handles the elements in file order. A reader's failure ends the file, leaving later elements out
// but keeping those already imported. The caller learns of failures through run.failed, not
// through the result.
bool TXmlCommands::ImportFile(TImportRun& run, const std::string& fileName, TXmlImportDocument& document) {
    if (!document.IsExport())
        return true;
    TXmlCommandsWindow& window = Window();
    // The file name is part of the key, since the same element may be listed from two files and
    // checked in only one.
    auto checked = [&](const std::string& name, int kind) {
        return !run.manyRows || window.IsImportRowChecked(name, kind, fileName);
    };
    // Logs the reason, marks the run and returns false, so that a caller can leave with it in one
    // statement.
    auto failed = [&](const char* tag, const std::string& name) {
        const std::string why = document.LastError();
        LogOutput(Format(text::kImportElementFailed, {tag, name, why.empty() ? text::kImportFailed : why}));
        run.failed = true;
        return false;
    };
    TClassExplorer& explorer = host_.CompileExplorer();
    for (std::size_t i = 0; i < document.ElementCount(); ++i) {
        const std::string tag = document.Tag(i);
        if (tag == "Routine") {
            const std::string name = document.NameAttribute(i);
            if (name.empty() || !checked(name, ikRoutine))
                continue;
            LogOutput(Format(text::kImportingRoutine, {name}));
            if (!WithHiddenLog([&](std::vector<std::string>* log) { return document.ImportRoutine(i, log); }))
                return failed("Routine", name);
        } else if (tag == "Global") {
            const std::string name = document.GlobalName(i);
            if (name.empty() || !checked(name, ikGlobal))
                continue;
            LogOutput(Format(text::kImportingGlobal, {name}));
            if (!document.ImportGlobal(i))
                return failed("Global", name);
            window.GlobalImported(name);
        } else if (tag == "CSP") {
            const std::string name = document.NameAttribute(i);
            if (!checked(name, ikCSP))
                continue;
            LogOutput(Format(text::kImportingCSPPage, {name}));
            if (!document.ImportCSP(i))
                return failed("CSP", name);
        } else if (tag == "Class") {
            const std::string name = document.NameAttribute(i);
            if (!checked(name, ikClass))
                continue;
            LogOutput(Format(text::kImportingClass, {name}));
            const TCacheClass* loaded = explorer.FindRegisteredClass(name);
            // Asked only for a class the explorer already knows, and no longer after "Yes to All";
            // a plain Yes covers this class alone.
            if (loaded && run.answer != TModalResult::mrOk)
                run.answer = window.OverwritePrompt(text::kImportOverwriteCaption,
                                                    Format(text::kImportOverwriteQuestion, {loaded->Name}));
            // No ends this file, the elements after the class included, and the next file goes on.
            // Cancel also stops the remaining files, since the caller's loop tests the answer.
            if (loaded && (run.answer == TModalResult::mrCancel || run.answer == TModalResult::mrNo))
                return true;
            // Read before the loaded class goes, so a file that cannot be read leaves it as it was.
            std::unique_ptr<TCacheClass> cls = explorer.NewClassModel(name);
            cls->FullyLoaded = false;
            if (!WithHiddenLog(
                    [&](std::vector<std::string>* log) { return document.ImportClass(i, *cls, log); }))
                return failed("Class", name);
            // Copied now because the model is moved away in the next call and can no longer be
            // asked.
            const std::string className = cls->Name;
            bool nodeAdded = false;
            if (!placing_.PlaceImportedClass(std::move(cls), nodeAdded)) {
                // Its edit lock was refused (the lock message was shown): the class was not written.
                run.failed = true;
                // Goes on with the next element, unlike the reader failures, which end the file.
                continue;
            }
            if (nodeAdded)
                run.lastAdded = className;
        } else if (tag == "Project") {
            window.RunProjectImportWizard(fileName);
        } else if (tag != "Checksum") {
            // Unknown children of the root show in both panes, unlike the readers' reports.
            host_.AddMessageLine(document.UnknownTagLine(i));
        }
    }
    return true;
}

} // namespace fenrik
