/*
 * Runs the widget helpers against real Qt widgets: lists are copied to the clipboard and read back
 * as text, focus is looked up in a shown window, and documents are opened into a catcher object
 * instead of the desktop. Clipboard, document opener and URL handlers are shared by the whole
 * process, so the order of steps inside a test matters. The moc include at the end is needed
 * because a Q_OBJECT class is declared in this source file.
 */
#include "serverlink/ui/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <fstream>
#include <memory>

using namespace fenrik;

namespace {

// Receives the addresses the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices finds this slot by the string "open" given at registration, so both must be
    // renamed together.
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

TEST(WidgetHelpers, ListToClipboardWritesEveryRowOfAListViewOrListBox) {
    QTreeWidget view;
    view.setColumnCount(3);
    new QTreeWidgetItem(&view, QStringList{"Time", "App", "Message"});
    // A tab follows every cell, the last one too, so the empty App cell shows up as two tabs in a
    // row.
    new QTreeWidgetItem(&view, QStringList{"10:00", "", QString::fromUtf8("\xd0\x96")});
    EXPECT_TRUE(ListToClipboard(&view));
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromUtf8("Time\tApp\tMessage\t\r\n10:00\t\t\xd0\x96\t\r\n"));

    QTreeWidget empty;
    // The copy above left text behind, so an empty clipboard here proves that an empty list still
    // overwrites it.
    EXPECT_TRUE(ListToClipboard(&empty));
    EXPECT_EQ(QApplication::clipboard()->text(), QString());

    QListWidget box;
    box.addItems({"one", "", "three"});
    EXPECT_TRUE(ListToClipboard(&box));
    EXPECT_EQ(QApplication::clipboard()->text(), QString("one\r\n\r\nthree\r\n"));

    // Anything else is not a list: the clipboard keeps what it held.
    QLineEdit edit("typed");
    EXPECT_FALSE(ListToClipboard(&edit));
    EXPECT_FALSE(ListToClipboard(nullptr));
    EXPECT_EQ(QApplication::clipboard()->text(), QString("one\r\n\r\nthree\r\n"));
}

TEST(WidgetHelpers, FocusedControlIsTheFocusWidget) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    // The second box takes the focus, so an answer that just picks the first child fails.
    second->setFocus();
    QApplication::processEvents();
    if (!QApplication::focusWidget())
        GTEST_SKIP() << "the platform gives no focus to windows";
    EXPECT_EQ(FocusedControl(), second);
}

TEST(WidgetHelpers, MissingBitmapResourceGivesAnEmptyPixmap) {
    EXPECT_TRUE(LoadBitmapResource(QStringLiteral("NO_SUCH_BITMAP")).isNull());
}

TEST(WidgetHelpers, DesktopOpenerTellsFilesFromAddresses) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a b.html"));
    std::ofstream(file.toStdString()) << "x";

    TDesktopDocumentOpener opener;
    SetDocumentOpener(&opener);
    EXPECT_TRUE(OpenDocument("http://localhost:1972/csp/user/Page.csp?a=1&b=2"));
    EXPECT_TRUE(OpenDocument(file.toStdString()));
    // The opener and the catcher live on this stack. Both are detached before the ASSERT, which
    // can leave the test early.
    SetDocumentOpener(nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0].toString(), QStringLiteral("http://localhost:1972/csp/user/Page.csp?a=1&b=2"));
    EXPECT_EQ(catcher.urls[1], QUrl::fromLocalFile(file));
}

#include "WidgetHelpersTest.moc"
