#include "frame/ui/ErrorGuard.h"

#include "frame/FrameStrings.h"
#include "frame/ui/ServerWait.h"
#include "platform/UserDialogs.h"
#include "serverlink/ReplyAwaited.h"

#include <QPointer>
#include <QWidget>

namespace fenrik {

void ShowException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EReplyAwaited&) {
        // Work that an event started while a request waited: it skips its turn, as timers do.
    } catch (const std::exception& e) {
        ShowErrorMsg(e.what());
    } catch (...) {
        ShowErrorMsg(text::kUnknownError);
    }
}

TFenrikApplication::TFenrikApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InstallServerWait();
}

TFenrikApplication::~TFenrikApplication() {
    RemoveServerWait();
}

bool TFenrikApplication::notify(QObject* receiver, QEvent* event) {
    if (HoldDuringServerWait(receiver, event))
        return true;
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
