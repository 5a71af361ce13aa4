// The completion list on an editor: when it opens, what keys and characters do while it is shown,
// and what it hands back.

#include "codeeditor/ui/CompletionProposal.h"
#include "codeeditor/ui/CodeEditor.h"

#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace fenrik;

namespace {

// A copy of what the list handed over for one choice: the text to insert, the full row, and the
// modifier keys held at that moment.
struct Chosen {
    QString insert, item;
    Qt::KeyboardModifiers shift;
};

// A window with an editor bound to a list of three items, and another control to take the focus.
struct ListWindow {
    // The proposal is declared after the window and is therefore destroyed before it, while the
    // editor it is bound to still exists.
    QWidget window;
    TSynEdit* editor;
    QLineEdit* other;
    TSynCompletionProposal proposal;
    // Both lists are matched by index: a row shows the entry from items, and choosing it hands
    // back the entry at the same place in inserts.
    QStringList items{"Age=function ():%Integer", "DOB=property : %Date", "Name=property : %String"};
    QStringList inserts{"Age", "DOB", "Name"};
    bool canExecute = true;
    QString prefix;
    int executed = 0;
    std::vector<Chosen> chosen;

    ListWindow() {
        auto* layout = new QVBoxLayout(&window);
        editor = new TSynEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(editor);
        layout->addWidget(other);
        // Asked each time the list is about to open. It fills both lists, sets the starting prefix
        // and may refuse through the last argument; since it reads the fixture's fields, a test
        // changes them before calling Open().
        proposal.OnExecute = [this](SynCompletionType, QObject*, QString& s, int&, int&, bool& can) {
            ++executed;
            proposal.ItemList = items;
            proposal.InsertList = inserts;
            s = prefix;
            can = canExecute;
        };
        // Records the choice and leaves the editor alone, so any change of text seen in a test
        // comes from the keys and not from this handler.
        proposal.OnCodeCompletion = [this](QObject*, QString& insert, QString& item,
                                           Qt::KeyboardModifiers m) {
            chosen.push_back({insert, item, m});
        };
        proposal.SetEditor(editor);
        editor->setText(QStringLiteral(" w p"));
        editor->setCursorPosition(0, 4);
        window.resize(500, 300);
        window.show();
        window.activateWindow();
        editor->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void Open() { QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier); }
    bool Shown() const { return proposal.Visible(); }
    QString Text() const { return editor->text(); }
};

} // namespace

TEST(CompletionProposal, CtrlSpaceOpensWithoutTypingASpace) {
    ListWindow w;
    w.prefix = "n";
    w.Open();
    ASSERT_TRUE(w.Shown());
    EXPECT_EQ(w.executed, 1);
    EXPECT_EQ(w.Text(), " w p");
    // The prefix "n" finds "Name" at index 2, so the match ignores case.
    EXPECT_EQ(w.proposal.Form()->Model().Position(), 2); // selected by the prefix
    // The list sits under the caret and took no focus.
    EXPECT_TRUE(w.editor->hasFocus());
    EXPECT_EQ(w.proposal.Form()->pos(), w.editor->CaretScreenPoint());
    EXPECT_EQ(w.proposal.Form()->width(), w.proposal.Width());
}

TEST(CompletionProposal, TheShortcutNeedsItsExactModifiersAndAWritableEditor) {
    ListWindow w;
    QTest::keyClick(w.editor, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(w.Shown());
    w.editor->setReadOnly(true);
    w.Open();
    EXPECT_FALSE(w.Shown());
    // Neither the extra Shift nor the read-only editor may get as far as asking the owner. Below,
    // with canExecute false, the owner is asked once and its refusal keeps the list closed.
    EXPECT_EQ(w.executed, 0);
    w.editor->setReadOnly(false);
    w.canExecute = false;
    w.Open();
    EXPECT_EQ(w.executed, 1);
    EXPECT_FALSE(w.Shown());
}

TEST(CompletionProposal, DotAndDollarArmTheTimer) {
    ListWindow w;
    w.proposal.SetAutoActivateDelay(20);
    QTest::keyClick(w.editor, Qt::Key_Period);
    EXPECT_TRUE(w.proposal.ActivationTimer().isActive());
    QTest::keyClick(w.editor, Qt::Key_A); // another key within the delay stops it
    EXPECT_FALSE(w.proposal.ActivationTimer().isActive());
    QTest::keyClick(w.editor, Qt::Key_Period);
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return w.Shown(); }));
    // The dots and the letter were typed as usual; arming or stopping the timer swallows no key.
    EXPECT_EQ(w.Text(), " w p.a.");
    QTest::keyClick(w.editor, Qt::Key_Escape);
    EXPECT_FALSE(w.Shown());

    // "$" arms it with AutoActivate off; the digit 4 does not, whatever the layout.
    w.proposal.AutoActivate = false;
    QTest::keyClick(w.editor, Qt::Key_Period);
    EXPECT_FALSE(w.proposal.ActivationTimer().isActive());
    QTest::keyClick(w.editor, Qt::Key_4);
    EXPECT_FALSE(w.proposal.ActivationTimer().isActive());
    QTest::keyClick(w.editor, Qt::Key_Dollar, Qt::ShiftModifier);
    EXPECT_TRUE(w.proposal.ActivationTimer().isActive());
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return w.Shown(); }));
    // A delay of 0 never opens the list by itself.
    QTest::keyClick(w.editor, Qt::Key_Escape);
    w.proposal.SetAutoActivateDelay(0);
    QTest::keyClick(w.editor, Qt::Key_Dollar, Qt::ShiftModifier);
    EXPECT_FALSE(w.proposal.ActivationTimer().isActive());
}

TEST(CompletionProposal, EnterAndSpaceHandBackTheChoice) {
    ListWindow w;
    w.Open();
    // With no prefix the selection starts at row 0, so one step down reaches DOB. Shift held with
    // Enter is passed on to the handler instead of being lost.
    QTest::keyClick(w.editor, Qt::Key_Down);
    QTest::keyClick(w.editor, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(w.chosen.size(), 1u);
    EXPECT_EQ(w.chosen[0].insert, "DOB");
    EXPECT_EQ(w.chosen[0].item, "DOB=property : %Date");
    EXPECT_EQ(w.chosen[0].shift, Qt::ShiftModifier);
    EXPECT_FALSE(w.Shown());
    EXPECT_EQ(w.Text(), " w p"); // the list inserts nothing itself

    // Opening again starts from the first row, not from the DOB chosen before. Space accepts Age
    // here and is itself swallowed, so the text keeps its length.
    w.Open();
    QTest::keyClick(w.editor, Qt::Key_Space);
    ASSERT_EQ(w.chosen.size(), 2u);
    EXPECT_EQ(w.chosen[1].insert, "Age");
    EXPECT_EQ(w.chosen[1].shift, Qt::NoModifier);
    EXPECT_EQ(w.Text(), " w p");
}

// A word no item begins with stays the user's: Space and Enter close the list and are typed.
TEST(CompletionProposal, AWordThatMatchesNothingIsKept) {
    ListWindow w;
    w.Open();
    // The letters go into the editor even though nothing matches, and the list stays open until a
    // closing key arrives.
    QTest::keyClicks(w.editor, "zz");
    EXPECT_TRUE(w.Shown());
    EXPECT_EQ(w.Text(), " w pzz");
    QTest::keyClick(w.editor, Qt::Key_Space);
    EXPECT_FALSE(w.Shown());
    EXPECT_TRUE(w.chosen.empty());
    EXPECT_EQ(w.Text(), " w pzz ");
}

TEST(CompletionProposal, CharactersWhileTheListIsShown) {
    ListWindow w;
    w.Open();
    // Each letter goes both into the text and into the search string, and Backspace shortens both
    // together, so the two stay in step.
    QTest::keyClicks(w.editor, "na");
    EXPECT_EQ(w.proposal.Form()->Model().CurrentString(), "na");
    EXPECT_EQ(w.proposal.Form()->Model().Position(), 2);
    EXPECT_EQ(w.Text(), " w pna");
    QTest::keyClick(w.editor, Qt::Key_Backspace);
    EXPECT_EQ(w.proposal.Form()->Model().CurrentString(), "n");
    EXPECT_EQ(w.Text(), " w pn");
    QTest::keyClick(w.editor, Qt::Key_BraceLeft, Qt::ShiftModifier); // closes; is swallowed
    EXPECT_FALSE(w.Shown());
    EXPECT_EQ(w.Text(), " w pn");

    w.Open();
    // The "n" before the caret was typed before this opening and is not part of the new, empty
    // prefix, so Backspace must not delete it.
    QTest::keyClick(w.editor, Qt::Key_Backspace); // an empty prefix: nothing changes
    EXPECT_TRUE(w.Shown());
    EXPECT_EQ(w.Text(), " w pn");
    QTest::keyClick(w.editor, Qt::Key_ParenLeft, Qt::ShiftModifier); // closes; is typed
    EXPECT_FALSE(w.Shown());
    EXPECT_EQ(w.Text(), " w pn(");
}

TEST(CompletionProposal, KeysMoveTheSelection) {
    ListWindow w;
    // Twenty more rows make 23, so End lands on index 22. The list of inserts is not extended, as
    // nothing is chosen in this test.
    for (int i = 0; i < 20; ++i)
        w.items << QStringLiteral("x%1=var ").arg(i);
    w.Open();
    QTest::keyClick(w.editor, Qt::Key_End);
    EXPECT_EQ(w.proposal.Position(), 22);
    QTest::keyClick(w.editor, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(w.proposal.Position(), 0);
    QTest::keyClick(w.editor, Qt::Key_PageDown);
    // A page is eight rows. Moving from row 0 to row 8 scrolls by a single row, just enough to
    // bring the new selection into view at the bottom.
    EXPECT_EQ(w.proposal.Position(), 8);
    EXPECT_EQ(w.proposal.Form()->ScrollBar()->value(), 1);
    EXPECT_TRUE(w.editor->hasFocus());
}

TEST(CompletionProposal, TheListClosesWhenTheEditorLosesTheFocus) {
    ListWindow w;
    w.Open();
    ASSERT_TRUE(w.Shown());
    // The list may close a little after the focus has moved, so the test polls instead of checking
    // at once.
    w.other->setFocus();
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return !w.Shown(); }));
}

TEST(CompletionProposal, AnItemWiderThanTheListShowsItsTextInTheItemHint) {
    ListWindow w;
    w.items = {"Short=var ", QStringLiteral("Long=property : %1").arg(QString(200, QLatin1Char('x')))};
    w.inserts = {"Short", "Long"};
    w.Open();
    TSynBaseCompletionProposalForm* form = w.proposal.Form();
    const int row = form->RowHeight();
    // Sends the event straight to the form, so the result does not depend on where the real
    // pointer is. A move carries no button; a press and a double click carry the left one.
    auto mouse = [&](QEvent::Type type, int y) {
        const QPointF at(10, y);
        QMouseEvent e(type, at, form->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &e);
    };
    // Aims at the middle of the first row, past one pixel at the top. With a row height of 20 that
    // is y = 11, and the second row is hit at 31. The short first row fits and needs no hint.
    mouse(QEvent::MouseMove, 1 + row / 2);
    EXPECT_FALSE(form->ItemHint()->isVisible());
    mouse(QEvent::MouseMove, 1 + row + row / 2);
    EXPECT_TRUE(form->ItemHint()->isVisible());
    EXPECT_EQ(form->ItemHint()->Text(), w.items[1]);
    // A press selects the row and removes the hint of the long one, but chooses nothing yet. The
    // double click further down is what hands back "Long" and closes the list.
    mouse(QEvent::MouseButtonPress, 1 + row / 2);
    EXPECT_EQ(w.proposal.Position(), 0);
    EXPECT_FALSE(form->ItemHint()->isVisible());
    mouse(QEvent::MouseButtonPress, 1 + row + row / 2);
    mouse(QEvent::MouseButtonDblClick, 1 + row + row / 2);
    ASSERT_EQ(w.chosen.size(), 1u);
    EXPECT_EQ(w.chosen[0].insert, "Long");
    EXPECT_FALSE(w.Shown());
}

TEST(CompletionProposal, AFreedEditorLeavesTheListUnbound) {
    // The list is created first and outlives the editor here, so it must notice the deletion
    // itself; otherwise Editor() would return a dangling pointer.
    auto proposal = std::make_unique<TSynCompletionProposal>();
    auto* editor = new TSynEdit();
    proposal->SetEditor(editor);
    EXPECT_EQ(proposal->Editor(), editor);
    delete editor;
    EXPECT_EQ(proposal->Editor(), nullptr);
}
