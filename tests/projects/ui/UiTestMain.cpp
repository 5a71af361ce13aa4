// One application object for all widget tests of the projects.
#include "frame/ui/ErrorGuard.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Set before the application exists, because Qt chooses its platform plugin while
        // constructing it.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static, because Qt keeps references to argc and argv for the application's lifetime.
        static int argc = 1;
        static char name[] = "test_projects_ui";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<fenrik::TFenrikApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<fenrik::TFenrikApplication> app_;
};

// GoogleTest takes ownership of the environment.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace
