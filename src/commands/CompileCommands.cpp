/*
 * Sends class and routine compiles to the server and writes the outcome to the output window. The
 * context compile hands this object to the page shown, which can call back into
 * CompileCurrentClass, CompileClasses or CompileShownDocument; the other commands start in their
 * own click methods. The two compiles of the current class and the one of chosen classes share
 * FCompileResult: it is cleared first, set from the answer and then read by AddResultLine. Where a
 * method saves, it does so before the request, and WithClosing lets the closing lines follow even
 * when a step throws.
 */
#include "commands/CompileCommands.h"

#include "classeditor/ClassExplorer.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassCompile.h"
#include "classmodel/ClassServer.h"
#include "commands/CompileStrings.h"
#include "frame/CommandRegistry.h"
#include "frame/FrameStrings.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheDialogNames.h"
#include "serverlink/Settings.h"

#include <QDateTime>
#include <QLocale>
#include <optional>

namespace fenrik {

namespace {

// Runs the closing steps of a command whatever the body did; an error of the body wins over one
// of the closing steps, which is then only the echo of the first.
template <class Body, class Closing> void WithClosing(Body&& body, Closing&& closing) {
    try {
        body();
    } catch (...) {
        try {
            closing();
        } catch (...) {
        }
        // The inner handler has ended by now, so this rethrows the body's error and not one raised
        // by closing.
        throw;
    }
    // Stands outside the try, because an error raised here would otherwise reach the catch above
    // and run closing a second time.
    closing();
}

// The document of the page's active tab, else the one its list has selected; empty with neither.
std::string ShownName(const TDocumentPage& page) {
    std::string name;
    TDocumentType type = TDocumentType::None;
    if (!page.CurrentDocument(name, type))
        page.SelectedDocument(name, type);
    return name;
}

bool ActiveTabModified(const TDocumentPage& page) {
    const int active = page.ActiveTab();
    const std::vector<TDocumentTab> tabs = page.Tabs();
    // An index outside the list, such as -1, counts as not modified.
    return active >= 0 && active < static_cast<int>(tabs.size()) && tabs[active].Modified;
}

// A chosen class document without its ".cls"; a bare class name keeps its last piece.
std::string ClassOfDocument(const std::string& name) {
    constexpr std::string_view ext = ".cls";
    // The name must be longer than the extension, so a bare ".cls" stays whole. "User.Person.cls"
    // has 15 characters: the last four match and the first 11, "User.Person", are returned.
    if (name.size() > ext.size() && SameText(std::string_view(name).substr(name.size() - ext.size()), ext))
        return name.substr(0, name.size() - ext.size());
    return name;
}

} // namespace

std::string SelectedInList(const TDocumentPage& shown, TDocumentType type) {
    std::string name;
    TDocumentType selected = TDocumentType::None;
    // The list is asked only when the page opens documents of this type; otherwise the result is
    // empty.
    return shown.Opens(type) && shown.SelectedDocument(name, selected) ? name : std::string();
}

bool TCompileHost::ExecuteDialog(TCustomCacheDialog& dialog) {
    return dialog.Execute();
}

TCompileCommands::TCompileCommands(TCompileHost& host) : host_(host) {
    TCommandRegistry& commands = host_.CommandRegistry();
    commands.SetHandler(TCommandId::Compile, [this] { tbCompileClick(); });
    commands.SetHandler(TCommandId::CompileDialog, [this] { mmCompileClassClick(); });
    commands.SetHandler(TCommandId::CompileClasses, [this] { miCompileClassesClick(); });
    commands.SetHandler(TCommandId::CompileOptions, [this] { miCompileOptionsClick(); });
}

// The handlers capture this, so they must leave the registry before the object goes. A command
// added in the constructor belongs in this list too, and the host must still be alive here.
TCompileCommands::~TCompileCommands() {
    TCommandRegistry& commands = host_.CommandRegistry();
    for (TCommandId id : {TCommandId::Compile, TCommandId::CompileDialog, TCommandId::CompileClasses,
                          TCommandId::CompileOptions})
        commands.RemoveHandler(id);
}

void TCompileCommands::SetClassSave(TClassSaveSeam* part) {
    // The part is borrowed, not owned, and must stay alive while it is installed. Null brings back
    // the default, so classSave_ can be called without a check.
    classSave_ = part ? part : &defaultClassSave_;
}

std::string TCompileCommands::CompileOptions() const {
    return host_.Settings().GetValue(text::kCompileOptionsKey).AsString();
}

void TCompileCommands::StartMessages() {
    host_.ShowOutputWindow(true);
    host_.SelectMessagesPage();
    host_.ClearMessages();
}

void TCompileCommands::AddResultLine() {
    // Anything but exactly "0" counts as errors, and so does the empty string left when the server
    // call threw or reported failure.
    if (FCompileResult == "0") {
        host_.AddMessageLine(text::kReady);
    } else {
        host_.AddMessageLine(text::kCompilerErrors);
        host_.SelectLastMessageLine();
    }
}

void TCompileCommands::tbCompileClick() {
    host_.Documents().Page(host_.LeftPageShown()).Compile(*this);
}

void TCompileCommands::CompileCurrentClass() {
    TClassExplorer& explorer = host_.CompileExplorer();
    const std::string className = host_.CurrentClassName();
    // The one busy mark of the class editor: the changed-on-server check waits while it is set.
    TClassExplorer::TBusy busy(explorer);
    TWaitCursor wait(host_);
    // Declared outside the body so that the tree update also spans the closing steps. It ends
    // before the wait cursor and the busy mark, which were declared earlier.
    std::optional<TTreeUpdate> treeUpdate;
    // An answer of an earlier compile must not speak for this one when the save fails.
    FCompileResult.clear();
    bool saved = false;
    WithClosing(
        [&] {
            // Edits still on the node page are applied before the save, so that the saved class
            // includes them.
            if (explorer.Pages().PageModified())
                explorer.ApplyNodePage(explorer.PageNode());
            treeUpdate.emplace(explorer.ClassTree());
            classSave_->SaveClass(className);
            // Reached only when SaveClass did not throw. If the compile request throws after this,
            // FCompileResult is still empty and closing writes the error line.
            saved = true;
            host_.SetStatusPanelText(TStatusField::Text, text::kCompilingClass);
            StartMessages();
            FCompileResult = CompileClass(host_.Server(), className, CompileOptions());
            if (FCompileResult == "0")
                if (TClassTreeNode* node = explorer.CurrentClassNode())
                    if (TCacheClass* cls = NodeClass(node->Data()))
                        cls->Compiled = true;
            // Looked up by name again and reloaded after a failed compile as well as a good one,
            // since both leave an answer and reach this line.
            if (TCacheClass* cls = explorer.FindRegisteredClass(className))
                classmodel::TClassServer(host_.Server(), *cls).Load(true);
        },
        [&] {
            // Nothing is said of a compile that never ran: the save's own error is shown.
            if (saved)
                AddResultLine();
            // The selected node is handled as if newly chosen, because the body may have reloaded
            // the class behind it.
            if (TClassTreeNode* selected = explorer.ClassTree().Selected())
                explorer.ClassTreeChange(selected);
            host_.SetStatusPanelText(TStatusField::Text, text::kReady);
            // Sets the gauge back: the format "%d %%" with 0 gives "0 %".
            host_.SetStatusPanelText(TStatusField::Gauge, Format(text::kProgressPercent, {std::int64_t{0}}));
        });
}

void TCompileCommands::mmCompileClassClick() {
    TClassExplorer::TBusy busy(host_.CompileExplorer());
    TWaitCursor wait(host_);
    FCompileResult.clear();
    bool compiled = false;
    WithClosing(
        [&] {
            // Save by context: the routine, CSP file or project on their pages, else the class.
            host_.CommandRegistry().RunHandler(TCommandId::Save);
            // Asked for only after the save, which can change what is current. With no class the
            // body returns while compiled is still false, so no result line is written.
            const std::string className = host_.CurrentClassName();
            if (className.empty())
                return;
            StartMessages();
            // Set before the request, so a compile that throws still gets its error line from the
            // empty FCompileResult.
            compiled = true;
            FCompileResult = CompileClass(host_.Server(), className, text::kCompileDialogFlags);
        },
        [&] {
            if (compiled)
                AddResultLine();
        });
}

void TCompileCommands::miCompileClassesClick() {
    TCacheOpenDialog dialog;
    dialog.CacheConnect = host_.DialogConnection();
    dialog.Caption = text::kCompileClassesCaption;
    dialog.OKCaption = text::kCompileOKCaption;
    dialog.Filter = text::kClassDefinitionsFilter;
    dialog.FilterIndex = 1;
    dialog.OptionsForm = [this] { classSave_->ShowCompileOptions(); };
    if (const std::string selected =
            SelectedInList(host_.Documents().Page(host_.LeftPageShown()), TDocumentType::Class);
        !selected.empty())
        dialog.SetFileName(selected);
    if (!host_.ExecuteDialog(dialog))
        return;
    // Created after the dialog has closed, so the user does not choose under a wait cursor.
    TWaitCursor wait(host_);
    host_.ShowOutputWindow(true);
    host_.ClearMessages();
    std::string list;
    for (const std::string& name : dialog.Files()) {
        // The server takes one comma-separated list: "User.A.cls" and "User.B.cls" become
        // "User.A,User.B".
        if (!list.empty())
            list += ',';
        list += ClassOfDocument(name);
    }
    FCompileResult.clear();
    // The namespace is spelled out because the member CompileClasses hides the free function. That
    // function answers with a bool, so success is stored as "0" and failure leaves the string
    // empty, which is what AddResultLine expects.
    if (fenrik::CompileClasses(host_.Server(), list, CompileOptions()))
        FCompileResult = "0";
    AddResultLine();
}

void TCompileCommands::miCompileOptionsClick() {
    classSave_->ShowCompileOptions();
}

// Joins the names as they come, without the ".cls" removal of miCompileClassesClick. The outcome
// goes back as the return value and FCompileResult keeps the answer of an earlier compile.
bool TCompileCommands::CompileClasses(const std::vector<std::string>& names) {
    TWaitCursor wait(host_);
    bool result = false;
    WithClosing(
        [&] {
            host_.SetStatusPanelText(TStatusField::Text, text::kCompilingClasses);
            StartMessages();
            std::string list;
            for (const std::string& name : names) {
                if (!list.empty())
                    list += ',';
                list += name;
            }
            result = fenrik::CompileClasses(host_.Server(), list, CompileOptions());
        },
        [&] {
            host_.SelectLastMessageLine();
            host_.SetStatusPanelText(TStatusField::Text, text::kReady);
        });
    return result;
}

void TCompileCommands::CompileShownDocument(TDocumentPage& page) {
    std::string name = ShownName(page);
    // Include files are left out here, before anything is saved or any message is cleared.
    if (name.empty() || NameExtension(name) == text::kIncludeExtension)
        return;
    if (ActiveTabModified(page)) {
        // A save that did not happen leaves the tab modified.
        page.Save();
        if (ActiveTabModified(page)) {
            host_.SetStatusPanelText(TStatusField::Text, text::kReady);
            return;
        }
        // A new document gets its name with the save.
        name = ShownName(page);
    }
    TWaitCursor wait(host_);
    host_.SetStatusPanelText(TStatusField::Text, text::kCompileRoutineStatus);
    StartMessages();
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    // Date and time are formatted apart because one takes the short and the other the long form.
    const std::string when = FromQString(locale.toString(now.date(), QLocale::ShortFormat) +
                                         QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat));
    host_.AddMessageLine(Format(text::kCompilingRoutineLine, {name, when}));
    std::vector<std::string> messages;
    // The messages are collected during the call and written after it, so the output window gets
    // them together.
    page.CompileOnServer(name, messages);
    for (const std::string& line : messages)
        host_.AddMessageLine(line);
    host_.AddMessageLine(text::kCompileFinished);
    host_.ProcessMessages();
    host_.SetStatusPanelText(TStatusField::Text, text::kReady);
}

} // namespace fenrik
