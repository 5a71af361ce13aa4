// The class and form definition commands and the form file import.

#include "commands/DefinitionCommands.h"

#include "classeditor/CdlImport.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/Strings.h"
#include "classmodel/CacheClass.h"
#include "commands/CompileCommands.h"
#include "commands/DefinitionCommandStrings.h"
#include "commands/XmlCommandStrings.h"
#include "commands/XmlCommands.h"
#include "designer/FormClassGenerator.h"
#include "frame/FrameStrings.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/LocalPath.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "projects/DefinitionStrings.h"
#include "projects/Strings.h"
#include "serverlink/Connection.h"
#include "serverlink/ServerText.h"
#include "serverlink/Settings.h"
#include "serverlink/Strings.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <memory>
#include <optional>

namespace fenrik {

namespace {

// Settings key read for both uses of TDFMAnalyzer below, so reading report names and importing a
// form follow the same setting.
constexpr char kOptimizedInitialization[] = "GenerateOptimizedInitialization";

// Returns the bytes undecoded. The size is passed along, so zero bytes inside a binary form file
// do not cut the result short.
std::string ReadFileBytes(const std::string& fileName) {
    QFile file(LocalPath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw ETarvelUserError(
            Format(text::kCantReadDefinitionFile, {ShownPath(fileName), FromQString(file.errorString())}));
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

// The host and the CDL import are held by reference and must outlive this object; the callbacks in
// places are kept as its own.
TDefinitionCommands::TDefinitionCommands(TCompileHost& host, TCdlImport& cdl, TDefinitionPlaces places)
    : host_(host), cdl_(cdl), places_(std::move(places)) {}

// Asks for the connection on each call instead of keeping it. A callback that was not set and one
// that returns null end alike, in the not-connected error, so callers can use the reference
// unchecked.
TMConnect& TDefinitionCommands::Connection() const {
    TMConnect* connection = places_.Connection ? places_.Connection() : nullptr;
    if (!connection)
        throw EMConnectError(TConnectError::ceNotConnected);
    return *connection;
}

// ---- Export ------------------------------------------------------------------------------------

void TDefinitionCommands::miExportClassDefinitionClick() {
    ExportDefinition(false);
}

void TDefinitionCommands::miExportFormDefinitionClick() {
    ExportDefinition(true);
}

std::string TDefinitionCommands::ExportedClassName() const {
    std::string name;
    TDocumentType type = TDocumentType::None;
    const bool selected = host_.Documents().Page(host_.LeftPageShown()).SelectedDocument(name, type);
    // The type is compared as well, so a selected routine, for example, gives an empty name and
    // the export ends quietly.
    return selected && type == TDocumentType::Class ? name : std::string();
}

void TDefinitionCommands::ExportDefinition(bool form) {
    const std::string name = ExportedClassName();
    if (name.empty())
        return;
    TVRegistry& settings = host_.Settings();
    TFileDialogSpec spec;
    spec.Filter = form ? text::kFormDefinitionFilter : text::kClassDefinitionFilter;
    spec.InitialDir = settings.GetValue(text::kSettingEximPath).AsString();
    // For the class User.Person the proposed name is built from "User.Person.scf", or
    // "User.Person.sff" for a form.
    spec.FileName = LocalFileName(name + (form ? ".sff" : ".scf"));
    const std::optional<std::string> chosen = UserDialogs().SaveFileAs(spec);
    if (!chosen)
        return;
    // The folder is remembered before the read-only question, so it is kept even when the user
    // then declines to overwrite.
    settings.SetValue(text::kSettingEximPath, FolderOfPath(*chosen));
    if (!TXmlCommands::ConfirmOverwriteReadOnly(*chosen))
        return;
    ExportDefinitionFile(*chosen, name, form);
}

// The definition travels in three steps: the server writes it to a carrier, the carrier is read
// into memory, and the bytes go to the local file. The file is opened only after the server steps
// have succeeded, so a failed export does not touch it.
void TDefinitionCommands::ExportDefinitionFile(const std::string& fileName, const std::string& className,
                                               bool form) {
    TWaitCursor wait(host_);
    TDefinitionTransfer transfer(Connection());
    // From here on the carrier exists on the server and has to be deleted on both the normal and
    // the failing path.
    const int carrier = transfer.CreateCarrier();
    QByteArray bytes;
    try {
        // A form export is given this object as TDefinitionForms, so it can have classes loaded
        // through LoadFormClass and ask for their reports through FormReportNames.
        if (form)
            transfer.ExportFormToBlob(carrier, {className}, *this);
        else
            transfer.ExportClassesToBlob(carrier, {className});
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        transfer.ReadCarrier(carrier, buffer);
    } catch (...) {
        transfer.DeleteCarrier(carrier);
        throw;
    }
    transfer.DeleteCarrier(carrier);
    // The file appears whole or not at all.
    QSaveFile file(LocalPath(fileName));
    // The tests run in order and a short write counts as a failure. Until commit succeeds
    // QSaveFile holds the data in a temporary file, so an existing file keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ETarvelUserError(
            Format(text::kCantWriteFile, {ShownPath(fileName), FromQString(file.errorString())}));
}

void TDefinitionCommands::LoadFormClass(const std::string& name) {
    TClassExplorer& explorer = host_.CompileExplorer();
    if (!explorer.ClassNode(name))
        throw ETarvelUserError(Format(text::kProjectClassNotInTree, {name}));
    const TCacheClass* cls = explorer.FindRegisteredClass(name);
    // Read from the server only when needed. Classes registered by RegisterImported have
    // FullyLoaded false and are therefore read here on their first export as a form.
    if (!cls || !cls->FullyLoaded)
        explorer.LoadClass(name, false);
}

std::vector<std::string> TDefinitionCommands::FormReportNames(const std::string& name) {
    std::vector<std::string> names;
    GetClassReportNames(name, names);
    return names;
}

void TDefinitionCommands::GetClassReportNames(const std::string& className, std::vector<std::string>& list) {
    const TCacheClass* cls = host_.CompileExplorer().FindRegisteredClass(className);
    if (!cls)
        throw ETarvelUserError(Format(text::kClassNotFound, {className}));
    // A class without a design has no reports to name: the list stays as it was and no error is
    // raised.
    if (cls->Design.empty())
        return;
    TDFMAnalyzerOptions options;
    // A stored design is form text, whatever kind of file it was imported from; ImportFormFile
    // sees to that.
    options.StreamIsText = true;
    options.OptimizedInitialization = host_.Settings().GetValue(kOptimizedInitialization).AsBool();
    TDFMAnalyzer(cls->Design, options).GetReportNames(list);
}

// ---- Import ------------------------------------------------------------------------------------

void TDefinitionCommands::miImportClassDefinitionClick() {
    TVRegistry& settings = host_.Settings();
    TFileDialogSpec spec;
    spec.Filter = text::kImportDefinitionFilter;
    spec.InitialDir = settings.GetValue(text::kSettingEximPath).AsString();
    const std::optional<std::vector<std::string>> files = UserDialogs().OpenFileNames(spec);
    if (!files || files->empty())
        return;
    // Lives outside the loop, so the answer given for one CDL file is handed on to the next.
    int answer = oaNone;
    for (const std::string& fileName : *files) {
        settings.SetValue(text::kSettingEximPath, FolderOfPath(fileName));
        if (LocalPathExtension(fileName) == ".cdl") {
            cdl_.ImportCDLFile(fileName, answer);
            // Cancel ends the whole run, including files of other kinds still waiting. The sorting
            // and the refill of the presets below still happen, as earlier files may have added
            // classes.
            if (answer == oaCancel)
                break;
            continue;
        }
        // Errors this method shows itself let the loop go on; those it raises, such as an
        // unreadable file, end the import.
        ImportDefinitionFile(fileName);
    }
    host_.CompileExplorer().ClassTree().SortTreeView();
    if (places_.FillClassFilterPresets)
        places_.FillClassFilterPresets();
}

void TDefinitionCommands::ImportDefinitionFile(const std::string& fileName) {
    // Read before the carrier is created, so an unreadable file leaves nothing on the server.
    const std::string bytes = ReadFileBytes(fileName);
    const std::string extension = LocalPathExtension(fileName);
    TDefinitionTransfer transfer(Connection());
    const int carrier = transfer.CreateCarrier();
    TWaitCursor wait(host_);
    // Optional rather than a plain local, so that RegisterImported can give the mark back for a
    // moment and take it again.
    std::optional<TClassExplorer::TBusy> busy;
    busy.emplace(host_.CompileExplorer());
    host_.SetStatusPanelText(TStatusField::Text, text::kImportingClassStatus);
    // Deletes the carrier and resets the status on every way out, a throwing WriteCarrier
    // included. It is declared last of the guards and so runs first, while transfer and the busy
    // mark still exist.
    struct TEnd {
        TDefinitionCommands& self;
        TDefinitionTransfer& transfer;
        int carrier;
        ~TEnd() {
            transfer.DeleteCarrier(carrier);
            self.host_.SetStatusPanelText(TStatusField::Text, text::kReady);
        }
    } end{*this, transfer, carrier};

    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    transfer.WriteCarrier(carrier, buffer);
    try {
        const std::vector<std::string> names = DefinitionClassNames(transfer.ListBlob(carrier));
        if (extension == ".scf") {
            for (const std::string& name : names) {
                // The open class is closed before the server's copy is replaced, so that its old
                // state does not stay open beside the new one.
                host_.CompileExplorer().CloseClass(name);
                // A class that cannot be restored is reported, and the names after it are still
                // tried.
                if (!transfer.ImportClassFromBlob(carrier, name))
                    ShowMessage(text::kDefinitionImportError);
            }
        } else if (extension == ".sff") {
            // Forms are restored in one call for all names, unlike classes, which go one by one.
            transfer.ImportFormFromBlob(carrier, names);
        }
        RegisterImported(names, extension == ".sff", busy);
    } catch (const std::exception& e) {
        // Shown and not rethrown, so the loop in miImportClassDefinitionClick goes on with the
        // next file.
        UserDialogs().MessageDlg(e.what(), TMsgDlgType::mtError, mbOK, {});
    }
}

void TDefinitionCommands::RegisterImported(const std::vector<std::string>& names, bool forms,
                                           std::optional<TClassExplorer::TBusy>& busy) {
    TClassExplorer& explorer = host_.CompileExplorer();
    for (const std::string& name : names) {
        explorer.CloseClass(name);
        std::unique_ptr<TCacheClass> model = explorer.NewClassModel(name);
        // Registers a shell: the name is known, while the content is left on the server until
        // something asks for it.
        model->FullyLoaded = false;
        // Ownership moves to the explorer here; model is empty afterwards, so the returned
        // reference is used from now on.
        TCacheClass& cls = explorer.AddClassToModel(std::move(model));
        if (forms)
            explorer.Classes().AddFormClassName(name);
        // A class the tree does not show is registered all the same, but gets no node and is not
        // selected.
        if (!explorer.IsClassVisible(cls))
            continue;
        TClassTreeNode* node = explorer.AddClassTreeNode(nullptr, &cls, imgClass, TClassNodeKind::Class, {});
        explorer.RebuildClassNode(node);
        explorer.ClassTree().SortTreeView();
        // Selecting reads the class from the server: the changed-on-server check may speak then.
        busy.reset();
        explorer.SelectNode(node);
        // Taken again for the next name. If SelectNode throws, the optional stays empty and the
        // caller has no mark left to release.
        busy.emplace(explorer);
    }
}

// ---- Form file import --------------------------------------------------------------------------

void TDefinitionCommands::miImportDFMClick() {
    const std::optional<std::string> chosen =
        UserDialogs().OpenFileName(text::kOpenImportFormTitle, text::kImportFormFilter);
    if (!chosen)
        return;
    ImportFormFile(*chosen);
}

void TDefinitionCommands::ImportFormFile(const std::string& fileName) {
    TClassExplorer& explorer = host_.CompileExplorer();
    std::optional<TWaitCursor> wait;
    wait.emplace(host_);
    // Set at the very end when a node was made. TEnd holds a reference to it, so on an early
    // return it sees null and selects nothing.
    TClassTreeNode* added = nullptr;
    // Runs on each way out, also when the user declines the override or a step throws. The wait
    // cursor goes first, then the new node is selected, and sorting and presets come last.
    struct TEnd {
        TDefinitionCommands& self;
        TClassExplorer& explorer;
        std::optional<TWaitCursor>& wait;
        TClassTreeNode*& added;
        ~TEnd() {
            wait.reset();
            self.host_.SetStatusPanelText(TStatusField::Text, text::kReady);
            if (added)
                explorer.SelectNode(added);
            explorer.ClassTree().SortTreeView();
            if (self.places_.FillClassFilterPresets)
                self.places_.FillClassFilterPresets();
        }
    } end{*this, explorer, wait, added};
    host_.SetStatusPanelText(TStatusField::Text, text::kConvertingDfm);
    host_.ShowOutputWindow(true);
    host_.SelectMessagesPage();

    const std::string source = ReadFileBytes(fileName);
    const std::string extension = LocalPathExtension(fileName);
    // A file of another kind ends here without a message; the guard above still restores the
    // status.
    if (extension != ".txt" && extension != ".dfm")
        return;
    TDFMAnalyzerOptions options;
    // A binary form is read into form text, the layout every stored design has.
    options.StreamIsText = extension == ".txt";
    options.OptimizedInitialization = host_.Settings().GetValue(kOptimizedInitialization).AsBool();
    TDFMAnalyzer generator(source, options);
    const std::string name = generator.GetFormClassName();
    // The name stays as the form gives it, so it is looked up as it is, not with a package.
    if (explorer.Classes().FindClass(name, false)) {
        // The wait cursor is taken down while the question is open and put back once the user
        // agrees.
        wait.reset();
        if (!AskYesNo(text::kOverrideFormClass, text::kShortProductName))
            return;
        wait.emplace(host_);
    }

    // Generated before the loaded class goes, so a form the generator refuses leaves it.
    std::unique_ptr<TCacheClass> model = explorer.NewClassModel(name);
    model->Super = NormalizeClassName(text::kFormBaseClass, model->ServerVersion);
    // The content comes from the file and is not yet saved, so the model is marked complete;
    // otherwise LoadFormClass would try to read it from the server.
    model->FullyLoaded = true;
    generator.Generate(*model, true);
    // Stores the generator's form text and not the bytes of the file, since GetClassReportNames
    // reads each design as text.
    model->Design = generator.Text();
    model->HasDesign = true;
    // Looked up afresh, and removed before the new model is added so that the name is not
    // registered twice.
    if (TCacheClass* loaded = explorer.Classes().FindClass(name, false))
        explorer.RemoveClassFromModel(*loaded);
    TCacheClass& cls = explorer.AddClassToModel(std::move(model));
    explorer.Classes().AddFormClassName(name);
    if (explorer.IsClassVisible(cls)) {
        added = explorer.AddClassTreeNode(nullptr, &cls, imgClass, TClassNodeKind::Class, {});
        explorer.RebuildClassNode(added);
    }
}

} // namespace fenrik
