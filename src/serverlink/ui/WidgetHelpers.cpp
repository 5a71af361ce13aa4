/*
 * Puts list contents on the clipboard, finds the focused widget, loads embedded bitmaps and hands
 * documents to the desktop, keeping no state between calls and relying on a running QApplication.
 */
#include "serverlink/ui/WidgetHelpers.h"

#include "platform/LocalPath.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QListWidget>
#include <QTreeWidget>
#include <QUrl>

namespace fenrik {

bool ListToClipboard(const QWidget* list) {
    QString text;
    if (const auto* box = qobject_cast<const QListWidget*>(list)) {
        for (int row = 0; row < box->count(); ++row)
            text += box->item(row)->text() + QStringLiteral("\r\n");
    } else if (const auto* view = qobject_cast<const QTreeWidget*>(list)) {
        const int columns = view->columnCount();
        // Only top-level rows are visited, so the children of a tree item do not reach the
        // clipboard.
        for (int row = 0; row < view->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = view->topLevelItem(row);
            for (int column = 0; column < columns; ++column)
                text += item->text(column) + QLatin1Char('\t');
            text += QStringLiteral("\r\n");
        }
    } else {
        return false;
    }
    QApplication::clipboard()->setText(text);
    return true;
}

QWidget* FocusedControl() {
    return QApplication::focusWidget();
}

QPixmap LoadBitmapResource(const QString& name) {
    const QString base = QStringLiteral(":/bitmaps/") + name;
    for (const QString& path : {base, base + QStringLiteral(".bmp"), base + QStringLiteral(".png")}) {
        if (!QFileInfo::exists(path))
            continue;
        // A path that exists but does not load as an image does not end the search; the next
        // extension is still tried.
        QPixmap pixmap;
        if (pixmap.load(path))
            return pixmap;
    }
    return {};
}

bool TDesktopDocumentOpener::Open(const std::string& fileNameOrAddress) {
    // File names are local paths; anything else is taken as an address. No shell is involved.
    const QString path = LocalPath(fileNameOrAddress);
    const QFileInfo file(path);
    // An existing file wins over an address of the same spelling. It is made absolute because a
    // file URL needs a full path, while fromUserInput can add a missing scheme to a bare host
    // name.
    const QUrl url = file.exists() ? QUrl::fromLocalFile(file.absoluteFilePath()) : QUrl::fromUserInput(path);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace fenrik
