// Run and the event-log viewer over a scripted server: the four requests of the form-class test,
// the player's arguments with the password on standard input, the web form's address, and what is
// said when the player is missing or does not start.

#include "formrun/FormRun.h"
#include "formrun/RunFixtures.h"
#include "frame/CommandRegistry.h"
#include "platform/Errors.h"
#include "platform/ProgramLauncher.h"
#include "platform/UserDialogs.h"
#include "serverlink/Connection.h"
#include "support/ScriptedDialogs.h"
#include "support/Transcript.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <optional>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// One call of RunProgram as the runner made it. The secret stays optional so that a test can tell
// an empty password that was handed over from no password at all.
struct Start {
    std::string program;
    std::vector<std::string> arguments;
    std::optional<std::string> secret;
};

// Starts nothing. A call is recorded before succeed is returned, so a start that is made to fail
// still leaves its entry in starts.
class RecordingLauncher : public TProgramLauncher {
public:
    bool RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::optional<std::string>& secret) override {
        starts.push_back({program, arguments, secret});
        return succeed;
    }
    std::vector<Start> starts;
    bool succeed = true;
};

// The request that leaves its answer in isForm on the server, where "r isForm" reads it
// afterwards. The spacing before "k filtr" is part of the expected text.
std::string FormTest(const std::string& cls) {
    return "x s isForm=##class(%Library.TarvProject).IsExistEtalonClass(\"" + cls +
           "\",\"%Library.TMFormClass\",.filtr)    k filtr";
}
std::string WebFormTest(const std::string& cls) {
    return "x s isWebForm=##class(%Library.TarvProject).IsExistEtalonClass(\"" + cls +
           "\",\"%Library.TMCSPpage\",.filtr)    k filtr";
}

class FormRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureCoreApplication();
        // The slash belongs to the folder, because the expected paths are made by plain joining:
        // host.folder + "pelmor".
        host.folder = dir.path().toStdString() + "/";
    }

    // A stand-in program of that name in the program folder.
    void Install(const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // The stream is a temporary and closes at the end of this statement, so the text is
        // written before the permissions change.
        std::ofstream(path.toStdString()) << "#!/bin/sh\n";
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    }

    // Runs the class against a server that answers the test with form and web and then, for a
    // web form, the address steps.
    void Run(const std::string& cls, const std::string& form, const std::string& web,
             std::vector<TStep> addressSteps = {}) {
        // Both tests are executed before either answer is read, and the server expects exactly
        // this order. The two "x" steps answer nothing; the "r" steps carry the values of form and
        // web.
        std::vector<TStep> steps{{FormTest(cls), {}},
                                 {WebFormTest(cls), {}},
                                 {"r isForm", EncodeAnswer(form)},
                                 {"r isWebForm", EncodeAnswer(web)}};
        steps.insert(steps.end(), addressSteps.begin(), addressSteps.end());
        // Replacing the server destroys the one from an earlier Run, so a test that calls Run
        // again first closes cc with SetActive(false).
        server = std::make_unique<TranscriptServer>(std::move(steps));
        cc.SetNameSpace("USER");
        cc.SetServerAddress("10.0.0.5");
        Connect(cc, server->server);
        cc.SetTimeOutMilliseconds(60000);
        host.cc = &cc;
        host.currentClass = cls;
        // The runner lives only until Run returns, so the command has to be run here, while the
        // runner that registered its handler still exists.
        TFormRunner runner(host, launcher);
        host.registry.RunHandler(TCommandId::Run);
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RunHost host;
    RecordingLauncher launcher;
    RecordingOpener opener;
    std::unique_ptr<TranscriptServer> server;
    // Declared after server and therefore destroyed before it: the connection goes first, while
    // its server still exists.
    TMConnect cc;
};

// Only the exact answer "1" means yes. An empty answer and an error text count as no, and "11"
// shows that the whole text is compared and not just its first character. The player is installed,
// so an empty starts list cannot come from a missing program.
TEST_F(FormRunTest, AClassThatIsNeitherSendsTheFourRequestsAndNothingElse) {
    Install("pelmor");
    for (const char* answer : {"0", "", "<UNDEFINED>", "11"}) {
        SCOPED_TRACE(answer);
        Run("User.Plain", answer, answer);
        EXPECT_EQ(server->FirstDifference(), "");
        EXPECT_TRUE(launcher.starts.empty());
        EXPECT_TRUE(host.log.empty()); // the event log is kept
        EXPECT_TRUE(opener.opened.empty());
        EXPECT_TRUE(dialogs.shown.empty());
        cc.SetActive(false);
    }
}

TEST_F(FormRunTest, AFormClassStartsThePlayerWithTheConnectionAndThePasswordOnInput) {
    Install("pelmor");
    // The empty user must still give a bare "-u", and the quote and the space in the last password
    // must reach the launcher unchanged.
    const struct {
        const char* user;
        const char* password;
        const char* userArgument;
    } cases[] = {{"_SYSTEM", "SYS", "-u_SYSTEM"}, {"", "", "-u"}, {"dev", "a\"b c", "-udev"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // The fixture lives through all passes, so what the last pass recorded is dropped before
        // the next one is counted.
        launcher.starts.clear();
        host.log.clear();
        cc.Authorization().UserName = c.user;
        cc.Authorization().Password = c.password;
        Run("User.DemoForm", "1", "0");
        EXPECT_EQ(server->FirstDifference(), "");
        // The order matters: pending page edits are applied before the event log is cleared.
        EXPECT_EQ(host.log, (std::vector<std::string>{"apply", "clear"}));
        ASSERT_EQ(launcher.starts.size(), 1u);
        const Start& s = launcher.starts[0];
        EXPECT_EQ(s.program, host.folder + "pelmor");
        // The whole list is compared, order included, so the password cannot slip in among the
        // arguments. "-w-" stands in its place and tells the player to read it from its input.
        EXPECT_EQ(s.arguments, (std::vector<std::string>{"-fUser.DemoForm", "-nUSER", "-a10.0.0.5", "-t60000",
                                                         "-p" + std::to_string(server->server.Port()),
                                                         "-h127.0.0.1", c.userArgument, "-w-", "-od"}));
        // For the empty password this asks for a secret that is present and empty; a missing one
        // would not be equal.
        EXPECT_EQ(s.secret, std::optional<std::string>(c.password));
        EXPECT_TRUE(opener.opened.empty());
        cc.SetActive(false);
    }
}

TEST_F(FormRunTest, AWebFormIsOpenedAtTheAddressTheServerBuilds) {
    std::vector<TStep> address =
        ReadTranscript(std::string(FENRIK_TEST_DATA) + "/golden/web_form_address.transcript");
    // No player is installed in this test, and the page is opened all the same.
    Run("User.W1", "0", "1", address);
    EXPECT_EQ(server->FirstDifference(), "");
    EXPECT_TRUE(launcher.starts.empty());
    EXPECT_EQ(opener.opened, std::vector<std::string>{"http://devhost:57772/csp/user/User.W1.cls"});
}

// The two answers do not exclude each other: with "1" for both, one Run starts the player once and
// opens one address.
TEST_F(FormRunTest, AClassThatIsBothIsStartedAndOpened) {
    Install("pelmor");
    Run("User.W1", "1", "1",
        ReadTranscript(std::string(FENRIK_TEST_DATA) + "/golden/web_form_address.transcript"));
    EXPECT_EQ(server->FirstDifference(), "");
    EXPECT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(FormRunTest, OnlyWebAddressesAreOpened) {
    const struct {
        const char* address;
        bool web;
    } cases[] = {{"http://h:57772/csp/user/User.W1.cls", true},
                 {"https://h/csp/user/A.cls", true},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"/csp/user/A.cls", false},
                 {"http://", false},
                 {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;

    const std::vector<TStep> address =
        ReadTranscript(std::string(FENRIK_TEST_DATA) + "/golden/web_form_address.transcript");
    // Keeps the first recorded step and answers the read of URL with a file address. Run must then
    // end in the user error before the opener is called.
    EXPECT_THROW(Run("User.W1", "0", "1", {address[0], {"r URL", EncodeAnswer("file:///etc/passwd")}}),
                 ETarvelUserError);
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(FormRunTest, AMissingPlayerIsNamedAndAFailedStartReported) {
    Run("User.DemoForm", "1", "0");
    EXPECT_TRUE(launcher.starts.empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "No form player was found at " + host.folder + "pelmor. Put a player there to run forms.");
    EXPECT_EQ(dialogs.shown[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(dialogs.shown[0].caption, ApplicationTitle());
    // The second Run below replaces the server, so the connection to the first is closed here.
    cc.SetActive(false);

    Install("pelmor");
    launcher.succeed = false;
    Run("User.DemoForm", "1", "0");
    EXPECT_EQ(launcher.starts.size(), 1u);
    // Messages add up over the test: entry 0 is still the one about the missing player, and entry
    // 1 belongs to the failed start.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "Cannot run Tarvel player. Check kelto.exe available in PATH.");
}

TEST_F(FormRunTest, TheEventLogViewerGetsTheConnectionWithoutClassAndOutputSwitch) {
    // A server without steps: the viewer is started from the connection's values alone, with no
    // request of its own.
    server = std::make_unique<TranscriptServer>(std::vector<TStep>{});
    cc.SetNameSpace("SAMPLES");
    Connect(cc, server->server);
    cc.Authorization().UserName = "u";
    cc.Authorization().Password = "p";
    host.cc = &cc;
    TFormRunner runner(host, launcher);
    host.registry.RunHandler(TCommandId::EventLog);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find(host.folder + "vostel"), std::string::npos);

    Install("vostel");
    // The same runner now finds the program, so the folder is looked at each time the command runs
    // and not once when the runner is made.
    host.registry.RunHandler(TCommandId::EventLog);
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].program, host.folder + "vostel");
    // Against the player's list, -f and -od are missing. No server address was set, which leaves a
    // bare "-a".
    EXPECT_EQ(
        launcher.starts[0].arguments,
        (std::vector<std::string>{"-nSAMPLES", "-a", "-t10000", "-p" + std::to_string(server->server.Port()),
                                  "-h127.0.0.1", "-uu", "-w-"}));
    EXPECT_EQ(launcher.starts[0].secret, std::optional<std::string>("p"));
    EXPECT_EQ(server->FirstDifference(), "");
}

TEST_F(FormRunTest, RunAndFileRunAreOneCommandAndNoClassDoesNothing) {
    TFormRunner runner(host, launcher);
    for (TCommandId id : {TCommandId::Run, TCommandId::RunForm, TCommandId::EventLog})
        EXPECT_TRUE(host.registry.HasHandler(id));
    host.currentClass.clear();
    // True means that a handler ran, not that something was started. host.cc is still null, so the
    // class has to be checked before RunConnection, which dereferences it.
    EXPECT_TRUE(host.registry.RunHandler(TCommandId::RunForm)); // asks no server: there is none
    EXPECT_TRUE(launcher.starts.empty());
}

} // namespace
