#include "mainwindow/ui/Program.h"
#include "mainwindow/Startup.h"
#include "mainwindow/ui/MainForm.h"
#include "serverlink/ConnectionStrings.h"
#include "serverlink/DataModuleStrings.h"
#include "support/FakeConnectionDialog.h"
#include "support/FakeServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// A start-up that ends without a main window exits with a failure, however it ended.
TEST(Program, AStartUpWithoutMainWindowExitsWithAFailure) {
    const std::vector<std::string> refused = {
        "-h127.0.0.1", "-p" + std::to_string(RefusingPort()), "-nUSER", "-t1", "-ume", "-fUser.A"};
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        int dialogShown;
        std::size_t boxes;
    } cases[] = {
        // The switches name everything: 81 attempts, each refusal said in a box.
        {"81 refusals", refused, 0, 81},
        // Nothing given: the connection dialog comes and is cancelled.
        {"dialog cancelled", {}, 1, 0},
    };
    for (const auto& c : cases) {
        TempHive hive;
        ScriptedDialogs dialogs;
        FakeConnectionDialog dialog;
        const TProgramResult result = RunProgram(dialog, c.arguments, hive.hive.get());
        EXPECT_FALSE(result.MainWindowShown) << c.what;
        EXPECT_NE(result.ExitCode, 0) << c.what;
        EXPECT_EQ(result.ExitCode, kStartupFailedExitCode) << c.what;
        EXPECT_EQ(dialog.shown, c.dialogShown) << c.what;
        EXPECT_EQ(dialogs.shown.size(), c.boxes) << c.what;
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<TMainForm*>(w), nullptr) << c.what;
    }
}

TEST(Program, ShowsTheTitledMainWindowAndQuitsBeforeTheWindowIsDestroyed) {
    TempHive hive;
    ScriptedDialogs dialogs;
    FakeConnectionDialog dialog;
    FakeServer server;
    server.AcceptLogin();
    server.On(request::Exec(sent::kSubscribeDebugEvents), reply::Ok());
    // The start class is no form class: the class tree stays empty.
    server.OnPattern("IsExistEtalonClass", reply::Ok());
    server.On(request::Get("isForm"), reply::Value("0"));
    server.On(request::Get("isWebForm"), reply::Value("0"));
    server.On(request::Get(sent::kGetVersion), reply::Value("Cache Objects Version 5.0"));
    server.On(request::Get("##class(%Library.CompiledClass).%ExistsId(\"%Library.TarvProject\")"),
              reply::Value("1"));
    QString title;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TMainForm*>(w); form && form->isVisible()) {
                title = form->windowTitle();
                form->close();
                poll.stop();
            }
    });
    poll.start(20);
    // Never hang the test program; the bound is generous, since a loaded machine starts slowly.
    QTimer::singleShot(60000, [] { QApplication::exit(1); });
    const TProgramResult result = RunProgram(
        dialog,
        {"-h127.0.0.1", "-p" + std::to_string(server.Port()), "-nUSER", "-t1", "-ume", "-fUser.Form1"},
        hive.hive.get());
    EXPECT_TRUE(result.MainWindowShown);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(title, "[127.0.0.1,USER] User.Form1");
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(server.Requests().back(), request::Quit());
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
