#include "frame/ui/ServerWait.h"

#include "serverlink/Connection.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace fenrik {

namespace {

int depth = 0;
// The modal window up when the outermost wait began. One opened since (a box shown by something the
// wait ran) takes input as usual: otherwise it could never be answered.
QPointer<QWidget> modalAtStart;
// Item views whose paint was held, each repainted once after the wait.
std::vector<QPointer<QAbstractItemView>> heldViews;

// What waits for the end of the wait, run by one posted event once the outermost wait is left. An
// event delivered inside a later wait (posted events are delivered there too) leaves the actions
// for that wait's end: one event a wait, never one chasing another.
std::vector<std::function<void()>> afterWait;
bool afterWaitPosted = false;

const QEvent::Type kAfterWait = static_cast<QEvent::Type>(QEvent::registerEventType());

class TAfterWait : public QObject {
public:
    using QObject::QObject;
    bool event(QEvent* e) override {
        if (e->type() != kAfterWait)
            return QObject::event(e);
        afterWaitPosted = false;
        if (depth > 0)
            return true;
        const std::vector<std::function<void()>> actions = std::move(afterWait);
        afterWait.clear();
        for (const auto& action : actions)
            action();
        return true;
    }
};

QPointer<TAfterWait> afterWaitRunner;

void PostAfterWait() {
    if (afterWait.empty() || afterWaitPosted)
        return;
    if (!afterWaitRunner)
        afterWaitRunner = new TAfterWait(qApp);
    afterWaitPosted = true;
    QCoreApplication::postEvent(afterWaitRunner, new QEvent(kAfterWait));
}

void AfterWait(std::function<void()> action) {
    afterWait.push_back(std::move(action));
}

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

bool InNewModal(const QObject* receiver) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == modalAtStart)
        return false;
    // Input reaches a window first, then its widgets.
    if (const auto* window = qobject_cast<const QWindow*>(receiver))
        return window == modal->windowHandle();
    for (const QObject* o = receiver; o; o = o->parent())
        if (o == modal)
            return true;
    return false;
}

QAbstractItemView* ViewOfViewport(QObject* receiver) {
    if (!receiver->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(receiver);
    auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
    return view && view->viewport() == widget ? view : nullptr;
}

void RepaintAfterWait(QAbstractItemView* view) {
    if (std::find(heldViews.begin(), heldViews.end(), view) != heldViews.end())
        return;
    heldViews.emplace_back(view);
    AfterWait([view = QPointer<QAbstractItemView>(view)] {
        std::erase(heldViews, view);
        if (view)
            view->viewport()->update();
    });
}

} // namespace

void InstallServerWait() {
    SetReplyWaitHandler(&RunServerWait);
}

void RemoveServerWait() {
    SetReplyWaitHandler({});
}

void RunServerWait() {
    if (!qApp || QThread::currentThread() != qApp->thread())
        return;
    if (depth == 0)
        modalAtStart = QApplication::activeModalWidget();
    ++depth;
    struct Leave {
        ~Leave() {
            if (--depth == 0)
                PostAfterWait();
        }
    } leave;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

bool InServerWait() {
    return depth > 0;
}

bool HoldDuringServerWait(QObject* receiver, QEvent* event) {
    // A box something in the wait opened is the user's, as usual.
    if (depth == 0 || !receiver || InNewModal(receiver))
        return false;
    const QEvent::Type type = event->type();
    if (IsInput(type)) {
        // Taken, so no shortcut fires for the key either.
        if (type == QEvent::ShortcutOverride)
            event->accept();
        return true;
    }
    switch (type) {
    case QEvent::Close:
        event->ignore();
        return true;
    case QEvent::FocusIn: {
        if (!receiver->isWidgetType())
            return false;
        // What a widget does on getting the focus (checking its document on the server) waits.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        AfterWait([widget = QPointer<QWidget>(static_cast<QWidget*>(receiver)), reason] {
            if (widget && widget->hasFocus()) {
                QFocusEvent again(QEvent::FocusIn, reason);
                QCoreApplication::sendEvent(widget, &again);
            }
        });
        return true;
    }
    case QEvent::Paint:
        if (QAbstractItemView* view = ViewOfViewport(receiver)) {
            RepaintAfterWait(view);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace fenrik
