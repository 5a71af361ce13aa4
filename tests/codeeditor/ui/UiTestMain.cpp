// One application object for all widget tests of the code editor.
#include "support/UiTestApp.h"

#include <QApplication>

namespace {

const auto* const kEnv = fenrik::test::AddUiTestApp<QApplication>("test_codeeditor_ui");

} // namespace
