// Completion and hints in attached editors over a real connection to the emulator's demo
// namespace: classes outside the class list are read as member summaries, include routines in
// chunks, and what the user sees is what the server holds.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "codeeditor/AssistFixtures.h"
#include "codeeditor/ClassSummary.h"
#include "codeeditor/ui/CodeAssistFeature.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "codeeditor/ui/ParamHintWindow.h"
#include "emulator/Emulator.h"
#include "serverlink/Connection.h"
#include "serverlink/RoutineText.h"
#include "support/FakeServer.h"

using namespace fenrik;

namespace {

// Two editors, one attached as method code and one as a routine, share a single completion
// feature, and with it one connection, one summary cache and one proposal list.
class EmulatedEditors : public ::testing::Test {
protected:
    void SetUp() override {
        emu::EmulatorOptions o;
        o.seed = "demo";
        server = std::make_unique<emu::Emulator>(o);
        server->Start();
        cc.SetHost("127.0.0.1");
        cc.SetServerPort(server->Port());
        cc.SetNameSpace("USER");
        cc.SetTimeOutMilliseconds(20000);
        cc.SetActive(true);
        // The cache and the host keep pointers to the connection, which is declared before them
        // and therefore destroyed after them.
        summaries = std::make_unique<TClassSummaryCache>(&cc, 5);
        host.otherCatalog = summaries.get();
        host.connection = &cc;
        // The feature hands its work to this guard. An exception becomes a test failure with its
        // message, and false tells the feature that the work did not finish.
        feature = std::make_unique<TCodeAssistFeature>(host, [](const std::function<void()>& work) {
            try {
                work();
                return true;
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                return false;
            }
        });
        auto* layout = new QVBoxLayout(&window);
        // The window owns both editors through Qt's parent link, so the fixture never deletes
        // them.
        method = new TSynEdit(&window);
        routine = new TSynEdit(&window);
        layout->addWidget(method);
        layout->addWidget(routine);
        method->SetHighLighter(&cache);
        routine->SetHighLighter(&cache);
        feature->AttachCodeEditor(method, TCodeEditorKind::MethodCode);
        feature->AttachCodeEditor(routine, TCodeEditorKind::Routine);
        feature->ApplySettings(true, 500, true);
        window.resize(700, 500);
        window.show();
        window.activateWindow();
        // The keyboard focus that Start asks for takes effect only in an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override {
        // The window is declared after the feature and so destroyed first, taking the editors with
        // it. Detaching here keeps the feature from being left with editors that are gone.
        feature->DetachCodeEditor(method);
        feature->DetachCodeEditor(routine);
    }

    void Start(TSynEdit* editor, const QString& text) {
        editor->setFocus();
        editor->setText(text);
        const int last = editor->lines() - 1;
        editor->setCursorPosition(last, editor->text(last).size());
        QApplication::processEvents();
    }
    TSynCompletionProposal& List() { return feature->SynCompletionProposal(); }
    QStringList Items() { return List().Form()->Model().ItemList(); }

    std::unique_ptr<emu::Emulator> server;
    TMConnect cc;
    std::unique_ptr<TClassSummaryCache> summaries;
    test::FakeHost host;
    std::unique_ptr<TCodeAssistFeature> feature;
    TCacheHighlighter cache;
    QWidget window;
    TSynEdit* method = nullptr;
    TSynEdit* routine = nullptr;
};

} // namespace

TEST_F(EmulatedEditors, AClassReferenceListsItsClassMethods) {
    Start(method, " d ##class(User.Person).");
    QTest::keyClick(method, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(List().Visible());
    EXPECT_EQ(Items(), QStringList{"ByName=function (name:%String):User.Person"});
    // A list with a single entry still waits for the user: nothing is inserted by opening it.
    EXPECT_EQ(method->text(0), " d ##class(User.Person).");
}

TEST_F(EmulatedEditors, AnOpenedObjectListsItsMembersAfterThePause) {
    Start(method, "set p=##class(User.Person).%OpenId(1)\n w p");
    QTest::keyClick(method, Qt::Key_Period);
    // The list opens by itself some time after the period, so the test has to keep events running
    // instead of checking at once.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return List().Visible(); }, 10000));
    const QStringList items = Items();
    for (const char* item : {"Age=function ():%Library.Integer", "DOB=property : %Library.Date",
                             "Name=property : %Library.String"})
        EXPECT_TRUE(items.contains(QLatin1String(item))) << item;
    EXPECT_LT(items.indexOf("Age=function ():%Library.Integer"),
              items.indexOf("Name=property : %Library.String"));
    QTest::keyClick(method, Qt::Key_N, Qt::ShiftModifier);
    QTest::keyClick(method, Qt::Key_Return);
    EXPECT_FALSE(List().Visible());
    // Return completes the word already begun with N: the line reads p.Name, not p.NName.
    EXPECT_EQ(method->text(1), " w p.Name");
}

TEST_F(EmulatedEditors, AFunctionHintFollowsTheArguments) {
    Start(routine, " w $ZDATE");
    QTest::keyClick(routine, Qt::Key_ParenLeft, Qt::ShiftModifier);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return routine->HintShown(); }, 10000));
    TPopupCacheHint* hint = routine->ParamHint();
    EXPECT_EQ(hint->ParamCount(), 9);
    EXPECT_EQ(hint->Params().front(), "Hdate");
    EXPECT_EQ(hint->HighlightedParam(), 1);
    QTest::keyClicks(routine, "$h,");
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return hint->HighlightedParam() == 2; }, 10000));
    // HighlightedParam counts from 1 and the list from 0, so highlighted parameter 2 is entry 1.
    EXPECT_EQ(hint->Params()[1], "{dformat}");
    QTest::keyClick(routine, Qt::Key_ParenRight, Qt::ShiftModifier);
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return !routine->HintShown(); }, 10000));
}

TEST_F(EmulatedEditors, IncludeMacrosAndTheirHints) {
    host.codeEditorActive = false;
    Start(routine, "#include DemoInc\nStart\n w $$$");
    QTest::keyClick(routine, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(List().Visible());
    EXPECT_EQ(Items(), (QStringList{"$$$Greeting=define    (DemoInc)", "$$$Sq(%a)=define    (DemoInc)"}));
    QTest::keyClick(routine, Qt::Key_Down);
    QTest::keyClick(routine, Qt::Key_Return);
    // Down moved from Greeting to Sq. The three dollar signs already typed are not doubled, and
    // the "(%a)" shown in the list is not inserted, so the parenthesis typed next can bring up the
    // hint.
    EXPECT_EQ(routine->text(2), " w $$$Sq");
    QTest::keyClick(routine, Qt::Key_ParenLeft, Qt::ShiftModifier);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return routine->HintShown(); }, 10000));
    EXPECT_EQ(routine->ParamHint()->Params(), QStringList{"%a"});
}

// The chunked read gives the lines the line-by-line read gives, in a handful of requests.
TEST_F(EmulatedEditors, ChunkedRoutineReadsGiveTheSameLines) {
    std::string longLine(30500, 'y');
    // Writes the routine's lines straight into its global, numbered from 1, each with a tab in it.
    cc.Execute("f i=1:1:1000 s ^rINC(\"Wide\",0,i)=\"line \"_i_$c(9)_\"tab\"");
    cc.Execute("s ^rINC(\"Wide\",0,500)=$tr($j(\"\",30500),\" \",\"y\"),^rINC(\"Wide\",0,0)=1000");
    std::vector<std::string> byLine, byChunk;
    EXPECT_EQ(LoadRoutineText(cc, "Wide.INC", byLine), 1000);
    EXPECT_EQ(LoadRoutineTextInChunks(cc, "Wide.INC", byChunk), 1000);
    EXPECT_EQ(byChunk, byLine);
    EXPECT_EQ(byChunk[0], "line 1 tab");
    EXPECT_EQ(byChunk[499], longLine);
    // Neither read may leave its work variable behind in the server process; $d gives 0 for a
    // variable that does not exist.
    EXPECT_EQ(cc.GetValue("$d(CROUTINE)"), "0");
}
