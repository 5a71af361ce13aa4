// The routine editors in the main window against the emulator: the change mark, include jumps,
// re-reading an open routine, closing with unsaved work, and saving a new routine.

#include "mainwindow/ui/RoutineEditors.h"
#include "codeeditor/ui/CodeEditor.h"
#include "frame/ui/FilterControl.h"
#include "integration/DemoWindow.h"
#include "mainwindow/ui/GlobalsPage.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheDialogModel.h"
#include "serverlink/RoutineStore.h"

#include <QComboBox>
#include <QTreeWidget>

#include <QListWidget>

using namespace fenrik;
using namespace fenrik::test;

namespace {

class RoutineEditorsTest : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        // The edition hides the Routines tab; the tests show it.
        form->SetLeftPageVisible(TLeftPage::Routines, true);
        form->ShowLeftPage(TLeftPage::Routines);
        store = std::make_unique<TRoutineStore>(dm->CC, 5);
    }
    TRoutineEditors& Editors() { return form->RoutineEditors(); }
    std::string Caption(int i = -1) {
        QTabWidget* tabs = form->RoutinesControl;
        return tabs->tabText(i < 0 ? tabs->currentIndex() : i).toStdString();
    }
    std::unique_ptr<TRoutineStore> store;
};

} // namespace

TEST_F(RoutineEditorsTest, TheMarkFollowsAnEditAndItsUndo) {
    store->Write("ZqEdit.MAC", {"ZqEdit ; test", " q"});
    Editors().OpenRoutine("ZqEdit.MAC", true);
    TSynEdit* editor = Editors().GetActiveRoutineEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Caption(), "ZqEdit.MAC");
    EXPECT_EQ(editor->text(), "ZqEdit ; test\r\n q");
    editor->setCursorPosition(1, 2);
    QTest::keyClick(editor, Qt::Key_X);
    EXPECT_EQ(Caption(), "ZqEdit.MAC *");
    editor->undo();
    EXPECT_EQ(Caption(), "ZqEdit.MAC");
    QTest::keyClick(editor, Qt::Key_Y);
    EXPECT_TRUE(Editors().SaveActiveRoutine());
    EXPECT_EQ(Caption(), "ZqEdit.MAC");
    EXPECT_EQ(store->Read("ZqEdit.MAC")[1], " qy");
}

TEST_F(RoutineEditorsTest, CtrlEnterOnAnIncludeLineOpensTheIncludeFile) {
    store->Write("ZqInc.INC", {"#define ZqOne 1"});
    store->Write("ZqUser.MAC", {"#include ZqInc", " q"});
    Editors().OpenRoutine("ZqUser.MAC", true);
    TSynEdit* editor = Editors().GetActiveRoutineEditor();
    editor->setCursorPosition(0, 11);
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Caption(), "ZqInc.INC");
    EXPECT_EQ(Editors().GetActiveRoutineEditor()->text(), "#define ZqOne 1");
    ASSERT_NE(Editors().RoutinesListView->currentItem(), nullptr);
    EXPECT_EQ(Editors().RoutinesListView->currentItem()->text(), "ZqInc.INC");
    EXPECT_EQ(Editors().GetActiveRoutineEditor()->text(), "#define ZqOne 1");
}

TEST_F(RoutineEditorsTest, OpeningAnOpenUnmodifiedRoutineReadsItAgain) {
    store->Write("ZqAgain.INT", {"a"});
    Editors().OpenRoutine("ZqAgain.INT", true);
    store->Write("ZqAgain.INT", {"b"});
    Editors().OpenRoutine("ZqAgain.INT", true);
    EXPECT_EQ(form->RoutinesControl->count(), 1);
    EXPECT_EQ(Editors().GetActiveRoutineEditor()->text(), "b");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RoutineEditorsTest, CancelWhileClosingTheWindowKeepsEverything) {
    store->Write("ZqKeep.MAC", {" q"});
    Editors().OpenRoutine("ZqKeep.MAC", true);
    QTest::keyClick(Editors().GetActiveRoutineEditor(), Qt::Key_Z);
    dialogs.answers.push_back(TModalResult::mrCancel);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(form->RoutinesControl->count(), 1);
    EXPECT_EQ(Caption(), "ZqKeep.MAC *");
    EXPECT_TRUE(Editors().GetActiveRoutineEditor()->isModified());
    EXPECT_EQ(store->Read("ZqKeep.MAC"), (std::vector<std::string>{" q"}));
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, "Routine 'ZqKeep.MAC' was changed. Do\r\nyou want to save changes?");
}

TEST_F(RoutineEditorsTest, NewRoutinesAreNumberedAndCloseAsksFirst) {
    Editors().miNewRoutineClick();
    EXPECT_EQ(Caption(), "Noname1 *");
    Editors().miNewBasicRoutineClick();
    EXPECT_EQ(Caption(), "Noname2 *");
    dialogs.answers.push_back(TModalResult::mrNo);
    EXPECT_TRUE(Editors().miCloseRoutineClick());
    Editors().miNewRoutineClick();
    EXPECT_EQ(Caption(), "Noname2 *") << "the smallest number no open tab carries";
    dialogs.answers.push_back(TModalResult::mrCancel);
    EXPECT_FALSE(Editors().miCloseRoutineClick());
    EXPECT_EQ(form->RoutinesControl->count(), 2);
}

TEST_F(RoutineEditorsTest, RenameAndDeleteWorkOnTheListAndTheOpenTab) {
    store->Write("ZqOld.MAC", {" q"});
    form->FRoutineFilter->SetFilter("Zq*");
    form->FRoutineFilter->SetActive(true);
    ASSERT_EQ(Editors().RoutinesListView->count(), 1);
    Editors().RoutinesListView->setCurrentRow(0);
    Editors().OpenRoutine("ZqOld.MAC", true);
    dialogs.inputAnswers = {"ZqOld.MAC", "ZqNew.mac", "ZqNew.MAC"};
    Editors().Rename1Click();
    EXPECT_EQ(Editors().RoutinesListView->item(0)->text(), "ZqNew.MAC");
    EXPECT_EQ(Caption(), "ZqNew.MAC");
    EXPECT_FALSE(store->Exists("ZqOld.MAC"));
    EXPECT_TRUE(store->Exists("ZqNew.MAC"));

    dialogs.answers.push_back(TModalResult::mrYes);
    Editors().miRoutineDeleteClick();
    EXPECT_FALSE(store->Exists("ZqNew.MAC"));
    EXPECT_EQ(Editors().RoutinesListView->count(), 0);
    EXPECT_EQ(form->RoutinesControl->count(), 0);
}

namespace {

class ScriptedWindow : public TCacheDialogWindow {
public:
    bool ShowModal(TCacheDialogModel& model) override { return script ? script(model) : false; }
    std::function<bool(TCacheDialogModel&)> script;
};

} // namespace

TEST_F(RoutineEditorsTest, ANewRoutineSavedUnderANameBecomesThatRoutine) {
    ScriptedWindow window;
    SetCacheDialogWindow(&window);
    window.script = [](TCacheDialogModel& m) {
        m.FileNameText = "ZqFresh.mac";
        return m.OK();
    };
    Editors().miNewRoutineClick();
    QTest::keyClicks(Editors().GetActiveRoutineEditor(), " q");
    EXPECT_TRUE(Editors().SaveActiveRoutine());
    SetCacheDialogWindow(nullptr);
    EXPECT_EQ(Caption(), "ZqFresh.MAC");
    EXPECT_EQ(store->Read("ZqFresh.MAC"), (std::vector<std::string>{" q"}));
}

TEST_F(RoutineEditorsTest, KillingARootRemovesItsGlobalFromTheList) {
    form->SetLeftPageVisible(TLeftPage::Globals, true);
    form->ShowLeftPage(TLeftPage::Globals);
    dm->CC.Execute("k ^ZqRoot s ^ZqRoot(1)=1");
    form->FGlobalFilter->SetFilter("^ZqRoot");
    form->FGlobalFilter->SetActive(true);
    TGlobalsPage& page = form->GlobalsPage();
    ASSERT_EQ(page.GlobalsListView->count(), 1);
    page.GlobalsListView->setCurrentRow(0);
    page.GlobalsListDblClick();
    ASSERT_EQ(page.GlobalTreeView->topLevelItemCount(), 1);
    page.GlobalTreeView->setCurrentItem(page.GlobalTreeView->topLevelItem(0));
    EXPECT_EQ(page.ReferenceEdit->currentText(), "^ZqRoot");
    dialogs.answers.push_back(TModalResult::mrYes); // "GlobalConfirmNodeDelete"
    page.KillBtnClick();
    EXPECT_EQ(page.GlobalsListView->count(), 0);
    EXPECT_EQ(page.GlobalTreeView->topLevelItemCount(), 0);
    EXPECT_EQ(dm->CC.GetValue("$d(^ZqRoot)"), "0");
}
