// The routine editors in the main window against the emulator: the change mark, include jumps,
// re-reading an open routine, closing with unsaved work, and saving a new routine.

#include "sources/ui/RoutineEditors.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorServices.h"
#include "documents/DocumentPage.h"
#include "frame/ui/FilterControl.h"
#include "frame/ui/LookUpComboBox.h"
#include "integration/DemoWindow.h"
#include "options/OptionsValues.h"
#include "platform/CodePage.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheDialogModel.h"
#include "serverlink/RoutineStore.h"
#include "sources/Strings.h"
#include "sources/ui/GlobalsPage.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTreeWidget>

#include <QListWidget>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Drives the routine and globals pages of a live main window and checks the result from two sides.
// A test usually writes a routine through `store`, acts on it through `Editors()` or with key
// clicks, then compares the tab caption and editor text with what `store` reads back. Answers to
// questions are queued in `dialogs` before the action that asks, because the asking call runs to
// its end before the test goes on. Tests of globals work the same way, with `dm->CC` in the place
// of `store`.
class RoutineEditorsTest : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        // The edition hides the Routines tab; the tests show it.
        form->SetLeftPageVisible(TLeftPage::Routines, true);
        form->ShowLeftPage(TLeftPage::Routines);
        // The store works over the window's own connection, so a test can change a routine on the
        // server without the editors taking part.
        store = std::make_unique<TRoutineStore>(dm->CC, 5);
    }
    TRoutineEditors& Editors() { return form->RoutineEditors(); }
    // Without an index this reads the tab in front. With no tab open the current index is -1, and
    // Qt gives an empty text for it.
    std::string Caption(int i = -1) {
        QTabWidget* tabs = form->RoutineEditors().TabControl();
        return tabs->tabText(i < 0 ? tabs->currentIndex() : i).toStdString();
    }
    std::unique_ptr<TRoutineStore> store;
};

} // namespace

// The mark has to compare the text with the saved state and not merely note that a key was
// pressed: it goes away after an undo as well as after a save.
TEST_F(RoutineEditorsTest, TheMarkFollowsAnEditAndItsUndo) {
    store->Write("ZqEdit.MAC", {"ZqEdit ; test", " q"});
    Editors().OpenRoutine("ZqEdit.MAC", true);
    TSynEdit* editor = Editors().GetActiveRoutineEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Caption(), "ZqEdit.MAC");
    // Lines are joined with CR LF and none follows the last one, so two stored lines give a single
    // separator.
    EXPECT_EQ(editor->text(), "ZqEdit ; test\r\n q");
    editor->setCursorPosition(1, 2);
    QTest::keyClick(editor, Qt::Key_X);
    EXPECT_EQ(Caption(), "ZqEdit.MAC *");
    editor->undo();
    EXPECT_EQ(Caption(), "ZqEdit.MAC");
    // The undo put the caret back behind the "q", so this key makes " qy", the line read from the
    // server below.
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
    // "#include " takes columns 0 to 8, so column 11 lies inside the name, between "Zq" and "Inc".
    editor->setCursorPosition(0, 11);
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    // The line names only ZqInc; the jump supplies the .INC extension.
    EXPECT_EQ(Caption(), "ZqInc.INC");
    EXPECT_EQ(Editors().GetActiveRoutineEditor()->text(), "#define ZqOne 1");
    ASSERT_NE(Editors().RoutinesListView->currentItem(), nullptr);
    // Opening through the jump also moves the selection in the routine list, not just the tabs.
    EXPECT_EQ(Editors().RoutinesListView->currentItem()->text(), "ZqInc.INC");
    EXPECT_EQ(Editors().GetActiveRoutineEditor()->text(), "#define ZqOne 1");
}

TEST_F(RoutineEditorsTest, OpeningAnOpenUnmodifiedRoutineReadsItAgain) {
    store->Write("ZqAgain.INT", {"a"});
    Editors().OpenRoutine("ZqAgain.INT", true);
    // This write goes past the editor, so the open tab still holds "a" until the routine is opened
    // again.
    store->Write("ZqAgain.INT", {"b"});
    Editors().OpenRoutine("ZqAgain.INT", true);
    // The second opening reuses the tab. As nothing was typed there, the old text gives way
    // without a question.
    EXPECT_EQ(form->RoutineEditors().TabControl()->count(), 1);
    EXPECT_EQ(Editors().GetActiveRoutineEditor()->text(), "b");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RoutineEditorsTest, CancelWhileClosingTheWindowKeepsEverything) {
    store->Write("ZqKeep.MAC", {" q"});
    Editors().OpenRoutine("ZqKeep.MAC", true);
    QTest::keyClick(Editors().GetActiveRoutineEditor(), Qt::Key_Z);
    // Must be queued before close(), which asks about the changed routine while it runs.
    dialogs.answers.push_back(TModalResult::mrCancel);
    // QWidget::close() returns false when the window refuses the close event, which is how Cancel
    // shows here.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(form->RoutineEditors().TabControl()->count(), 1);
    EXPECT_EQ(Caption(), "ZqKeep.MAC *");
    EXPECT_TRUE(Editors().GetActiveRoutineEditor()->isModified());
    // The typed "z" stays in the editor only; the server still has the old line.
    EXPECT_EQ(store->Read("ZqKeep.MAC"), (std::vector<std::string>{" q"}));
    // Stops the test here if nothing was asked, since back() on an empty list is undefined.
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, "Routine 'ZqKeep.MAC' was changed. Do\r\nyou want to save changes?");
}

TEST_F(RoutineEditorsTest, NewRoutinesAreNumberedAndCloseAsksFirst) {
    // A new routine carries the change mark from the start, before a key is typed.
    Editors().miNewRoutineClick();
    EXPECT_EQ(Caption(), "Noname1 *");
    Editors().miNewBasicRoutineClick();
    EXPECT_EQ(Caption(), "Noname2 *");
    // No lets the tab close without saving. That frees number 2 while Noname1 stays open, so the
    // next new routine is Noname2 again and not Noname3.
    dialogs.answers.push_back(TModalResult::mrNo);
    EXPECT_TRUE(Editors().miCloseRoutineClick());
    Editors().miNewRoutineClick();
    EXPECT_EQ(Caption(), "Noname2 *") << "the smallest number no open tab carries";
    // Cancel makes the close report false and leaves both tabs in place.
    dialogs.answers.push_back(TModalResult::mrCancel);
    EXPECT_FALSE(Editors().miCloseRoutineClick());
    EXPECT_EQ(form->RoutineEditors().TabControl()->count(), 2);
}

TEST_F(RoutineEditorsTest, RenameAndDeleteWorkOnTheListAndTheOpenTab) {
    store->Write("ZqOld.MAC", {" q"});
    // The filter narrows the list to this test's routine, so that row 0 is certain to be the one
    // renamed and deleted.
    form->RoutineEditors().Filter().SetFilter("Zq*");
    form->RoutineEditors().Filter().SetActive(true);
    ASSERT_EQ(Editors().RoutinesListView->count(), 1);
    Editors().RoutinesListView->setCurrentRow(0);
    Editors().OpenRoutine("ZqOld.MAC", true);
    // The first answer is the old name itself, and the second differs from the third only in the
    // case of its extension. The checks look at the outcome, ZqNew.MAC in the list, the tab and
    // the store, not at how many answers were used.
    dialogs.inputAnswers = {"ZqOld.MAC", "ZqNew.mac", "ZqNew.MAC"};
    Editors().Rename1Click();
    EXPECT_EQ(Editors().RoutinesListView->item(0)->text(), "ZqNew.MAC");
    EXPECT_EQ(Caption(), "ZqNew.MAC");
    EXPECT_FALSE(store->Exists("ZqOld.MAC"));
    EXPECT_TRUE(store->Exists("ZqNew.MAC"));

    // Deleting asks first. After Yes the routine leaves the server and the list, and its open tab
    // closes too.
    dialogs.answers.push_back(TModalResult::mrYes);
    Editors().miRoutineDeleteClick();
    EXPECT_FALSE(store->Exists("ZqNew.MAC"));
    EXPECT_EQ(Editors().RoutinesListView->count(), 0);
    EXPECT_EQ(form->RoutineEditors().TabControl()->count(), 0);
}

namespace {

// Takes the place of the modal file dialog: the script fills in the model as a user would, and its
// result becomes the dialog's. With no script set the dialog reports false.
class ScriptedWindow : public TCacheDialogWindow {
public:
    bool ShowModal(TCacheDialogModel& model) override { return script ? script(model) : false; }
    std::function<bool(TCacheDialogModel&)> script;
};

} // namespace

TEST_F(RoutineEditorsTest, ANewRoutineSavedUnderANameBecomesThatRoutine) {
    ScriptedWindow window;
    // The registered window is a local of this test, so it has to be taken out again before the
    // test returns. Only EXPECT checks stand between the two calls: a failed ASSERT would return
    // early and leave a pointer to a dead object.
    SetCacheDialogWindow(&window);
    window.script = [](TCacheDialogModel& m) {
        // The extension is given in lower case on purpose; the routine is expected to be stored,
        // and its tab named, as ZqFresh.MAC.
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
    // Killing first removes leftovers. Only a subscripted node is set, so the root has descendants
    // but no value of its own and must still be listed and killed.
    dm->CC.Execute("k ^ZqRoot s ^ZqRoot(1)=1");
    form->GlobalsPage().Filter().SetFilter("^ZqRoot");
    form->GlobalsPage().Filter().SetActive(true);
    TGlobalsPage& page = form->GlobalsPage();
    ASSERT_EQ(page.GlobalsListView->count(), 1);
    page.GlobalsListView->setCurrentRow(0);
    page.GlobalsListDblClick();
    ASSERT_EQ(page.GlobalTreeView->topLevelItemCount(), 1);
    // The kill acts on the node selected in the tree; the reference box checked next shows which
    // one that is.
    page.GlobalTreeView->setCurrentItem(page.GlobalTreeView->topLevelItem(0));
    EXPECT_EQ(page.ReferenceEdit->currentText(), "^ZqRoot");
    dialogs.answers.push_back(TModalResult::mrYes); // "GlobalConfirmNodeDelete"
    page.KillBtnClick();
    EXPECT_EQ(page.GlobalsListView->count(), 0);
    EXPECT_EQ(page.GlobalTreeView->topLevelItemCount(), 0);
    // $d gives 0 only when a node has neither a value nor descendants, so the subscripted node is
    // gone as well.
    EXPECT_EQ(dm->CC.GetValue("$d(^ZqRoot)"), "0");
}

// "Set node" without an edit writes back the bytes the node held, from the page shown: numbers stay
// numbers, an undefined element stays undefined, and byte 0xA0 (a no-break space) comes back from
// the memo as itself.
TEST_F(RoutineEditorsTest, AnUneditedSetWritesBackTheSameBytes) {
    TGlobalsPage& page = form->GlobalsPage();
    struct Case {
        const char* value;
        // Chooses the memo that is read and written back: the list memo when true, the string memo
        // when false.
        bool listPage;
        // The expected memo text, as bytes. It need not match the source spelling: -.5 is shown as
        // -0.5. Literals with \xA0 are split after it, because the hex escape would otherwise take
        // the following "b" as one more digit.
        const char* shown;
    } cases[] = {
        {"$LB(1,2.5,\"x\")", true, "$LB(1,2.5,\"x\")"},
        {"$LB(1,,-.5)", true, "$LB(1,,-0.5)"},
        {"$LB(\"a\"_$C(160)_\"b\")", true,
         "$LB(\"a\xA0"
         "b\")"},
        {"\"a\"_$C(160)_\"b\"", false,
         "\"a\xA0"
         "b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        dm->CC.Execute(std::string("k ^ZqSet s ^ZqSet=") + c.value);
        // Read back from the server and not built here, so the comparison at the end is between
        // two values in the server's own encoding.
        const std::string before = dm->CC.GetValue("^ZqSet");
        page.ReferenceEdit->setEditText(QStringLiteral("^ZqSet"));
        page.OpenReference();
        ASSERT_EQ(page.GlobalTreeView->topLevelItemCount(), 1);
        page.GlobalTreeView->setCurrentItem(page.GlobalTreeView->topLevelItem(0));
        page.GlobalTreeViewClick();
        QPlainTextEdit* memo = c.listPage ? page.AsListMemo : page.AsStringMemo;
        // toRawText() is needed here: toPlainText() turns a no-break space into an ordinary one
        // and would hide the very byte under test.
        EXPECT_EQ(FromQString(memo->document()->toRawText()), c.shown);
        // Setting takes its text from the page in front, so the memo under test has to be brought
        // there first.
        page.PageControl1->setCurrentWidget(memo);
        page.SetBtnClick();
        EXPECT_EQ(dm->CC.GetValue("^ZqSet"), before);
    }
}

TEST_F(RoutineEditorsTest, TheGlobalViewerTakesItsLimitsAndFontAtShow) {
    // The order of the cases matters: once created, the key stays for later rounds, so the case
    // without it must come first.
    struct Case {
        bool key;     // the limits' key exists
        int children; // shown under the root, "..." included
        // With a length limit of 5, "abcdefghij" is cut to "abcde" and "..." is added; without the
        // key it is shown whole.
        std::string first;
    } cases[] = {{false, 5, "^ZqLim(\"1\")=abcdefghij"}, {true, 4, "^ZqLim(\"1\")=abcde..."}};
    dm->CC.Execute("k ^ZqLim s ^ZqLim(1)=\"abcdefghij\",^ZqLim(2)=2,^ZqLim(3)=3,^ZqLim(4)=4,^ZqLim(5)=5");
    dm->VR.SetValue("GlobalViewerFontName", std::string("ZqMono"));
    dm->VR.SetValue("GlobalViewerFontSize", std::string("13"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.key) {
            hive->CreateKey(text::kGlobalViewerKey);
            hive->WriteInteger(text::kGlobalViewerKey, text::kFetchTimesValue, 2);
            hive->WriteInteger(text::kGlobalViewerKey, text::kMaxLenValue, 5);
        }
        // The window is built anew in each round, because the viewer takes its limits and font
        // when it is shown. The old one is destroyed before its successor is made.
        form.reset();
        form = MakeWindow();
        form->show();
        QApplication::processEvents();
        TGlobalsPage& page = form->GlobalsPage();
        EXPECT_EQ(page.GlobalTreeView->font().family(), "ZqMono");
        EXPECT_EQ(page.AsStringMemo->font().pointSize(), 13);
        page.ReferenceEdit->setEditText(QStringLiteral("^ZqLim"));
        page.OpenReference();
        ASSERT_EQ(page.GlobalTreeView->topLevelItemCount(), 1);
        QTreeWidgetItem* root = page.GlobalTreeView->topLevelItem(0);
        // The lines below index the children, so a wrong count has to end the test here.
        ASSERT_EQ(root->childCount(), c.children);
        EXPECT_EQ(root->child(0)->text(0).toStdString(), c.first);
        // With the key, the last row is the "..." that stands for nodes not fetched; without it,
        // the last row is the fifth node itself.
        EXPECT_EQ(root->child(c.children - 1)->text(0).toStdString(), c.key ? "..." : "^ZqLim(\"5\")=5");
    }
    GlobalViewerLimits() = {}; // program-wide: the next test starts from the defaults
}

namespace {

// Adds access to the numbered bookmarks, which the method code editor and the routine tabs share
// within one window. A number therefore has one owner at a time, and jumping to it can change the
// page or tab in front.
class RoutineBookmarksTest : public RoutineEditorsTest {
protected:
    TGlobalBookmarksInfo& Marks() { return form->EditorServices().Bookmarks(); }
    // The "&Goto Bookmarks" items checked, as the pop-up shows them.
    std::string GotoChecks() {
        // The marks are refreshed first, as the menu is never popped up here. The code relies on
        // the bookmark submenu being the last entry of the pop-up, and takes the digit from each
        // item's data modulo 10. With numbers 3 and 5 set the result is "35", in menu order.
        TEditorServices& services = form->EditorServices();
        services.UpdateBookmarkMenuChecks();
        std::string checked;
        for (QAction* item : services.EditorPopupMenu()->actions().back()->menu()->actions())
            if (item->isChecked())
                checked += std::to_string(item->data().toInt() % 10);
        return checked;
    }
    // Selects the method in the class tree and brings its code page forward. Pending events run
    // before the focus is set, so that key clicks sent afterwards meet a page already in place.
    TSynEdit* MethodCode(const char* method) {
        form->ShowLeftPage(TLeftPage::Classes);
        Click(Node(TClassNodeKind::Method, "User.DemoForm", method));
        form->PC->setCurrentWidget(form->PlacedEditorPage(TEditorTab::MethodCode));
        QApplication::processEvents();
        TSynEdit* code = form->ClassPages().CodeEditor;
        code->setFocus();
        return code;
    }
};

} // namespace

TEST_F(RoutineBookmarksTest, TabsKeepTheirMarksAndClosingDropsThem) {
    store->Write("ZqMarkA.MAC", {"ZqMarkA", " s a=1", " q"});
    store->Write("ZqMarkB.MAC", {"ZqMarkB", " q"});
    Editors().OpenRoutine("ZqMarkA.MAC", true);
    TSynEdit* a = Editors().GetActiveRoutineEditor();
    Editors().OpenRoutine("ZqMarkB.MAC", true);
    TSynEdit* b = Editors().GetActiveRoutineEditor();
    ASSERT_TRUE(a && b && a != b);
    const auto ownerA = TBookmarkOwner::Sheet("ZqMarkA.MAC", "MAC");
    const auto ownerB = TBookmarkOwner::Sheet("ZqMarkB.MAC", "MAC");
    EXPECT_EQ(Editors().OwnerOf(b), ownerB);

    // A record made while the tab is hidden shows on its editor when the tab comes forward.
    Marks().SetSheetBookmark(4, ownerA, 1, 3);
    // Tab B is in front after the two openings, so this switch is what makes A's editor pick up
    // the record.
    form->RoutineEditors().TabControl()->setCurrentIndex(0);
    int column = 0, line = 0;
    ASSERT_TRUE(a->GetBookmark(4, column, line));
    EXPECT_EQ(line, 3);

    // A mark set on one tab is reached from the other: its tab comes forward.
    a->setCursorPosition(1, 2);
    // Ctrl+Shift with a digit sets the mark at the caret; Ctrl with the digit alone jumps to it.
    QTest::keyClick(a, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(Marks().FindBookmark(1), nullptr);
    EXPECT_EQ(Marks().FindBookmark(1)->Owner, ownerA);
    form->RoutineEditors().TabControl()->setCurrentIndex(1);
    QTest::keyClick(b, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(Caption(), "ZqMarkA.MAC");
    a->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 1);

    // Closing the tab frees its numbers; the other tab's stay.
    Marks().SetSheetBookmark(6, ownerB, 1, 2);
    // The jump left A in front, so A is the tab that closes: its marks 1 and 4 go, and B's mark 6
    // stays.
    ASSERT_TRUE(Editors().miCloseRoutineClick());
    EXPECT_EQ(Marks().FindBookmark(1), nullptr);
    EXPECT_EQ(Marks().FindBookmark(4), nullptr);
    ASSERT_NE(Marks().FindBookmark(6), nullptr);
    EXPECT_EQ(Marks().FindBookmark(6)->Owner, ownerB);
    // Opened again, the routine starts without marks.
    Editors().OpenRoutine("ZqMarkA.MAC", true);
    EXPECT_FALSE(Editors().GetActiveRoutineEditor()->GetBookmark(1, column, line));
}

TEST_F(RoutineBookmarksTest, MarksReachAcrossTheMethodCodeAndTheRoutineTabs) {
    store->Write("ZqMarkR.MAC", {"ZqMarkR", " s a=1", " q"});
    TSynEdit* code = MethodCode("Button1Click");
    code->setCursorPosition(1, 3);
    QTest::keyClick(code, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
    form->ShowLeftPage(TLeftPage::Routines);
    Editors().OpenRoutine("ZqMarkR.MAC", true);
    TSynEdit* routine = Editors().GetActiveRoutineEditor();
    // The key is pressed in the routine, but mark 5 lies in the method. The jump has to restore
    // the left page, the tree selection, the editor page and the caret, each checked below.
    QTest::keyClick(routine, Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(form->LeftPageShown(), TLeftPage::Classes);
    ASSERT_NE(Explorer().ClassTree().Selected(), nullptr);
    EXPECT_EQ(Explorer().ClassTree().Selected()->Text(), "Button1Click");
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodCode));
    int line = 0, column = 0;
    code->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 3);

    // Number 3 set in the method, then in the routine: it belongs to the routine.
    code->setCursorPosition(0, 0);
    QTest::keyClick(code, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    form->ShowLeftPage(TLeftPage::Routines);
    form->ShowEditorPage(TEditorPage::RoutinesView);
    routine->setFocus();
    routine->setCursorPosition(2, 1);
    QTest::keyClick(routine, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    code = MethodCode("Button1Click");
    QTest::keyClick(code, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(form->LeftPageShown(), TLeftPage::Routines);
    EXPECT_EQ(Caption(), "ZqMarkR.MAC");
    routine->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 2);
    // The menu shows that 3 and 5 are both set, not who owns them; the jump just made shows that 3
    // is now the routine's.
    EXPECT_EQ(GotoChecks(), "35");

    // Closed, the routine takes its number along: Ctrl+3 goes nowhere.
    ASSERT_TRUE(Editors().miCloseRoutineClick());
    code = MethodCode("Button1Click");
    QTest::keyClick(code, Qt::Key_3, Qt::ControlModifier);
    // MethodCode() had already shown the class page, so still being there means that Ctrl+3 did
    // not jump.
    EXPECT_EQ(form->LeftPageShown(), TLeftPage::Classes);
    EXPECT_EQ(GotoChecks(), "5");
}

TEST_F(RoutineEditorsTest, ApplyChangesSavesTheRoutineTabShown) {
    store->Write("ZqApply.MAC", {"ZqApply", " q"});
    Editors().OpenRoutine("ZqApply.MAC", true);
    form->ShowEditorPage(TEditorPage::RoutinesView);
    TSynEdit* editor = Editors().GetActiveRoutineEditor();
    editor->setFocus();
    editor->setCursorPosition(1, 2);
    QTest::keyClicks(editor, " w");
    // Runs between the typing and the shortcut, so that the commands are brought up to date with
    // the edit before Ctrl+S arrives.
    form->CommandsChanged();
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Caption(), "ZqApply.MAC");
    EXPECT_EQ(store->Read("ZqApply.MAC")[1], " q w");
}

TEST_F(RoutineEditorsTest, SmartTabsAndTrimmingTouchOnlyTheLinesTyped) {
    dm->VR.SetValue("SmartTab", true);
    // The empty third element gives the text a last, empty line to type on, while the two lines
    // above it keep trailing blanks that must survive.
    store->Write("ZqTabs.MAC", {"ZqTabs s abc=1 ", " q  ", ""});
    Editors().OpenRoutine("ZqTabs.MAC", true);
    TSynEdit* editor = Editors().GetActiveRoutineEditor();
    EXPECT_EQ(editor->text(), "ZqTabs s abc=1 \r\n q  \r\n") << "showing a text never changes it";
    editor->setFocus();
    editor->setCursorPosition(2, 0);
    // On the empty line, Tab goes to the column where the text of the line above starts: " q  "
    // starts at column 1, so one space is put in.
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClicks(editor, "w  ");
    EXPECT_EQ(editor->text(2), " w  ");
    // Leaving the line is what trims it: " w  " becomes " w", and the lines not typed on keep
    // their blanks.
    QTest::keyClick(editor, Qt::Key_Up);
    const QString trimmed = QStringLiteral("ZqTabs s abc=1 \r\n q  \r\n w");
    // Polled with a wait, since the trimming need not be finished when the key click returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->text() == trimmed; })) << editor->text().toStdString();
}

TEST_F(RoutineEditorsTest, ALabelJumpMovesTheCaretThenHandsTheFocusToTheEditor) {
    store->Write("ZqJump.MAC", {"ZqJump ; top", " q", "Two s x=1", " s y=2", " q"});
    Editors().OpenRoutine("ZqJump.MAC", true);
    TSynEdit* editor = Editors().GetActiveRoutineEditor();
    // The focus starts in the label box, so that its later move to the editor can be seen.
    form->cbLabelsList->setFocus();
    Editors().JumpToLabel(QStringLiteral("Two+1"));
    int line = 0, column = 0;
    editor->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(column, 0);
    // The box that chose the label keeps the focus until its event is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == editor; }));
}

// The routine page as the document commands reach it: its tabs with their change marks, the
// document shown, and every tab read again with the edited one asked about first.
TEST_F(RoutineEditorsTest, TheRoutinePageOfTheDocumentsListsItsTabsAndReadsThemAgain) {
    store->Write("ZqPageA.MAC", {"ZqPageA ; a", " q"});
    store->Write("ZqPageB.MAC", {"ZqPageB ; b", " q"});
    TDocumentPage& page = form->Documents().Page(TLeftPage::Routines);
    Editors().OpenRoutine("ZqPageA.MAC", true);
    Editors().OpenRoutine("ZqPageB.MAC", true);
    // Only B is edited, so A must come out unmarked in the list of tabs.
    QTest::keyClick(Editors().GetActiveRoutineEditor(), Qt::Key_X);
    std::vector<TDocumentTab> tabs = page.Tabs();
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].Name, "ZqPageA.MAC");
    EXPECT_FALSE(tabs[0].Modified);
    EXPECT_EQ(tabs[1].Name, "ZqPageB.MAC");
    EXPECT_TRUE(tabs[1].Modified);
    EXPECT_EQ(page.ActiveTab(), 1);
    std::string name;
    // Starts as None, so that finding Macro below proves the call filled it in.
    TDocumentType type = TDocumentType::None;
    ASSERT_TRUE(page.CurrentDocument(name, type));
    EXPECT_EQ(name, "ZqPageB.MAC");
    EXPECT_EQ(type, TDocumentType::Macro);

    // A changes on the server behind its open tab, which only a fresh read can show.
    store->Write("ZqPageA.MAC", {"ZqPageA ; changed", " q"});
    // The one question expected is about the edited B, and No drops its edit. The emptied queue
    // afterwards proves that it was asked.
    dialogs.answers.push_back(TModalResult::mrNo);
    ReloadTabs(page);
    EXPECT_TRUE(dialogs.answers.empty());
    EXPECT_EQ(page.ActiveTab(), 1);
    EXPECT_FALSE(page.Tabs()[1].Modified);
    EXPECT_EQ(Caption(1), "ZqPageB.MAC");
    // The typed "x" is gone and the server's text is back, while B is still the tab in front.
    EXPECT_EQ(Editors().GetActiveRoutineEditor()->text(), "ZqPageB ; b\r\n q");
    page.ActivateTab(0);
    EXPECT_EQ(Editors().GetActiveRoutineEditor()->text(), "ZqPageA ; changed\r\n q");
}
