// The method code editor as a user meets it in the main window on the demo form, by mouse and
// keys: the colours of a handler's text, the handler a double click opens, what one Ctrl+Z takes
// back, Replace All answered with Yes to All, and the search commands from the class tree.

#include "classeditor/ui/ClassDialogs.h"
#include "classeditor/ui/ClassEditor.h"
#include "classeditor/ui/ClassPagesForm.h"
#include "classeditor/ui/ClassTreeView.h"
#include "codeeditor/CacheHighlighter.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/EditorBuffer.h"
#include "designer/DesignModel.h"
#include "designer/DesignerHosting.h"
#include "designer/InspectorModel.h"
#include "designer/ui/DesignSurface.h"
#include "designer/ui/DesignerFeature.h"
#include "designer/ui/ObjectInspector.h"
#include "frame/ui/RadioGroup.h"
#include "integration/DemoWindow.h"
#include "mainwindow/ui/ProgramDialogs.h"
#include "search/ui/FindForm.h"
#include "search/ui/ReplaceForm.h"
#include "serverlink/RoutineStore.h"
#include "sources/ui/RoutineEditors.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>
#include <Qsci/qscilexer.h>
#include <functional>

using namespace fenrik;
using namespace fenrik::test;

namespace {

using K = TClassNodeKind;
using Base = QsciScintillaBase;

// Answers the modal windows that open while a command runs: each window shown goes to the first
// answer that takes it; the windows taken are counted by kind.
class ModalAnswers {
public:
    using TAnswer = std::function<bool(QWidget*)>;
    explicit ModalAnswers(std::vector<TAnswer> answers) : answers_(std::move(answers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w == answered_)
                return;
            for (const TAnswer& a : answers_)
                if (a(w)) {
                    answered_ = w;
                    ++count;
                    // A window made again for the next question may come at the same address.
                    QTimer::singleShot(0, &timer_, [this] { answered_ = nullptr; });
                    return;
                }
        });
        timer_.start(5);
    }
    int count = 0;

private:
    std::vector<TAnswer> answers_;
    QWidget* answered_ = nullptr;
    QTimer timer_;
};

class DemoCodeEditor : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Clicks the tab of the page, as a user does.
    static void ClickTab(QTabWidget* tabs, QWidget* page) {
        QTabBar* bar = tabs->tabBar();
        const int index = tabs->indexOf(page);
        ASSERT_TRUE(tabs->isTabVisible(index));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QApplication::processEvents();
        ASSERT_EQ(tabs->currentWidget(), page);
    }
    // The method's node clicked in the class tree, then its Code tab.
    TSynEdit* ShowCode(const char* method) {
        Click(Node(K::Method, "User.DemoForm", method));
        QApplication::processEvents();
        ClickTab(form->PC, form->PlacedEditorPage(TEditorTab::MethodCode));
        return form->ClassPages().CodeEditor;
    }
    static long Position(TSynEdit* e, int line, int index) { return e->positionFromLineIndex(line, index); }
    // The point of a character in the editor's view.
    static QPoint PointOf(TSynEdit* e, int line, int index) {
        const auto pos = static_cast<long>(Position(e, line, index));
        const int x = int(e->SendScintilla(Base::SCI_POINTXFROMPOSITION, 0UL, pos));
        const int y = int(e->SendScintilla(Base::SCI_POINTYFROMPOSITION, 0UL, pos));
        const int h = int(e->SendScintilla(Base::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
        return {x + 1, y + h / 2};
    }
    // A double click as the mouse makes it: a click, then the second press that is the double one.
    static void DoubleClick(QWidget* w, QPoint at) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    }
    static void ClickAt(TSynEdit* e, int line, int index) {
        QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, PointOf(e, line, index));
    }
    // The style the editor shows at a character, once the view has been styled there.
    static int StyleAt(TSynEdit* e, int line, int index) {
        const long pos = Position(e, line, index);
        EXPECT_TRUE(QTest::qWaitFor([&] { return e->SendScintilla(Base::SCI_GETENDSTYLED) > pos; }));
        return int(e->SendScintilla(Base::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
    }
    static long Foreground(TSynEdit* e, int style) {
        return e->SendScintilla(Base::SCI_STYLEGETFORE, static_cast<unsigned long>(style));
    }
    // The font the editor draws the style in.
    static bool Bold(TSynEdit* e, int style) { return e->lexer()->font(style).bold(); }
    static bool Italic(TSynEdit* e, int style) { return e->lexer()->font(style).italic(); }
    static std::pair<int, int> Caret(TSynEdit* e) {
        int line = 0, index = 0;
        e->getCursorPosition(&line, &index);
        return {line, index};
    }
    // Two capital Zs, as the keyboard sends them to the editor with the focus.
    static void TypeZZ(QWidget* w) {
        for (int i = 0; i < 2; ++i)
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent key(type, Qt::Key_Z, Qt::ShiftModifier, QStringLiteral("Z"));
                QApplication::sendEvent(w, &key);
            }
    }
    QString CaretPanel() const {
        return static_cast<QLabel*>(form->StatusPanel(TStatusField::Caret))->text();
    }
};

// Colours as the editor keeps them: blue, green, red.
constexpr long kGrey = 0x808080, kBlue = 0xFF0000;

TEST_F(DemoCodeEditor, TheHandlersCodeShowsTheHighlightersColoursAlsoInWhatIsTyped) {
    TSynEdit* code = ShowCode("Button1Click");
    ASSERT_EQ(code->text(0), " ; Args format: $lb(Sender)\r\n");
    ASSERT_EQ(code->text(1), " n Sender\r\n");
    struct Case {
        const char* what;
        int line, index;
        TCacheTokenKind kind;
        long foreground;
        bool bold, italic;
    } cases[] = {
        {"comment", 0, 3, TCacheTokenKind::tkComment, kGrey, false, true},
        {"reserved word", 1, 1, TCacheTokenKind::tkKey, -1, true, false},
        {"function", 2, int(code->text(2).indexOf(QStringLiteral("$lg"))) + 1, TCacheTokenKind::tkFunction,
         kBlue, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int style = StyleAt(code, c.line, c.index);
        EXPECT_EQ(style, int(c.kind));
        if (c.foreground >= 0) {
            EXPECT_EQ(Foreground(code, style), c.foreground);
        }
        EXPECT_EQ(Bold(code, style), c.bold);
        EXPECT_EQ(Italic(code, style), c.italic);
    }

    // A label typed at the top, and a function typed after it.
    ClickAt(code, 0, 0);
    QTest::keyClicks(code, "Top");
    QTest::keyClick(code, Qt::Key_Return);
    ClickAt(code, 3, int(code->text(3).trimmed().size()) + 1);
    QTest::keyClicks(code, ",x=$piece(a)");
    ASSERT_EQ(code->text(0).trimmed(), "Top");
    EXPECT_EQ(StyleAt(code, 0, 1), int(TCacheTokenKind::tkLabel));
    const int typed = int(code->text(3).indexOf(QStringLiteral("$piece")));
    ASSERT_GT(typed, 0);
    const int style = StyleAt(code, 3, typed + 2);
    EXPECT_EQ(style, int(TCacheTokenKind::tkFunction));
    EXPECT_EQ(Foreground(code, style), kBlue);

    // A routine's tab shows the same colours. Leaving the typed code: not applied.
    dialogs.answers.push_back(TModalResult::mrNo);
    TRoutineStore(dm->CC, 5).Write("ZqColors.MAC", {"ZqColors ; a comment", " q"});
    form->SetLeftPageVisible(TLeftPage::Routines, true);
    form->ShowLeftPage(TLeftPage::Routines);
    form->RoutineEditors().OpenRoutine("ZqColors.MAC", true);
    form->ShowEditorPage(TEditorPage::RoutinesView);
    TSynEdit* routine = form->RoutineEditors().GetActiveRoutineEditor();
    ASSERT_NE(routine, nullptr);
    const int comment = StyleAt(routine, 0, 10);
    EXPECT_EQ(comment, int(TCacheTokenKind::tkComment));
    EXPECT_EQ(Foreground(routine, comment), kGrey);
    EXPECT_TRUE(Italic(routine, comment));
}

// The handler's first user line is line 5: after " ;Beginning of user code".
TEST_F(DemoCodeEditor, ADoubleClickOnTheButtonOrOnOnClickGivesTheHandlersFirstUserLineTheFocus) {
    TDesignerFeature& designer = form->Designer();
    TDesignObject* button = designer.Hosting().Designer().FindObject("Button1");
    ASSERT_NE(button, nullptr);
    auto expectHandlerShown = [&] {
        TSynEdit* code = form->ClassPages().CodeEditor;
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == code; }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "none");
        EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodCode));
        EXPECT_EQ(Caret(code), std::make_pair(4, 1));
        EXPECT_EQ(CaretPanel(), "2:5");
        // What the user types goes there.
        QTest::keyClicks(QApplication::focusWidget(), "w 1 ");
        EXPECT_EQ(code->text(4).toStdString(), " w 1 s ^DemoGreetings($i(^DemoGreetings))=..Edit1.Text\r\n");
    };

    // On the form: the button double-clicked on the design surface.
    Click(Node(K::Class, "User.DemoForm", "User.DemoForm"));
    ClickTab(form->PC, form->EditorPage(TEditorPage::Design));
    TDesignSurface* surface = designer.DesignSurface;
    ASSERT_TRUE(QTest::qWaitFor([&] { return surface->isVisible(); }));
    DoubleClick(surface, surface->WidgetRect(button).center());
    {
        SCOPED_TRACE("button on the form");
        expectHandlerShown();
    }

    // In the object inspector: OnClick of the button on its Events tab. Leaving the code asks
    // whether to keep what was typed: no.
    dialogs.answers.push_back(TModalResult::mrNo);
    ClickTab(form->PC, form->EditorPage(TEditorPage::Design));
    dialogs.answers.clear();
    QTest::mouseClick(surface, Qt::LeftButton, {}, surface->WidgetRect(button).center());
    ClickTab(form->pcClasses, form->LeftPage(TLeftPage::ObjectInspector));
    TObjectInspector& inspector = *designer.FInspector;
    QTabBar* tabs = inspector.tcObjectInspector;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QTreeView* rows = inspector.FInspector;
    const QModelIndex onClick = inspector.Model().FindPath("OnClick").siblingAtColumn(0);
    ASSERT_TRUE(onClick.isValid());
    rows->scrollTo(onClick);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->isVisible() && !rows->visualRect(onClick).isEmpty(); }));
    DoubleClick(rows->viewport(), rows->visualRect(onClick).center());
    {
        SCOPED_TRACE("OnClick in the inspector");
        expectHandlerShown();
    }
}

TEST_F(DemoCodeEditor, CtrlZTakesBackWhatWasTypedSinceTheClickAndCtrlYOrCtrlShiftZBringsItBack) {
    TSynEdit* code = ShowCode("Button1Click");
    // A line typed earlier, at the end of the user code.
    ClickAt(code, 4, int(code->text(4).size()) - 2);
    QTest::keyClick(code, Qt::Key_Return);
    QTest::keyClicks(code, "s a=1");
    const QString typed = code->text(5);
    ASSERT_EQ(typed, " s a=1\r\n");
    const QString before = code->text();

    ClickAt(code, 0, 2);
    ClickAt(code, 5, 6);
    TypeZZ(code);
    ASSERT_EQ(code->text(5), " s a=1ZZ\r\n");
    QTest::keyClick(code, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(code->text(), before);
    QTest::keyClick(code, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(code->text(5), " s a=1ZZ\r\n");
    QTest::keyClick(code, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(code->text(), before);
    QTest::keyClick(code, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(code->text(5), " s a=1ZZ\r\n");
}

TEST_F(DemoCodeEditor, ReplaceAllAnsweredYesToAllReplacesEveryOccurrenceAndAsksOnce) {
    TProgramDialogs program;
    SetUserDialogs(&program);
    struct Restore {
        ScriptedDialogs& d;
        ~Restore() { SetUserDialogs(&d); }
    } restore{dialogs};
    TSynEdit* code = ShowCode("Button1Click");
    ASSERT_EQ(code->text().count(QStringLiteral("Sender")), 4);
    ClickAt(code, 0, 0);

    int questions = 0;
    ModalAnswers answers({
        [](QWidget* w) {
            auto* replace = qobject_cast<TReplaceForm*>(w);
            if (!replace)
                return false;
            QTest::keyClicks(replace->TextCB, "Sender");
            QTest::keyClicks(replace->ReplaceCB, "Who");
            QTest::mouseClick(replace->btnReplaceAll, Qt::LeftButton);
            return true;
        },
        [&](QWidget* w) {
            auto* question = qobject_cast<TOverwriteForm*>(w);
            if (!question)
                return false;
            ++questions;
            for (QPushButton* b : question->findChildren<QPushButton*>())
                if (b->text().remove(QLatin1Char('&')) == QStringLiteral("Yes to All"))
                    QTest::mouseClick(b, Qt::LeftButton);
            return true;
        },
    });
    QTest::keyClick(code, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(answers.count, 2);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(code->text().count(QStringLiteral("Sender")), 0);
    EXPECT_EQ(code->text().count(QStringLiteral("Who")), 4);
    EXPECT_EQ(code->text(1), " n Who\r\n");
    // One Ctrl+Z takes the whole run back.
    QTest::keyClick(code, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(code->text().count(QStringLiteral("Sender")), 4);
}

TEST_F(DemoCodeEditor, CtrlFF3AndCtrlRFromTheClassTreeSearchTheMethods) {
    // The method chosen in the tree shows its Method page, not its code.
    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    QApplication::processEvents();
    TClassTreeView* tree = form->ClassEditor().ClassTree;
    ASSERT_EQ(QApplication::focusWidget(), tree);
    ASSERT_NE(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodCode));

    ModalAnswers answers({
        [&](QWidget* w) {
            auto* find = qobject_cast<TFindForm*>(w);
            if (!find)
                return false;
            EXPECT_TRUE(find->rgScope->isEnabled());
            QTest::keyClicks(find->TextCB, "DemoGreetings");
            QTest::mouseClick(find->btnOK, Qt::LeftButton);
            return true;
        },
        [](QWidget* w) {
            auto* replace = qobject_cast<TReplaceForm*>(w);
            if (!replace)
                return false;
            QTest::mouseClick(replace->btnCancel, Qt::LeftButton);
            return true;
        },
    });
    QTest::keyClick(tree, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(answers.count, 1);
    TSynEdit* code = form->ClassPages().CodeEditor;
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodCode));
    EXPECT_EQ(TSynEditBuffer(*code).SelText(), "DemoGreetings");
    // The window manager gives the window back its activation when a dialog closes.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // F3 from the tree goes on to the next occurrence: the second one on the handler's line 5.
    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), tree);
    QTest::keyClick(tree, Qt::Key_F3);
    EXPECT_EQ(form->PC->currentWidget(), form->PlacedEditorPage(TEditorTab::MethodCode));
    int line = 0, index = 0;
    code->lineIndexFromPosition(int(code->SendScintilla(Base::SCI_GETSELECTIONSTART)), &line, &index);
    EXPECT_EQ(std::make_pair(line, index), std::make_pair(4, 22));
    EXPECT_EQ(TSynEditBuffer(*code).SelText(), "DemoGreetings");

    Click(Node(K::Method, "User.DemoForm", "Button1Click"));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), tree);
    QTest::keyClick(tree, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(answers.count, 2);
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
