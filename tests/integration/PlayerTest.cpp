// Run from the main window against the emulator starts the form player stand-in built beside the
// program: it connects with Run's switches, shows User.DemoForm's stored design and keeps the
// password off its command line and out of its environment.

#include "DemoWindow.h"

#include "frame/CommandRegistry.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>

using namespace fenrik;
using namespace fenrik::test;

namespace {

constexpr char kPassword[] = "pl\"ayer-secret";

// The main window with its program folder in a temporary folder, where a script named pelmor
// starts the built stand-in; the script stands for the folder the program runs from.
class PlayerFolderForm : public TMainForm {
public:
    PlayerFolderForm(TConnectionDialog& dialog, std::string folder)
        : TMainForm(dialog), folder_(std::move(folder)) {}
    std::string ProgramFolder() const override { return folder_; }

private:
    std::string folder_;
};

class PlayerTest : public DemoWindowTest {
protected:
    void SetUp() override {
        dialog.values.UserName = "dev";
        dialog.values.Password = kPassword;
        DemoWindowTest::SetUp();
    }
    std::unique_ptr<TMainForm> MakeWindow() override {
        return std::make_unique<PlayerFolderForm>(dialog, dir.path().toStdString() + "/");
    }
    // The script: what it runs after the built player's path, with Run's switches and its input.
    void InstallPlayer(const std::string& body) {
        const QString path = dir.filePath(QStringLiteral("pelmor"));
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\nplayer='" FENRIK_PLAYER "'\ndir=\"$(dirname \"$0\")\"\n" + body).c_str());
        script.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The file the script writes last, once it is there.
    std::string WaitFor(const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }, 60000)) << name;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll().toStdString();
    }
    std::string Read(const char* name) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::ReadOnly);
        return f.readAll().toStdString();
    }
    void Run() { ASSERT_TRUE(form->CommandRegistry().RunHandler(TCommandId::Run)); }
};

// F9 with no player in the program's folder: the user is told where to put one, and nothing starts.
TEST_F(PlayerTest, F9WithoutAPlayerSaysWhereToPutOne) {
    Click(Node(TClassNodeKind::Class, "User.DemoForm", "User.DemoForm"));
    QWidget* tree = form->ClassEditor().ClassTree;
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F9);
    QApplication::processEvents();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "No form player was found at " + dir.path().toStdString() +
                                         "/pelmor. Put a player there to run forms.");
    EXPECT_EQ(dialogs.shown[0].type, TMsgDlgType::mtInformation);
}

TEST_F(PlayerTest, RunStartsTheStandInWhichConnectsAndPaintsTheStoredForm) {
    InstallPlayer("\"$player\" --check \"$@\" >\"$dir/out\" 2>&1\n"
                  "echo $? >\"$dir/status.tmp\" && mv \"$dir/status.tmp\" \"$dir/status\"\n");
    Run();
    EXPECT_EQ(WaitFor("status"), "0\n") << Read("out");
    EXPECT_NE(Read("out").find("User.DemoForm [127.0.0.1,USER]: DesignForm Label1 Edit1 Button1"),
              std::string::npos)
        << Read("out");
}

TEST_F(PlayerTest, ThePasswordIsNeitherOnTheCommandLineNorInTheEnvironment) {
    // The player stays up with its window; its process is read while it runs.
    InstallPlayer("\"$player\" \"$@\" <&0 &\n"
                  "echo $! >\"$dir/pid.tmp\" && mv \"$dir/pid.tmp\" \"$dir/pid\"\nwait\n");
    const int loadsBefore = Loads("User.DemoForm");
    Run();
    const pid_t pid = static_cast<pid_t>(std::stol(WaitFor("pid")));
    ASSERT_GT(pid, 0);
    struct Stop {
        pid_t pid;
        ~Stop() { ::kill(pid, SIGTERM); }
    } stop{pid};
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    // Once the player has connected with the password and loaded the class.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Loads("User.DemoForm") > loadsBefore; }, 60000));
    ASSERT_EQ(QFileInfo(proc + QStringLiteral("exe")).canonicalFilePath(),
              QFileInfo(QStringLiteral(FENRIK_PLAYER)).canonicalFilePath());
    auto read = [&](const char* what) {
        QFile f(proc + QString::fromLatin1(what));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << what;
        return f.readAll().toStdString();
    };
    const std::string cmdline = read("cmdline");
    const std::string environment = read("environ");
    EXPECT_NE(cmdline.find(std::string("-w-\0", 4)), std::string::npos);
    EXPECT_NE(cmdline.find("-fUser.DemoForm"), std::string::npos);
    for (const std::string& secret : {std::string(kPassword), std::string("ayer-secret")}) {
        EXPECT_EQ(cmdline.find(secret), std::string::npos);
        EXPECT_EQ(environment.find(secret), std::string::npos);
    }
}

} // namespace
