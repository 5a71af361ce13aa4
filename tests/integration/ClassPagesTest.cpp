// The class pages of the main window against the emulator's demo namespace, offscreen: a form's
// event-handler method shown with its code, edited and applied with Ctrl+S; the caret kept across
// methods; a control's property parameters; the super-class picker over the server's classes.

#include "classeditor/ClassExplorer.h"
#include "classeditor/Strings.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "classeditor/ui/ClassTreeView.h"
#include "classeditor/ui/PickerDialogs.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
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
#include <QPlainTextEdit>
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

// The fixture is taken over unchanged. The tests follow one path: selecting a tree node fills the
// pages from the class model, Ctrl+S writes the page back into that model, and Ctrl+F2 sends the
// class to the server. PageModified tells whether the page holds edits that the model does not
// have yet.
class DemoClassPages : public DemoWindowTest {};

TEST_F(DemoClassPages, EventHandlerIsShownEditedAndAppliedWithCtrlS) {
    TClassPagesForm& pages = form->ClassPages();
    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodBasic));
    EXPECT_EQ(pages.MNameEdit->text(), "Button1Click");
    EXPECT_EQ(pages.ParamsEdit->text(), "Args:%String");
    // The prototype is put together from the class name, the method name and the parameter text.
    EXPECT_EQ(pages.lblPrototype->text(), "User.DemoForm.Button1Click(Args:%String)");
    // The editor shows the method's code lines joined by CR LF, with none after the last. These
    // eight lines are the eight entries expected in Code below.
    EXPECT_EQ(pages.CodeEditor->text(), " ; Args format: $lb(Sender)\r\n"
                                        " n Sender\r\n"
                                        " s Sender=##class(%TMPersistent).GetObjOref($lg(Args,1))\r\n"
                                        " ;Beginning of user code\r\n"
                                        " s ^DemoGreetings($i(^DemoGreetings))=..Edit1.Text\r\n"
                                        " ;End of user code\r\n"
                                        " s Args=$lb(Sender)\r\n"
                                        " q");
    // Compares addresses: the editor must use the very highlighter object that the pages own.
    EXPECT_TRUE(pages.CodeEditor->HighLighter() == &pages.CacheHighlighter());
    // Filling the page from the model must not count as an edit.
    EXPECT_FALSE(pages.PageModified());

    form->PC->setCurrentWidget(form->PlacedEditorPage(TEditorTab::MethodCode));
    QApplication::processEvents();
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodCode));
    pages.CodeEditor->setFocus();
    // Lines and columns count from zero, so this is the start of the fifth line. Typing " w 1"
    // there pushes the old text to the right, which gives the value expected in Code[4].
    pages.CodeEditor->setCursorPosition(4, 0);
    QTest::keyClicks(pages.CodeEditor, " w 1");
    EXPECT_TRUE(pages.PageModified());
    // Applies the page to the model only; the checks that follow read the model, not the server.
    QTest::keyClick(pages.CodeEditor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(pages.PageModified());

    TClassTreeNode* method = Node(K::Method, "User.DemoForm", "Button1Click");
    EXPECT_EQ(method->ImageIndex(), 5);
    EXPECT_EQ(Node(K::Class, "User.DemoForm", "User.DemoForm")->ImageIndex(), 7);
    const TCacheMethod* m = NodeMethod(method->Data());
    ASSERT_NE(m, nullptr);
    // Has to stop the test on a mismatch, since the next line reads the fifth entry.
    ASSERT_EQ(m->Code.size(), 8u);
    EXPECT_EQ(m->Code[4], " w 1 s ^DemoGreetings($i(^DemoGreetings))=..Edit1.Text");
    EXPECT_TRUE(dialogs.shown.empty());
    // The first change took the class's edit lock on the server (the transcript quotes the
    // command, its inner quotes escaped).
    std::ifstream in(dir.filePath(QStringLiteral("transcript.txt")).toStdString());
    std::stringstream transcript;
    transcript << in.rdbuf();
    // The raw string needs its own delimiter t because the text itself contains a quote followed
    // by a closing bracket. The backslashes are literal, as the transcript has them. The :0 makes
    // the lock try once without waiting, and $T then holds whether it was obtained.
    EXPECT_NE(transcript.str().find(R"t("Lock +^oddDEF(\"User.DemoForm\"):0 s lockresult=$T")t"),
              std::string::npos);
}

TEST_F(DemoClassPages, CaretOffsetIsKeptWhenAnotherMethodIsSelected) {
    TClassPagesForm& pages = form->ClassPages();
    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    // The offset belongs to the page rather than to a method, so 30 set here must still be 30 once
    // the other method's code is shown. Moving the caret is not an edit.
    pages.SetMethodCaretOffset(30);
    Click(Node(K::Method, "User.DemoForm", "DesignDefinition"));
    EXPECT_EQ(pages.MNameEdit->text(), "DesignDefinition");
    EXPECT_EQ(pages.MethodCaretOffset(), 30);
    EXPECT_FALSE(pages.PageModified());
}

TEST_F(DemoClassPages, ControlPropertyListsTheStandardParametersAndAStringItsOwn) {
    TClassPagesForm& pages = form->ClassPages();
    ASSERT_TRUE(Explorer().SelectNode(Node(K::Property, "User.DemoForm", "Edit1")));
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::PropertyBasic));
    // The parameters may arrive after the selection returns, so this keeps the event loop running
    // for up to ten seconds until there is a row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages.ParamsView->topLevelItemCount() > 0; }, 10000));
    QStringList captions;
    for (int i = 0; i < pages.ParamsView->topLevelItemCount(); ++i)
        captions << pages.ParamsView->topLevelItem(i)->text(0);
    // Joining the captions lets one comparison check the names, their order and that there are no
    // others.
    EXPECT_EQ(captions.join(QLatin1Char('|')),
              "CAPTION|EXTERNALSQLNAME|JAVATYPE|POPSPEC|XMLCHOICELIST|XMLIO|XMLITEMNAME|XMLKEYNAME|XMLNAME|"
              "XMLPROJECTION|XMLREFERENCE|XMLTYPECONSTRAINT|XSDTYPE");
    EXPECT_TRUE(dialogs.shown.empty());

    // A string property: the type class is read from the server with its parameters.
    TCacheProperty text;
    // This property is built by hand and never added to the class; it only serves as input for the
    // page values.
    text.Type = "%String";
    text.ClassName = "User.DemoForm";
    // Returns a copy, as the page values passed in are a temporary that ends with the calling
    // statement. An unknown name gives an empty row, so a missing parameter fails the value check
    // instead of crashing.
    auto row = [&](const TPropertyPageValues& v, const std::string& name) {
        for (const TParamRow& r : v.Parameters)
            if (r.Caption == name)
                return r;
        return TParamRow{};
    };
    const TParamRow plain = row(pages.PropertyPageValues(text), "MAXLEN");
    // With no override the row shows the type's own MAXLEN, 50, with image 0. Once the property
    // carries MAXLEN=80, the row shows 80 with image 1.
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
    // Must be queued before the picker opens, because SelectSuperClasses does not return until the
    // dialog closes. The timer fires inside the dialog's own event loop, reads the rows and then
    // cancels.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TSelectSuperclassesForm*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), "Select superclasses");
        rows = picker->clbClasses->count();
        checked = picker->Checked();
        picker->reject();
    });
    // A cancelled picker hands back the text it was given. The same text decides which class is
    // ticked at the start.
    EXPECT_EQ(pages.SelectSuperClasses("%Library.TMFormClass"), "%Library.TMFormClass");
    // The count starts at zero, so this also fails if the timer never reached the dialog.
    EXPECT_GT(rows, 10);
    EXPECT_EQ(checked, (std::vector<std::string>{"%Library.TMFormClass"}));
}

// The form class edited on its pages as a user does, saved with Ctrl+F2 and read back from the
// server into a model of its own.
TEST_F(DemoClassPages, TheFormClassEditedOnItsPagesComesBackFromTheServerAsEdited) {
    TClassPagesForm& pages = form->ClassPages();
    TClassTreeView* tree = form->ClassEditor().ClassTree;
    auto reread = [&] {
        auto cls = std::make_unique<TCacheClass>();
        cls->SetClassName("User.DemoForm");
        classmodel::TClassServer(dm->CC, *cls).Load(false);
        return cls;
    };
    // The focus moves to the tree first, so the shortcut is sent from there and not from a page.
    auto save = [&] {
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_F2, Qt::ControlModifier);
        QApplication::processEvents();
    };

    // A method to delete later, saved first so that the server holds it.
    Click(Node(K::Class, "User.DemoForm", "User.DemoForm"));
    form->ClassEditor().NewMethod2->trigger();
    ASSERT_NE(Node(K::Method, "User.DemoForm", "NewMethod1"), nullptr);
    save();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    // Proves that the server holds the method; without this, its absence at the end would say
    // nothing about the delete.
    ASSERT_NE(reread()->FindMethod("NewMethod1"), nullptr);

    Click(Node(K::Method, "User.DemoForm", "NewMethod1"));
    // Queued before the key press, because the confirmation appears while the key is being
    // handled.
    dialogs.answers.push_back(TModalResult::mrYes);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Delete, Qt::ControlModifier);
    // So far the method is gone from the tree; that the server drops it too is checked after the
    // last save.
    EXPECT_EQ(Node(K::Method, "User.DemoForm", "NewMethod1"), nullptr);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // Emptied so that the later checks for no dialog see only new ones.
    dialogs.shown.clear();

    Click(Node(K::Class, "User.DemoForm", "User.DemoForm"));
    // A form class opens on its design; the class's own fields are on the next tab.
    form->PC->setCurrentWidget(form->PlacedEditorPage(TEditorTab::ClassBasic));
    QApplication::processEvents();
    pages.CDescriptionMemo->setFocus();
    pages.CDescriptionMemo->selectAll();
    QTest::keyClicks(pages.CDescriptionMemo, "Greets whoever types a name");
    // Applies the description before the next click moves to another node.
    QTest::keyClick(pages.CDescriptionMemo, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown.empty()) << "description";

    Click(Node(K::Property, "User.DemoForm", "Edit1"));
    const QList<QListWidgetItem*> required =
        pages.ChracteristicsLB->findItems(QStringLiteral("Required"), Qt::MatchExactly);
    // Stops here if the entry is missing, since its first match is used next.
    ASSERT_EQ(required.size(), 1);
    pages.ChracteristicsLB->setFocus();
    required.front()->setCheckState(Qt::Checked);
    QTest::keyClick(pages.ChracteristicsLB, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown.empty()) << "required";

    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    form->PC->setCurrentWidget(form->PlacedEditorPage(TEditorTab::MethodCode));
    QApplication::processEvents();
    pages.CodeEditor->setFocus();
    pages.CodeEditor->setCursorPosition(4, 0);
    QTest::keyClicks(pages.CodeEditor, " w 1");
    EXPECT_TRUE(dialogs.shown.empty()) << "code";
    // Saved straight from the editor, the edit not applied first.
    QTest::keyClick(pages.CodeEditor, Qt::Key_F2, Qt::ControlModifier);
    QApplication::processEvents();

    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    // All the edits are checked in one fresh read: the description, the required flag, the code
    // line and the deleted method.
    auto back = reread();
    EXPECT_EQ(back->Description, "Greets whoever types a name");
    const TCacheProperty* edit = back->FindProperty("Edit1");
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->Required);
    // The type was not edited and must come back unchanged beside the new flag.
    EXPECT_EQ(edit->Type, "%Library.TMEdit");
    const TCacheMethod* click = back->FindMethod("Button1Click");
    ASSERT_NE(click, nullptr);
    ASSERT_EQ(click->Code.size(), 8u);
    EXPECT_EQ(click->Code[4], " w 1 s ^DemoGreetings($i(^DemoGreetings))=..Edit1.Text");
    EXPECT_EQ(back->FindMethod("NewMethod1"), nullptr);
    EXPECT_TRUE(back->IsForm);
}

} // namespace
