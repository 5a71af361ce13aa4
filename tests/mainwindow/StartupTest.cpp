/*
 * Exercises the window title and the connection made at program start. ConnectAtStartup gets the
 * command line switches, a connection dialog and a settings hive, and returns a connected data
 * module or null. The fixture supplies a scripted dialog, a recorder for message boxes and a
 * temporary hive; each test adds either a port that refuses connections or a fake server.
 */
#include "mainwindow/Startup.h"
#include "serverlink/DataModule.h"
#include "serverlink/DataModuleStrings.h"
#include "support/FakeConnectionDialog.h"
#include "support/FakeServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

TEST(Startup, WindowTitle) {
    EXPECT_EQ(WindowTitle("srv", "USER", "User.Form1"), "[srv,USER] User.Form1");
    EXPECT_EQ(WindowTitle("", "USER", "User.Form1"), "[,USER] User.Form1");
}

class StartupLoop : public ::testing::Test {
protected:
    void SetUp() override { EnsureCoreApplication(); }
    TempHive hive;
    ScriptedDialogs dialogs;
    FakeConnectionDialog dialog;
};

// With these switches each failed attempt shows one box and raises the dialog's count without
// showing it, until the loop gives up after 81. The global DM has to be null as well, or other
// code would find a module that never connected.
TEST_F(StartupLoop, SixValuesAndARefusingServer_81MessagesThenNoDataModule) {
    const std::string port = std::to_string(RefusingPort());
    auto dm = ConnectAtStartup(dialog, {"-h127.0.0.1", "-p" + port, "-nUSER", "-t1", "-ume", "-fUser.Form1"},
                               hive.hive.get());
    EXPECT_EQ(dm, nullptr);
    EXPECT_EQ(DM, nullptr);
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_EQ(dialog.raised, 81);
    ASSERT_EQ(dialogs.shown.size(), 81u);
    for (const auto& box : dialogs.shown)
        EXPECT_EQ(box.caption, ApplicationTitle());
}

TEST_F(StartupLoop, NoArgumentsShowsTheDialogAfterEachFailureUntilCancelled) {
    dialog.values.Host = "127.0.0.1";
    dialog.values.Port = std::to_string(RefusingPort());
    // Two confirmations and then none: show, fail, show, fail, show, cancel. That makes three
    // dialogs but only two error boxes.
    dialog.answers = {true, true};
    auto dm = ConnectAtStartup(dialog, {}, hive.hive.get());
    EXPECT_EQ(dm, nullptr);
    EXPECT_EQ(dialog.shown, 3);
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(StartupLoop, ConnectsWithTheSwitchValuesWithoutTheDialog) {
    FakeServer server;
    server.AcceptLogin();
    // Connecting takes more than the login: the debug event subscription needs its reply too, and
    // both have to be scripted before the call.
    server.On(request::Exec(sent::kSubscribeDebugEvents), reply::Ok());
    auto dm = ConnectAtStartup(dialog,
                               {"-h127.0.0.1", "-p" + std::to_string(server.Port()), "-nUSER", "-t1", "-ume",
                                "-wsecret", "-fUser.Form1"},
                               hive.hive.get());
    ASSERT_NE(dm, nullptr);
    EXPECT_TRUE(dm->CC.Active());
    EXPECT_EQ(dm->CC.NameSpace(), "USER");
    EXPECT_EQ(dm->CC.Authorization().UserName, "me");
    EXPECT_EQ(dialog.shown, 0);
    // The dialog is filled from the switches even though it is never shown.
    EXPECT_EQ(dialog.login, "me");
    EXPECT_EQ(dialog.values.ClassName, "User.Form1");
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
