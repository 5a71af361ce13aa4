// What the compile commands ask of the window: the class explorer, the "Messages" page of the
// output window, the message loop and the connection the server dialogs list on.

#include "classeditor/ClassExplorer.h"
#include "classeditor/ui/ClassEditor.h"
#include "frame/ui/ServerWait.h"
#include "mainwindow/ui/MainForm.h"
#include "output/ui/OutputWindow.h"

namespace fenrik {

TClassExplorer& TMainForm::CompileExplorer() {
    return classEditor_->Explorer();
}

void TMainForm::SelectMessagesPage() {
    output_->SelectMessagesPage();
}

void TMainForm::ClearMessages() {
    output_->ClearMessages();
}

void TMainForm::AddMessageLine(const std::string& line) {
    output_->AddMessageLine(line);
}

void TMainForm::SelectLastMessageLine() {
    output_->SelectLastMessageLine();
}

void TMainForm::ProcessMessages() {
    // Between the steps of a command: the window repaints, the user's input waits for its end.
    RunServerWait();
}

TMConnect* TMainForm::DialogConnection() {
    return &DataModule().CC;
}

} // namespace fenrik
