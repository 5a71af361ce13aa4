/*
 * Sends the current class to an outside program or the browser, depending on what the server says
 * it is. The constructor ties the commands to the click methods, which build the arguments from
 * the live connection and pass them to StartProgram. Web forms take another path: the server
 * composes the address, IsWebAddress tests it and only then is it opened. The host and launcher
 * are held by reference and must outlive the runner.
 */
#include "formrun/FormRun.h"

#include "classmodel/FormClassTest.h"
#include "formrun/Strings.h"
#include "frame/CommandRegistry.h"
#include "platform/Errors.h"
#include "platform/LocalFiles.h"
#include "platform/ProgramLauncher.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "serverlink/Connection.h"
#include "serverlink/ServerText.h"

#include <QString>
#include <QUrl>

namespace fenrik {

namespace {

// The server builds the address: its web server port (57772 unless configured), host name, the
// namespace's default CSP application and the class name made fit for an address.
constexpr char kCmdWebFormAddress[] =
    "set Port=57772    if $d(^%%SYS(\"WebServer\",\"Port\")){  s Port=^%%SYS(\"WebServer\",\"Port\")  }      "
    " "
    "set ClassController=%s      s URL=\"http://\"_$zu(110)_\":\"_Port_$System.CSP.GetDefaultApp($zu(5))_"
    "\"/\"_$zcvt(ClassController,\"O\",\"URL\")_\".cls\"  ";
constexpr char kAddressVar[] = "URL";
// The password follows on standard input.
constexpr char kPasswordOnInput[] = "-w-";

// Each value is joined to its switch in one argument, so a user name with a space stays whole. The
// password itself is left out, since arguments can be seen in process lists.
std::vector<std::string> ConnectionArguments(TMConnect& cc) {
    return {"-n" + cc.NameSpace(),
            "-a" + cc.ServerAddress(),
            "-t" + std::to_string(cc.TimeOut()),
            "-p" + std::to_string(cc.ServerPort()),
            "-h" + cc.Host(),
            "-u" + cc.Authorization().UserName,
            kPasswordOnInput};
}

} // namespace

// The class leads and "-od" closes the list, with the viewer's arguments unchanged between them.
std::vector<std::string> PlayerArguments(TMConnect& cc, const std::string& className) {
    std::vector<std::string> arguments{"-f" + className};
    for (std::string& a : ConnectionArguments(cc))
        arguments.push_back(std::move(a));
    arguments.emplace_back("-od");
    return arguments;
}

std::vector<std::string> ViewerArguments(TMConnect& cc) {
    return ConnectionArguments(cc);
}

bool IsWebAddress(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

TFormRunner::TFormRunner(TFormRunHost& host, TProgramLauncher& launcher) : host_(host), launcher_(launcher) {
    TCommandRegistry& registry = host_.CommandRegistry();
    // The handlers capture this, which is why the destructor removes all three and the class
    // cannot be copied.
    registry.SetHandler(TCommandId::Run, [this] { tbRunClick(); });
    registry.SetHandler(TCommandId::RunForm, [this] { tbRunClick(); });
    registry.SetHandler(TCommandId::EventLog, [this] { miEventLogClick(); });
}

TFormRunner::~TFormRunner() {
    TCommandRegistry& registry = host_.CommandRegistry();
    for (TCommandId id : {TCommandId::Run, TCommandId::RunForm, TCommandId::EventLog})
        registry.RemoveHandler(id);
}

void TFormRunner::tbRunClick() {
    const std::string className = host_.CurrentClassName();
    if (className.empty())
        return;
    // The test asks the server, so the answer describes the class as stored there, not edits still
    // open here.
    TFormClassTest test(host_.RunConnection());
    test.Send(className);
    if (test.IsForm()) {
        // Edits are applied and the old log emptied before the start, so neither step runs while
        // the player is already working. The result of StartProgram is not used: a class that is
        // also a web form still opens in the browser when the player could not start.
        host_.ApplyPendingPageEdits();
        host_.ClearEventLog();
        StartProgram(text::kPlayerProgram, PlayerArguments(host_.RunConnection(), className),
                     text::kPlayerMissing);
    }
    // A class that is both is started in the player and opened in the browser.
    if (test.IsWebForm())
        OpenWebForm(className);
}

void TFormRunner::miEventLogClick() {
    StartProgram(text::kViewerProgram, ViewerArguments(host_.RunConnection()), text::kViewerMissing);
}

bool TFormRunner::StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const char* missingText) {
    const std::string path = host_.ProgramFolder() + program;
    auto inform = [this](const std::string& message) {
        host_.Dialogs().MessageDlg(message, TMsgDlgType::mtInformation, mbOK, std::string());
    };
    // Checked ahead of the launch so that a missing program gets its own message with the full
    // path, distinct from a failed start.
    if (!IsExecutableFile(path)) {
        inform(Format(missingText, {path}));
        return false;
    }
    // The password goes to the launcher apart from the arguments, matching the "-w-" among them.
    if (!launcher_.RunProgram(path, arguments, host_.RunConnection().Authorization().Password)) {
        inform(text::kCannotRunPlayer);
        return false;
    }
    return true;
}

void TFormRunner::OpenWebForm(const std::string& className) {
    TMConnect& cc = host_.RunConnection();
    // The command leaves its result in a server variable, so it must run before GetValue on the
    // same connection. The class name goes in as a server literal, because it lands inside a
    // command.
    cc.Execute(Format(kCmdWebFormAddress, {ServerValueLiteral(className)}));
    const std::string address = cc.GetValue(kAddressVar);
    // The address comes from the server and is handed to the desktop, which would open other kinds
    // of documents too.
    if (!IsWebAddress(address))
        throw ETarvelUserError(Format(text::kNotWebAddress, {address}));
    OpenDocument(address);
}

} // namespace fenrik
