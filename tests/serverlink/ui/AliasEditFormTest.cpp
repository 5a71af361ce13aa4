/*
 * Tests the alias editor by driving its widgets from inside its own modal loop. EditNew and
 * EditExisting do not return until the form closes, so a test first queues a step, then makes the
 * call, and checks the returned flag and the alias afterwards. The step runs while the form is
 * open and has to end by closing it. Messages the form raises are recorded in dialogs.shown, where
 * the tests read them.
 */
#include "serverlink/ui/AliasEditForm.h"

#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace fenrik;
using namespace fenrik::test;

namespace {

class AliasEditFormTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(QApplication::instance(), nullptr); }

    // Runs step inside the editor's modal loop.
    void WhileShown(std::function<void()> step) { QTimer::singleShot(0, &form, std::move(step)); }

    ScriptedDialogs dialogs;
    TEditForm form;
};

TEST_F(AliasEditFormTest, CaptionsLabelsAndButtons) {
    EXPECT_EQ(form.windowTitle(), "Alias");
    QStringList labels;
    for (QLabel* l : form.findChildren<QLabel*>())
        labels << l->text();
    // findChildren walks children in the order they were added, so this list fixes the order of
    // the labels as well as their texts.
    EXPECT_EQ(labels, (QStringList{"&Alias:", "A&ddress:", "&Host:", "&Port:", "&Namespace:", "&Timeout:",
                                   "&App name:", "&Class name:"}));
    // The & shortcut of a label moves the focus only when the label has a buddy.
    for (QLabel* l : form.findChildren<QLabel*>())
        EXPECT_NE(l->buddy(), nullptr) << l->text().toStdString();
    EXPECT_EQ(form.OkBtn->text(), "&OK");
    EXPECT_EQ(form.CancelBtn->text(), "&Cancel");
    EXPECT_TRUE(form.OkBtn->isDefault());
}

TEST_F(AliasEditFormTest, NewAliasStartsEmptyWithTheNameFocusedAndTakesEveryEdit) {
    // Set before the form opens, to prove that EditNew clears what an earlier use left in the
    // boxes.
    form.AddressEdit->setText("left over");
    TAlias alias;
    WhileShown([&] {
        EXPECT_EQ(form.windowTitle(), "Add Alias");
        EXPECT_FALSE(form.AliasEdit->isReadOnly());
        EXPECT_EQ(form.AddressEdit->text(), "");
        EXPECT_EQ(form.focusWidget(), form.AliasEdit);
        form.AliasEdit->setText("Prod");
        form.AddressEdit->setText("10.0.0.1");
        form.HostEdit->setText("srv");
        form.PortEdit->setText("1972");
        form.NamespaceEdit->setText("USER");
        form.TimeoutEdit->setText("3");
        form.AppNameEdit->setText("Shop");
        form.ClassNameEdit->setText("User.Main");
        QTest::keyClick(form.ClassNameEdit, Qt::Key_Return); // the default button
    });
    // An empty list of existing aliases leaves every name free.
    ASSERT_TRUE(form.EditNew({}, alias));
    // The eight values all differ, so two fields swapped on the way out would fail here.
    EXPECT_EQ(alias, (TAlias{"Prod", "10.0.0.1", "srv", "1972", "USER", "3", "Shop", "User.Main"}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(AliasEditFormTest, NewAliasNameMustBeGivenAndFree) {
    // The taken name is "Dev" and the case below types "dev": names clash regardless of case.
    const std::vector<TAlias> existing = {{"Dev", "", "", "", "", "", "", ""}};
    struct Case {
        QString name;
        std::string message;
    } cases[] = {
        {"", "Enter a name for the connection."},
        {"dev", "A connection named \"dev\" exists already."},
        {"a\\b", "A connection name cannot contain \"\\\" or \"/\"."},
    };
    for (const Case& c : cases) {
        // The recorder outlives one round of the loop; without this the count of one below would
        // fail from the second case on.
        dialogs.shown.clear();
        TAlias alias{"untouched", "", "", "", "", "", "", ""};
        WhileShown([&] {
            form.AliasEdit->setText(c.name);
            form.OkBtn->click();
            // Refused: still open, the name to be corrected.
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.focusWidget(), form.AliasEdit);
            // The refused form is still in its modal loop, and EditNew returns only once it is
            // closed.
            form.CancelBtn->click();
        });
        EXPECT_FALSE(form.EditNew(existing, alias));
        EXPECT_EQ(alias.Name, "untouched");
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.message;
        EXPECT_EQ(dialogs.shown[0].text, c.message);
    }
}

TEST_F(AliasEditFormTest, RefusedNameCanBeCorrected) {
    TAlias alias;
    WhileShown([&] {
        // The name is still empty here, so this click is refused and the same loop goes on to the
        // second try.
        form.OkBtn->click();
        form.AliasEdit->setText("Second");
        form.OkBtn->click();
    });
    ASSERT_TRUE(form.EditNew({}, alias));
    EXPECT_EQ(alias.Name, "Second");
}

TEST_F(AliasEditFormTest, ExistingAliasKeepsItsNameAndFocusesTheAddress) {
    TAlias alias{"Prod", "10.0.0.1", "srv", "1972", "USER", "3", "Shop", "User.Main"};
    WhileShown([&] {
        EXPECT_EQ(form.windowTitle(), "Edit Alias");
        EXPECT_TRUE(form.AliasEdit->isReadOnly());
        EXPECT_EQ(form.AliasEdit->text(), "Prod");
        EXPECT_EQ(form.ClassNameEdit->text(), "User.Main");
        EXPECT_EQ(form.focusWidget(), form.AddressEdit);
        form.AliasEdit->setText("Other"); // read-only for the user; ignored anyway
        form.HostEdit->setText("srv2");
        // An emptied box is a valid edit: the port comes back as "", not as the old 1972.
        form.PortEdit->setText("");
        form.OkBtn->click();
    });
    ASSERT_TRUE(form.EditExisting(alias));
    EXPECT_EQ(alias, (TAlias{"Prod", "10.0.0.1", "srv2", "", "USER", "3", "Shop", "User.Main"}));
}

TEST_F(AliasEditFormTest, CancelChangesNothing) {
    TAlias alias{"Prod", "a", "h", "1", "N", "2", "A", "C"};
    const TAlias before = alias;
    WhileShown([&] {
        form.HostEdit->setText("changed");
        // Escape takes the dialog's reject path, so the edited host must not reach the alias.
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_FALSE(form.EditExisting(alias));
    EXPECT_EQ(alias, before);
}

} // namespace
