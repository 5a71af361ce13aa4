// Run against the emulator's demo namespace: a stand-in player installed in a temporary program
// folder records its arguments and its standard input; a web form class opens at the address the
// server builds, on the default web port when the server names none.

#include "DemoConnection.h"
#include "formrun/FormRun.h"
#include "formrun/RunFixtures.h"
#include "platform/ProgramLauncher.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace fenrik;
using namespace fenrik::test;

namespace {

class RunFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        cc.Authorization().UserName = "dev";
        cc.Authorization().Password = "se\"cret";
        host.cc = &cc;
        host.folder = dir.path().toStdString() + "/";
    }
    void InstallPlayer() { InstallRecordingProgram(dir, "pelmor"); }
    std::string Record() { return ProgramRecord(dir); }
    void Run(const std::string& cls) {
        host.currentClass = cls;
        TFormRunner runner(host, launcher);
        host.registry.RunHandler(TCommandId::RunForm);
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RecordingOpener opener;
    DemoConnection demo;
    TMConnect& cc = demo.cc;
    RunHost host;
    TDetachedLauncher launcher;
};

TEST_F(RunFormTest, TheStandInPlayerGetsTheFormClassAndThePasswordOnItsInput) {
    Run("User.DemoForm");
    ASSERT_EQ(dialogs.shown.size(), 1u); // no player yet: said so, nothing started
    EXPECT_EQ(dialogs.shown[0].text,
              "No form player was found at " + host.folder + "pelmor. Put a player there to run forms.");
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("record"))));

    InstallPlayer();
    Run("User.DemoForm");
    // The player waits as long as the connection does, in milliseconds.
    EXPECT_EQ(Record(), "-fUser.DemoForm\n-nUSER\n-a\n-t" + std::to_string(demo.cc.TimeOut()) + "\n-p" +
                            std::to_string(demo.emulator->Port()) +
                            "\n-h127.0.0.1\n-udev\n-w-\n-od\n--\nse\"cret\n");
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(RunFormTest, AWebFormOpensOnTheDefaultPortOfItsNamespacesApplication) {
    cc.Execute("s c=##class(%Dictionary.ClassDefinition).%New(\"User.W1\") s c.Super=\"%Library.TMCSPpage\" "
               "s sc=c.%Save() k c,sc");
    const std::string hostName = cc.GetValue("$zu(110)");
    Run("User.W1");
    EXPECT_EQ(opener.opened, std::vector<std::string>{"http://" + hostName + ":57772/csp/user/User.W1.cls"});
    EXPECT_TRUE(dialogs.shown.empty()); // not a form class: no player asked for
}

} // namespace
