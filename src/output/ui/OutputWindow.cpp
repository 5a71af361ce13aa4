/*
 * Builds a three-page output window and keeps message text in two parallel controls: a visible
 * read-only text pane and a hidden list with one item per line. The append and clear methods write
 * to both, so a change to how one is filled needs its match in the other. A right-click records
 * the control it came from, and the menu's click handlers read that record later to know what to
 * act on. Pages are selected by number, which ties those calls to the order in which the
 * constructor adds the pages.
 */
#include "output/ui/OutputWindow.h"

#include "output/OutputWindowHost.h"
#include "output/Strings.h"
#include "platform/CodePage.h"
#include "serverlink/ui/WidgetHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

// A page whose one control fills it.
QWidget* AddPage(QTabWidget* control, const char* caption) {
    auto* page = new QWidget(control);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    control->addTab(page, UiText(caption));
    return page;
}

} // namespace

TOutputWindow::TOutputWindow(TOutputWindowHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcOutput = new QTabWidget(this);
    pcOutput->setTabPosition(QTabWidget::South);
    layout->addWidget(pcOutput);

    // Pages are numbered in the order they are added: Messages 0, Import 1, Event Log 2.
    // SelectMessagesPage and AddEventLogRow use 0 and 2 as literals, so a page put in front of
    // either must change them too.
    QWidget* tsMessages = AddPage(pcOutput, text::kMessagesPage);
    MessagesLBNew = new QTextEdit(tsMessages);
    MessagesLBNew->setReadOnly(true);
    MessagesLBNew->setLineWrapMode(QTextEdit::NoWrap);
    tsMessages->layout()->addWidget(MessagesLBNew);
    MessagesLB = new QListWidget(tsMessages);
    // Hidden, the list takes no room in the layout but still holds its items and current row.
    MessagesLB->hide();
    tsMessages->layout()->addWidget(MessagesLB);

    QWidget* tsImport = AddPage(pcOutput, text::kImportPage);
    ImportLB = new QListWidget(tsImport);
    tsImport->layout()->addWidget(ImportLB);

    QWidget* tsEventLog = AddPage(pcOutput, text::kEventLogPage);
    lstMessages = new QTreeWidget(tsEventLog);
    lstMessages->setRootIsDecorated(false);
    lstMessages->setColumnCount(3);
    lstMessages->setHeaderLabels(
        {UiText(text::kTimeColumn), UiText(text::kApplicationColumn), UiText(text::kMessageColumn)});
    lstMessages->setColumnWidth(0, 70);
    lstMessages->setColumnWidth(1, 100);
    lstMessages->setColumnWidth(2, 200);
    lstMessages->header()->setSectionsClickable(false);
    tsEventLog->layout()->addWidget(lstMessages);

    pmMessages = new QMenu(this);
    CopytoClipboard1 = pmMessages->addAction(UiText(text::kCopyAllText));
    CopyLinetoClipboard1 = pmMessages->addAction(UiText(text::kCopyLine));
    pmiClearMessages = pmMessages->addAction(UiText(text::kClearMessages));
    miViewSource = pmMessages->addAction(UiText(text::kViewSource));
    miViewSource->setVisible(false);
    connect(CopytoClipboard1, &QAction::triggered, this, &TOutputWindow::CopytoClipboard1Click);
    connect(CopyLinetoClipboard1, &QAction::triggered, this, &TOutputWindow::CopyLinetoClipboard1Click);
    connect(pmiClearMessages, &QAction::triggered, this, &TOutputWindow::pmiClearMessagesClick);
    // One menu serves four controls, so its actions cannot tell where they were opened. popup()
    // returns before an action is chosen, which is why the control is recorded first and read by
    // the click handlers afterwards.
    for (QWidget* list : std::initializer_list<QWidget*>{MessagesLBNew, MessagesLB, ImportLB, lstMessages}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            pmMessagesPopupComponent = list;
            pmMessages->popup(list->mapToGlobal(at));
        });
    }
}

void TOutputWindow::AppendMessageText(const std::string& value) {
    const QString text = ToQString(value);
    QTextCursor cursor = MessagesLBNew->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    // textCursor() gave a copy; only setting it back moves the pane's own cursor to the end and
    // scrolls the new text into view.
    MessagesLBNew->setTextCursor(cursor);
    QString lines = text;
    // One trailing break ends the last line rather than starting another: "a\r\nb\n" becomes
    // "a\nb" and adds two items, where splitting it unchopped would add an empty third.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    MessagesLB->addItems(lines.split(QLatin1Char('\n')));
    MessagesLB->setCurrentRow(MessagesLB->count() - 1);
}

void TOutputWindow::AddEventLogRow(const std::string& time, const std::string& application,
                                   const std::string& message) {
    host_.ShowOutputWindow(true);
    pcOutput->setCurrentIndex(2);
    // The tree passed as parent appends the row and owns it, so the pointer is not kept.
    new QTreeWidgetItem(lstMessages, {ToQString(time), ToQString(application), ToQString(message)});
}

void TOutputWindow::AddMessageLine(const std::string& line) {
    const QString text = ToQString(line);
    QTextCursor cursor = MessagesLBNew->textCursor();
    cursor.movePosition(QTextCursor::End);
    // Terminal output may stop in mid-line; the list pane took it as a line of its own already.
    const bool lineEnded = MessagesLBNew->document()->lastBlock().text().isEmpty();
    cursor.insertText((lineEnded ? QString() : QStringLiteral("\n")) + text + QLatin1Char('\n'));
    MessagesLBNew->setTextCursor(cursor);
    MessagesLB->addItem(text);
    MessagesLB->setCurrentRow(MessagesLB->count() - 1);
}

void TOutputWindow::ClearMessages() {
    MessagesLBNew->clear();
    MessagesLB->clear();
}

void TOutputWindow::SelectMessagesPage() {
    pcOutput->setCurrentIndex(0);
}

void TOutputWindow::SelectLastMessageLine() {
    // On an empty list this passes -1, which leaves no current row.
    MessagesLB->setCurrentRow(MessagesLB->count() - 1);
}

void TOutputWindow::CopytoClipboard1Click() {
    QWidget* source = pmMessagesPopupComponent;
    // The visible pane of "Messages" copies its text like the list behind it.
    if (!ListToClipboard(source) && source == MessagesLBNew)
        QApplication::clipboard()->setText(MessagesLBNew->toPlainText());
}

void TOutputWindow::CopyLinetoClipboard1Click() {
    QWidget* source = pmMessagesPopupComponent;
    if (auto* list = qobject_cast<QListWidget*>(source)) {
        // An item can be current without being selected; then the clipboard keeps what it had.
        if (QListWidgetItem* item = list->currentItem(); item && item->isSelected())
            QApplication::clipboard()->setText(item->text());
    } else if (auto* view = qobject_cast<QTreeWidget*>(source)) {
        if (QTreeWidgetItem* item = view->currentItem(); item && item->isSelected())
            QApplication::clipboard()->setText(item->text(0));
    } else if (source == MessagesLBNew) {
        // The text pane has no items, so the line is the paragraph that holds its cursor. An empty
        // document leaves the clipboard alone.
        const QTextCursor cursor = MessagesLBNew->textCursor();
        if (!MessagesLBNew->document()->isEmpty())
            QApplication::clipboard()->setText(cursor.block().text());
    }
}

void TOutputWindow::pmiClearMessagesClick() {
    // The record is a QPointer: before the first right-click it is null, both casts give null, the
    // last comparison fails and nothing is cleared.
    QWidget* source = pmMessagesPopupComponent;
    if (auto* list = qobject_cast<QListWidget*>(source)) {
        list->clear();
    } else if (auto* view = qobject_cast<QTreeWidget*>(source)) {
        view->clear();
    } else if (source == MessagesLBNew) {
        // Both panes of "Messages" hold the same text.
        MessagesLBNew->clear();
        MessagesLB->clear();
    }
}

} // namespace fenrik
