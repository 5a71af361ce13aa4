#pragma once
// What the class commands ask of the window: the server open dialog of Delete classes, the output
// window's "Messages" page, and Save All of the other pages' documents.

#include "classeditor/ClassCommands.h"
#include "commands/CompileCommands.h"
#include "documents/Documents.h"
#include "frame/FrameSeams.h"

namespace fenrik {

class TClassCommandsPages : public TFrameFeature, public TClassCommandsWindow {
public:
    TClassCommandsPages(TCompileHost& host, TDocuments& documents);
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
    TCompileHost& host_;
    TDocuments& documents_;
};

} // namespace fenrik
