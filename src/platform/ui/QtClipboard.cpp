/*
 * Connects the clipboard service to Qt's clipboard, which owns data once set.
 */
#include "platform/ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace fenrik {

void TQtClipboard::SetMimeData(std::unique_ptr<QMimeData> data) {
    // Ownership is released only when a clipboard exists; otherwise data is freed here.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(data.release());
}

const QMimeData* TQtClipboard::MimeData() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

} // namespace fenrik
