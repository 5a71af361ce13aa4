// One application object for all widget tests of the runtime components.
#include "support/UiTestApp.h"

#include <QApplication>

namespace {

const auto* const kEnv = fenrik::test::AddUiTestApp<QApplication>("test_runtime_ui");

} // namespace
