// Find and Search Again over the methods of the demo form, through the main window, and a bookmark
// that follows its method when another node was selected meanwhile.

#include "mainwindow/ui/EditorSearch.h"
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

class DemoEditorSearch : public DemoWindowTest {
protected:
    // The selection of the method code editor as line:index-line:index, from 0.
    std::string Selection() {
        int l1 = 0, i1 = 0, l2 = 0, i2 = 0;
        form->ClassPages().CodeEditor->getSelection(&l1, &i1, &l2, &i2);
        return std::to_string(l1) + ":" + std::to_string(i1) + "-" + std::to_string(l2) + ":" +
               std::to_string(i2);
    }
};

TEST_F(DemoEditorSearch, FindGlobalThenSearchAgainWalksTheOccurrencesAndSaysWhenNoneIsLeft) {
    Click(Node(K::Class, "User.DemoForm", "User.DemoForm"));
    TEditorSearch& search = form->Search();
    ASSERT_TRUE(search.FindInMethodCode("DemoGreetings", 0, false, 0, false, false));
    EXPECT_EQ(form->EditorServices().FindRec().MethodName, "Button1Click");
    search.ShowFoundInMethod();
    EXPECT_EQ(form->PC->currentWidget(), form->tsMethodCode);
    EXPECT_EQ(Selection(), "4:4-4:17");

    form->ClassPages().CodeEditor->setFocus();
    QApplication::processEvents();
    search.miSearchAgainClick();
    EXPECT_EQ(Selection(), "4:22-4:35");
    EXPECT_TRUE(dialogs.shown.empty());
    search.miSearchAgainClick();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Search string 'DemoGreetings' not found");
    EXPECT_EQ(Selection(), "4:22-4:35");
}

TEST_F(DemoEditorSearch, BookmarkBringsBackItsMethod) {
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

} // namespace

} // namespace fenrik::test
