// Run against the emulator's demo namespace: a stand-in player installed in a temporary program
// folder records its arguments and its standard input; a web form class opens at the address the
// server builds, on the default web port when the server names none.

#include "emulator/Emulator.h"
#include "mainwindow/FormRun.h"
#include "platform/ProgramLauncher.h"
#include "serverlink/Connection.h"
#include "serverlink/Helpers.h"
#include "support/FeatureHostStub.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

using namespace fenrik;
using namespace fenrik::test;

namespace {

class Host : public FeatureHostStub, public TFormRunHost {
public:
    TUserDialogs& Dialogs() const override { return UserDialogs(); }
    TMConnect& RunConnection() override { return *cc; }
    void ApplyPendingPageEdits() override {}
    void ClearEventLog() override {}
    std::string ProgramFolder() const override { return folder; }
    TMConnect* cc = nullptr;
    std::string folder;
};

class Opener : public TDocumentOpener {
public:
    Opener() { SetDocumentOpener(this); }
    ~Opener() override { SetDocumentOpener(nullptr); }
    bool Open(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

class RunFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        emu::EmulatorOptions o;
        o.seed = "demo";
        emulator = std::make_unique<emu::Emulator>(o);
        emulator->Start();
        cc.SetHost("127.0.0.1");
        cc.SetServerPort(emulator->Port());
        cc.SetNameSpace("USER");
        cc.SetTimeOut(1);
        cc.SetActive(true);
        cc.Authorization().UserName = "dev";
        cc.Authorization().Password = "se\"cret";
        host.cc = &cc;
        host.folder = dir.path().toStdString() + "/";
    }

    // The stand-in player: its arguments, "--" and the first line of its input, into "record".
    void InstallPlayer() {
        const QString path = dir.filePath(QStringLiteral("pelmor"));
        std::ofstream(path.toStdString()) << "#!/bin/sh\n"
                                             "out=\"$(dirname \"$0\")/record\"\n"
                                             "{ printf '%s\\n' \"$@\"; echo --; IFS= read -r line;"
                                             " printf '%s\\n' \"$line\"; } > \"$out.tmp\"\n"
                                             "mv \"$out.tmp\" \"$out\"\n";
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    std::string Record() {
        const QString path = dir.filePath(QStringLiteral("record"));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!QFile::exists(path) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(path.toStdString());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Run(const std::string& cls) {
        host.currentClass = cls;
        TFormRunner runner(host, launcher);
        host.registry.RunHandler(TCommandId::RunForm);
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Opener opener;
    std::unique_ptr<emu::Emulator> emulator;
    TMConnect cc;
    Host host;
    TDetachedLauncher launcher;
};

TEST_F(RunFormTest, TheStandInPlayerGetsTheFormClassAndThePasswordOnItsInput) {
    Run("User.DemoForm");
    ASSERT_EQ(dialogs.shown.size(), 1u); // no player yet: said so, nothing started
    EXPECT_NE(dialogs.shown[0].text.find("Install a player as " + host.folder + "pelmor"), std::string::npos);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("record"))));

    InstallPlayer();
    Run("User.DemoForm");
    EXPECT_EQ(Record(), "-fUser.DemoForm\n-nUSER\n-a\n-t60000\n-p" + std::to_string(emulator->Port()) +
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
