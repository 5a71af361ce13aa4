// The query wizard, the UDL-text, SQL trigger and index dialogs and the query viewer, driven
// directly: what each writes back, what it refuses, and that Cancel loses nothing.

#include "classeditor/ClassPages.h"
#include "classeditor/ExplorerFixture.h"
#include "classeditor/ui/ClassDialogCommands.h"
#include "classeditor/ui/IndexForm.h"
#include "classeditor/ui/QueryViewForm.h"
#include "classeditor/ui/QueryWizardForm.h"
#include "classeditor/ui/SQLTriggerForm.h"
#include "classeditor/ui/UDLTextsForm.h"
#include "platform/CodePage.h"
#include "serverlink/ListQuery.h"
#include "serverlink/ObjectHolder.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Pages with nothing to show: the dialogs only mark them.
class PlainPages : public TClassPageEditor {
public:
    using TClassPageEditor::TClassPageEditor;

protected:
    void ShowClassValues(const TClassPageValues&, const THierarchyNode&) override {}
    // The read methods return default-built values, so these pages have no input to offer; the
    // tests use them for their modified flag.
    TClassPageValues ReadClassValues() const override { return {}; }
    void ShowPropertyValues(const TPropertyPageValues&) override {}
    TPropertyPageValues ReadPropertyValues() const override { return {}; }
    void ShowMethodValues(const TMethodPageValues&, TMethodHighlighter) override {}
    TMethodPageValues ReadMethodValues() const override { return {}; }
    void ShowParameterValues(const TParameterPageValues&) override {}
    TParameterPageValues ReadParameterValues() const override { return {}; }
    void ShowQueryValues(const TQueryPageValues&) override {}
    TQueryPageValues ReadQueryValues() const override { return {}; }
    void ShowParameterError(const std::string&) override {}
};

class MemberDialogs : public ::testing::Test {
protected:
    // The explorer's current node, the tree's selection and the host's class name are set
    // separately, and all three name the same class so that the commands and dialogs agree on what
    // they work on. The tree is built after the class is loaded, or the node could not be found.
    MemberDialogs() {
        explorer.SetLifeCycle(&life);
        cls = &AddLoadedClass(explorer, "Sample.Person", {"Name"});
        explorer.BuildClassTree();
        TClassTreeNode* node = explorer.ClassNode("Sample.Person");
        explorer.SetCurrentClassNode(node);
        explorer.ClassTree().SetSelected(node);
        host.currentClass = "Sample.Person";
    }

    // The declaration order is the build order: the host comes before the explorer, and both
    // before the pages and commands that are built from them.
    ScriptedDialogs dialogs;
    FakeHost host;
    FakeLifeCycle life;
    TClassExplorer explorer{host};
    PlainPages pages{host, explorer};
    TClassDialogCommands commands{host, explorer, pages};
    TCacheClass* cls = nullptr;
};

TEST_F(MemberDialogs, WizardStepsRefusalsAndColumnTree) {
    cls->AddQuery("Existing");
    TQueryWizardForm form(explorer);
    // The class is set before FormShow, which fills the column tree from it.
    form.SetQueryClass("Sample.Person");
    form.FormShow();
    EXPECT_EQ(form.windowTitle(), "Cache SQL Query Wizard Step 1 of 4");
    EXPECT_FALSE(form.BackBtn->isEnabled());
    EXPECT_EQ(form.ColumnsTree->topLevelItem(0)->text(0), "Properties");
    form.QNameEdit->setText("Existing");
    // Existing is the name of a query the class already has. The refusal is an exception, and the
    // wizard stays on its first step so that the name can be corrected.
    EXPECT_THROW(form.NextBtnClick(), ETarvelUserError);
    EXPECT_EQ(form.Step(), 1);
    form.QNameEdit->setText("ByAge");
    // One parameter with a type and one without: leaving the step turns them into the expressions
    // :p1 and :p2, with the type dropped.
    form.QParamsEdit->setText("p1:%String,p2");
    form.NextBtnClick();
    EXPECT_EQ(form.Step(), 2);
    EXPECT_EQ(form.ExpressionCB->count(), 2);
    EXPECT_EQ(form.ExpressionCB->itemText(1), ":p2");

    // A removed column goes back into the tree along its path.
    new QListWidgetItem(QStringLiteral("Company->Name"), form.ColumnsList);
    form.ColumnsList->setCurrentRow(0);
    form.SpeedButton2Click();
    // Removing a column moves it, so the list is empty and the tree has gained the path: Company
    // becomes a node under Properties and ->Name its child.
    EXPECT_EQ(form.ColumnsList->count(), 0);
    QTreeWidgetItem* company = form.ColumnsTree->topLevelItem(0)->child(0);
    ASSERT_TRUE(company);
    EXPECT_EQ(company->text(0), "Company");
    ASSERT_EQ(company->childCount(), 1);
    EXPECT_EQ(company->child(0)->text(0), "->Name");
    // And back into the columns with its path.
    form.ColumnsTree->setCurrentItem(company);
    // The selected node is the parent, not the leaf. Its text is joined with the child's into one
    // row, and no row for Company alone is added.
    form.SpeedButton1Click();
    ASSERT_EQ(form.ColumnsList->count(), 1);
    EXPECT_EQ(form.ColumnsList->item(0)->text(), "Company->Name");

    form.NextBtnClick();
    EXPECT_EQ(form.ConditionCB->currentText(), "equals") << "a row always carries an operator";
    form.FieldNameCB->setEditText("Age");
    // Index 4 is the greater-than operator, as the check on the stored condition shows.
    form.ConditionCB->setCurrentIndex(4);
    form.ExpressionCB->setEditText(":p1");
    // The argument picks the connector, but the first condition has nothing to connect to, so it
    // is stored with an empty one.
    form.Button2Click(2);
    form.FieldNameCB->setEditText("Name");
    form.ConditionCB->setCurrentIndex(6);
    form.ExpressionCB->setEditText("A");
    // With a row already there the connector is kept, and 1 stands for OR.
    form.Button2Click(1);
    auto conditions = form.Conditions();
    ASSERT_EQ(conditions.size(), 2u);
    EXPECT_EQ(conditions[0].Connector, "");
    EXPECT_EQ(conditions[0].Operator, ">");
    EXPECT_EQ(conditions[1].Connector, "OR");
    form.ConditionList->setCurrentItem(form.ConditionList->topLevelItem(0));
    // The row that moves up was stored with OR; left in place, that would start the condition with
    // a connector.
    form.Delete1Click();
    EXPECT_EQ(form.Conditions()[0].Connector, "") << "the new first row has no connector";

    form.NextBtnClick();
    // This is the fourth and last step, so the same button now finishes: the next click on it
    // accepts the dialog instead of moving on.
    EXPECT_EQ(form.NextBtn->text(), "&Finish");
    form.OrderFNCB->setEditText("Name");
    form.DirectionCB->setCurrentIndex(1);
    form.Button1Click();
    // Index 1 of the direction box is the descending order.
    EXPECT_EQ(form.Orders()[0].Direction, "Descending");
    form.NextBtnClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);

    // A second run starts empty.
    TQueryWizardForm again(explorer);
    again.SetQueryClass("Sample.Person");
    // The first wizard is still alive here, so the check also shows that the two forms share no
    // columns, conditions or orders.
    again.FormShow();
    EXPECT_EQ(again.ColumnsList->count() + again.ConditionList->topLevelItemCount() +
                  again.OrderList->topLevelItemCount(),
              0);
    EXPECT_TRUE(again.QNameEdit->text().isEmpty());
}

TEST_F(MemberDialogs, NewQueryWizardNeedsTheQueriesFolder) {
    // ExecDialog stands in for the modal run: it receives the dialog the command built, fills it
    // as a user would and returns the result. Here it accepts without going through the wizard's
    // steps.
    commands.ExecDialog = [](QDialog& d) {
        auto& form = dynamic_cast<TQueryWizardForm&>(d);
        form.QNameEdit->setText("ByAge");
        return int(QDialog::Accepted);
    };
    try {
        commands.miNewQueryWizardClick();
        FAIL() << "this edition's tree has no queries folder";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Can't find node 'Queries'");
    }
    // The missing folder stops the command with no query left behind in the class.
    EXPECT_EQ(cls->Queries.Count(), 0);
}

TEST_F(MemberDialogs, UDLTextsNumberKeepNamesAndCancelLosesNothing) {
    TUDLTextsForm form;
    EXPECT_EQ(form.windowTitle(), "UDLTexts");
    form.SetTexts({});
    // With no texts there is no row to rename, so the name field is disabled.
    EXPECT_FALSE(form.edName->isEnabled());
    for (int i = 0; i < 3; ++i)
        form.sbNewClick();
    ASSERT_EQ(form.Texts().Count(), 3);
    // Sequence numbers count from 0, unlike the numbered storage items, and all three rows get the
    // same proposed name.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form.Texts()[i].SequenceNumber, i);
        EXPECT_EQ(form.Texts()[i].Name, "DefName");
    }
    form.edName->setText("Doc");
    // Setting the text from code is followed by a direct call of the change handler. A new text
    // becomes the selected one, so the edit lands on index 2.
    form.edNameChange();
    form.edName->clear();
    form.edNameChange();
    EXPECT_EQ(form.Texts()[2].Name, "Doc") << "an empty name is not taken";
    EXPECT_EQ(form.lvUDLTexts->currentItem()->text(0), "Doc");
    form.edSequenceNumber->setText("x");
    form.edSequenceNumberChange();
    // Text that is not a number is taken as 0 and replaces the earlier 2; it is not ignored as an
    // empty name is.
    EXPECT_EQ(form.Texts()[2].SequenceNumber, 0);

    // Through the class's handler: a delete that is cancelled keeps the text.
    cls->UDLTexts.Append().Name = "Keep";
    // The dialog's list really loses the text here, and the class must keep it, because the dialog
    // works on its own copy until it is accepted.
    commands.ExecDialog = [&](QDialog& d) {
        auto& udl = dynamic_cast<TUDLTextsForm&>(d);
        udl.lvUDLTexts->setCurrentItem(udl.lvUDLTexts->topLevelItem(0));
        dialogs.answers = {TModalResult::mrYes};
        udl.sbDeleteClick();
        EXPECT_EQ(dialogs.shown.back().text, "Do you wish to delete Keep");
        EXPECT_EQ(dialogs.shown.back().caption, "Delete");
        EXPECT_EQ(udl.Texts().Count(), 0);
        return int(QDialog::Rejected);
    };
    commands.SpeedButton6Click();
    ASSERT_EQ(cls->UDLTexts.Count(), 1);
    // The class is marked only on acceptance, unlike the pages checked next.
    EXPECT_FALSE(cls->Modified);
    EXPECT_TRUE(pages.PageModified()) << "the pages hear of it whatever the result";

    // This run is accepted, so the dialog's list replaces the one in the class. The new text comes
    // second, after Keep, and gets sequence number 1.
    commands.ExecDialog = [&](QDialog& d) {
        dynamic_cast<TUDLTextsForm&>(d).sbNewClick();
        return int(QDialog::Accepted);
    };
    commands.SpeedButton6Click();
    ASSERT_EQ(cls->UDLTexts.Count(), 2);
    EXPECT_EQ(cls->UDLTexts[1].SequenceNumber, 1);
    EXPECT_TRUE(cls->Modified);
}

TEST_F(MemberDialogs, NewTriggerTakesAFreeNameAndRefusesATakenOne) {
    // Takes the first numbered name, so the dialog has to propose NewTrigger2.
    cls->AddTrigger("NewTrigger1");
    std::string proposed;
    commands.ExecDialog = [&](QDialog& d) {
        auto& form = dynamic_cast<TSQLTriggerForm&>(d);
        proposed = FromQString(form.edtName->text());
        form.edtName->setText("NewTrigger1");
        form.Button1Click();
        // The form's own result is returned, not a fixed one: a refused name leaves it short of
        // accepted, and the command then adds nothing.
        return form.result();
    };
    commands.sbNewClick();
    EXPECT_EQ(proposed, "NewTrigger2");
    // This dialog reports a taken name in a message box, while the index dialog throws an
    // exception for it.
    EXPECT_EQ(dialogs.shown.back().text, "SQL Trigger with the same name already exists!");
    EXPECT_EQ(cls->Triggers.Count(), 1);

    // The name field is left alone this time, so the trigger is stored under the proposed name.
    commands.ExecDialog = [&](QDialog& d) {
        auto& form = dynamic_cast<TSQLTriggerForm&>(d);
        form.cmbEventType->setCurrentText("insert");
        form.cmbTime->setCurrentText("before");
        form.Button1Click();
        return form.result();
    };
    commands.sbNewClick();
    ASSERT_EQ(cls->Triggers.Count(), 2);
    EXPECT_EQ(cls->Triggers[1].Name, "NewTrigger2");
    EXPECT_EQ(cls->Triggers[1].Event, "insert");
    EXPECT_EQ(cls->Triggers[1].Time, "before");
    EXPECT_TRUE(pages.PageModified());
}

TEST_F(MemberDialogs, IndexDialogWritesItsFieldsAndParameters) {
    // Exists only so that its name is taken when the dialog tries to use it below.
    TCacheIndex& other = cls->AddIndex("Other");
    (void)other;
    TCacheIndex& index = cls->AddIndex("NameIdx");
    index.Parameters = {"A=1"};
    // The server version decides whether the index type box is shown: visible at 5.0, hidden in
    // the 4.1 form at the end.
    TIndexForm form(5.0);
    form.SetIndex(index, *cls);
    form.FormShow();
    EXPECT_FALSE(form.cmbIndexType->isHidden());
    form.IndexNameEdit->setText("Other");
    EXPECT_THROW(form.Button1Click(), ETarvelUserError);
    form.IndexNameEdit->setText("ByName");
    form.ExtentRB->setChecked(true);
    // Changing a radio button from code does not send its clicked signal, so the handler is called
    // directly; the same goes for the data button below.
    form.ExtentRBClick();
    // An extent index takes no attribute, so the field is closed for input.
    EXPECT_FALSE(form.AttributeEdit->isEnabled());
    form.DataYesRB->setChecked(true);
    form.DataYesRBClick();
    form.DataEdit->setText("Name");
    form.BtnNewParameterClick();
    // The index came with A=1 in row 0, so the new parameter is row 1, named Parameter1 with no
    // value yet.
    EXPECT_EQ(form.lvParamsView->topLevelItem(1)->text(0), "Parameter1");
    // This is the reply to the input box that the double click on row 0 opens; it turns A=1 into
    // A=2.
    dialogs.inputAnswers = {"2"};
    form.lvParamsView->setCurrentItem(form.lvParamsView->topLevelItem(0));
    form.lvParamsViewDblClick();
    EXPECT_EQ(dialogs.inputs.back(), "Parameter A|New value:");
    form.cmbIndexType->setCurrentText("bitmap");
    form.Button1Click();
    // The fields reach the index when OK succeeds. The earlier refusal of Other must have left the
    // form usable.
    EXPECT_EQ(index.Name, "ByName");
    EXPECT_TRUE(index.Extent);
    EXPECT_EQ(index.Data, "Name");
    EXPECT_EQ(index.Type, "bitmap");
    EXPECT_EQ(index.Parameters, (TStringList{"A=2"})) << "no line for an empty value";

    // While the parameter list has the focus, Enter and Esc belong to its editor.
    form.lvParamsViewEnter();
    EXPECT_FALSE(form.Button1->isDefault());
    form.setResult(0);
    form.reject();
    EXPECT_EQ(form.result(), 0);
    form.lvParamsViewExit();
    EXPECT_TRUE(form.Button1->isDefault());

    TIndexForm old(4.1);
    old.FormShow();
    EXPECT_TRUE(old.cmbIndexType->isHidden());
}

TEST_F(MemberDialogs, QueryViewerFieldsAndMissingInput) {
    TMObjectHolder holder;
    TMListQuery rows;
    TQueryViewForm form(explorer, holder, rows);
    form.FormShow();
    EXPECT_EQ(form.windowTitle(), "Query Viewer");
    EXPECT_EQ(form.cmbQueryClass->findText("Sample.Person"), 0);
    // No class is chosen yet, so there is nothing to pick a query from.
    EXPECT_FALSE(form.cmbQueryName->isEnabled());
    try {
        form.btnExecuteClick();
        FAIL();
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Query class must be specified!");
    }
    TCacheQuery& q = cls->AddQuery("ByName");
    q.FormalSpec = "n:%String";
    // The columns are separated by commas, and a column reads name:type:caption with the last part
    // optional. Name therefore shows as Name (Full Name), while Age has no caption.
    q.Parameters = {"ROWSPEC=Name:%String:Full Name,Age:%Integer"};
    cls->AddQuery("Plain");
    form.cmbQueryClass->setCurrentIndex(0);
    form.cmbQueryClassChange();
    EXPECT_TRUE(form.cmbQueryName->isEnabled());
    EXPECT_EQ(form.cmbQueryName->count(), 0) << "the member lister delivers nothing";
    try {
        form.btnExecuteClick();
        FAIL();
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Query name must be specified!");
    }
    // The names are put in by hand because the member lister gave none; the form then finds the
    // query by its name in the class model.
    form.cmbQueryName->addItems({"ByName", "Plain"});
    form.cmbQueryName->setCurrentIndex(0);
    form.cmbQueryNameChange();
    EXPECT_EQ(form.lblParameters->text(), "Parameters:: (n:%String)");
    ASSERT_EQ(form.clbFields->count(), 2);
    EXPECT_EQ(form.clbFields->item(0)->text(), "Name (Full Name)");
    form.cmbQueryName->setCurrentIndex(1);
    form.cmbQueryNameChange();
    // Plain has no row specification, so the fields of ByName must be cleared, not left over.
    EXPECT_EQ(form.clbFields->count(), 0);
    // This is the third missing input. The class is asked for first, then the name, then the
    // fields, so the earlier two must be set to get here.
    try {
        form.btnExecuteClick();
        FAIL();
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Fields for displaying must be selected!");
    }
}

} // namespace

// Byte 0xA0 is the code page's no-break space: the dialogs' memos give it back unchanged.
TEST_F(MemberDialogs, MemosKeepTheNoBreakSpace) {
    // The literal is split because a hex escape takes in all hex digits that follow, so b would
    // become part of it. One special blank stands inside the text and one at the end, where
    // trimming would remove it. Qt's toPlainText turns this character into an ordinary blank, so a
    // memo read that way would lose it.
    const std::string text = "a\xA0"
                             "b\xA0";
    TCacheIndex& index = cls->AddIndex("Idx");
    index.Description = text;
    TIndexForm indexForm(5.0);
    indexForm.SetIndex(index, *cls);
    indexForm.FormShow();
    // OK is clicked without any edit, so a difference could come only from the way through the
    // form.
    indexForm.Button1Click();
    EXPECT_EQ(index.Description, text);

    TCacheTrigger& trigger = cls->AddTrigger("Trg");
    trigger.Description = text;
    TSQLTriggerForm triggerForm;
    triggerForm.SetTrigger(trigger);
    triggerForm.Button1Click();
    EXPECT_EQ(trigger.Description, text);
}
