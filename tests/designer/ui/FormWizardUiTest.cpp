// The form wizard's pages walked as a user does, offscreen, and the report rename and copy dialogs.
#include "classmodel/CacheClass.h"
#include "designer/ui/FormWizardDialog.h"
#include "designer/ui/ReportNameDialogs.h"
#include "platform/Errors.h"
#include "serverlink/ServerRequests.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using Lines = std::vector<std::string>;

// Serves the wizard's classes from memory, so no server is needed. Two persistent classes are
// listed and User.Person alone has properties; User.Empty is there to be refused on the first
// page.
class PersonSource : public TWizardSource {
public:
    PersonSource() {
        person.SetClassName("User.Person");
        person.AddProperty("Name").Type = "%Library.String";
        person.AddProperty("DOB").Type = "%Library.Date";
    }
    std::vector<std::vector<std::string>> ClassInfoRows() override {
        return {{"User.Person", "%Persistent", "", ""}, {"User.Empty", "%Persistent", "", ""}};
    }
    // A name other than User.Person gets the empty class instead of null. Both pointers lead to
    // members of this object, so it has to outlive whatever keeps them.
    TCacheClass* ClassModel(const std::string& name) override {
        return name == "User.Person" ? &person : &empty;
    }
    std::vector<std::string> Subclasses(const std::string& c) override { return {c}; }
    TCacheClass person, empty;
};

class WizardDialogTest : public ::testing::Test {
protected:
    WizardDialogTest()
        : wizard(source, 5, [](const std::string& t) { return "User." + t; }), dialog(wizard) {}

    QTreeWidgetItem* Item(const char* caption) {
        const auto found = dialog.tvFields->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    std::string Shown() { return dialogs.shown.empty() ? std::string() : dialogs.shown.back().text; }

    // C++ builds members in the order they are declared: the wizard takes the source and the
    // dialog takes the wizard, so these four lines keep this order. Destruction runs the other way
    // round, dialog first.
    ScriptedDialogs dialogs;
    PersonSource source;
    TWizardForm wizard;
    TWizardDialog dialog;
};

TEST_F(WizardDialogTest, TheUserWalksThePagesToFinish) {
    EXPECT_EQ(dialog.CurrentPage(), TWizardDialog::Page1);
    EXPECT_FALSE(dialog.btnBack->isEnabled());
    EXPECT_EQ(dialog.cbClass->count(), 2);

    // Each page's check keeps the wizard where it is.
    dialog.btnNext->click();
    EXPECT_EQ(Shown(), "Form class name must be specified!");
    EXPECT_EQ(dialog.CurrentPage(), TWizardDialog::Page1);
    dialog.edtNewClass->setText("F1");
    dialog.cbClass->setCurrentText("User.Empty");
    dialog.btnNext->click();
    EXPECT_EQ(Shown(), "Class User.Empty has no properties to use in Form Wizard.");
    EXPECT_EQ(dialog.CurrentPage(), TWizardDialog::Page1);
    dialog.cbClass->setCurrentText("User.Person");
    dialog.btnNext->click();
    // With the class accepted the wizard goes from Page1 straight to Page3. The ASSERT ends the
    // test here on a wrong page, since the clicks that follow depend on being on this one.
    ASSERT_EQ(dialog.CurrentPage(), TWizardDialog::Page3);
    dialog.btnNext->click();
    EXPECT_EQ(Shown(), "No selected properties!");

    // Checking the root in the tree checks both fields.
    ASSERT_NE(Item("Properties"), nullptr);
    Item("Properties")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Item("Name")->checkState(0), Qt::Checked);
    // The link between root and fields works in both directions: one of two fields unchecked
    // leaves the root partially checked, and checking DOB again makes both fields selected for the
    // next page.
    Item("DOB")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Item("Properties")->checkState(0), Qt::PartiallyChecked);
    Item("DOB")->setCheckState(0, Qt::Checked);
    dialog.btnNext->click();
    ASSERT_EQ(dialog.CurrentPage(), TWizardDialog::Page4);
    EXPECT_EQ(dialog.lbOrder->count(), 2);

    // DOB first, and a width that is no number.
    dialog.lbOrder->setCurrentRow(1);
    dialog.findChild<QPushButton*>(QStringLiteral("btnFieldUp"))->click();
    // Moving row 1 up has to reorder the wizard's own Fields as well as the list on the page; the
    // load code checked at the end starts with DOB for that reason.
    EXPECT_EQ(wizard.Fields[0].Path, "DOB");
    EXPECT_EQ(dialog.lbOrder->item(0)->text(), "DOB");
    dialog.btnNext->click();
    ASSERT_EQ(dialog.CurrentPage(), TWizardDialog::Page5);
    EXPECT_FALSE(dialog.btnLookupOptions->isEnabled());
    dialog.edtDisplayWidth->setText("150");
    dialog.btnBack->click();
    dialog.btnNext->click();
    ASSERT_EQ(dialog.CurrentPage(), TWizardDialog::Page5);
    EXPECT_EQ(dialog.edtDisplayWidth->text(), "150");
    dialog.edtDisplayWidth->setText("abc");
    dialog.chkLookup->setChecked(true);
    EXPECT_TRUE(dialog.btnLookupOptions->isEnabled());
    dialog.chkLookup->setChecked(false);
    dialog.btnNext->click();
    // The text abc does not hold the user on the page. The field ends with 121, neither the 150
    // typed earlier nor zero.
    EXPECT_EQ(wizard.Fields[0].DisplayWidth, 121);
    ASSERT_EQ(dialog.CurrentPage(), TWizardDialog::Page6);
    dialog.edtMBCaptions->setText("Save");
    dialog.btnNext->click();
    ASSERT_EQ(dialog.CurrentPage(), TWizardDialog::Page7);
    // On the last page the Cancel button becomes Finish, so the btnCancel click below accepts the
    // dialog. No answer is queued for a question, so a box asking to leave would be answered No
    // and the result would not be Accepted.
    EXPECT_EQ(dialog.btnCancel->text(), "Finish");
    EXPECT_FALSE(dialog.btnNext->isEnabled());

    dialog.btnBack->click();
    EXPECT_EQ(dialog.CurrentPage(), TWizardDialog::Page6);
    dialog.btnNext->click();
    dialog.btnCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(wizard.NewClassName, "User.F1");
    EXPECT_EQ(wizard.Settings.MBCaptions, "Save");
    EXPECT_NE(wizard.FormText.find("object btnSave: CButton"), std::string::npos);
    EXPECT_EQ(wizard.LoadObjectData.front(), " s ..edtDOB.Text=ObjectRef.DOB");
}

TEST_F(WizardDialogTest, CancelAsksBeforeLeavingAndBackReturnsToTheFirstPage) {
    int finished = 0;
    // Counts the signal because QDialog's result is Rejected (0) from the start and cannot tell an
    // open dialog from a cancelled one.
    QObject::connect(&dialog, &QDialog::finished, [&] { ++finished; });
    dialog.btnCancel->click(); // No
    EXPECT_EQ(Shown(), "Are you sure you want to exit Form Wizard?");
    EXPECT_EQ(dialogs.shown.back().caption, "Form Wizard");
    EXPECT_EQ(finished, 0);
    dialog.edtNewClass->setText("F1");
    dialog.cbClass->setCurrentText("User.Person");
    dialog.btnNext->click();
    ASSERT_EQ(dialog.CurrentPage(), TWizardDialog::Page3);
    dialog.btnBack->click();
    EXPECT_EQ(dialog.CurrentPage(), TWizardDialog::Page1);
    dialogs.answers.push_back(TModalResult::mrYes);
    dialog.btnCancel->click();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Answers the report clash test: names in taken have a first chunk.
class ReportServer : public TServerRequests {
public:
    // $o with an empty last subscript asks for the first node below the name, and an empty answer
    // means there is none. For a report called A the expression is
    // $o(^BLOB("User.F1.TRVReport.A","")) and the answer is 1, since A is in taken. The expression
    // is recorded before the search, whatever the answer.
    std::string GetValue(const std::string& e) override {
        asked.push_back(e);
        for (const std::string& name : taken)
            if (e == "$o(^BLOB(\"User.F1.TRVReport." + name + "\",\"\"))")
                return "1";
        return "";
    }
    std::string SetValue(const std::string&, const std::string&) override { return {}; }
    std::string Execute(const std::string&) override { return {}; }
    std::string Kill(const std::string&) override { return {}; }
    std::string ExecuteTerminal(const std::string&) override { return {}; }
    Lines taken{"A"};
    Lines asked;
};

TEST(ReportNameDialogs, RenameAndCopyRefuseANameTheClassHas) {
    ScriptedDialogs dialogs;
    ReportServer server;
    TRenameReportForm rename(server);
    rename.ClassName = "User.F1";
    rename.edtOldName->setText("B");
    rename.setResult(QDialog::Rejected);
    // The handler is called directly here and below, so that an exception it throws reaches
    // EXPECT_THROW without having to pass through Qt's event handling.
    rename.btnOKClick(); // empty: nothing
    EXPECT_EQ(rename.result(), QDialog::Rejected);
    EXPECT_TRUE(server.asked.empty());
    rename.edtNewName->setText("A");
    EXPECT_THROW(rename.btnOKClick(), ETarvelUserError);
    EXPECT_EQ(rename.result(), QDialog::Rejected);
    rename.edtNewName->setText("C");
    rename.btnOKClick();
    EXPECT_EQ(rename.result(), QDialog::Accepted);

    TCopyReportForm copy(server);
    EXPECT_EQ(copy.windowTitle(), "Tarvel Developer");
    copy.SetEntries("User.F1", {{"A", "A1"}, {"B", "B1"}});
    QTreeWidgetItem* first = copy.lvReports->topLevelItem(0);
    dialogs.inputAnswers = {"A"};
    EXPECT_THROW(copy.lvReportsDblClick(first), ETarvelUserError);
    // The clash is raised before the cell is written, so the row keeps its earlier new name.
    EXPECT_EQ(first->text(1), "A1");
    EXPECT_EQ(dialogs.inputs.back(), "Input new report name|Name:");
    dialogs.inputAnswers = {"D"};
    copy.lvReportsDblClick(first);
    EXPECT_EQ(first->text(1), "D");
    copy.lvReportsDblClick(first); // cancelled: unchanged
    EXPECT_EQ(first->text(1), "D");
    copy.lvReports->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    const auto checked = copy.CheckedEntries();
    // Row B was unchecked, so one entry is left; its new name is the edited D and not the A1 given
    // to SetEntries.
    ASSERT_EQ(checked.size(), 1U);
    EXPECT_EQ(checked[0].OldName + ">" + checked[0].NewName, "A>D");
}

} // namespace
