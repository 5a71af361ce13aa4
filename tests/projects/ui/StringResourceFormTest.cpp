/*
 * Presses OK in the string resource dialog twice: without an ID it stays open, with one it closes
 * as accepted.
 */
#include "projects/ui/StringResourceForm.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

using namespace fenrik;

namespace {

TEST(StringResourceForm, OkNeedsAnId) {
    TStringResourceForm form;
    form.show();
    form.btnOK->click();
    EXPECT_TRUE(form.isVisible());
    form.edtId->setText(QStringLiteral("S1"));
    form.btnOK->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

} // namespace
