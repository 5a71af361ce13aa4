/*
 * Checks what the user interface may do while the program waits for a server reply. Each test
 * posts work that runs inside RunServerWait, acts on the window from there, and compares the
 * result with the state after the wait. Input and closing are dropped, painting of a plain widget
 * goes on, and item view painting and focus events are held back until the end. A box opened
 * during the wait still takes its input.
 */
#include "frame/ui/ServerWait.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <map>

using namespace fenrik;

namespace {

// Runs f where a request's wait runs what was posted before it.
void InsideAWait(std::function<void()> f) {
    bool ran = false;
    // The queued connection keeps the call from running at once; it runs only when the wait
    // processes events. The lambda captures locals by reference, so it has to run before this
    // function returns.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            EXPECT_TRUE(InServerWait());
            f();
            ran = true;
        },
        Qt::QueuedConnection);
    RunServerWait();
    // Without this check, a wait that skipped the posted call would let a test pass with none of
    // its actions done.
    ASSERT_TRUE(ran);
    EXPECT_FALSE(InServerWait());
}

// Counts the events of some kinds its widgets receive.
class Counter : public QObject {
public:
    std::map<std::pair<QObject*, QEvent::Type>, int> seen;
    int Of(QObject* o, QEvent::Type t) const {
        auto it = seen.find({o, t});
        return it == seen.end() ? 0 : it->second;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Counts the event before the widget handles it; returning false then lets it through, so
        // counting does not change behaviour.
        ++seen[{o, e->type()}];
        return false;
    }
};

// A window as the program's: an editor, a button, a list, a label and a shortcut.
class ServerWait : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit = new QLineEdit);
        layout->addWidget(button = new QPushButton(QStringLiteral("Go")));
        layout->addWidget(list = new QListWidget);
        layout->addWidget(label = new QLabel(QStringLiteral("Ready")));
        list->addItem(QStringLiteral("one"));
        auto* save = new QAction(&window);
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        // The shortcut works wherever the focus is in the application, so a missing save during
        // the wait cannot be blamed on focus.
        save->setShortcutContext(Qt::ApplicationShortcut);
        window.addAction(save);
        QObject::connect(save, &QAction::triggered, [this] { ++saves; });
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        // The list and its viewport are both watched because an item view paints on its viewport
        // but takes focus itself.
        for (QObject* o : {static_cast<QObject*>(edit), static_cast<QObject*>(list),
                           static_cast<QObject*>(list->viewport()), static_cast<QObject*>(label)})
            o->installEventFilter(&counter);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        // Focus may arrive later than the request, and keys sent before that could miss the
        // editor.
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
    }

    QWidget window;
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
    QListWidget* list = nullptr;
    QLabel* label = nullptr;
    Counter counter;
    int saves = 0, clicks = 0;
};

TEST_F(ServerWait, InputAndClosingDuringAWaitReachNothing) {
    InsideAWait([&] {
        QTest::keyClicks(edit, QStringLiteral("x"));
        QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
        QTest::mouseClick(button, Qt::LeftButton);
        window.close();
    });
    // Dropped input is not replayed either: after the wait the editor is still empty and both
    // counters are zero.
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(window.isVisible());

    // The same, once the wait is over.
    QTest::keyClicks(edit, QStringLiteral("x"));
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(clicks, 1);
}

// A box that something in the wait opened can still be answered.
TEST_F(ServerWait, ABoxOpenedDuringTheWaitTakesItsInput) {
    bool answered = false;
    InsideAWait([&] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("T"), QStringLiteral("Go on?"),
                        QMessageBox::Yes | QMessageBox::No, &window);
        // Queued before exec, because exec blocks; the click runs once the box has its own event
        // loop.
        QMetaObject::invokeMethod(
            &box, [&] { QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton); },
            Qt::QueuedConnection);
        answered = box.exec() == QMessageBox::Yes;
    });
    EXPECT_TRUE(answered);
}

TEST_F(ServerWait, PaintingGoesOnButItemViewsAndFocusWaitForTheEnd) {
    // The window has already been shown and may have painted, so the test compares with starting
    // counts instead of zero.
    const int labelPaints = counter.Of(label, QEvent::Paint);
    const int listPaints = counter.Of(list->viewport(), QEvent::Paint);
    const int focusIns = counter.Of(list, QEvent::FocusIn);
    InsideAWait([&] {
        label->setText(QStringLiteral("Saving"));
        label->repaint();
        list->viewport()->repaint();
        list->setFocus();
    });
    EXPECT_GT(counter.Of(label, QEvent::Paint), labelPaints);
    EXPECT_EQ(counter.Of(list->viewport(), QEvent::Paint), listPaints);
    EXPECT_EQ(counter.Of(list, QEvent::FocusIn), focusIns);
    // The list holds the focus at once; only the FocusIn event that tells it so is delayed.
    EXPECT_TRUE(list->hasFocus());

    // The held back paint and focus events must still come once the loop runs again, or the list
    // would keep an outdated look.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return counter.Of(list->viewport(), QEvent::Paint) > listPaints &&
               counter.Of(list, QEvent::FocusIn) > focusIns;
    }));
}

} // namespace
