// One application object for all widget tests of Find and Replace.
#include "frame/ui/ErrorGuard.h"
#include "support/UiTestApp.h"

namespace {

const auto* const kEnv = fenrik::test::AddUiTestApp<fenrik::TFenrikApplication>("test_search_ui");

} // namespace
