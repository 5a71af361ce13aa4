#pragma once
// The output window: "Messages" (compile results and terminal output, as text and as a hidden
// list of lines), "Import" (import logs) and "Event Log" (server debug events), with the pop-up
// menu all four lists share. The frame places it and keeps its height.

#include "frame/FrameSeams.h"

#include <QPointer>
#include <QWidget>
#include <string>

class QAction;
class QListWidget;
class QMenu;
class QTabWidget;
class QTextEdit;
class QTreeWidget;

namespace fenrik {

class TOutputWindowHost;

class TOutputWindow : public QWidget, public TFrameFeature {
    Q_OBJECT
public:
    explicit TOutputWindow(TOutputWindowHost& host, QWidget* parent = nullptr);

    // Appends the text to both panes of "Messages" and selects the list pane's last line.
    void AppendMessageText(const std::string& text);
    // Shows the output window on "Event Log" and adds a row: time, application, message.
    void AddEventLogRow(const std::string& time, const std::string& application, const std::string& message);
    // The line becomes the last line of both panes of "Messages", after a line break when the
    // text so far does not end with one.
    void AddMessageLine(const std::string& line);
    void ClearMessages();
    void SelectMessagesPage();
    void SelectLastMessageLine();

    QTabWidget* pcOutput;
    QTextEdit* MessagesLBNew;
    QListWidget* MessagesLB;
    QListWidget* ImportLB;
    QTreeWidget* lstMessages;
    QMenu* pmMessages;
    QAction* CopytoClipboard1;
    QAction* CopyLinetoClipboard1;
    QAction* pmiClearMessages;
    QAction* miViewSource;
    // The list the pop-up was opened on.
    QPointer<QWidget> pmMessagesPopupComponent;

public slots:
    void CopytoClipboard1Click();
    void CopyLinetoClipboard1Click();
    void pmiClearMessagesClick();

private:
    TOutputWindowHost& host_;
};

} // namespace fenrik
