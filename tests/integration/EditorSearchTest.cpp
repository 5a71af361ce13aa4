// A bookmark through the main window on the demo form: it brings back its method when another node
// was selected meanwhile.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorServices.h"
#include "integration/DemoWindow.h"
#include "mainwindow/ui/MainForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>

namespace fenrik::test {

namespace {

using K = TClassNodeKind;

class DemoEditorBookmarks : public DemoWindowTest {};

TEST_F(DemoEditorBookmarks, BookmarkBringsBackItsMethod) {
    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    form->PC->setCurrentWidget(form->tsMethodCode);
    QApplication::processEvents();
    TSynEdit* code = form->ClassPages().CodeEditor;
    code->setFocus();
    code->setCursorPosition(1, 3);
    QTest::keyClick(code, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(form->EditorServices().Bookmarks().FindBookmark(5), nullptr);

    Click(Node(K::Class, "User.DemoForm", "User.DemoForm"));
    QApplication::processEvents();
    code->ExecuteCommand(ecGotoMarker0 + 5);
    QApplication::processEvents();
    ASSERT_NE(Explorer().ClassTree().Selected(), nullptr);
    EXPECT_EQ(Explorer().ClassTree().Selected()->Text(), "Button1Click");
    EXPECT_EQ(form->PC->currentWidget(), form->tsMethodCode);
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

} // namespace

} // namespace fenrik::test
