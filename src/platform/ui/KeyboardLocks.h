#pragma once
// The Caps Lock and Num Lock state, as the keyboard's indicators show it. Qt has no portable way to
// read it; under X11 the XKB extension gives the indicators (the display comes from Qt's native
// interface). Elsewhere (Wayland, offscreen) there is no answer and the panels keep their labels.

#include <QObject>
#include <optional>

class QWidget;

namespace fenrik {

struct TLockKeys {
    bool CapsLock = false;
    bool NumLock = false;
};

// The indicators now; none where they cannot be read.
std::optional<TLockKeys> ReadLockKeys();

// Keeps two status panels in step with the keys: each is enabled while its key is locked and
// greyed while it is not, read again on every key event and whenever a window gets the focus.
// Where the keys cannot be read the panels stay as they are.
class TLockKeyPanels : public QObject {
    Q_OBJECT
public:
    TLockKeyPanels(QWidget* capsLock, QWidget* numLock, QObject* parent = nullptr);
    ~TLockKeyPanels() override;

    // Reads the keys and shows them.
    void Update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* capsLock_;
    QWidget* numLock_;
};

} // namespace fenrik
