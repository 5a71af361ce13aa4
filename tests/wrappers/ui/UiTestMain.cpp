// One application object for the tests of the drawing wrappers (fonts and colours need it).
#include "support/UiTestApp.h"

#include <QApplication>

namespace {

const auto* const kEnv = fenrik::test::AddUiTestApp<QApplication>("test_wrappers_ui");

} // namespace
