// The CDL file import.

#include "classeditor/CdlImport.h"

#include "classeditor/ClassCommands.h"
#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/ImportStrings.h"
#include "classmodel/CacheClass.h"
#include "classmodel/CdlReader.h"
#include "frame/FrameStrings.h"
#include "platform/Text.h"
#include "serverlink/ServerText.h"

#include <QFile>
#include <algorithm>

namespace fenrik {

namespace {

// Stands in until SetWindow is called. Its inherited defaults keep every class of the file but
// answer the overwrite question with cancel, so an import without a window adds new classes and
// stops at the first one already loaded.
TCdlImportWindow kNoWindow;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

TCdlImport::TCdlImport(TClassEditorHost& host, TClassExplorer& explorer, TClassCommands& commands)
    : host_(host), explorer_(explorer), commands_(commands) {}

TCdlImportWindow& TCdlImport::Window() const {
    return window_ ? *window_ : kNoWindow;
}

// Two or more storages leave the strategy as the file gave it, since no single one can be picked.
// With none, a strategy named in the file is dropped because it would point at nothing.
void TCdlImport::CompleteImportedClass(TCacheClass& cls) {
    if (cls.Storages.Count() == 0)
        cls.StorageStrategy.clear();
    else if (cls.Storages.Count() == 1)
        cls.StorageStrategy = cls.Storages.GetItem(0).Name;
    if (cls.SoapBindingStyle.empty())
        cls.SoapBindingStyle = text::kDefaultSoapBindingStyle;
    if (cls.SoapBodyUse.empty())
        cls.SoapBodyUse = text::kDefaultSoapBodyUse;
    // The value set is two quote characters, the server language's expression for an empty string,
    // not an empty C++ string. Calculated properties are passed over.
    for (TCacheProperty& p : cls.Properties)
        if (!p.Calculated && p.InitialExpression.empty())
            p.InitialExpression = "\"\"";
}

bool TCdlImport::PlaceImportedClass(std::unique_ptr<TCacheClass> imported, bool& nodeAdded) {
    nodeAdded = false;
    const std::string name = imported->Name;
    const bool loaded = explorer_.FindRegisteredClass(name) != nullptr;
    if (loaded)
        explorer_.CloseClass(name);
    // Read whole from the file: the save removes on the server what the file lacks.
    imported->FullyLoaded = true;
    // Has to be false here: SetClassModified returns at once when the mark already has the wanted
    // value, and would then take no edit lock.
    imported->Modified = false;
    explorer_.BindClassModel(*imported);
    // Read before the move below, after which imported is empty.
    const bool design = imported->HasDesign;
    TCacheClass& cls = explorer_.AddClassToModel(std::move(imported));
    if (design)
        explorer_.Classes().AddFormClassName(name);
    // A replaced class that the tree does not currently show gets no node; a class new to the list
    // gets one regardless.
    if (!loaded || explorer_.IsClassVisible(cls)) {
        explorer_.RebuildClassNode(
            explorer_.AddClassTreeNode(nullptr, &cls, imgClass, TClassNodeKind::Class, {}));
        nodeAdded = true;
    }
    // The mark takes the class's edit lock: a class another user edits is not written.
    // A system class is refused by the save itself, which ends the import.
    if (cls.System) {
        // Set directly because SetClassModified refuses system classes. Without the mark SaveClass
        // would return false quietly instead of raising its error.
        cls.Modified = true;
    } else if (!explorer_.SetClassModified(cls, true)) {
        explorer_.RemoveClassFromModel(cls);
        return false;
    }
    commands_.SaveClass(name, true);
    return true;
}

void TCdlImport::ImportCDLFile(const std::string& fileName, int& answer) {
    QFile file(QString::fromLocal8Bit(fileName.c_str()));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    // The explicit size keeps zero bytes inside the file from cutting the text short.
    ImportCDLText(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), fileName, answer);
}

void TCdlImport::ImportCDLText(const std::string& bytes, const std::string& fileName, int& answer) {
    TCdlImportWindow& window = Window();
    TClassTree& tree = explorer_.ClassTree();
    TStringList log;
    std::string lastAdded;
    // An error is held here until the progress display is gone and the log is shown, then raised
    // again at the end, so the log lines collected before it still reach the user.
    std::exception_ptr error;
    {
        TWaitCursor wait(host_);
        TTreeUpdate update(tree);
        host_.ShowProgress();
        try {
            classmodel::TCDLParser parser(bytes, host_.ServerMajorVersion());
            parser.OnProgress = [this](classmodel::TCDLParser&, const std::string& text, int percent,
                                       const std::string& className) {
                host_.ShowClassProgress(text, className, percent);
            };
            window.ClearImportLog();
            parser.Log = &log;
            parser.FileName = fileName;
            parser.Parse();

            std::vector<std::string> names;
            for (auto& cls : parser.Classes) {
                CompleteImportedClass(*cls);
                // Normalized before the names are collected, so the selection dialog, the Contains
                // test and the lookup of loaded classes use one spelling.
                cls->SetClassName(NormalizeClassName(cls->Name, host_.ServerMajorVersion()));
                names.push_back(cls->Name);
            }
            bool chosen = true;
            if (parser.Classes.size() > 1) {
                host_.SetStatusPanelText(TStatusField::Text, std::string());
                chosen = window.SelectClasses(names);
            }
            for (auto& parsed : parser.Classes) {
                if (!chosen)
                    break;
                // SelectClasses removes unticked names from the list, so a class missing from it
                // was deselected.
                if (!parsed || !Contains(names, parsed->Name))
                    continue;
                tree.SetSelected(nullptr);
                const std::string name = parsed->Name;
                const bool loaded = explorer_.FindRegisteredClass(name) != nullptr;
                // Asked for loaded classes until the answer is Yes to All; Yes and No hold for one
                // class. With three loaded classes answered Yes, then Yes to All, the third is
                // replaced without a question. The answer goes back through the reference, so it
                // also covers the next file.
                if (loaded && answer != oaYesToAll)
                    answer = static_cast<int>(
                        window.OverwritePrompt(Format(text::kImportOverwriteQuestion, {name})));
                if (loaded && answer == oaCancel)
                    break;
                if (loaded && answer == oaNo)
                    continue;
                bool nodeAdded = false;
                // A false result, when the edit lock is refused, does not end the import: the loop
                // goes on with the next class. nodeAdded can be true even then, which is why the
                // final selection looks the node up again.
                PlaceImportedClass(std::move(parsed), nodeAdded);
                if (nodeAdded)
                    lastAdded = name;
            }
        } catch (...) {
            error = std::current_exception();
        }
        // Runs after a failure too, so classes placed before the error are in order.
        tree.SortTreeView();
    }
    host_.HideProgress();
    host_.SetStatusPanelText(TStatusField::Text, text::kReady);
    for (const std::string& line : log)
        window.AddImportLine(line);
    if (!log.empty())
        window.ShowOutputWindow();
    if (error)
        std::rethrow_exception(error);
    if (TClassTreeNode* node = lastAdded.empty() ? nullptr : explorer_.ClassNode(lastAdded))
        explorer_.SelectNode(node);
}

} // namespace fenrik
