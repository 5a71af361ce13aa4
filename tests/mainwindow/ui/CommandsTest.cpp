/*
 * Drives the main window's commands on a bare QMainWindow that holds an edit box, a list and a
 * state struct the tests set by hand. The commands read that state through a hook, so a test
 * changes `state`, calls UpdateCommandState and then looks at the actions or sends keys. The
 * handlers merely count or record their calls, which shows whether a shortcut, a trigger or a
 * follower button reached the right one. Tests that send keys or depend on focus activate the
 * window first.
 */
#include "mainwindow/ui/Commands.h"
#include "codeeditor/ui/CodeEditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

using namespace fenrik;

namespace {

class CommandsTest : public ::testing::Test {
protected:
    // The edit box and the list get their parent from the layout's widget, which setCentralWidget
    // hands to the window. The window deletes them, so the fixture keeps plain pointers.
    void SetUp() override {
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        edit = new QLineEdit;
        list = new QListWidget;
        layout->addWidget(edit);
        layout->addWidget(list);
        window.setCentralWidget(central);
        window.resize(300, 200);
        // A method code page with no focus kind. Find and Save are both enabled in this state once
        // they have handlers, so tests start from working commands.
        state = {TLeftPage::Classes, TEditorPage::MethodCode, false, true, false, TFocusKind::None};
    }

    TCommandWindowHooks Hooks() {
        TCommandWindowHooks h;
        // Returns the state as it is at the moment of the call, so a test may change the field
        // long after Install. The actions follow at the next UpdateCommandState.
        h.windowState = [this] { return state; };
        h.showStatusHint = [this](const QString& text) { statusHint = text; };
        return h;
    }

    // The commands on the window, with Find, Save and the designer's clipboard registered.
    TMainCommands* Install(const std::map<TCommandId, QAction*>& existing = {}) {
        // With the empty default map the commands make their own actions. An action passed in is
        // taken over for its command instead, as the File menu test does with Save.
        TMainCommands* commands = TMainCommands::Install(window, Hooks(), existing);
        commands->SetHandler(TCommandId::Find, [this] { ++finds; });
        commands->SetHandler(TCommandId::Save, [this] { ++saves; });
        // Operations are recorded in the order they arrive, so a test can check both which ones
        // came and their sequence.
        commands->SetClipboardHandler(TClipboardRoute::Designer,
                                      [this](TClipboardOp op) { designerOps.push_back(op); });
        return commands;
    }

    // Window shortcuts and keyboard focus work in the active window, so this waits until
    // activation has really happened. ASSERT_TRUE needs a function that returns void, and a
    // failure ends this helper rather than the calling test.
    void ShowActive() {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QMainWindow window;
    QLineEdit* edit;
    QListWidget* list;
    TCommandWindowState state;
    int finds = 0;
    int saves = 0;
    std::vector<TClipboardOp> designerOps;
    QString statusHint;
};

TEST_F(CommandsTest, HiddenCommandAnswersItsShortcutOnlyWhileEnabled) {
    TMainCommands* commands = Install();
    ShowActive();
    QAction* find = commands->Action(TCommandId::Find);
    // Proves first that Find sits in no menu of the menu bar. The shortcut below therefore has to
    // work through the window itself.
    for (QAction* a : window.menuBar()->actions())
        ASSERT_FALSE(a->menu() && a->menu()->actions().contains(find));

    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds, 1);

    // Moves both sides of the window to globals, where Find is off. The same key press must then
    // leave the count at 1.
    state.leftPage = TLeftPage::Globals;
    state.editorPage = TEditorPage::GlobalView;
    commands->UpdateCommandState();
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds, 1);

    // Back on a code page, the shortcut works again.
    state.leftPage = TLeftPage::Classes;
    state.editorPage = TEditorPage::MethodCode;
    commands->UpdateCommandState();
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds, 2);
}

TEST_F(CommandsTest, ReplaceAnswersCtrlRAndIncrementalSearchStaysDead) {
    int replaces = 0;
    int incremental = 0;
    TMainCommands* commands = Install();
    commands->SetHandler(TCommandId::Replace, [&] { ++replaces; });
    // Incremental search gets a handler on purpose. Without one it would be disabled anyway, and a
    // count of 0 after Ctrl+E would prove nothing.
    commands->SetHandler(TCommandId::IncrementalSearch, [&] { ++incremental; });
    ShowActive();
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(replaces, 1);
    EXPECT_EQ(incremental, 0);
}

// An action is enabled when two things hold: the rule allows it in the current state, and there is
// something to run. Copy passes although SetHandler was not called for it, because the commands
// carry out clipboard work themselves.
TEST_F(CommandsTest, CommandWithoutHandlerStaysDisabled) {
    TMainCommands* commands = Install();
    EXPECT_TRUE(commands->Action(TCommandId::Find)->isEnabled());
    EXPECT_FALSE(commands->Action(TCommandId::Replace)->isEnabled()); // enabled by state, nothing to run
    EXPECT_FALSE(commands->Action(TCommandId::IncrementalSearch)->isEnabled());
    EXPECT_TRUE(commands->Action(TCommandId::Copy)->isEnabled());
}

TEST_F(CommandsTest, HandlersRegisteredLaterFollowTheCentralRule) {
    // Calls the class directly and not the fixture's helper, so no handler exists yet and all of
    // them come from the loop below.
    TMainCommands* commands = TMainCommands::Install(window, Hooks());
    const TCommandWindowState states[] = {
        {TLeftPage::Classes, TEditorPage::MethodCode, false, true, false, TFocusKind::None},
        {TLeftPage::Routines, TEditorPage::RoutinesView, false, false, true, TFocusKind::None},
        {TLeftPage::ObjectInspector, TEditorPage::Design, true, true, false, TFocusKind::None},
        {TLeftPage::Project, TEditorPage::ProjectOptions, false, false, false, TFocusKind::None},
    };
    std::vector<TCommandId> ran;
    // Relies on the command ids running from 0 to kCommandCount - 1 without gaps. The id is
    // captured by value because it ends with each pass of the loop, while `ran` outlives them all.
    for (int i = 0; i < kCommandCount; ++i) {
        const auto id = static_cast<TCommandId>(i);
        commands->SetHandler(id, [&ran, id] { ran.push_back(id); });
    }
    for (const TCommandWindowState& s : states) {
        state = s;
        commands->UpdateCommandState();
        // The free function works out the rule from a state, and the member function applies it to
        // the actions. As every command has a handler here, the two must agree for each id.
        const TCommandState rule = UpdateCommandState(s);
        for (int i = 0; i < kCommandCount; ++i) {
            const auto id = static_cast<TCommandId>(i);
            EXPECT_EQ(commands->Action(id)->isEnabled(), rule.Enabled(id)) << CommandInfo(id).name;
        }
    }
    // A registered handler takes the place of what the commands would do themselves.
    state = states[0];
    commands->UpdateCommandState();
    commands->Action(TCommandId::Exit)->trigger();
    EXPECT_EQ(ran, std::vector<TCommandId>{TCommandId::Exit});
    EXPECT_TRUE(commands->Action(TCommandId::Find)->isEnabled());
    commands->RemoveHandler(TCommandId::Find);
    EXPECT_FALSE(commands->Action(TCommandId::Find)->isEnabled()); // at once, without a state change
    // Triggering the disabled action runs nothing, so the list keeps the single entry left by
    // Exit.
    commands->Action(TCommandId::Find)->trigger();
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(CommandsTest, CtrlCInAnEditBoxCopiesItsSelection) {
    state.leftPage = TLeftPage::Globals; // the edit box itself makes Copy available
    state.editorPage = TEditorPage::GlobalView;
    TMainCommands* commands = Install();
    ShowActive();
    edit->setText(QStringLiteral("Hello World"));
    edit->setFocus();
    // Start 6 and length 5 select "World" in "Hello World". The text put on the clipboard next
    // makes a copy that did nothing show up as "before".
    edit->setSelection(6, 5);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("World"));

    // The command itself goes to the same box.
    edit->setSelection(0, 5);
    commands->Action(TCommandId::Cut)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Hello"));
    EXPECT_EQ(edit->text(), QStringLiteral(" World"));
}

TEST_F(CommandsTest, CutInACodeEditorTakesItsSelection) {
    // Adding the editor to the central layout gives it a parent in the window, which then deletes
    // it.
    auto* code = new TSynEdit;
    window.centralWidget()->layout()->addWidget(code);
    TMainCommands* commands = Install();
    ShowActive();
    code->setText(QStringLiteral("set x=1"));
    code->setFocus();
    code->setSelection(0, 0, 0, 3);
    // Checks that the focus arrived and is recognised as a code editor, so a focus problem is not
    // mistaken for a wrong Cut.
    ASSERT_EQ(TMainCommands::FocusKindOf(QApplication::focusWidget(), nullptr), TFocusKind::CodeEditor);
    commands->Action(TCommandId::Cut)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("set"));
    EXPECT_EQ(code->text(), QStringLiteral(" x=1"));
}

TEST_F(CommandsTest, CopyOnAListPutsAllItemsOnTheClipboard) {
    TMainCommands* commands = Install();
    ShowActive();
    list->addItems({QStringLiteral("one"), QStringLiteral("two")});
    list->setFocus();
    // Row 1 is made current to show that the selection does not matter: both items are copied, and
    // each ends in CR LF, the last one too.
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one\r\ntwo\r\n"));
    QApplication::clipboard()->clear();
    commands->Action(TCommandId::Copy)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one\r\ntwo\r\n"));
}

// The edit box has the focus and a full selection, so it would be the natural target. On the
// Design page the operations go to the designer's handler instead, and the text stays.
TEST_F(CommandsTest, OnTheDesignPageClipboardGoesToTheDesigner) {
    state.editorPage = TEditorPage::Design;
    TMainCommands* commands = Install();
    ShowActive();
    edit->setText(QStringLiteral("keep"));
    edit->setFocus();
    edit->selectAll();
    commands->Action(TCommandId::Paste)->trigger();
    commands->Action(TCommandId::Cut)->trigger();
    EXPECT_EQ(designerOps, (std::vector<TClipboardOp>{TClipboardOp::Paste, TClipboardOp::Cut}));
    EXPECT_EQ(edit->text(), QStringLiteral("keep"));
}

TEST_F(CommandsTest, HoveringAnItemShowsTheLongHint) {
    TMainCommands* commands = Install();
    // Emits the hovered signal without a mouse, so the window need not be shown. The text comes
    // back through the showStatusHint hook.
    commands->Action(TCommandId::Exit)->hover();
    EXPECT_EQ(statusHint, QStringLiteral("Closes application."));
    commands->Action(TCommandId::Replace)->hover();
    EXPECT_EQ(statusHint,
              QStringLiteral("Finds and replaces specified string in text of the selected item."));
}

TEST_F(CommandsTest, FileMenuAndTakenOverActions) {
    // The window's own File menu with its Save item, which is also its toolbar button.
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QAction* save = file->addAction(QStringLiteral("&Save"));
    save->setToolTip(QStringLiteral("Save"));
    int oldHandler = 0;
    // This connection belongs to the window before the commands exist. After the takeover a
    // trigger must run the registered handler alone, so the count stays 0.
    QObject::connect(save, &QAction::triggered, [&] { ++oldHandler; });
    file->addSeparator();
    // The menu and its item have to exist before this call, since Install picks up the File menu
    // it finds and adds its own items behind Save.
    TMainCommands* commands = Install({{TCommandId::Save, save}});
    EXPECT_EQ(commands->FileMenu(), file);
    EXPECT_EQ(commands->Action(TCommandId::Save), save);
    EXPECT_EQ(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+F2")));
    EXPECT_EQ(save->toolTip(), QStringLiteral("Save"));
    QStringList captions;
    for (QAction* a : file->actions())
        if (!a->isSeparator())
            captions << a->text();
    EXPECT_EQ(captions, (QStringList{"&Save", "New ClassForm...", "Compile...", "Run", "E&xit"}));
    save->trigger();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(oldHandler, 0);

    // A toolbar button that follows Save: enabled with it, runs it.
    QAction button;
    // The follower is a separate action. Its trigger goes to the Save handler, which takes the
    // count from 1 to 2, and its enabled state changes together with Save's.
    commands->AddFollower(TCommandId::Save, &button);
    EXPECT_TRUE(button.isEnabled());
    button.trigger();
    EXPECT_EQ(saves, 2);
    state.leftPage = TLeftPage::Globals;
    commands->UpdateCommandState();
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(CommandsTest, EditorPopupHidesCloseOnClasses) {
    QMenu popup;
    QAction* close = popup.addAction(QStringLiteral("Close"));
    QAction* separator = popup.addSeparator();
    QAction* copy = popup.addAction(QStringLiteral("Copy"));
    // Hidden beforehand to show that each opening sets the visibility of the items afresh. On the
    // Classes page Close and its separator go while Copy comes back.
    copy->setVisible(false);
    TMainCommands::EditorPopupMenuPopup(popup, TLeftPage::Classes);
    EXPECT_FALSE(close->isVisible());
    EXPECT_FALSE(separator->isVisible());
    EXPECT_TRUE(copy->isVisible());
    TMainCommands::EditorPopupMenuPopup(popup, TLeftPage::Routines);
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(separator->isVisible());
}

} // namespace
