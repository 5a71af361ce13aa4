#pragma once
// What the class commands ask of the window: the server open dialog of Delete classes, the output
// window's "Messages" page, and Save All of the other pages' documents.

#include "classeditor/ClassCommands.h"
#include "documents/Documents.h"
#include "frame/FrameSeams.h"

namespace fenrik {

class TCustomCacheDialog;
class TMConnect;

// What the class commands' window part needs of the main window beyond the document pages.
class TClassCommandsPagesHost : public virtual TDocumentsHost {
public:
    // Server dialogs list on this connection; none in tests that choose for the user.
    virtual TMConnect* DialogConnection() = 0;
    // Shows the dialog; true when names were chosen.
    virtual bool ExecuteDialog(TCustomCacheDialog& dialog) = 0;
    // The output window and its "Messages" page, whose two panes get the same lines.
    virtual void ShowOutputWindow(bool visible) = 0;
    virtual void SelectMessagesPage() = 0;
    virtual void ClearMessages() = 0;
    virtual void AddMessageLine(const std::string& line) = 0;
    // Selects the last line of the hidden list pane.
    virtual void SelectLastMessageLine() = 0;
};

class TClassCommandsPages : public TFrameFeature, public TClassCommandsWindow {
public:
    explicit TClassCommandsPages(TClassCommandsPagesHost& host);
    ~TClassCommandsPages() override;

    // TClassCommandsWindow.
    std::optional<std::vector<std::string>> OpenServerFiles(const std::string& caption,
                                                            const std::string& okCaption,
                                                            const std::string& filter,
                                                            const std::string& fileName) override;
    void ClearMessages() override;
    void AddMessage(const std::string& line) override { host_.AddMessageLine(line); }
    void SelectLastMessage() override { host_.SelectLastMessageLine(); }
    // Save All of every page's document object; the class pages save their classes themselves.
    void SaveAllDocuments() override;

private:
    TClassCommandsPagesHost& host_;
};

} // namespace fenrik
