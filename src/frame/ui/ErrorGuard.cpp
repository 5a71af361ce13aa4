#include "frame/ui/ErrorGuard.h"

#include "frame/FrameStrings.h"
#include "platform/UserDialogs.h"

#include <QPointer>
#include <QWidget>

namespace fenrik {

void ShowException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowErrorMsg(e.what());
    } catch (...) {
        ShowErrorMsg(text::kUnknownError);
    }
}

bool TFenrikApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    if (event->type() == QEvent::Hide && receiver->isWidgetType())
        ReturnFocusToOwner(static_cast<QWidget*>(receiver));
    return handled;
}

void TFenrikApplication::ReturnFocusToOwner(QWidget* closed) {
    // Without a window manager nobody hands the keyboard back when a dialog closes: the window it
    // belongs to takes it, unless another window has it by then.
    QWidget* owner =
        closed->isWindow() && closed->parentWidget() ? closed->parentWidget()->window() : nullptr;
    if (!owner)
        return;
    QMetaObject::invokeMethod(
        owner,
        [owner = QPointer<QWidget>(owner)] {
            if (owner && owner->isVisible() && !QApplication::activeWindow())
                owner->activateWindow();
        },
        Qt::QueuedConnection);
}

} // namespace fenrik
