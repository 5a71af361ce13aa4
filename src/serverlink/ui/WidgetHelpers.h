#pragma once
// The helpers that need widgets or the desktop: the focused control, list views to the
// clipboard, bitmaps from the program's resources and opening documents with the desktop.

#include "platform/LocalFiles.h"
#include "platform/UserDialogs.h"

#include <QPixmap>
#include <QString>
#include <exception>

class QWidget;

namespace fenrik {

// Copies every item of a list box or list view to the clipboard: a list box's items each
// followed by CR LF; a list view's rows as the caption and the sub-items, each followed by a tab,
// then CR LF. False, with the clipboard untouched, for any other widget.
bool ListToClipboard(const QWidget* list);

// Runs f in a handler of a window; exceptions must not cross the event loop, so a failure is
// shown as the application shows errors.
template <typename F> void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ShowErrorMsg(e.what());
    }
}

// The widget that has the keyboard focus, or nullptr.
QWidget* FocusedControl();

// A bitmap of the program's resources (":/bitmaps/<name>", also tried with ".bmp" and ".png");
// an empty pixmap when there is none.
QPixmap LoadBitmapResource(const QString& name);

// Opens local files and addresses with the desktop's default application; install it with
// SetDocumentOpener at start.
class TDesktopDocumentOpener : public TDocumentOpener {
public:
    bool Open(const std::string& fileNameOrAddress) override;
};

} // namespace fenrik
