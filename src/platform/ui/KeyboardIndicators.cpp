// The keyboard's indicators through XKB (see KeyboardLocks.h).

#include "platform/ui/KeyboardLocks.h"

#include <QGuiApplication>

#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#endif

namespace fenrik {

namespace {

#if QT_CONFIG(xcb)
// The indicator's bit in the keyboard's indicator state, -1 when the keymap has none of that name.
int IndicatorBit(Display* display, const char* name) {
    const Atom atom = XInternAtom(display, name, False);
    int index = -1;
    if (atom == None || !XkbGetNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr))
        return -1;
    return index;
}
#endif

} // namespace

std::optional<TLockKeys> ReadLockKeys() {
#if QT_CONFIG(xcb)
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    // Looked up once per display: one round trip per reading after that.
    static Display* known = nullptr;
    static int caps = -1, num = -1;
    if (known != display) {
        known = display;
        caps = IndicatorBit(display, "Caps Lock");
        num = IndicatorBit(display, "Num Lock");
    }
    unsigned int state = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    const auto on = [state](int bit) { return bit >= 0 && (state & (1u << bit)) != 0; };
    return TLockKeys{on(caps), on(num)};
#else
    return std::nullopt;
#endif
}

} // namespace fenrik
