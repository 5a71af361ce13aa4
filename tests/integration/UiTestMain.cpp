// One application object for every test of the program: the widget tests need the program's own,
// with its error guard, and the others take it too.
#include "frame/ui/ErrorGuard.h"
#include "support/UiTestApp.h"

namespace {

const auto* const kEnv = fenrik::test::AddUiTestApp<fenrik::TFenrikApplication>("test_integration");

} // namespace
