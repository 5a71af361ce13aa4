// Completion and hints in attached editors, typed into as a user does.

#include "codeeditor/ui/CodeAssistFeature.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "codeeditor/ui/ParamHintWindow.h"

#include "codeeditor/AssistFixtures.h"

#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace fenrik;
using fenrik::test::ChunkServer;
using fenrik::test::FakeHost;

namespace {

// Holds the feature with three attached editors, one of each kind, in a shown window. The order of
// the fields matters: host and errors come before feature, which is built from them, and window
// comes after the highlighters, so the editors it owns are destroyed while the highlighters still
// exist.
struct AssistWindow {
    FakeHost host;
    std::vector<std::string> errors;
    // The guard runs the work it is given and turns a thrown std::exception into a false result
    // plus one entry in errors, so a test can count failures and read their text.
    TCodeAssistFeature feature{host, [this](const std::function<void()>& work) {
                                   try {
                                       work();
                                       return true;
                                   } catch (const std::exception& e) {
                                       errors.push_back(e.what());
                                       return false;
                                   }
                               }};
    TCacheHighlighter cache;
    TBasicHighlighter basic;
    QWidget window;
    TSynEdit* method;
    TSynEdit* routine;
    TSynEdit* csp;
    QLineEdit* other;

    AssistWindow() {
        auto* layout = new QVBoxLayout(&window);
        method = new TSynEdit(&window);
        routine = new TSynEdit(&window);
        csp = new TSynEdit(&window);
        other = new QLineEdit(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{method, routine, csp, other})
            layout->addWidget(w);
        method->SetHighLighter(&cache);
        routine->SetHighLighter(&cache);
        feature.AttachCodeEditor(method, TCodeEditorKind::MethodCode);
        feature.AttachCodeEditor(routine, TCodeEditorKind::Routine);
        feature.AttachCodeEditor(csp, TCodeEditorKind::Csp);
        feature.ApplySettings(true, 20, true);
        // The members go in as Name, DOB, then the method Age; the completion test expects them
        // back sorted by name, as Age, DOB, Name.
        host.catalog.Add("Sample.Person", {{"Name", "%String"}, {"DOB", "%Date"}}, {{"Age", "", "%Integer"}});
        host.edited = {"User.Form", "", false};
        window.resize(600, 500);
        window.show();
        window.activateWindow();
        // Focus changes and the handlers that hang on them need an active window, so no test may
        // start typing before this has succeeded.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~AssistWindow() {
        // Detach while the editors are still alive, since window deletes them after this body has
        // run. A test that deletes an editor itself must set its pointer to nullptr, and that one
        // is then skipped.
        for (TSynEdit* e : {method, routine, csp})
            if (e)
                feature.DetachCodeEditor(e);
    }
    // The text, then the caret at its end, in the editor that gets the focus.
    void Start(TSynEdit* editor, const QString& text) {
        // Focus comes first because the list binds to the editor that receives it. The last line
        // carries no line end, so its size is the column just behind its final character.
        editor->setFocus();
        editor->setText(text);
        const int last = editor->lines() - 1;
        editor->setCursorPosition(last, editor->text(last).size());
        QApplication::processEvents();
    }
    bool ListShown() { return feature.SynCompletionProposal().Visible(); }
    QStringList Items() { return feature.SynCompletionProposal().Form()->Model().ItemList(); }
};

} // namespace

TEST(CodeAssistFeature, TypingADotListsTheMembersAndEnterInsertsOne) {
    AssistWindow w;
    // The first line gives p its class, which is how the dot after p on the second line can lead
    // to the members of Sample.Person.
    w.Start(w.method, " s p=##class(Sample.Person).%OpenId(1)\n w p");
    // The list opens from a timer after the dot, not within the key click, hence the polling.
    // Ctrl+Space in the other tests opens it at once.
    QTest::keyClick(w.method, Qt::Key_Period);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return w.ListShown(); }));
    EXPECT_EQ(w.Items(),
              (QStringList{"Age=function ():%Integer", "DOB=property : %Date", "Name=property : %String"}));
    // The typed "Na" goes into the text and narrows the list to Name; Enter then replaces those
    // two letters instead of adding to them. " w p.Name" has nine characters, so the caret ends at
    // index 9.
    QTest::keyClicks(w.method, "Na");
    QTest::keyClick(w.method, Qt::Key_Return);
    EXPECT_FALSE(w.ListShown());
    EXPECT_EQ(w.method->text(1), " w p.Name");
    int line = 0, index = 0;
    w.method->getCursorPosition(&line, &index);
    EXPECT_EQ(index, 9);
    // Choosing it was one undo step.
    w.method->undo();
    EXPECT_EQ(w.method->text(1), " w p.Na");
}

TEST(CodeAssistFeature, TheListFollowsTheFocusBetweenMethodAndRoutineEditors) {
    AssistWindow w;
    // The label Calc(x,y) on the first line of the same text is what "$$" offers, together with
    // its parameter list.
    w.Start(w.routine, "Calc(x,y)\n q\n d $$");
    EXPECT_EQ(w.feature.SynCompletionProposal().Editor(), w.routine);
    QTest::keyClick(w.routine, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(w.ListShown());
    EXPECT_EQ(w.Items(), QStringList{"$$Calc=method (x,y)"});
    QTest::keyClick(w.routine, Qt::Key_Escape);

    // A CSP editor neither takes the list nor shows hints.
    w.Start(w.csp, " w $piece(");
    // Focus on the CSP editor leaves the list bound to the routine editor, where it was before.
    EXPECT_EQ(w.feature.SynCompletionProposal().Editor(), w.routine);
    w.csp->ShowParamHint();
    EXPECT_FALSE(w.csp->HintShown());

    w.Start(w.method, " w $p");
    EXPECT_EQ(w.feature.SynCompletionProposal().Editor(), w.method);
    QTest::keyClick(w.method, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(w.ListShown());
    // The word in front of the caret becomes the list's search string, and the Ctrl+Space that
    // opened the list leaves no space in the text.
    EXPECT_EQ(w.feature.SynCompletionProposal().Form()->Model().CurrentString(), "$p");
    EXPECT_EQ(w.method->text(0), " w $p");
}

TEST(CodeAssistFeature, ParameterHintsInAttachedEditors) {
    AssistWindow w;
    w.Start(w.routine, "Calc(x,y)\n q\n d Calc");
    // The bracket starts a delay before the hint opens, so its state has to be polled. Parameters
    // count from 1: right after the bracket x is current, and the comma in "1," moves the
    // highlight to y, number 2.
    QTest::keyClick(w.routine, Qt::Key_ParenLeft, Qt::ShiftModifier);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return w.routine->HintShown(); }));
    EXPECT_EQ(w.routine->ParamHint()->Params(), (QStringList{"x", "y"}));
    EXPECT_EQ(w.routine->ParamHint()->HighlightedParam(), 1);
    QTest::keyClicks(w.routine, "1,");
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return w.routine->ParamHint()->HighlightedParam() == 2; }));
    QTest::keyClick(w.routine, Qt::Key_ParenRight, Qt::ShiftModifier);
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return !w.routine->HintShown(); }));
}

TEST(CodeAssistFeature, SettingsSwitchCompletionAndHintsOff) {
    AssistWindow w;
    // The settings are changed after the editors were attached and must still reach them.
    // Switching them on again at the end works on the same editor and text, with no new
    // attachment.
    w.feature.ApplySettings(false, 20, false);
    w.Start(w.method, " w $p");
    QTest::keyClick(w.method, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(w.ListShown());
    w.Start(w.method, " w $piece(");
    w.method->ShowParamHint();
    EXPECT_FALSE(w.method->HintShown());
    w.feature.ApplySettings(true, 20, true);
    w.method->ShowParamHint();
    EXPECT_TRUE(w.method->HintShown());
}

TEST(CodeAssistFeature, ErrorsGoThroughTheGuard) {
    AssistWindow w;
    // formalSpec gives p its class, and the catalog is told to fail for that very class, so
    // looking up the parameters of p.Age throws inside the guard.
    w.host.formalSpec = "p:Sample.Person";
    w.host.catalog.failing = "Sample.Person";
    w.Start(w.method, " d p.Age(");
    w.method->ShowParamHint();
    EXPECT_FALSE(w.method->HintShown());
    // An assertion that stops the test, because the next line reads the first entry and may not do
    // so on an empty vector.
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_NE(w.errors[0].find("Sample.Person"), std::string::npos);
    // Completion closes quietly instead.
    w.Start(w.method, " w p.");
    QTest::keyClick(w.method, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(w.ListShown());
    EXPECT_EQ(w.errors.size(), 1u);
}

TEST(CodeAssistFeature, LeavingTheEditorReadsTheMacrosAgain) {
    AssistWindow w;
    ChunkServer server;
    server.Routine("DemoInc", {"#define Greeting 1"});
    w.host.connection = &server.cc;
    w.Start(w.routine, "#include DemoInc\n w $$$");
    QTest::keyClick(w.routine, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(w.ListShown());
    EXPECT_EQ(w.Items(), QStringList{"$$$Greeting=define    (DemoInc)"});
    QTest::keyClick(w.routine, Qt::Key_Escape);
    // The number of requests the first opening needed. A second opening must leave it unchanged,
    // as the macros are kept; once the focus has left the editor they are dropped, and the next
    // opening sends the same number again, giving 2 * once.
    const auto once = server.Sent().size();
    QTest::keyClick(w.routine, Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(w.routine, Qt::Key_Escape);
    EXPECT_EQ(server.Sent().size(), once);
    w.other->setFocus();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !w.feature.Assist().HasMacroDictionary(); }));
    w.routine->setFocus();
    QTest::keyClick(w.routine, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(server.Sent().size(), 2 * once);
}

TEST(CodeAssistFeature, ADetachedEditorKeepsNoHandlers) {
    AssistWindow w;
    w.Start(w.routine, " w x");
    // Detaching has to come before the delete below: it clears the hint callback and unbinds the
    // list while the editor can still be reached. The list must then be able to bind to another
    // editor.
    w.feature.DetachCodeEditor(w.routine);
    EXPECT_FALSE(w.feature.IsAttached(w.routine));
    EXPECT_EQ(w.feature.SynCompletionProposal().Editor(), nullptr);
    EXPECT_FALSE(bool(w.routine->OnGetParamHint));
    delete w.routine;
    w.routine = nullptr;
    w.Start(w.method, " w $p");
    EXPECT_EQ(w.feature.SynCompletionProposal().Editor(), w.method);
}
