#include "serverlink/ui/WidgetHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QListWidget>
#include <QTreeWidget>
#include <QUrl>

namespace fenrik {

void ListViewToClipboard(const QTreeWidget* listView) {
    if (!listView)
        return;
    QString text;
    const int columns = listView->columnCount();
    for (int row = 0; row < listView->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = listView->topLevelItem(row);
        for (int column = 0; column < columns; ++column)
            text += item->text(column) + QLatin1Char('\t');
        text += QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(text);
}

void ListBoxToClipboard(const QListWidget* listBox) {
    if (!listBox)
        return;
    QString text;
    for (int i = 0; i < listBox->count(); ++i)
        text += listBox->item(i)->text() + QStringLiteral("\r\n");
    QApplication::clipboard()->setText(text);
}

QWidget* FocusedControl() {
    return QApplication::focusWidget();
}

QPixmap LoadBitmapResource(const QString& name) {
    const QString base = QStringLiteral(":/bitmaps/") + name;
    for (const QString& path : {base, base + QStringLiteral(".bmp"), base + QStringLiteral(".png")}) {
        if (!QFileInfo::exists(path))
            continue;
        QPixmap pixmap;
        if (pixmap.load(path))
            return pixmap;
    }
    return {};
}

bool TDesktopDocumentOpener::Open(const std::string& fileNameOrAddress) {
    // File names are local paths; anything else is taken as an address. No shell is involved.
    const QString path = QString::fromStdString(fileNameOrAddress);
    const QFileInfo file(path);
    const QUrl url = file.exists() ? QUrl::fromLocalFile(file.absoluteFilePath()) : QUrl::fromUserInput(path);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace fenrik
