/*
 * Carries the class commands' requests to the main window through the host, which must outlive
 * this object because only a reference to it is kept.
 */
#include "classeditor/ClassCommandsPages.h"

#include "serverlink/CacheDialog.h"

namespace fenrik {

TClassCommandsPages::TClassCommandsPages(TClassCommandsPagesHost& host) : host_(host) {}

TClassCommandsPages::~TClassCommandsPages() = default;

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
    // Cancelling gives nullopt rather than an empty list; the dialog lives only for this call, so
    // its names are returned by value.
    if (!host_.ExecuteDialog(dialog))
        return std::nullopt;
    return dialog.Files();
}

void TClassCommandsPages::ClearMessages() {
    // The window is shown and its page selected before the emptying, so lines added afterwards
    // land on a visible page.
    host_.ShowOutputWindow(true);
    host_.SelectMessagesPage();
    host_.ClearMessages();
}

void TClassCommandsPages::SaveAllDocuments() {
    for (TDocumentPage* page : host_.Documents().Registered())
        page->SaveAll();
}

} // namespace fenrik
