// The window's entry points of the output window: the data module's output, and the pop-up menu.

#include "mainwindow/ui/MainForm.h"
#include "output/ui/OutputWindow.h"

namespace fenrik {

void TMainForm::AppendMessageText(const std::string& text) {
    output_->AppendMessageText(text);
}

void TMainForm::AddEventLogRow(const std::string& time, const std::string& application,
                               const std::string& message) {
    output_->AddEventLogRow(time, application, message);
}

void TMainForm::CopytoClipboard1Click() {
    output_->CopytoClipboard1Click();
}

void TMainForm::CopyLinetoClipboard1Click() {
    output_->CopyLinetoClipboard1Click();
}

void TMainForm::pmiClearMessagesClick() {
    output_->pmiClearMessagesClick();
}

} // namespace fenrik
