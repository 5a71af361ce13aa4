// A bookmark through the main window on the demo form: it brings back its method when another node
// was selected meanwhile. Find and Search Again over the methods of a class and in a routine tab.

#include "search/ui/EditorSearch.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorServices.h"
#include "frame/ui/RadioGroup.h"
#include "integration/DemoWindow.h"
#include "mainwindow/ui/MainForm.h"
#include "search/ui/FindForm.h"
#include "serverlink/RoutineStore.h"
#include "sources/ui/RoutineEditors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace fenrik::test {

namespace {

using K = TClassNodeKind;

// Adds nothing to the base fixture. gtest takes the suite name from this class, so the bookmark
// tests can be run on their own.
class DemoEditorBookmarks : public DemoWindowTest {};

// Sets mark 5 by keyboard inside a method, selects the class node instead, then jumps to the mark.
// The jump has to restore the tree selection, the editor page and the caret.
TEST_F(DemoEditorBookmarks, BookmarkBringsBackItsMethod) {
    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    form->PC->setCurrentWidget(form->PlacedEditorPage(TEditorTab::MethodCode));
    QApplication::processEvents();
    TSynEdit* code = form->ClassPages().CodeEditor;
    code->setFocus();
    // Both numbers count from 0, so this is the fourth column of the second line, and the same
    // pair is expected after the jump.
    code->setCursorPosition(1, 3);
    QTest::keyClick(code, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(form->EditorServices().Bookmarks().FindBookmark(5), nullptr);

    Click(Node(K::Class, "User.DemoForm", "User.DemoForm"));
    QApplication::processEvents();
    // The goto commands for the digits follow one another, so adding 5 to the first addresses the
    // mark set with Ctrl+Shift+5.
    code->ExecuteCommand(ecGotoMarker0 + 5);
    QApplication::processEvents();
    ASSERT_NE(Explorer().ClassTree().Selected(), nullptr);
    EXPECT_EQ(Explorer().ClassTree().Selected()->Text(), "Button1Click");
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodCode));
    int line = 0, index = 0;
    code->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(index, 3);
}

TEST_F(DemoEditorBookmarks, AClassLeavingTheClassListTakesItsMarksAlong) {
    TGlobalBookmarksInfo& marks = form->EditorServices().Bookmarks();
    marks.SetNodeBookmark(7, TBookmarkOwner::Method("User.DemoForm", "Button1Click"), 1, 2);
    marks.SetNodeBookmark(8, TBookmarkOwner::Method("User.Other", "Button1Click"), 1, 2);
    TCacheClass* cls = Explorer().Classes().FindClass("User.DemoForm");
    ASSERT_NE(cls, nullptr);
    Explorer().RemoveClassFromModel(*cls);
    EXPECT_EQ(marks.FindBookmark(7), nullptr);
    ASSERT_NE(marks.FindBookmark(8), nullptr);
}

// Supplies only the suite name for the search tests; the window comes from the base fixture.
class DemoEditorSearch : public DemoWindowTest {};

TEST_F(DemoEditorSearch, CtrlFFromTheClassTreeSearchesEveryMethodAndF3GoesOn) {
    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    form->PC->setCurrentWidget(form->PlacedEditorPage(TEditorTab::MethodCode));
    QApplication::processEvents();
    TClassTreeView* tree = form->ClassEditor().ClassTree;
    // setFocus takes effect only in the active window, so the window is activated first and the
    // events are processed before the focus is checked.
    form->activateWindow();
    tree->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), tree);

    bool asked = false;
    // Must be queued before the key press. The modal dialog runs its own event loop inside
    // keyClick, and the timer fires in that loop to fill in and accept the form.
    QTimer::singleShot(0, [&] {
        auto* find = qobject_cast<TFindForm*>(QApplication::activeModalWidget());
        ASSERT_NE(find, nullptr);
        asked = true;
        find->TextCB->setEditText(QStringLiteral("DemoGreetings"));
        find->rgScope->SetItemIndex(0);
        find->btnOK->click();
    });
    QTest::keyClick(tree, Qt::Key_F, Qt::ControlModifier);
    // An ASSERT failing inside the lambda leaves only the lambda, so this flag is what stops the
    // test when no find form was there.
    ASSERT_TRUE(asked);
    EXPECT_TRUE(dialogs.shown.empty());
    TSynEdit* code = form->ClassPages().CodeEditor;
    ASSERT_NE(Explorer().ClassTree().Selected(), nullptr);
    EXPECT_EQ(Explorer().ClassTree().Selected()->Text(), "Button1Click");
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodCode));
    // The selection as the editor holds it: its text, and line and index of its start.
    auto selected = [&] {
        const long from = code->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long to = code->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        int line = 0, index = 0;
        code->lineIndexFromPosition(int(from), &line, &index);
        // Scintilla positions count bytes and mid counts characters; the two agree for ASCII text.
        // The result reads text@line:index, counted from 0.
        return code->text().mid(int(from), int(to - from)).toStdString() + "@" + std::to_string(line) + ":" +
               std::to_string(index);
    };
    // " s ^DemoGreetings($i(^DemoGreetings))=..Edit1.Text" is line 5 of the handler.
    EXPECT_EQ(selected(), "DemoGreetings@4:4");
    // The window manager gives the window back its activation when the dialog closes.
    form->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), code);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    // In that line the first name starts at index 4, after " s ^". It takes 13 characters, then
    // "($i(^" takes five, so the second starts at 4 + 13 + 5 = 22.
    EXPECT_EQ(selected(), "DemoGreetings@4:22");
    EXPECT_TRUE(dialogs.shown.empty());

    // Both occurrences have been visited, so this third search ends in the message instead of
    // starting over at the first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Search string 'DemoGreetings' not found");
}

TEST_F(DemoEditorSearch, FindAndF3SearchTheRoutineTabShownWhileItHasTheFocus) {
    // "a=" occurs once in each of two lines, at index 3 after " s ", which gives the expected 1:3
    // and then 2:3.
    TRoutineStore(dm->CC, 5).Write("ZqFind.MAC", {"ZqFind", " s a=1", " s a=2", " q"});
    form->SetLeftPageVisible(TLeftPage::Routines, true);
    form->ShowLeftPage(TLeftPage::Routines);
    form->RoutineEditors().OpenRoutine("ZqFind.MAC", true);
    TSynEdit* editor = form->RoutineEditors().GetActiveRoutineEditor();
    ASSERT_NE(editor, nullptr);
    form->ShowEditorPage(TEditorPage::RoutinesView);
    form->activateWindow();
    editor->setFocus();
    // The search runs on from the caret, so it starts at the top to meet both hits in order.
    editor->setCursorPosition(0, 0);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    // Line and index of the selection's start.
    auto found = [&] {
        int line = 0, index = 0;
        editor->lineIndexFromPosition(int(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)),
                                      &line, &index);
        return std::to_string(line) + ":" + std::to_string(index);
    };

    bool asked = false;
    QTimer::singleShot(0, [&] {
        auto* find = qobject_cast<TFindForm*>(QApplication::activeModalWidget());
        ASSERT_NE(find, nullptr);
        asked = true;
        find->TextCB->setEditText(QStringLiteral("a="));
        find->btnOK->click();
    });
    // Does not return until the dialog has closed, so the timer above has to be queued already.
    form->Search().miFindClick();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(found(), "1:3");
    // The dialog took the activation and the focus. Both are given back by hand, because the
    // search needs the focus in this editor.
    form->activateWindow();
    editor->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor);

    QTest::keyClick(editor, Qt::Key_F3);
    EXPECT_EQ(found(), "2:3");
    EXPECT_TRUE(dialogs.shown.empty());
    QTest::keyClick(editor, Qt::Key_F3);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Search string 'a=' not found");

    // With the focus away from the tab's editor there is nothing to search in.
    editor->setCursorPosition(0, 0);
    form->RoutineEditors().TabControl()->setFocus();
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_NE(QApplication::focusWidget(), editor);
    // Calls the handler directly, since a key press would go to the widget that has the focus and
    // not to the editor.
    form->Search().miSearchAgainClick();
    // The count is still 1 from the earlier message: without an editor in focus the command does
    // nothing and reports nothing.
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(found(), "0:0");
}

} // namespace

} // namespace fenrik::test
