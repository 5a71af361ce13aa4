// One application object for all widget tests of the server link.
#include "support/UiTestApp.h"

#include <QApplication>

namespace {

const auto* const kEnv = fenrik::test::AddUiTestApp<QApplication>("test_serverlink_ui");

} // namespace
