// The Caps Lock and Num Lock panels of the main window under a real X server: Xvfb, started here as
// scripts/demo starts it, the window on the xcb platform against the emulator's demo namespace, and
// the keys pressed through XTest as a keyboard would.

#include "emulator/Emulator.h"
#include "frame/ui/ErrorGuard.h"
#include "mainwindow/MainStrings.h"
#include "mainwindow/Startup.h"
#include "mainwindow/ui/MainForm.h"
#include "serverlink/DataModule.h"
#include "support/FakeConnectionDialog.h"
#include "support/TempHive.h"
#include "support/UiTestApp.h"

#include <gtest/gtest.h>

#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Last: the X11 headers define names Qt uses.
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace fenrik;

namespace {

// Xvfb on the first free display, which it names itself (-displayfd). The setup installs Xvfb:
// without it the test fails.
class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        int ready[2];
        ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        const std::string fd = std::to_string(ready[1]);
        pid_ = ::fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            ::fcntl(ready[1], F_SETFD, 0);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
                     "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        // The display number, once the server accepts connections; nothing when it did not start.
        std::string number;
        char c = 0;
        while (::read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(ready[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start (scripts/setup installs it)";
        display_ = ":" + number;
        qputenv("DISPLAY", display_.c_str());
    }
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    static const std::string& Display() { return display_; }

private:
    pid_t pid_ = -1;
    static inline std::string display_;
};

const auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
// After Xvfb: the application opens on its display, and closes before it ends.
const auto* const kApp = test::AddUiTestApp<TFenrikApplication>("test_mainwindow_x11", "xcb");

// Presses and releases a key on the X server, as the keyboard would.
void Press(::Display* x, KeySym key) {
    const KeyCode code = XKeysymToKeycode(x, key);
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    XFlush(x);
}

bool Locked(::Display* x, const char* indicator) {
    int index = -1;
    Bool on = False;
    XkbGetNamedIndicator(x, XInternAtom(x, indicator, False), &index, &on, nullptr, nullptr);
    return on;
}

} // namespace

TEST(LockKeyPanels, FollowTheKeysUnderX11) {
    emu::EmulatorOptions o;
    o.seed = "demo";
    emu::Emulator emulator(o);
    emulator.Start();
    test::TempHive hive;
    test::FakeConnectionDialog dialog;
    dialog.values.Host = "127.0.0.1";
    dialog.values.Port = std::to_string(emulator.Port());
    dialog.values.NameSpace = "USER";
    dialog.values.ClassName = "User.DemoForm";
    TDM dm(dialog.values, hive.hive.get());
    ASSERT_TRUE(dm.CC.Active());
    TMainForm form(dialog);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 60000));

    std::unique_ptr<::Display, int (*)(::Display*)> x(XOpenDisplay(XvfbEnvironment::Display().c_str()),
                                                      XCloseDisplay);
    ASSERT_TRUE(x);
    QWidget* caps = form.StatusPanel(TStatusField::Caps);
    QWidget* num = form.StatusPanel(TStatusField::Num);
    // The panels show the keys as they are when the window comes up.
    EXPECT_EQ(caps->isEnabled(), Locked(x.get(), "Caps Lock"));
    EXPECT_EQ(num->isEnabled(), Locked(x.get(), "Num Lock"));
    // Each press toggles the key; the panel shows it, enabled while the key is locked.
    for (int round = 0; round < 2; ++round) {
        const bool capsOn = !Locked(x.get(), "Caps Lock");
        Press(x.get(), XK_Caps_Lock);
        ASSERT_TRUE(QTest::qWaitFor([&] { return caps->isEnabled() == capsOn; }, 30000)) << "round " << round;
        EXPECT_EQ(Locked(x.get(), "Caps Lock"), capsOn);
        const bool numOn = !Locked(x.get(), "Num Lock");
        Press(x.get(), XK_Num_Lock);
        ASSERT_TRUE(QTest::qWaitFor([&] { return num->isEnabled() == numOn; }, 30000)) << "round " << round;
        EXPECT_EQ(caps->isEnabled(), capsOn);
    }
}
