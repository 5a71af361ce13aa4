/*
 * Tests the connection dialog against stored aliases, from what it shows on opening to what it
 * hands back and writes on closing. Tests put aliases and last-used names into the hive, and
 * sometimes starting values into the form, before showing it, since showing is when the aliases
 * are loaded. The form is shown without a modal loop, so its controls are driven directly and its
 * result, Values() and the hive are read afterwards. The alias editor and the delete question do
 * block: an editing step or a scripted answer has to be queued before the button is clicked.
 */
#include "serverlink/ui/ConnectForm.h"

#include "serverlink/Aliases.h"
#include "serverlink/ui/AliasEditForm.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Each alias is a subkey of this key, while LastAlias and LastLogon are values of the key itself.
const std::string kKey = "Software\\Tarvel\\QENTAVIR\\Aliases";

// Builds an alias whose fields can be traced back to it: Sample("Beta", "b") gives address
// 10.0.0.b, host b, namespace NSBeta, application AppBeta and class User.Beta. Port 1972 and
// timeout 5 are the same in all samples, so they cannot tell two aliases apart.
TAlias Sample(const std::string& name, const std::string& host) {
    return {name, "10.0.0." + host, host, "1972", "NS" + name, "5", "App" + name, "User." + name};
}

// The next widget Tab moves to.
QWidget* NextTabStop(QWidget* w) {
    // The focus chain is a ring, so the walk ends on coming back to w and then gives null. Hidden
    // and disabled widgets are not skipped, which lets a test follow the order from one page to
    // the next.
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if (n->focusPolicy() & Qt::TabFocus)
            return n;
    return nullptr;
}

// The form is held by pointer because tests must fill the hive before it is created or shown.
// Members are destroyed in reverse order, so the form goes before the recorder and the hive it
// works with.
class ConnectFormTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(QApplication::instance(), nullptr); }

    // Writes three aliases, which the form lists at index 0, 1 and 2. Call it before Show, as an
    // open form does not pick them up by itself in these tests.
    void AddAliases() {
        TAliasStore store;
        store.Write(Sample("Alpha", "a"));
        store.Write(Sample("Beta", "b"));
        store.Write(Sample("Gamma", "g"));
    }
    // Replaces any earlier form with a new one. show() returns at once, unlike exec(), so the test
    // goes on with the window open.
    void Show() {
        form = std::make_unique<TConForm>();
        form->show();
    }
    QStringList Items() const {
        QStringList out;
        for (int i = 0; i < form->AliasCB->count(); ++i)
            out << form->AliasCB->itemText(i);
        return out;
    }
    // Collects the seven labels in the field order of TAlias without the name, so a result can be
    // compared with a sample's values.
    QStringList Description() const {
        return {form->AddressLbl->text(),   form->HostLbl->text(),    form->PortLbl->text(),
                form->NamespaceLbl->text(), form->TimeOutLbl->text(), form->AppNameLbl->text(),
                form->ClassNameLbl->text()};
    }
    // Runs step inside the alias editor's modal loop.
    void WhileEditing(std::function<void(TEditForm&)> step) {
        // The editor belongs to the connection form and is the one its New and Edit buttons open,
        // so the step can be bound to it before the click. The timer fires only once the editor's
        // loop runs; the lambda holds copies because this function has returned by then.
        TEditForm* editor = &form->EditForm();
        QTimer::singleShot(0, editor, [editor, step] { step(*editor); });
    }
    bool HiveHolds(const std::string& text) {
        // Writes pending changes out first, because the search below reads the raw file and not
        // the values in memory.
        hive->Sync();
        QFile f(QString::fromStdString(hive->FileName()));
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(QByteArray::fromStdString(text));
    }

    TempHive hive;
    ScriptedDialogs dialogs;
    std::unique_ptr<TConForm> form;
};

TEST_F(ConnectFormTest, PagesCaptionsLabelsAndButtons) {
    Show();
    EXPECT_EQ(form->windowTitle(), "Cache Connection");
    ASSERT_EQ(form->PageControl->count(), 2);
    EXPECT_EQ(form->PageControl->tabText(0), "Connections");
    EXPECT_EQ(form->PageControl->tabText(1), "User connect");
    EXPECT_EQ(form->ConnectionLabel->text(), "Co&nnection:");
    EXPECT_EQ(form->ConnectionLabel->buddy(), form->AliasCB);
    EXPECT_EQ(form->DescriptionGroup->title(), " Description ");
    EXPECT_EQ(form->SpeedButton1->toolTip(), "New connection");
    EXPECT_EQ(form->SpeedButton2->toolTip(), "Edit connection");
    EXPECT_EQ(form->SpeedButton3->toolTip(), "Delete connection");
    QStringList typed;
    // Only labels inside the typed-in page are collected. The last three have no shortcut letter
    // but must still name their box as buddy.
    for (QLabel* l : form->UserConnectPage->findChildren<QLabel*>()) {
        typed << l->text();
        EXPECT_NE(l->buddy(), nullptr);
    }
    EXPECT_EQ(typed, (QStringList{"&Address:", "&Host:", "&Port:", "&Namespace:", "TimeOut:", "App name:",
                                  "Class name:"}));
    // Direct children only, which leaves out the labels inside the pages; the first one left is
    // the login label.
    EXPECT_EQ(qobject_cast<QLabel*>(form->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly))->text(),
              "Login:");
    EXPECT_EQ(form->PasswordEdit->echoMode(), QLineEdit::Password);
    // The style hint returns a character code, so it can be compared with '*' directly.
    EXPECT_EQ(form->PasswordEdit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                     form->PasswordEdit),
              '*');
    EXPECT_EQ(form->ConnectBtn->text(), "&Connect");
    EXPECT_TRUE(form->ConnectBtn->isDefault());
    EXPECT_EQ(form->CancelBtn->text(), "C&ancel");
    // The credentials follow the pages in the tab order, the buttons come last.
    EXPECT_EQ(NextTabStop(form->SpeedButton3), form->AddressEdit);
    EXPECT_EQ(NextTabStop(form->ClassNameEdit), form->LoginEdit);
    EXPECT_EQ(NextTabStop(form->LoginEdit), form->PasswordEdit);
    EXPECT_EQ(NextTabStop(form->PasswordEdit), form->ConnectBtn);
    EXPECT_EQ(NextTabStop(form->ConnectBtn), form->CancelBtn);
}

TEST_F(ConnectFormTest, WithoutAliasesTheTypedInPageShowsAndAliasControlsAreOff) {
    // Stored before the form exists, to show that the last logon is filled in even when there are
    // no aliases.
    hive->WriteString(kKey, "LastLogon", "me");
    Show();
    EXPECT_EQ(form->PageControl->currentWidget(), form->UserConnectPage);
    EXPECT_FALSE(form->AliasCB->isEnabled());
    EXPECT_FALSE(form->DescriptionGroup->isEnabled());
    EXPECT_FALSE(form->SpeedButton2->isEnabled());
    EXPECT_FALSE(form->SpeedButton3->isEnabled());
    // New must stay usable here: it is how the first alias gets made.
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
    EXPECT_EQ(form->AliasCB->count(), 0);
    EXPECT_EQ(form->LoginEdit->text(), "me");
    // The stored name reaches the values as well as the box.
    EXPECT_EQ(form->Values().UserName, "me");
}

TEST_F(ConnectFormTest, TheFirstKeysGoToTheFieldOfThePageShown) {
    struct Case {
        bool aliases;
        std::function<QWidget*(TConForm&)> field;
        QString typed;
    } cases[] = {
        {false, [](TConForm& f) -> QWidget* { return f.AddressEdit; }, "10.1.2.3"},
        {true, [](TConForm& f) -> QWidget* { return f.AliasCB; }, "Gamma"},
    };
    // The order of the cases matters: the first needs an empty store, and the second adds the
    // aliases that stay there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aliases);
        if (c.aliases)
            AddAliases();
        Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Looked up only now, because every round has its own form and the widgets of the former
        // one are gone.
        QWidget* field = c.field(*form);
        EXPECT_EQ(QApplication::focusWidget(), field);
        // The keys go to whatever has the focus, as a user's would, without a click into the field
        // first.
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        if (c.aliases)
            EXPECT_EQ(form->AliasCB->currentText(), c.typed); // typing picks the alias
        else
            EXPECT_EQ(form->AddressEdit->text(), c.typed);
        form->reject();
    }
}

TEST_F(ConnectFormTest, ALongAliasNameShowsWhole) {
    TAliasStore store;
    const std::string name = "Production server of the accounting department";
    store.Write(Sample(name, "p"));
    Show();
    QComboBox* box = form->AliasCB;
    // With a single alias stored and no LastAlias, that alias is the one selected.
    ASSERT_EQ(box->currentText(), QString::fromStdString(name));
    // Measures the part of the combo box left for text, without frame and arrow, as the current
    // style lays it out. It is a lambda because the width changes while the window settles.
    auto fieldWidth = [box] {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.currentText = box->currentText();
        return box->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
            .width();
    };
    const int needed = box->fontMetrics().horizontalAdvance(box->currentText());
    // The window lays itself out again through posted events; under load that takes a while.
    (void)QTest::qWaitFor([&] { return fieldWidth() >= needed; }, 5000);
    EXPECT_GE(fieldWidth(), needed);
}

TEST_F(ConnectFormTest, AliasesLoadWithTheLastOneSelected) {
    AddAliases();
    hive->WriteString(kKey, "LastAlias", "beta"); // names compare ignoring case, as keys do
    Show();
    EXPECT_EQ(form->PageControl->currentWidget(), form->ConnectionsPage);
    EXPECT_TRUE(form->AliasCB->isEnabled());
    EXPECT_EQ(Items(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(form->AliasCB->currentText(), "Beta");
    EXPECT_EQ(Description(), (QStringList{"10.0.0.b", "b", "1972", "NSBeta", "5", "AppBeta", "User.Beta"}));
    // Selecting another alias must refresh the description at once; index 2 is Gamma, whose host
    // is g.
    form->AliasCB->setCurrentIndex(2);
    EXPECT_EQ(form->HostLbl->text(), "g");
}

TEST_F(ConnectFormTest, LastAliasThatIsGoneSelectsTheFirst) {
    AddAliases();
    // A LastAlias without a matching subkey falls back to index 0, Alpha, and the description
    // follows.
    hive->WriteString(kKey, "LastAlias", "Deleted");
    Show();
    EXPECT_EQ(form->AliasCB->currentIndex(), 0);
    EXPECT_EQ(form->HostLbl->text(), "a");
}

TEST_F(ConnectFormTest, ConnectThroughAnAliasTakesAllItsValues) {
    AddAliases();
    Show();
    // Index 2 is Gamma, neither the first alias nor a remembered one, so the values below can only
    // come from this selection.
    form->AliasCB->setCurrentIndex(2);
    form->LoginEdit->setText("me");
    form->PasswordEdit->setText("s3cret-pw");
    form->ConnectBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    const TConnectionValues& v = form->Values();
    EXPECT_EQ(v.AliasName, "Gamma");
    EXPECT_EQ(v.Address, "10.0.0.g");
    EXPECT_EQ(v.Host, "g");
    EXPECT_EQ(v.Port, "1972");
    EXPECT_EQ(v.NameSpace, "NSGamma");
    EXPECT_EQ(v.TimeOut, "5");
    EXPECT_EQ(v.AppName, "AppGamma");
    EXPECT_EQ(v.ClassName, "User.Gamma"); // becomes the start class
    EXPECT_EQ(v.UserName, "me");
    EXPECT_EQ(v.Password, "s3cret-pw");
    EXPECT_EQ(hive->ReadString(kKey, "LastAlias"), "Gamma");
    EXPECT_EQ(hive->ReadString(kKey, "LastLogon"), "me");
    // Looks through the whole file, so the password would be found under any key or value name.
    EXPECT_FALSE(HiveHolds("s3cret-pw"));
}

TEST_F(ConnectFormTest, ConnectOnTheTypedInPageTakesEveryBoxOfThePage) {
    AddAliases();
    hive->WriteString(kKey, "LastAlias", "Alpha");
    form = std::make_unique<TConForm>();
    // Starting values have to be set between creating and showing the form, since showing copies
    // them into the boxes.
    form->Values().AliasName = "Alpha";
    form->Values().TimeOut = "3";
    form->Values().AppName = "FromSwitch";
    form->Values().ClassName = "User.Start";
    form->show();
    // The boxes show what the dialog holds.
    EXPECT_EQ(form->TimeOutEdit->text(), "3");
    EXPECT_EQ(form->AppNameEdit->text(), "FromSwitch");
    EXPECT_EQ(form->ClassNameEdit->text(), "User.Start");
    // The page in front when Connect is pressed decides the source: here the boxes win, though an
    // alias is named and selected on the other page.
    form->PageControl->setCurrentWidget(form->UserConnectPage);
    form->AddressEdit->setText("192.168.1.9");
    form->HostEdit->setText("box");
    form->PortEdit->setText("1973");
    form->NamespaceEdit->setText("SAMPLES");
    form->TimeOutEdit->setText("9");
    form->ClassNameEdit->setText("User.Typed");
    form->LoginEdit->setText("you");
    form->PasswordEdit->setText("pw");
    QTest::keyClick(form->PasswordEdit, Qt::Key_Return); // the default button
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const TConnectionValues& v = form->Values();
    // The preset "Alpha" is cleared, because the values no longer come from that alias.
    EXPECT_EQ(v.AliasName, "");
    EXPECT_EQ(v.Address, "192.168.1.9");
    EXPECT_EQ(v.Host, "box");
    EXPECT_EQ(v.Port, "1973");
    EXPECT_EQ(v.NameSpace, "SAMPLES");
    EXPECT_EQ(v.TimeOut, "9");
    // This box was not touched after the form opened, so the preset value passes through it
    // unchanged.
    EXPECT_EQ(v.AppName, "FromSwitch");
    EXPECT_EQ(v.ClassName, "User.Typed"); // the start class
    EXPECT_EQ(v.UserName, "you");
    EXPECT_EQ(v.Password, "pw");
    EXPECT_EQ(hive->ReadString(kKey, "LastAlias"), "Alpha"); // not from the typed-in page
    EXPECT_EQ(hive->ReadString(kKey, "LastLogon"), "you");
    // Searches with the prefix of a stored string, since two letters alone could turn up elsewhere
    // in the file by chance.
    EXPECT_FALSE(HiveHolds("=sz:pw")); // the password as a stored value
}

// Started with a host and a port but too few values to skip the dialog: the dialog shows them on
// the typed-in page, even with aliases stored, and connects with them as shown.
TEST_F(ConnectFormTest, ValuesGivenWithoutAnAliasShowOnTheTypedInPage) {
    AddAliases();
    hive->WriteString(kKey, "LastLogon", "me");
    form = std::make_unique<TConForm>();
    // Host and port without an alias name are what bring up the typed-in page, although three
    // aliases are stored.
    form->Values().Host = "127.0.0.1";
    form->Values().Port = "1972";
    // A name given by the caller takes precedence over the stored LastLogon "me".
    form->Values().UserName = "given";
    form->Values().ClassName = "User.DemoForm";
    form->show();
    EXPECT_EQ(form->PageControl->currentWidget(), form->UserConnectPage);
    EXPECT_EQ(form->HostEdit->text(), "127.0.0.1");
    EXPECT_EQ(form->PortEdit->text(), "1972");
    EXPECT_EQ(form->NamespaceEdit->text(), "");
    EXPECT_EQ(form->LoginEdit->text(), "given");
    EXPECT_EQ(form->ClassNameEdit->text(), "User.DemoForm");
    form->NamespaceEdit->setText("USER");
    form->ConnectBtn->click();
    const TConnectionValues& v = form->Values();
    EXPECT_EQ(v.Host, "127.0.0.1");
    EXPECT_EQ(v.Port, "1972");
    EXPECT_EQ(v.NameSpace, "USER");
    EXPECT_EQ(v.UserName, "given");
    EXPECT_EQ(v.ClassName, "User.DemoForm");
}

TEST_F(ConnectFormTest, ConnectWithoutASelectedAliasDoesNothing) {
    AddAliases();
    Show();
    // Index -1 clears the selection while the alias page stays in front, so Connect has nothing to
    // take and the window stays open.
    form->AliasCB->setCurrentIndex(-1);
    form->ConnectBtn->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Values().AliasName, "");
}

TEST_F(ConnectFormTest, CancelLeavesTheValuesButStoresTheLastLogon) {
    AddAliases();
    hive->WriteString(kKey, "LastLogon", "me");
    Show();
    form->LoginEdit->setText("someone else");
    form->PasswordEdit->setText("pw");
    form->HostEdit->setText("typed");
    form->AliasCB->setCurrentIndex(1);
    // Escape rejects the form although both pages and the credentials hold changes.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->isVisible());
    const TConnectionValues& v = form->Values();
    // This is the name loaded on opening, not the one typed: the boxes are copied into the values
    // only on Connect.
    EXPECT_EQ(v.UserName, "me");
    EXPECT_EQ(v.Password, "");
    EXPECT_EQ(v.Host, "");
    EXPECT_EQ(v.AliasName, "");
    // The stored logon is the loaded name too, so the typed "someone else" is not remembered.
    EXPECT_EQ(hive->ReadString(kKey, "LastLogon"), "me");
    // Selecting Beta in the list is not enough to record it as the last alias.
    EXPECT_FALSE(hive->ValueExists(kKey, "LastAlias"));
}

// ---- alias maintenance ----

TEST_F(ConnectFormTest, NewConnectionWritesItsSubKeyAndSelectsIt) {
    Show();
    ASSERT_FALSE(form->AliasCB->isEnabled());
    // Queued before the click on New, which does not return until the editor has closed.
    WhileEditing([](TEditForm& e) {
        EXPECT_EQ(e.windowTitle(), "Add Alias");
        e.AliasEdit->setText("Local");
        e.AddressEdit->setText("127.0.0.1");
        e.HostEdit->setText("localhost");
        e.PortEdit->setText("1972");
        e.NamespaceEdit->setText("USER");
        e.TimeoutEdit->setText("2");
        e.AppNameEdit->setText("Shop");
        e.ClassNameEdit->setText("User.Main");
        e.OkBtn->click();
    });
    form->SpeedButton1->click();
    const std::string sub = kKey + "\\Local";
    ASSERT_TRUE(hive->KeyExists(sub));
    EXPECT_EQ(hive->ReadString(sub, "Host"), "localhost");
    EXPECT_EQ(hive->ReadString(sub, "ClassName"), "User.Main");
    // TAlias has eight fields, but the name is the subkey itself, which leaves seven values.
    EXPECT_EQ(hive->ValueNames(sub).size(), 7u);
    // The first alias turns on the controls that were off when the form opened with an empty
    // store.
    EXPECT_TRUE(form->AliasCB->isEnabled());
    EXPECT_TRUE(form->SpeedButton3->isEnabled());
    EXPECT_EQ(form->AliasCB->currentText(), "Local");
    EXPECT_EQ(Description(),
              (QStringList{"127.0.0.1", "localhost", "1972", "USER", "2", "Shop", "User.Main"}));
}

TEST_F(ConnectFormTest, NewConnectionWithATakenNameIsRefused) {
    AddAliases();
    Show();
    WhileEditing([](TEditForm& e) {
        // Differs from the stored "Alpha" only in case, which counts as taken because the names
        // are key names.
        e.AliasEdit->setText("ALPHA");
        e.HostEdit->setText("elsewhere");
        e.OkBtn->click();
        EXPECT_TRUE(e.isVisible());
        // The refusal leaves the editor open, so it must be cancelled for the click on New to
        // return.
        e.CancelBtn->click();
    });
    form->SpeedButton1->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "A connection named \"ALPHA\" exists already.");
    EXPECT_EQ(Items(), (QStringList{"Alpha", "Beta", "Gamma"}));
    // The host typed beside the refused name has not overwritten the existing alias.
    EXPECT_EQ(hive->ReadString(kKey + "\\Alpha", "Host"), "a");
}

TEST_F(ConnectFormTest, EditConnectionRewritesTheSevenValues) {
    AddAliases();
    Show();
    // Beta, at index 1, is not the default selection, so this also shows that Edit opens the
    // selected alias and not the first.
    form->AliasCB->setCurrentIndex(1);
    WhileEditing([](TEditForm& e) {
        EXPECT_EQ(e.windowTitle(), "Edit Alias");
        EXPECT_TRUE(e.AliasEdit->isReadOnly());
        EXPECT_EQ(e.AliasEdit->text(), "Beta");
        EXPECT_EQ(e.HostEdit->text(), "b");
        e.HostEdit->setText("b2");
        e.TimeoutEdit->setText("8");
        e.OkBtn->click();
    });
    form->SpeedButton2->click();
    EXPECT_EQ(hive->ReadString(kKey + "\\Beta", "Host"), "b2");
    EXPECT_EQ(hive->ReadString(kKey + "\\Beta", "TimeOut"), "8");
    // The description is refreshed after the edit without the user selecting the alias again.
    EXPECT_EQ(form->HostLbl->text(), "b2");
    EXPECT_EQ(form->TimeOutLbl->text(), "8");
    // The alias is rewritten in place: no second entry, same order.
    EXPECT_EQ(Items(), (QStringList{"Alpha", "Beta", "Gamma"}));
}

TEST_F(ConnectFormTest, EditCancelledChangesNothing) {
    AddAliases();
    Show();
    WhileEditing([](TEditForm& e) {
        // Nothing was selected by hand and no LastAlias is stored, so the editor holds the first
        // alias, Alpha.
        e.HostEdit->setText("changed");
        e.CancelBtn->click();
    });
    form->SpeedButton2->click();
    EXPECT_EQ(hive->ReadString(kKey + "\\Alpha", "Host"), "a");
    EXPECT_EQ(form->HostLbl->text(), "a");
}

TEST_F(ConnectFormTest, DeleteConnectionAsksThenRemovesTheSubKey) {
    AddAliases();
    Show();
    form->AliasCB->setCurrentIndex(1);

    // Answers are queued ahead, one for each question. The first round answers No and must leave
    // both the subkey and the list as they were.
    dialogs.answers.push_back(TModalResult::mrNo);
    form->SpeedButton3->click();
    EXPECT_TRUE(hive->KeyExists(kKey + "\\Beta"));
    EXPECT_EQ(Items().size(), 3);

    dialogs.answers.push_back(TModalResult::mrYes);
    form->SpeedButton3->click();
    // The recorder was not cleared between the rounds, so the second question is at index 1.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "Remove connection?");
    EXPECT_EQ(dialogs.shown[1].buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(dialogs.shown[1].caption, ApplicationTitle());
    EXPECT_FALSE(hive->KeyExists(kKey + "\\Beta"));
    EXPECT_TRUE(hive->KeyExists(kKey + "\\Gamma"));
    EXPECT_EQ(Items(), (QStringList{"Alpha", "Gamma"}));
    // After Beta at index 1 is removed, the selection goes to the first alias, not to Gamma, which
    // moved into its place.
    EXPECT_EQ(form->AliasCB->currentIndex(), 0);
    EXPECT_EQ(form->HostLbl->text(), "a");
}

TEST_F(ConnectFormTest, QuestionClosedWithoutAnAnswerKeepsTheAlias) {
    AddAliases();
    Show();
    form->AliasCB->setCurrentIndex(1);
    // mrNone stands for a question closed without a button. It has to count as No, since a delete
    // needs an explicit Yes.
    dialogs.answers.push_back(TModalResult::mrNone);
    form->SpeedButton3->click();
    EXPECT_TRUE(hive->KeyExists(kKey + "\\Beta"));
    EXPECT_EQ(Items().size(), 3);
}

TEST_F(ConnectFormTest, DeletingTheLastAliasTurnsTheAliasControlsOff) {
    TAliasStore().Write(Sample("Only", "o"));
    Show();
    dialogs.answers.push_back(TModalResult::mrYes);
    form->SpeedButton3->click();
    EXPECT_EQ(form->AliasCB->count(), 0);
    EXPECT_FALSE(form->AliasCB->isEnabled());
    EXPECT_FALSE(form->SpeedButton3->isEnabled());
    // Seven empty strings: with no alias left, every description label is blank.
    EXPECT_EQ(Description(), QStringList(7, QString()));
    // Read through a new store object, so the check sees what is stored and not what the form
    // remembers.
    EXPECT_TRUE(TAliasStore().Load().empty());
}

TEST_F(ConnectFormTest, ShowingAgainReloadsTheAliases) {
    AddAliases();
    Show();
    form->hide();
    // The store is changed behind the form's back while it is hidden: one alias goes and one is
    // added.
    TAliasStore().Remove("Alpha");
    TAliasStore().Write(Sample("Delta", "d"));
    form->show();
    // The same form object must load again on every show. Delta stands between Beta and Gamma
    // although it was written last, so the list is in name order.
    EXPECT_EQ(Items(), (QStringList{"Beta", "Delta", "Gamma"}));
}

} // namespace
