// The shared editor services through the main window on the demo namespace, driven by keys: code
// templates on Ctrl+J, the keyboard macro, and the lists, recorder and label box following the
// focus from a routine tab to the method code editor.

#include "classeditor/ui/ClassPagesForm.h"
#include "codeeditor/CodeAssist.h"
#include "codeeditor/CodeInsight.h"
#include "codeeditor/ui/CodeAssistFeature.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorServices.h"
#include "frame/ui/LookUpComboBox.h"
#include "integration/DemoWindow.h"
#include "serverlink/RoutineStore.h"
#include "sources/ui/RoutineEditors.h"

#include <QApplication>
#include <QTest>
#include <fstream>

namespace fenrik::test {

namespace {

// Puts the demo window in front with the routine page available. Tests get an editor from
// MethodCode or Routine, and both leave the keyboard focus in it, because the lists, the recorder
// and the label box are checked against the focused editor.
class DemoEditorServices : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        form->SetLeftPageVisible(TLeftPage::Routines, true);
        form->activateWindow();
        // Qt hands keyboard focus only to widgets of the active window, so without this wait the
        // later setFocus calls would not change the focus widget and the services would have
        // nothing to follow.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Uses the window's own connection, so a routine written here lands in the namespace the
        // window opens it from.
        store = std::make_unique<TRoutineStore>(dm->CC, 5);
    }
    // Selects the method by clicking its tree node, then brings the method code page to the front.
    // The class tree page has to be shown first, as an earlier call to Routine leaves the routine
    // page up.
    TSynEdit* MethodCode(const char* method) {
        form->ShowLeftPage(TLeftPage::Classes);
        Click(Node(TClassNodeKind::Method, "User.DemoForm", method));
        form->PC->setCurrentWidget(form->PlacedEditorPage(TEditorTab::MethodCode));
        // Work queued by the click and the page change runs before the focus is set, so it cannot
        // move the focus away afterwards.
        QApplication::processEvents();
        TSynEdit* code = form->ClassPages().CodeEditor;
        code->setFocus();
        QApplication::processEvents();
        return code;
    }
    // The routine is stored on the server before the window is told to open it. The editor is then
    // taken from the active routine tab, so the call also changes which tab is active.
    TSynEdit* Routine(const std::string& name, const std::vector<std::string>& lines) {
        store->Write(name, lines);
        form->ShowLeftPage(TLeftPage::Routines);
        form->RoutineEditors().OpenRoutine(name, true);
        form->ShowEditorPage(TEditorPage::RoutinesView);
        TSynEdit* editor = form->RoutineEditors().GetActiveRoutineEditor();
        editor->setFocus();
        QApplication::processEvents();
        return editor;
    }
    // A new line typed at the end of the editor's text, then the word.
    static void TypeOnNewLine(TSynEdit* editor, const char* word) {
        // The last line has no line ending, so the length of its text is also the column of its
        // end.
        const int last = editor->lines() - 1;
        editor->setCursorPosition(last, int(editor->text(last).size()));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, word);
    }
    static std::pair<int, int> Caret(TSynEdit* editor) {
        int line = 0, index = 0;
        editor->getCursorPosition(&line, &index);
        return {line, index};
    }
    // How often the emulator was sent the text.
    int Sent(const std::string& wanted) const {
        std::ifstream in(dir.filePath(QStringLiteral("transcript.txt")).toStdString());
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find(wanted) != std::string::npos)
                ++n;
        return n;
    }
    std::unique_ptr<TRoutineStore> store;
};

TEST_F(DemoEditorServices, CtrlJOffersOrExpandsTheTemplatesOfTheEditorsLanguage) {
    TCodeInsightAdaptor& templates = form->CodeTemplateStore();
    TCodeInsightList& cos = templates.ListOf(clObjectScript);
    // The bar marks where the caret goes after expansion: here the second line, behind one space.
    templates.AddTemplate(cos, "for", "loop", "for i=1:1:n {\r\n |\r\n}");
    templates.AddTemplate(cos, "forx", "loop over x", "for x=|");
    templates.AddTemplate(cos, "if", "condition", "if | {}");
    // Goes into the Basic list alone, so it must not turn up in the ObjectScript offers below.
    templates.AddTemplate(templates.ListOf(clBasic), "bif", "basic if", "If | Then");
    TSynCompletionProposal& list = form->EditorServices().SynCodeInsight();

    TSynEdit* code = MethodCode("Button1Click");
    // A prefix narrows the list: "fo" matches for and forx but not if. A word matching no name,
    // such as "zz", brings up the whole list.
    const struct {
        const char* typed;
        QStringList offered;
    } offers[] = {
        {"fo", {"for", "forx"}},
        {"zz", {"for", "forx", "if"}},
    };
    for (const auto& c : offers) {
        // Each case gets a fresh line, so the word before the caret is only what this case typed.
        TypeOnNewLine(code, c.typed);
        QTest::keyClick(code, Qt::Key_J, Qt::ControlModifier);
        ASSERT_TRUE(list.Visible()) << c.typed;
        EXPECT_EQ(list.InsertList, c.offered) << c.typed;
        // Escape closes the list without choosing, so the next case starts with no list open.
        QTest::keyClick(code, Qt::Key_Escape);
        EXPECT_FALSE(list.Visible()) << c.typed;
    }

    // The name in any case expands at once; the caret takes the bar's place.
    TypeOnNewLine(code, "FOR");
    // Taken before the expansion, which adds lines and moves the caret down.
    const int first = Caret(code).first;
    QTest::keyClick(code, Qt::Key_J, Qt::ControlModifier);
    EXPECT_FALSE(list.Visible());
    EXPECT_FALSE(code->text().contains(QLatin1Char('|')));
    EXPECT_EQ(code->text(first).trimmed(), "for i=1:1:n {");
    EXPECT_EQ(code->text(first + 1).trimmed(), QString());
    // The template's second line is " |". With the bar taken out one space remains, so the caret
    // stands at column 1 of the line after the typed word.
    EXPECT_EQ(Caret(code), std::make_pair(first + 1, 1));

    // A Basic routine's tab offers the Basic list only.
    TSynEdit* basic = Routine("ZqTpl.BAS", {"Sub Main", "End Sub"});
    ASSERT_NE(basic, nullptr);
    TypeOnNewLine(basic, "zz");
    QTest::keyClick(basic, Qt::Key_J, Qt::ControlModifier);
    ASSERT_TRUE(list.Visible());
    // "zz" matches nothing, so the full list is offered; that it holds bif alone shows the
    // ObjectScript templates are kept apart.
    EXPECT_EQ(list.InsertList, QStringList{"bif"});
    QTest::keyClick(basic, Qt::Key_Return);
    // Return accepts the entry. It replaces "zz", and removing the bar from "If | Then" leaves the
    // two spaces.
    EXPECT_EQ(basic->text(basic->lines() - 1).trimmed(), "If  Then");
}

TEST_F(DemoEditorServices, TheMacroTypesWhatWasRecordedAndTheStatusSaysSo) {
    TSynEdit* code = MethodCode("Button1Click");
    TypeOnNewLine(code, "");
    // The new line may already carry indentation, so its content is kept and the expected text is
    // built on it.
    const QString before = code->text(Caret(code).first);
    QTest::keyClick(code, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->StatusText(), "Recording");
    QTest::keyClicks(code, "ab");
    EXPECT_EQ(form->StatusText(), "Recording");
    QTest::keyClick(code, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->StatusText(), "Ready");
    QTest::keyClick(code, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    // The first "ab" was typed while recording and the second comes from playback. The shortcut
    // that stopped the recording must not be replayed as part of the macro.
    EXPECT_EQ(code->text(Caret(code).first), before + "abab");
    EXPECT_EQ(form->StatusText(), "Ready");
}

TEST_F(DemoEditorServices, TheListsRecorderAndLabelsFollowTheFocusToTheMethodCode) {
    // A label typed into the method, so its editor has labels of its own to show.
    TSynEdit* code = MethodCode("Button1Click");
    // Typed at column 0 of the first line, where ObjectScript expects a label.
    code->setCursorPosition(0, 0);
    QTest::keyClicks(code, "ZqTop");

    // Only text starting in column 0 is a label, so the two lines beginning with a space add
    // nothing and the box should show ZqFocus and Two.
    TSynEdit* routine = Routine("ZqFocus.MAC", {"ZqFocus ; x", " q", "Two s a=1", " q"});
    TEditorServices& services = form->EditorServices();
    TSynCompletionProposal& completion = form->CodeAssist().SynCompletionProposal();
    // Checked first: if the focus never arrived, the comparisons below would say nothing about the
    // services.
    ASSERT_EQ(QApplication::focusWidget(), routine);
    EXPECT_EQ(completion.Editor(), routine);
    EXPECT_EQ(services.SynCodeInsight().Editor(), routine);
    EXPECT_EQ(services.SynMacroRecorder().Editor(), routine);
    EXPECT_EQ(form->cbLabelsList->Items(), (QStringList{"ZqFocus", "Two"}));

    code = MethodCode("Button1Click");
    ASSERT_EQ(QApplication::focusWidget(), code);
    EXPECT_EQ(completion.Editor(), code);
    EXPECT_EQ(services.SynCodeInsight().Editor(), code);
    EXPECT_EQ(services.SynMacroRecorder().Editor(), code);
    // The routine's labels must be gone, so the box is refilled on a focus change and not added
    // to.
    EXPECT_EQ(form->cbLabelsList->Items(), QStringList{"ZqTop"});
}

TEST_F(DemoEditorServices, LeavingTheMethodCodeMakesTheNextMacroCompletionReadTheIncludesAgain) {
    TCacheClass* cls = Explorer().Classes().FindClass("User.DemoForm");
    ASSERT_NE(cls, nullptr);
    // Set on the window's own class object, so completion finds the include file without the class
    // being saved.
    cls->IncludeCode = "DemoInc";
    TSynEdit* code = MethodCode("Button1Click");
    TSynCompletionProposal& completion = form->CodeAssist().SynCompletionProposal();
    const int reads = Sent("DemoInc");
    // One completion round. Escape leaves the typed "$$$" as it was, so the next round asks from
    // the same text.
    auto complete = [&] {
        QTest::keyClick(code, Qt::Key_Space, Qt::ControlModifier);
        EXPECT_TRUE(completion.Visible());
        EXPECT_TRUE(completion.ItemList.join(QLatin1Char(' ')).contains(QStringLiteral("Greeting")))
            << completion.ItemList.join(QLatin1Char(' ')).toStdString();
        QTest::keyClick(code, Qt::Key_Escape);
    };
    TypeOnNewLine(code, " w $$$");
    complete();
    // One read may produce several transcript lines naming the include, so the later checks use
    // this measured amount instead of assuming 1.
    const int once = Sent("DemoInc") - reads;
    ASSERT_GT(once, 0);
    complete();
    EXPECT_EQ(Sent("DemoInc") - reads, once) << "kept while the editor has the focus";

    // Moving the focus to the class tree drops the macro dictionary, which forces the second full
    // read counted at the end.
    form->ClassEditor().ClassTree->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(form->CodeAssist().Assist().HasMacroDictionary());
    code->setFocus();
    QApplication::processEvents();
    complete();
    EXPECT_EQ(Sent("DemoInc") - reads, 2 * once);
}

} // namespace

} // namespace fenrik::test
