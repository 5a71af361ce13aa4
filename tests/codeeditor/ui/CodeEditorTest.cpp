/*
 * Drives a real editor with simulated keys, clicks and wheel turns and checks its parameter hint,
 * command keys, change notices and undo steps. Most tests build an EditorWindow, whose constructor
 * installs the callbacks and waits until the window is active, since key handling and focus depend
 * on that. A hint request travels from a key to the owner's callback, either at once with
 * Ctrl+Shift+Space or through a timer after an opening bracket, and the answer decides whether the
 * hint window appears and which parameter stands out. Tests steer this by changing the fixture's
 * answer fields between keys. The popup's size and position are also tested without an editor.
 */
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/ParamHintWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace fenrik;

namespace {

// A window with the editor and another control to take the focus; the owner answers hints.
struct EditorWindow {
    QWidget window;
    TSynEdit* editor;
    QLineEdit* other;
    // The answers the callbacks give. They are read at each call, so a test may change them
    // between two keys; at the start the hint has three parameters with the second one current.
    QString params = QStringLiteral("a,b,c");
    bool show = true;
    int highlight = 2;
    // Counts full hint requests. The callback for a change of the current parameter does not raise
    // it.
    int asked = 0;
    std::vector<int> commands;

    EditorWindow() {
        auto* layout = new QVBoxLayout(&window);
        editor = new TSynEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(editor);
        layout->addWidget(other);
        // Called when a hint is about to open. It answers through its reference arguments; with
        // the comma as separator "a,b,c" becomes three parameters.
        editor->OnGetParamHint = [this](TSynEdit*, QString& p, QChar& sep, bool& s, int& h) {
            ++asked;
            p = params;
            sep = QLatin1Char(',');
            s = show;
            h = highlight;
        };
        // Called while a hint is open. It can move the highlight or refuse the hint, but has no
        // way to replace the parameter text.
        editor->OnGetParamHintChange = [this](TSynEdit*, int& h, bool& s) {
            h = highlight;
            s = show;
        };
        editor->OnUserCommand = [this](TSynEdit*, int c) { commands.push_back(c); };
        editor->setText(QStringLiteral("line one\nline two\nline three"));
        window.resize(500, 400);
        window.show();
        window.activateWindow();
        editor->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QApplication::processEvents();
    }
    void ShowNow() { QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier); }
};

// Measures in the bold application font, so that expected widths follow the fonts of the machine
// the test runs on rather than fixed pixel numbers.
int BoldWidth(const QString& s) {
    QFont f = QApplication::font();
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(s);
}

} // namespace

TEST(CodeEditor, NoHintWindowUntilAsked) {
    EditorWindow w;
    // The hint window is created on demand, so ParamHint() may return null, and the two other
    // calls must cope with that.
    EXPECT_EQ(w.editor->ParamHint(), nullptr);
    EXPECT_FALSE(w.editor->HintShown());
    EXPECT_EQ(w.editor->HintParamCount(), 0);
}

TEST(CodeEditor, CtrlShiftSpaceShowsTheHintAtOnceUnderTheCaretLine) {
    EditorWindow w;
    w.editor->setCursorPosition(1, 4);
    w.ShowNow();
    ASSERT_TRUE(w.editor->HintShown());
    EXPECT_EQ(w.editor->HintParamCount(), 3);
    EXPECT_EQ(w.editor->ParamHint()->HighlightedParam(), 2);
    EXPECT_EQ(w.editor->text(1), QStringLiteral("line two\n")); // the key typed nothing
    // Below the caret's line, never on it.
    const QPoint caret = w.editor->viewport()->mapToGlobal(QPoint(
        0, int(w.editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                       w.editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)))));
    EXPECT_GT(w.editor->ParamHint()->geometry().top(), caret.y());

    // The owner may refuse.
    w.show = false;
    w.ShowNow();
    EXPECT_FALSE(w.editor->HintShown());
}

TEST(CodeEditor, HintOpensOnlyAfterAPauseFollowingTheOpeningBracket) {
    EditorWindow w;
    w.editor->setCursorPosition(0, 4);
    QTest::keyClick(w.editor, Qt::Key_ParenLeft, Qt::ShiftModifier);
    // A key typed within the delay cancels the pending request. The wait runs 200 ms past the
    // delay to show that the owner is not asked later either.
    QTest::keyClick(w.editor, Qt::Key_X);
    QTest::qWait(TSynEdit::kHintDelayMs + 200);
    EXPECT_EQ(w.asked, 0);
    EXPECT_FALSE(w.editor->HintShown());

    QTest::keyClick(w.editor, Qt::Key_ParenLeft, Qt::ShiftModifier);
    EXPECT_FALSE(w.editor->HintShown());
    EXPECT_TRUE(w.editor->ShowHintTimer().isActive());
    // The 10000 ms are an upper limit for slow machines; the wait ends as soon as the hint is
    // shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.editor->HintShown(); }, 10000));
    EXPECT_EQ(w.asked, 1);

    // While shown, a pause after the last key asks which parameter is current; beyond the last one hides.
    w.highlight = 3;
    QTest::keyClick(w.editor, Qt::Key_Comma);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.editor->ParamHint()->HighlightedParam() == 3; }, 10000));
    w.highlight = 4;
    QTest::keyClick(w.editor, Qt::Key_Comma);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.editor->HintShown(); }, 10000));
}

TEST(CodeEditor, ArrowsAndEscapeHideTheHintAndStillReachTheEditor) {
    EditorWindow w;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool hides;
        int lineAfter;
    };
    for (const Case& c :
         {Case{Qt::Key_Up, Qt::NoModifier, true, 0}, Case{Qt::Key_Down, Qt::NoModifier, true, 2},
          Case{Qt::Key_Escape, Qt::NoModifier, true, 1}, Case{Qt::Key_Up, Qt::ShiftModifier, false, 0}}) {
        w.editor->setCursorPosition(1, 2);
        w.ShowNow();
        ASSERT_TRUE(w.editor->HintShown());
        QTest::keyClick(w.editor, c.key, c.mods);
        EXPECT_EQ(w.editor->HintShown(), !c.hides) << c.key;
        int line = 0, index = 0;
        w.editor->getCursorPosition(&line, &index);
        EXPECT_EQ(line, c.lineAfter) << c.key;
    }
}

TEST(CodeEditor, ClicksWheelResizeHideAndLeavingTheEditorFreesTheHint) {
    EditorWindow w;
    w.ShowNow();
    // Mouse and wheel events go to the viewport, the child widget that covers the text area, and
    // not to the editor widget itself.
    QTest::mouseClick(w.editor->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(w.editor->HintShown());

    w.ShowNow();
    // An angle delta of -120 is one notch of an ordinary wheel, turned towards the user.
    QWheelEvent wheel(QPointF(20, 10), w.editor->viewport()->mapToGlobal(QPointF(20, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.editor->viewport(), &wheel);
    EXPECT_FALSE(w.editor->HintShown());

    w.ShowNow();
    w.window.resize(520, 420);
    QApplication::processEvents();
    EXPECT_FALSE(w.editor->HintShown());

    w.ShowNow();
    // Make sure the window exists first, or the null check after the focus change would prove
    // nothing. Losing the focus frees the window, while the cases above require no more than that
    // it is hidden.
    ASSERT_NE(w.editor->ParamHint(), nullptr);
    w.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.editor->ParamHint(), nullptr);
    EXPECT_EQ(w.editor->HintParamCount(), 0);
}

TEST(ParamHintWindow, SizesHighlightsAndPlacement) {
    QWidget owner;
    TPopupCacheHint hint(&owner);
    // Anchors are built from the screen's own corner, as a screen need not begin at 0,0.
    const QRect screen = owner.screen()->geometry();

    // No parameters: sized for the fixed text.
    hint.SetParams(QString());
    hint.SetAnchor(screen.topLeft() + QPoint(10, 10));
    hint.ShowParam(1);
    EXPECT_TRUE(hint.isVisible());
    // The width is that of the text plus 10 pixels in total, and the window's top lies 2 pixels
    // below the anchor: anchored at 10, it begins at 12.
    EXPECT_EQ(hint.HintSize().width(), BoldWidth(QStringLiteral("* No parameters expected *")) + 10);
    EXPECT_EQ(hint.geometry().top(), screen.top() + 12);
    EXPECT_EQ(hint.HideInterval(), 50000);
    EXPECT_TRUE(hint.HideTimer().isActive());

    // The comma inside $lb(1,2) does not separate parameters. Splitting at every comma would give
    // four parts instead of three.
    hint.SetParams(QStringLiteral("x,y=$lb(1,2),z"));
    EXPECT_EQ(hint.ParamCount(), 3);
    // Zero shows the hint with no parameter highlighted, whereas 4 lies beyond the three
    // parameters and hides it.
    hint.ShowParam(0);
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.HighlightedParam(), 0);
    hint.ShowParam(4);
    EXPECT_FALSE(hint.isVisible());
    EXPECT_FALSE(hint.Shown());

    // Near the right edge it moves left to end at the edge.
    hint.SetAnchor(QPoint(screen.right() - 5, screen.top() + 10));
    hint.ShowParam(1);
    // QRect::right() is one less than left plus width, so both sides add 1 to speak of the true
    // outer edge.
    EXPECT_EQ(hint.geometry().right() + 1, screen.right() + 1);

    // Wider than the screen: it wraps onto more lines.
    const int oneLine = hint.HintSize().height();
    // Three bold letters of width cannot hold "xxxx", so each parameter needs a break. A height
    // above twice that of the single line means that more than two lines are used.
    hint.SetMaxWidth(BoldWidth(QStringLiteral("x")) * 3);
    hint.SetParams(QStringLiteral("xxxx,yyyy,zzzz"));
    EXPECT_GT(hint.HintSize().height(), 2 * oneLine);
    hint.HideHint();
    EXPECT_FALSE(hint.isVisible());
}

TEST(CodeEditor, CommentKeyReachesTheOwnerWhereBound) {
    EditorWindow w;
    const QString before = w.editor->text();
    QTest::keyClick(w.editor, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    // The key is handed to the owner as a command number, and the editor's text stays as it was.
    // The name lookups below must be exact inverses for this command.
    EXPECT_EQ(w.commands, std::vector<int>{ecUserComment});
    EXPECT_EQ(w.editor->text(), before);
    EXPECT_EQ(EditorCommandName(ecUserComment), QStringLiteral("ecUserComment"));
    EXPECT_EQ(EditorCommandByName(QStringLiteral("ecUserComment")), ecUserComment);

    // An editor whose key list lacks the binding (the design-text editor) does not raise it.
    w.editor->Keystrokes().RemoveCommand(ecUserComment);
    QTest::keyClick(w.editor, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    // The one entry is from the first key press; the second press added none.
    EXPECT_EQ(w.commands.size(), 1u);
}

TEST(CodeEditor, WindowShortcutsComeBeforeTheEditorsOwnKeys) {
    EditorWindow w;
    // Ctrl+L is one of the editor's built-in keys (cut the line).
    int fired = 0;
    // Qt first offers a shortcut key to the focused widget as an override event, and a widget that
    // accepts it keeps the key from the action. The editor must therefore leave Ctrl+L alone while
    // the window has a use for it.
    auto* action = new QAction(&w.window);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    QObject::connect(action, &QAction::triggered, [&] { ++fired; });
    w.window.addAction(action);
    const QString before = w.editor->text();
    QTest::keyClick(w.editor, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(w.editor->text(), before);

    // Without the window's shortcut the editor's own key still works; typing is the editor's.
    w.window.removeAction(action);
    QTest::keyClick(w.editor, Qt::Key_L, Qt::ControlModifier);
    EXPECT_NE(w.editor->text(), before);
    // A plain letter is the opposite case: even with a window shortcut on A the editor claims the
    // key, so fired stays at 1 and the user can go on typing.
    action->setShortcut(QKeySequence(Qt::Key_A));
    w.window.addAction(action);
    QTest::keyClick(w.editor, Qt::Key_A);
    EXPECT_EQ(fired, 1);
}

// What listeners of the editor's changes are told about typed keys: each change once, after it was
// made, with its place, its text and the lines it added; edits made by message are told as ever.
TEST(CodeEditor, TypedChangesAreAnnouncedAfterEachChangeWithTheLinesTheyAdd) {
    EditorWindow w;
    TSynEdit& e = *w.editor;
    struct Told {
        bool insert;
        int position;
        std::string text;
        int linesAdded;
        std::string textNow; // the editor's text when told
    };
    std::vector<Told> told;
    int changed = 0;
    QObject::connect(
        &e, &QsciScintillaBase::SCN_MODIFIED,
        [&](int position, int type, const char* text, int length, int linesAdded, int, int, int, int, int) {
            // The signal also reports changes other than inserted or deleted text, so those are
            // filtered out by the type bits. The text is copied with its explicit length, because
            // the buffer need not end in a zero and belongs to the sender.
            if (type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT))
                told.push_back({bool(type & QsciScintillaBase::SC_MOD_INSERTTEXT), position,
                                std::string(text, std::size_t(length)), linesAdded, e.text().toStdString()});
        });
    QObject::connect(&e, &QsciScintilla::textChanged, [&] { ++changed; });
    e.setCursorPosition(0, 4);
    QTest::keyClick(&e, Qt::Key_X);
    QTest::keyClick(&e, Qt::Key_Return);
    QTest::keyClick(&e, Qt::Key_Backspace);
    const std::vector<std::string> texts = {"linex one\nline two\nline three",
                                            "linex\n one\nline two\nline three",
                                            "linex one\nline two\nline three"};
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(changed, 3);
    // The x goes in at position 4, behind "line", so the line break follows at 5. Backspace
    // removes that same character at 5 and reports -1 added lines.
    const struct {
        bool insert;
        int position;
        const char* text;
        int linesAdded;
    } expected[] = {{true, 4, "x", 0}, {true, 5, "\n", 1}, {false, 5, "\n", -1}};
    for (std::size_t i = 0; i < told.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(told[i].insert, expected[i].insert);
        EXPECT_EQ(told[i].position, expected[i].position);
        EXPECT_EQ(told[i].text, expected[i].text);
        EXPECT_EQ(told[i].linesAdded, expected[i].linesAdded);
        EXPECT_EQ(told[i].textNow, texts[i]);
    }

    told.clear();
    e.insertAt(QStringLiteral("y"), 1, 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "y");
    EXPECT_EQ(told[0].position, 10);
}

// Ctrl+Z takes back one typing run: what was typed since the last click or caret move, and a line
// break on its own.
TEST(CodeEditor, UndoTakesBackTheTypingRunSinceTheLastCaretMove) {
    EditorWindow w;
    TSynEdit& e = *w.editor;
    e.setCursorPosition(0, 8);
    QTest::keyClicks(&e, " a");
    QTest::keyClick(&e, Qt::Key_Return);
    QTest::keyClicks(&e, "bc");
    // Away and back to the end of the line typed: the caret stands where typing stopped.
    QTest::keyClick(&e, Qt::Key_Up);
    QTest::keyClick(&e, Qt::Key_Down);
    QTest::keyClick(&e, Qt::Key_End);
    QTest::keyClicks(&e, "ZZ");
    ASSERT_EQ(e.text(), "line one a\nbcZZ\nline two\nline three");
    // Four undos take back "ZZ", "bc", the line break and " a", in that order. "ZZ" directly
    // continues "bc" in the text, so the caret's trip away is what keeps the two apart.
    const char* steps[] = {"line one a\nbc\nline two\nline three", "line one a\n\nline two\nline three",
                           "line one a\nline two\nline three", "line one\nline two\nline three"};
    for (const char* text : steps) {
        e.undo();
        EXPECT_EQ(e.text().toStdString(), text);
    }
    // Redo works in the same units: it brings back " a" without the line break that followed it.
    e.redo();
    EXPECT_EQ(e.text(), "line one a\nline two\nline three");
}
