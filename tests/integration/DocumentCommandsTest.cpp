// Refresh All and Save As through the program's window against the emulator's demo namespace,
// offscreen: the question about a changed class and what each answer leaves, and a class, a
// routine and a global saved under another name that their page then shows and selects.

#include "classmodel/CacheClass.h"
#include "codeeditor/ui/CodeEditor.h"
#include "frame/ui/FilterControl.h"
#include "integration/DemoWindow.h"
#include "mainwindow/ui/Commands.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheDialogModel.h"
#include "serverlink/RoutineStore.h"
#include "sources/ui/GlobalsPage.h"
#include "sources/ui/RoutineEditors.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>

using namespace fenrik;
using namespace fenrik::test;

namespace {

class ScriptedWindow : public TCacheDialogWindow {
public:
    bool ShowModal(TCacheDialogModel& model) override { return script ? script(model) : false; }
    std::function<bool(TCacheDialogModel&)> script;
};

class DemoDocumentCommands : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        SetCacheDialogWindow(&window);
    }
    void TearDown() override {
        SetCacheDialogWindow(nullptr);
        DemoWindowTest::TearDown();
    }
    void Run(TCommandId id) {
        QAction* action = form->Commands()->Action(id);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        QApplication::processEvents();
    }
    ScriptedWindow window;
};

TEST_F(DemoDocumentCommands, CtrlF5AsksAboutTheChangedClassAndRebuildsOnlyWhenNotCancelled) {
    TCacheClass* demo = form->FindClass("User.DemoForm");
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(Explorer().SetClassModified(*demo, true));
    const int loads = Loads("User.DemoForm");

    dialogs.answers = {TModalResult::mrCancel};
    Run(TCommandId::RefreshAll);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("User.DemoForm"), std::string::npos);
    EXPECT_EQ(form->FindClass("User.DemoForm"), demo);
    EXPECT_TRUE(demo->Modified);
    EXPECT_EQ(Loads("User.DemoForm"), loads);

    // No: the changes are dropped, the model and tree are built again and the first node loaded.
    dialogs.answers = {TModalResult::mrNo};
    Run(TCommandId::RefreshAll);
    TCacheClass* again = form->FindClass("User.DemoForm");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->Modified);
    EXPECT_EQ(form->CurrentClassName(), "User.DemoForm");
    EXPECT_EQ(Loads("User.DemoForm"), loads + 1);
}

TEST_F(DemoDocumentCommands, SaveAsOfTheClassCopiesItAndSelectsTheCopy) {
    std::string offered;
    window.script = [&](TCacheDialogModel& m) {
        offered = m.FileNameText;
        m.FileNameText = "User.DemoCopy.cls";
        return m.OK();
    };
    form->DocumentCommands().miSaveAsClick();
    EXPECT_EQ(offered, "User.DemoForm.cls");
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    EXPECT_NE(form->FindClass("User.DemoCopy"), nullptr);
    EXPECT_EQ(form->CurrentClassName(), "User.DemoCopy");
    EXPECT_EQ(dm->CC.GetValue("##class(%Dictionary.ClassDefinition).%ExistsId(\"User.DemoCopy\")"), "1");
}

TEST_F(DemoDocumentCommands, SaveAsOfARoutineWithoutExtensionUnderAllRoutinesMakesAnIntRoutine) {
    form->SetLeftPageVisible(TLeftPage::Routines, true);
    form->ShowLeftPage(TLeftPage::Routines);
    TRoutineStore store(dm->CC, 5);
    store.Write("ZqSource.MAC", {"ZqSource ; copied", " q"});
    store.Write("ZqTarget.INT", {" old"});
    TRoutineEditors& editors = form->RoutineEditors();
    // The target is open with edits: the copy replaces it, so the tab goes without a question.
    editors.OpenRoutine("ZqTarget.INT", true);
    editors.GetActiveRoutineEditor()->setText(" edited");
    editors.OpenRoutine("ZqSource.MAC", true);

    std::string offered;
    window.script = [&](TCacheDialogModel& m) {
        offered = m.FileNameText;
        m.FileNameText = "ZqTarget";
        return m.OK();
    };
    dialogs.answers = {TModalResult::mrYes}; // replace the existing routine
    form->DocumentCommands().miSaveAsClick();
    EXPECT_EQ(offered, "ZqSource.MAC");
    // Only the dialog's question about the existing routine: the open target asks nothing.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("ZqTarget.int"), std::string::npos);
    EXPECT_EQ(store.Read("ZqTarget.INT"), (std::vector<std::string>{"ZqSource ; copied", " q"}));
    EXPECT_TRUE(store.Exists("ZqSource.MAC"));
    QTabWidget* tabs = form->RoutinesControl;
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()).toStdString(), "ZqTarget.INT");
    EXPECT_EQ(editors.GetActiveRoutineEditor()->text().toStdString(), "ZqSource ; copied\r\n q");
    ASSERT_NE(editors.RoutinesListView->currentItem(), nullptr);
    EXPECT_EQ(editors.RoutinesListView->currentItem()->text().toStdString(), "ZqTarget.INT");
    EXPECT_EQ(editors.RoutinesListView->findItems("ZqTarget.INT", Qt::MatchExactly).size(), 1);
}

TEST_F(DemoDocumentCommands, SaveAsOfAGlobalReplacesTheTargetAndShowsIt) {
    form->SetLeftPageVisible(TLeftPage::Globals, true);
    form->ShowLeftPage(TLeftPage::Globals);
    dm->CC.Execute("k ^ZqSrc,^ZqDst s ^ZqSrc(1)=\"a\",^ZqSrc(2,3)=\"b\",^ZqDst(9)=9");
    form->FGlobalFilter->SetFilter("^ZqSrc");
    form->FGlobalFilter->SetActive(true);
    TGlobalsPage& page = form->GlobalsPage();
    ASSERT_EQ(page.GlobalsListView->count(), 1);
    page.GlobalsListView->setCurrentRow(0);

    std::string offered;
    window.script = [&](TCacheDialogModel& m) {
        offered = m.FileNameText;
        m.FileNameText = "ZqDst.glb";
        return m.OK();
    };
    dialogs.answers = {TModalResult::mrYes}; // replace the existing global
    form->DocumentCommands().miSaveAsClick();
    EXPECT_EQ(offered, "ZqSrc.glb");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dm->CC.GetValue("$d(^ZqDst(9))"), "0");
    EXPECT_EQ(dm->CC.GetValue("^ZqDst(1)_^ZqDst(2,3)"), "ab");
    EXPECT_EQ(dm->CC.GetValue("^ZqSrc(1)"), "a");
    ASSERT_NE(page.GlobalsListView->currentItem(), nullptr);
    EXPECT_EQ(page.GlobalsListView->currentItem()->text().toStdString(), "^ZqDst");
    EXPECT_EQ(page.ReferenceEdit->currentText().toStdString(), "^ZqDst");
    dm->CC.Execute("k ^ZqSrc,^ZqDst");
}

} // namespace
