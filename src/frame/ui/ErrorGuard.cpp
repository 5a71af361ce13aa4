#include "frame/ui/ErrorGuard.h"

#include "frame/FrameStrings.h"
#include "platform/UserDialogs.h"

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
    return handled;
}

} // namespace fenrik
