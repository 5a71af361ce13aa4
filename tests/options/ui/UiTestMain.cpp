// One application object for all widget tests of the Options dialog.
#include "frame/ui/ErrorGuard.h"
#include "support/UiTestApp.h"

namespace {

const auto* const kEnv = fenrik::test::AddUiTestApp<fenrik::TFenrikApplication>("test_options_ui");

} // namespace
