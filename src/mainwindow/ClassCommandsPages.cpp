/*
 * Carries out what the class commands ask of the main window by driving the compile host: it runs
 * the server open dialog, brings up and empties the message page, and closes the documents of a
 * page. Closing goes through the registered Close command, one tab at a time, with the tab seam
 * telling how many are left.
 */
#include "mainwindow/ClassCommandsPages.h"

#include "frame/CommandRegistry.h"
#include "serverlink/CacheDialog.h"

namespace fenrik {

TClassCommandsPages::TClassCommandsPages(TCompileHost& host)
    : host_(host), tabs_(std::make_unique<TDocumentTabsSeam>()) {}

TClassCommandsPages::~TClassCommandsPages() = default;

// A null argument puts the default seam back, so tabs_ can be used without a null check.
void TClassCommandsPages::SetTabs(std::unique_ptr<TDocumentTabsSeam> tabs) {
    tabs_ = tabs ? std::move(tabs) : std::make_unique<TDocumentTabsSeam>();
}

std::optional<std::vector<std::string>> TClassCommandsPages::OpenServerFiles(const std::string& caption,
                                                                             const std::string& okCaption,
                                                                             const std::string& filter,
                                                                             const std::string& fileName) {
    TCacheOpenDialog dialog;
    dialog.CacheConnect = host_.DialogConnection();
    dialog.Caption = caption;
    dialog.OKCaption = okCaption;
    dialog.Filter = filter;
    if (!fileName.empty())
        dialog.SetFileName(fileName);
    // A cancelled dialog gives nullopt, which the caller can tell from a list of files.
    if (!host_.ExecuteDialog(dialog))
        return std::nullopt;
    return dialog.Files();
}

void TClassCommandsPages::ClearMessages() {
    host_.ShowOutputWindow(true);
    host_.SelectMessagesPage();
    host_.ClearMessages();
}

void TClassCommandsPages::CloseAllOnPage(TLeftPage page) {
    if (page != TLeftPage::Routines && page != TLeftPage::CSP)
        return;
    // Tabs are closed from the last to the first: with 3 open, tab 2 is made active and closed,
    // then tab 1, then tab 0.
    for (int count = tabs_->TabCount(page); count > 0;) {
        tabs_->ActivateTab(page, count - 1);
        host_.CommandRegistry().RunHandler(TCommandId::Close);
        const int left = tabs_->TabCount(page);
        // The Close command may leave its tab open. Without this check the loop would ask for the
        // same tab forever.
        if (left >= count)
            return;
        count = left;
    }
}

} // namespace fenrik
