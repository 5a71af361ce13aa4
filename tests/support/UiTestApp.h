#pragma once
// One application object for all widget tests of a test program, on the offscreen platform unless
// the program names another. App is the program's own application class where the tests need its
// error guard, QApplication elsewhere. Each widget test program registers it once:
//
//     const auto* const kEnv = fenrik::test::AddUiTestApp<QApplication>("test_codeeditor_ui");

#include <gtest/gtest.h>

#include <QByteArray>

#include <memory>
#include <string>

namespace fenrik::test {

template <typename App> class UiTestApp : public ::testing::Environment {
public:
    UiTestApp(std::string name, std::string platform)
        : name_(std::move(name)), platform_(std::move(platform)) {}
    void SetUp() override {
        // An environment before this one failed (an X server that did not start): no platform to
        // open, and the tests do not run.
        if (::testing::Test::HasFatalFailure())
            return;
        qputenv("QT_QPA_PLATFORM", platform_.c_str());
        argv_[0] = name_.data();
        app_ = std::make_unique<App>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    // The application keeps references to these for its whole life.
    std::string name_;
    std::string platform_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<App> app_;
};

template <typename App>
::testing::Environment* AddUiTestApp(const char* programName, const char* platform = "offscreen") {
    return ::testing::AddGlobalTestEnvironment(new UiTestApp<App>(programName, platform));
}

} // namespace fenrik::test
