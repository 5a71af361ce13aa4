/*
 * Throws errors out of event handlers and guarded work, and checks which of them reach the user as
 * a box. ScriptedDialogs stands in for the real dialogs and records what would be shown, so it
 * must exist before the failing code runs. An error in an event must not end the event loop, and
 * RunGuarded turns an exception into false.
 */
#include "frame/ui/ErrorGuard.h"
#include "platform/Errors.h"
#include "serverlink/ReplyAwaited.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// An event handler of our own that fails.
class Failing : public QObject {
public:
    int events = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        // Counted before the throw, so the number shows how often the handler was entered even
        // though it never finishes.
        ++events;
        throw ETarvelUserError("Class 'User.A' not found!");
    }
};

TEST(ErrorGuard, AnErrorInAnEventHandlerIsShownAndTheLoopGoesOn) {
    ScriptedDialogs dialogs;
    Failing failing;
    // Two events are posted because the second arrives only if the loop survives the first error.
    // The queue owns and deletes them.
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(failing.events, 2);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Class 'User.A' not found!");
    EXPECT_EQ(dialogs.shown[0].caption, ApplicationTitle());
}

TEST(ErrorGuard, RunGuardedAnswersWhetherTheWorkWentThrough) {
    ScriptedDialogs dialogs;
    EXPECT_TRUE(RunGuarded([] {}));
    // An int carries no message, so the box falls back on a general text.
    EXPECT_FALSE(RunGuarded([] { throw 42; }));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Unknown error.");
}

// Work an event started while a request waited for its reply skips its turn without a box.
TEST(ErrorGuard, ARequestRefusedWhileAnotherWaitsIsNotShown) {
    ScriptedDialogs dialogs;
    EXPECT_FALSE(RunGuarded([] { throw EReplyAwaited(); }));
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
