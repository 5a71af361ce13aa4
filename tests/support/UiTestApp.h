#pragma once
// One application object for all widget tests of a test program, on the offscreen platform. App is
// the program's own application class where the tests need its error guard, QApplication
// elsewhere. Each widget test program registers it once:
//
//     const auto* const kEnv = fenrik::test::AddUiTestApp<QApplication>("test_codeeditor_ui");

#include <gtest/gtest.h>

#include <QByteArray>

#include <memory>
#include <string>

namespace fenrik::test {

template <typename App> class UiTestApp : public ::testing::Environment {
public:
    explicit UiTestApp(std::string name) : name_(std::move(name)) {}
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        argv_[0] = name_.data();
        app_ = std::make_unique<App>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    // The application keeps references to these for its whole life.
    std::string name_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<App> app_;
};

template <typename App>::testing::Environment* AddUiTestApp(const char* programName) {
    return ::testing::AddGlobalTestEnvironment(new UiTestApp<App>(programName));
}

} // namespace fenrik::test
