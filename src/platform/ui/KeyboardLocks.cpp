/*
 * Mirrors the lock keys in two panels. An event filter on the whole application calls Update on
 * key and focus events, and Update reads the indicators and enables or greys the panels.
 */
#include "platform/ui/KeyboardLocks.h"

// ReadLockKeys is in KeyboardIndicators.cpp, apart from the event code: the X11 headers define
// KeyPress, KeyRelease and FocusIn as macros.

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace fenrik {

TLockKeyPanels::TLockKeyPanels(QWidget* capsLock, QWidget* numLock, QObject* parent)
    : QObject(parent), capsLock_(capsLock), numLock_(numLock) {
    // Filtering the application rather than one widget catches keys pressed in any window.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    Update();
}

TLockKeyPanels::~TLockKeyPanels() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void TLockKeyPanels::Update() {
    const std::optional<TLockKeys> keys = ReadLockKeys();
    if (!keys)
        return;
    capsLock_->setEnabled(keys->CapsLock);
    numLock_->setEnabled(keys->NumLock);
}

bool TLockKeyPanels::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        Update();
        break;
    default:
        break;
    }
    // The base filter returns false, so the watched object still gets its event.
    return QObject::eventFilter(watched, event);
}

} // namespace fenrik
