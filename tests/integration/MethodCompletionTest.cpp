// Completion on the method code page of the main window against the emulator's demo namespace:
// the page's editor is attached when the pages are made, so a form's handler completes the members
// of the controls its form class holds.

#include "classeditor/ui/ClassPagesForm.h"
#include "codeeditor/ui/CodeAssistFeature.h"
#include "codeeditor/ui/CodeEditor.h"
#include "integration/DemoWindow.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

using namespace fenrik;
using namespace fenrik::test;

namespace {

class DemoMethodCompletion : public DemoWindowTest {};

TEST_F(DemoMethodCompletion, AControlOfTheFormListsItsClassesPropertiesSorted) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TClassPagesForm& pages = form->ClassPages();
    Click(Node(TClassNodeKind::Method, "User.DemoForm", "Button1Click"));
    form->PC->setCurrentWidget(form->PlacedEditorPage(TEditorTab::MethodCode));
    QApplication::processEvents();
    ASSERT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodCode));

    TSynEdit* editor = pages.CodeEditor;
    editor->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(form->CodeAssist().IsMethodCodeEditor(QApplication::focusWidget()));
    editor->setCursorPosition(4, 0);
    QTest::keyClicks(editor, " s x=..Edit1.");
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    TSynCompletionProposal& list = form->CodeAssist().SynCompletionProposal();
    ASSERT_TRUE(ProcessEventsUntil([&] { return list.Visible(); }));
    EXPECT_EQ(list.Form()->Model().ItemList(),
              (QStringList{"Enabled=property : %Library.Boolean", "Height=property : %Library.Integer",
                           "Hint=property : %Library.String", "Left=property : %Library.Integer",
                           "Text=property : %Library.String", "Top=property : %Library.Integer",
                           "Visible=property : %Library.Boolean", "Width=property : %Library.Integer"}));
    EXPECT_TRUE(editor->text(4).startsWith(" s x=..Edit1."));
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
