// The class pages of the main window against the emulator's demo namespace, offscreen: a form's
// event-handler method shown with its code, edited and applied with Ctrl+S; the caret kept across
// methods; a control's property parameters; the super-class picker over the server's classes.

#include "classeditor/ClassExplorer.h"
#include "classeditor/Strings.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "classeditor/ui/ClassTreeView.h"
#include "classeditor/ui/PickerDialogs.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "emulator/Emulator.h"
#include "frame/ui/ErrorGuard.h"
#include "integration/DemoWindow.h"
#include "mainwindow/MainStrings.h"
#include "mainwindow/Startup.h"
#include "mainwindow/ui/MainForm.h"
#include "serverlink/DataModule.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using K = TClassNodeKind;

class DemoClassPages : public DemoWindowTest {};

TEST_F(DemoClassPages, EventHandlerIsShownEditedAndAppliedWithCtrlS) {
    TClassPagesForm& pages = form->ClassPages();
    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    EXPECT_EQ(form->PC->currentWidget(), form->tsMethod);
    EXPECT_EQ(pages.MNameEdit->text(), "Button1Click");
    EXPECT_EQ(pages.ParamsEdit->text(), "Args:%String");
    EXPECT_EQ(pages.lblPrototype->text(), "User.DemoForm.Button1Click(Args:%String)");
    EXPECT_EQ(pages.CodeEditor->text(), " ; Args format: $lb(Sender)\r\n"
                                        " n Sender\r\n"
                                        " s Sender=##class(%TMPersistent).GetObjOref($lg(Args,1))\r\n"
                                        " ;Beginning of user code\r\n"
                                        " s ^DemoGreetings($i(^DemoGreetings))=..Edit1.Text\r\n"
                                        " ;End of user code\r\n"
                                        " s Args=$lb(Sender)\r\n"
                                        " q");
    EXPECT_TRUE(pages.CodeEditor->HighLighter() == &pages.CacheHighlighter());
    EXPECT_FALSE(pages.PageModified());

    form->PC->setCurrentWidget(form->tsMethodCode);
    QApplication::processEvents();
    EXPECT_EQ(form->PC->currentWidget(), form->tsMethodCode);
    pages.CodeEditor->setFocus();
    pages.CodeEditor->setCursorPosition(4, 0);
    QTest::keyClicks(pages.CodeEditor, " w 1");
    EXPECT_TRUE(pages.PageModified());
    QTest::keyClick(pages.CodeEditor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(pages.PageModified());

    TClassTreeNode* method = Node(K::Method, "User.DemoForm", "Button1Click");
    EXPECT_EQ(method->ImageIndex(), 5);
    EXPECT_EQ(Node(K::Class, "User.DemoForm", "User.DemoForm")->ImageIndex(), 7);
    const TCacheMethod* m = NodeMethod(method->Data());
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Code.size(), 8u);
    EXPECT_EQ(m->Code[4], " w 1 s ^DemoGreetings($i(^DemoGreetings))=..Edit1.Text");
    EXPECT_TRUE(dialogs.shown.empty());
    // The first change took the class's edit lock on the server (the transcript quotes the
    // command, its inner quotes escaped).
    std::ifstream in(dir.filePath(QStringLiteral("transcript.txt")).toStdString());
    std::stringstream transcript;
    transcript << in.rdbuf();
    EXPECT_NE(transcript.str().find(R"t("Lock +^oddDEF(\"User.DemoForm\"):0 s lockresult=$T")t"),
              std::string::npos);
}

TEST_F(DemoClassPages, CaretOffsetIsKeptWhenAnotherMethodIsSelected) {
    TClassPagesForm& pages = form->ClassPages();
    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    pages.SetMethodCaretOffset(30);
    Click(Node(K::Method, "User.DemoForm", "DesignDefinition"));
    EXPECT_EQ(pages.MNameEdit->text(), "DesignDefinition");
    EXPECT_EQ(pages.MethodCaretOffset(), 30);
    EXPECT_FALSE(pages.PageModified());
}

TEST_F(DemoClassPages, ControlPropertyListsTheStandardParametersAndAStringItsOwn) {
    TClassPagesForm& pages = form->ClassPages();
    ASSERT_TRUE(Explorer().SelectNode(Node(K::Property, "User.DemoForm", "Edit1")));
    EXPECT_EQ(form->PC->currentWidget(), form->tsProperty);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages.ParamsView->topLevelItemCount() > 0; }, 10000));
    QStringList captions;
    for (int i = 0; i < pages.ParamsView->topLevelItemCount(); ++i)
        captions << pages.ParamsView->topLevelItem(i)->text(0);
    EXPECT_EQ(captions.join(QLatin1Char('|')),
              "CAPTION|EXTERNALSQLNAME|JAVATYPE|POPSPEC|XMLCHOICELIST|XMLIO|XMLITEMNAME|XMLKEYNAME|XMLNAME|"
              "XMLPROJECTION|XMLREFERENCE|XMLTYPECONSTRAINT|XSDTYPE");
    EXPECT_TRUE(dialogs.shown.empty());

    // A string property: the type class is read from the server with its parameters.
    TCacheProperty text;
    text.Type = "%String";
    text.ClassName = "User.DemoForm";
    auto row = [&](const TPropertyPageValues& v, const std::string& name) {
        for (const TParamRow& r : v.Parameters)
            if (r.Caption == name)
                return r;
        return TParamRow{};
    };
    const TParamRow plain = row(pages.PropertyPageValues(text), "MAXLEN");
    EXPECT_EQ(plain.Value, "50");
    EXPECT_EQ(plain.Image, 0);
    text.Parameters = {"MAXLEN=80"};
    const TParamRow overridden = row(pages.PropertyPageValues(text), "MAXLEN");
    EXPECT_EQ(overridden.Value, "80");
    EXPECT_EQ(overridden.Image, 1);
}

TEST_F(DemoClassPages, SuperClassPickerListsTheServerClassesAndCancelKeepsTheText) {
    TClassPagesForm& pages = form->ClassPages();
    std::vector<std::string> checked;
    int rows = 0;
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TSelectSuperclassesForm*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), "Select superclasses");
        rows = picker->clbClasses->count();
        checked = picker->Checked();
        picker->reject();
    });
    EXPECT_EQ(pages.SelectSuperClasses("%Library.TMFormClass"), "%Library.TMFormClass");
    EXPECT_GT(rows, 10);
    EXPECT_EQ(checked, (std::vector<std::string>{"%Library.TMFormClass"}));
}

} // namespace
