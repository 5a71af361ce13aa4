// Refresh All and Save As through the program's window against the emulator's demo namespace,
// offscreen: the question about a changed class and what each answer leaves, and a class, a
// routine and a global saved under another name that their page then shows and selects.

#include "classmodel/CacheClass.h"
#include "codeeditor/ui/CodeEditor.h"
#include "frame/ui/FilterControl.h"
#include "integration/DemoWindow.h"
#include "mainwindow/ui/Commands.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheDialogModel.h"
#include "serverlink/RoutineStore.h"
#include "sources/Strings.h"
#include "sources/ui/GlobalsPage.h"
#include "sources/ui/RoutineEditors.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Takes the place of the modal file dialog: ShowModal hands the model to the script a test has
// installed and returns what the script returns. A script ending in m.OK() gives the model's own
// verdict on the name, one returning false declines, and with no script set the call is declined
// at once.
class ScriptedWindow : public TCacheDialogWindow {
public:
    bool ShowModal(TCacheDialogModel& model) override { return script ? script(model) : false; }
    // Most scripts capture locals of the test body by reference, so this must not be called once
    // the body has returned.
    std::function<bool(TCacheDialogModel&)> script;
};

// Registers the scripted window once the base fixture has set up, and unregisters it before the
// base tears down. A test sets window.script and dialogs.answers first and then starts the
// command, because the questions are answered while the command is still running.
class DemoDocumentCommands : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        SetCacheDialogWindow(&window);
    }
    void TearDown() override {
        // The registered pointer is to a member of this fixture, so it is withdrawn here; left in
        // place it would dangle after the test.
        SetCacheDialogWindow(nullptr);
        DemoWindowTest::TearDown();
    }
    // Goes through the QAction rather than the handler. trigger() does nothing on a disabled
    // action, so the assertion turns that silent case into a failure. A failed ASSERT leaves only
    // this helper, and the test itself goes on.
    void Run(TCommandId id) {
        QAction* action = form->Commands()->Action(id);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        QApplication::processEvents();
    }
    // gtest builds a new fixture object for each test, so a script never carries over into the
    // next one.
    ScriptedWindow window;
};

// Runs the same command twice on one changed class, first cancelled and then answered No. The
// class pointer, its Modified flag and the load count show which of the two paths was taken.
TEST_F(DemoDocumentCommands, CtrlF5AsksAboutTheChangedClassAndRebuildsOnlyWhenNotCancelled) {
    TCacheClass* demo = form->FindClass("User.DemoForm");
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(Explorer().SetClassModified(*demo, true));
    // The later counts are compared with this baseline, so loads made before this point do not
    // matter.
    const int loads = Loads("User.DemoForm");

    dialogs.answers = {TModalResult::mrCancel};
    Run(TCommandId::RefreshAll);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("User.DemoForm"), std::string::npos);
    // The same pointer, not just the same name, shows that a cancelled refresh kept the model
    // object.
    EXPECT_EQ(form->FindClass("User.DemoForm"), demo);
    EXPECT_TRUE(demo->Modified);
    EXPECT_EQ(Loads("User.DemoForm"), loads);

    // No: the changes are dropped, the model and tree are built again and the first node loaded.
    dialogs.answers = {TModalResult::mrNo};
    Run(TCommandId::RefreshAll);
    // The class is looked up by name again, because a pointer taken before the rebuild can't be
    // relied on after it.
    TCacheClass* again = form->FindClass("User.DemoForm");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->Modified);
    EXPECT_EQ(form->CurrentClassName(), "User.DemoForm");
    // Exactly one more: a refresh that loaded the class twice would fail here too.
    EXPECT_EQ(Loads("User.DemoForm"), loads + 1);
}

TEST_F(DemoDocumentCommands, SaveAsOfTheClassCopiesItAndSelectsTheCopy) {
    std::string offered;
    window.script = [&](TCacheDialogModel& m) {
        // The proposed name has to be read before the next line overwrites it.
        offered = m.FileNameText;
        m.FileNameText = "User.DemoCopy.cls";
        return m.OK();
    };
    form->DocumentCommands().miSaveAsClick();
    EXPECT_EQ(offered, "User.DemoForm.cls");
    // The streamed text is evaluated only when the expectation fails, which means there is an
    // element 0; on success the empty list is not indexed.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    EXPECT_NE(form->FindClass("User.DemoCopy"), nullptr);
    EXPECT_EQ(form->CurrentClassName(), "User.DemoCopy");
    // Asks the server itself, since the two checks above would also pass for a copy that existed
    // only in the window's model.
    EXPECT_EQ(dm->CC.GetValue("##class(%Dictionary.ClassDefinition).%ExistsId(\"User.DemoCopy\")"), "1");
}

// The source is a .MAC routine, and the name typed has no extension. The copy has to land in
// ZqTarget.INT, which already exists and is also open with unsaved edits.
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
    // Opened last, so that the source is the active tab and therefore the routine that Save As
    // offers.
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
    // The question spells the extension in lower case, while the store, the tab and the list below
    // use ZqTarget.INT.
    EXPECT_NE(dialogs.shown[0].text.find("ZqTarget.int"), std::string::npos);
    EXPECT_EQ(store.Read("ZqTarget.INT"), (std::vector<std::string>{"ZqSource ; copied", " q"}));
    EXPECT_TRUE(store.Exists("ZqSource.MAC"));
    QTabWidget* tabs = form->RoutineEditors().TabControl();
    // The source and the copy. A third tab would mean the edited target had stayed open beside the
    // newly opened one.
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()).toStdString(), "ZqTarget.INT");
    // The editor joins the two stored lines with CR LF and adds none after the last.
    EXPECT_EQ(editors.GetActiveRoutineEditor()->text().toStdString(), "ZqSource ; copied\r\n q");
    ASSERT_NE(editors.RoutinesListView->currentItem(), nullptr);
    EXPECT_EQ(editors.RoutinesListView->currentItem()->text().toStdString(), "ZqTarget.INT");
    // The target was written before the copy, so this catches a list that shows it a second time.
    EXPECT_EQ(editors.RoutinesListView->findItems("ZqTarget.INT", Qt::MatchExactly).size(), 1);
}

TEST_F(DemoDocumentCommands, SaveAsOfAGlobalReplacesTheTargetAndShowsIt) {
    form->SetLeftPageVisible(TLeftPage::Globals, true);
    form->ShowLeftPage(TLeftPage::Globals);
    // Both globals are killed first, so nodes from an earlier run can't affect the result. The
    // source has nodes at two depths, and the target has a node 9 that the source lacks.
    dm->CC.Execute("k ^ZqSrc,^ZqDst s ^ZqSrc(1)=\"a\",^ZqSrc(2,3)=\"b\",^ZqDst(9)=9");
    // The filter narrows the list to the source alone, which is what makes row 0 a known row
    // below.
    form->GlobalsPage().Filter().SetFilter("^ZqSrc");
    form->GlobalsPage().Filter().SetActive(true);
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
    // The name offered drops the leading caret and gains the .glb extension.
    EXPECT_EQ(offered, "ZqSrc.glb");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // $d gives 0 for a node that has neither value nor descendants. The old node 9 is gone, so the
    // target was replaced and not merged into.
    EXPECT_EQ(dm->CC.GetValue("$d(^ZqDst(9))"), "0");
    // One value checks both nodes: "a" from (1) joined to "b" from (2,3) gives "ab".
    EXPECT_EQ(dm->CC.GetValue("^ZqDst(1)_^ZqDst(2,3)"), "ab");
    EXPECT_EQ(dm->CC.GetValue("^ZqSrc(1)"), "a");
    ASSERT_NE(page.GlobalsListView->currentItem(), nullptr);
    // The target is listed and current although the filter was set to ^ZqSrc.
    EXPECT_EQ(page.GlobalsListView->currentItem()->text().toStdString(), "^ZqDst");
    EXPECT_EQ(page.ReferenceEdit->currentText().toStdString(), "^ZqDst");
    // A failed ASSERT above skips this cleanup; the kill at the start of the test covers that
    // case.
    dm->CC.Execute("k ^ZqSrc,^ZqDst");
}

// A new routine has no type to copy from: its Save As is its first save, under the name asked.
TEST_F(DemoDocumentCommands, SaveAsOfANewRoutineSavesItFirst) {
    form->SetLeftPageVisible(TLeftPage::Routines, true);
    form->ShowLeftPage(TLeftPage::Routines);
    TRoutineStore store(dm->CC, 5);
    int asked = 0;
    // This script only counts and declines. With no tab open it must not be reached at all, so the
    // counter stays at 0.
    window.script = [&](TCacheDialogModel&) {
        ++asked;
        return false;
    };
    form->DocumentCommands().miSaveAsClick();
    EXPECT_EQ(asked, 0) << "no tab, nothing to save";
    form->DocumentCommands().tbNewClick();
    TRoutineEditors& editors = form->RoutineEditors();
    ASSERT_NE(editors.GetActiveRoutineEditor(), nullptr);
    // The CR LF in the editor text separates the two lines that the store returns further down.
    editors.GetActiveRoutineEditor()->setText("ZqFresh ; new\r\n q");
    window.script = [&](TCacheDialogModel& m) {
        ++asked;
        m.FileNameText = "ZqFresh.MAC";
        return m.OK();
    };
    form->DocumentCommands().miSaveAsClick();
    // The counter is shared by both scripts, so 1 means that only the second click opened the
    // dialog.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    EXPECT_EQ(store.Read("ZqFresh.MAC"), (std::vector<std::string>{"ZqFresh ; new", " q"}));
    QTabWidget* tabs = form->RoutineEditors().TabControl();
    // Still one tab: the new routine's own tab took the saved name, and no second one was opened.
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "ZqFresh.MAC");
}

// "No" to replacing the existing routine: nothing is written, the tabs and the list stay.
TEST_F(DemoDocumentCommands, ARefusedRoutineCopyLeavesThingsAsTheyWere) {
    form->SetLeftPageVisible(TLeftPage::Routines, true);
    form->ShowLeftPage(TLeftPage::Routines);
    TRoutineStore store(dm->CC, 5);
    store.Write("ZqSource.MAC", {"ZqSource ; copied", " q"});
    store.Write("ZqTarget.MAC", {" old"});
    TRoutineEditors& editors = form->RoutineEditors();
    editors.OpenRoutine("ZqSource.MAC", true);
    window.script = [](TCacheDialogModel& m) {
        m.FileNameText = "ZqTarget.MAC";
        return m.OK();
    };
    // Consumed by the question about the existing routine, which comes up after the script has
    // supplied the name.
    dialogs.answers = {TModalResult::mrNo};
    form->DocumentCommands().miSaveAsClick();
    ASSERT_EQ(dialogs.shown.size(), 1u) << "only the question about the existing routine";
    EXPECT_EQ(store.Read("ZqTarget.MAC"), (std::vector<std::string>{" old"}));
    QTabWidget* tabs = form->RoutineEditors().TabControl();
    // A refused copy must not open the target either, so the source stays the only tab.
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "ZqSource.MAC");
}

// Refresh All on the routine page: the list is read again; an edited tab asks, keeps its changes
// when cancelled and is read again, looking saved, when they are dropped.
TEST_F(DemoDocumentCommands, RefreshAllOfTheRoutinesReadsTheListAndAsksAboutAnEditedTab) {
    form->SetLeftPageVisible(TLeftPage::Routines, true);
    form->ShowLeftPage(TLeftPage::Routines);
    TRoutineStore store(dm->CC, 5);
    TRoutineEditors& editors = form->RoutineEditors();
    store.Write("ZqLate.MAC", {"ZqLate ; a", " q"});
    // Checks the starting point: the routine was written after the page was shown, so finding it
    // later can only be the work of the refresh.
    ASSERT_TRUE(editors.RoutinesListView->findItems("ZqLate.MAC", Qt::MatchExactly).isEmpty());
    Run(TCommandId::RefreshAll);
    EXPECT_EQ(editors.RoutinesListView->findItems("ZqLate.MAC", Qt::MatchExactly).size(), 1);
    EXPECT_TRUE(dialogs.shown.empty()) << "no tab, no question";

    editors.OpenRoutine("ZqLate.MAC", true);
    editors.GetActiveRoutineEditor()->setText("ZqLate ; edited");
    // Three texts are now in play: "a" was read into the tab, "edited" is in the tab, and "b" is
    // on the server. Whichever the tab shows after a refresh tells what the refresh did.
    store.Write("ZqLate.MAC", {"ZqLate ; b", " q"});
    dialogs.answers = {TModalResult::mrCancel};
    Run(TCommandId::RefreshAll);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(editors.GetActiveRoutineEditor()->text().toStdString(), "ZqLate ; edited");
    EXPECT_TRUE(editors.ActiveUnsaved());
    dialogs.answers = {TModalResult::mrNo};
    Run(TCommandId::RefreshAll);
    // The list of shown dialogs adds up over the test, so 2 means one question for each of the two
    // refreshes.
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(editors.GetActiveRoutineEditor()->text().toStdString(), "ZqLate ; b\r\n q");
    EXPECT_FALSE(editors.ActiveUnsaved());
    // Compared in full, so any mark left on the caption would fail.
    EXPECT_EQ(form->RoutineEditors().TabControl()->tabText(0).toStdString(), "ZqLate.MAC");
}

// The globals page: a copy onto itself says why and writes nothing; opening a global the filter
// hides lists it all the same and shows it; with nothing selected Save As asks nothing.
TEST_F(DemoDocumentCommands, GlobalsRefuseAnOverlappingCopyAndOpenByName) {
    form->SetLeftPageVisible(TLeftPage::Globals, true);
    form->ShowLeftPage(TLeftPage::Globals);
    dm->CC.Execute("k ^ZqSrc,^ZqOut s ^ZqSrc(1)=\"a\",^ZqOut(1)=\"z\"");
    form->GlobalsPage().Filter().SetFilter("^ZqSrc");
    form->GlobalsPage().Filter().SetActive(true);
    TGlobalsPage& page = form->GlobalsPage();
    ASSERT_EQ(page.GlobalsListView->count(), 1);
    int asked = 0;
    window.script = [&](TCacheDialogModel& m) {
        ++asked;
        m.FileNameText = "ZqSrc.glb";
        return m.OK();
    };
    form->DocumentCommands().miSaveAsClick();
    // The filter leaves one row in the list, but a listed global is not enough: Save As needs a
    // selected one.
    EXPECT_EQ(asked, 0) << "no global selected";
    page.GlobalsListView->setCurrentRow(0);
    dialogs.answers = {TModalResult::mrYes};
    form->DocumentCommands().miSaveAsClick();
    EXPECT_EQ(asked, 1);
    // back() on an empty vector is undefined, so the test stops here if no message came. Only the
    // last message is compared; the number of dialogs before it is left open.
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, Format(text::kGlobalOverlaps, {"^ZqSrc", "^ZqSrc"}));
    EXPECT_EQ(dm->CC.GetValue("^ZqSrc(1)"), "a");

    // Moves to another page first, so that the next check proves Open brought the globals page
    // forward.
    form->ShowLeftPage(TLeftPage::Routines);
    ASSERT_TRUE(form->Documents().Open(TDocumentType::Global, "^ZqOut"));
    EXPECT_EQ(form->LeftPageShown(), TLeftPage::Globals);
    ASSERT_NE(page.GlobalsListView->currentItem(), nullptr);
    EXPECT_EQ(page.GlobalsListView->currentItem()->text().toStdString(), "^ZqOut");
    // The one global that passes the filter plus the one opened by name.
    EXPECT_EQ(page.GlobalsListView->count(), 2);
    EXPECT_EQ(page.ReferenceEdit->currentText().toStdString(), "^ZqOut");
    dm->CC.Execute("k ^ZqSrc,^ZqOut");
}

// Opening a routine by type and name, as the project does: the routine page comes forward with the
// routine open and selected, listed even when the list was read before the routine was written.
TEST_F(DemoDocumentCommands, OpenByTypeShowsTheRoutineOpenAndSelected) {
    form->SetLeftPageVisible(TLeftPage::Routines, true);
    form->ShowLeftPage(TLeftPage::Routines);
    TRoutineEditors& editors = form->RoutineEditors();
    // Reads the list before the routine is written, so Open has to cope with a list that does not
    // know the name.
    editors.RefreshRoutinesList();
    form->ShowLeftPage(TLeftPage::Classes);
    TRoutineStore store(dm->CC, 5);
    store.Write("ZqOpened.MAC", {"ZqOpened ; a", " q"});
    ASSERT_TRUE(editors.RoutinesListView->findItems("ZqOpened.MAC", Qt::MatchExactly).isEmpty());
    ASSERT_TRUE(form->Documents().Open(TDocumentType::Macro, "ZqOpened.MAC"));
    EXPECT_EQ(form->LeftPageShown(), TLeftPage::Routines);
    ASSERT_NE(editors.GetActiveRoutineEditor(), nullptr);
    EXPECT_EQ(editors.ActiveTabName(), "ZqOpened.MAC");
    EXPECT_EQ(editors.GetActiveRoutineEditor()->text().toStdString(), "ZqOpened ; a\r\n q");
    ASSERT_NE(editors.RoutinesListView->currentItem(), nullptr);
    EXPECT_EQ(editors.RoutinesListView->currentItem()->text().toStdString(), "ZqOpened.MAC");
    // One entry, so the name was added once and not repeated.
    EXPECT_EQ(editors.RoutinesListView->findItems("ZqOpened.MAC", Qt::MatchExactly).size(), 1);
}

} // namespace
