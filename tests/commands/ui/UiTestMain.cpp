// One application object for all widget tests of the commands.
#include "frame/ui/ErrorGuard.h"
#include "support/UiTestApp.h"

namespace {

const auto* const kEnv = fenrik::test::AddUiTestApp<fenrik::TFenrikApplication>("test_commands_ui");

} // namespace
