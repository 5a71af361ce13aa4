// What Run asks of the main window.

#include "classeditor/ui/ClassEditor.h"
#include "mainwindow/ui/MainForm.h"
#include "output/ui/OutputWindow.h"
#include "platform/LocalPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QTreeWidget>

namespace fenrik {

// Gives Run its connection, an emptied event log and the program folder, and writes edits still
// pending on the class page back to their node.
TMConnect& TMainForm::RunConnection() {
    return DataModule().CC;
}

void TMainForm::ApplyPendingPageEdits() {
    TClassExplorer& explorer = ClassEditor().Explorer();
    if (explorer.Pages().PageModified())
        explorer.ApplyNodePage(explorer.PageNode());
}

void TMainForm::ClearEventLog() {
    OutputWindow().lstMessages->clear();
}

std::string TMainForm::ProgramFolder() const {
    // Ends in a slash, so /opt/app becomes /opt/app/ and a file name can follow directly.
    return LocalPathText(QDir(QCoreApplication::applicationDirPath()).absolutePath()) + "/";
}

} // namespace fenrik
