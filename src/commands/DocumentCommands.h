#pragma once
// The commands that act on the document of the active left page whatever its kind: New, Save,
// Save As (under a name chosen in a server save dialog), Delete, Refresh, Refresh All, Close and
// Close All. Plain C++: the page's document object does the work, the window is reached through
// TCompileHost.

#include "commands/CompileCommands.h"
#include "documents/Documents.h"
#include "frame/FrameSeams.h"

#include <string>

namespace fenrik {

class TDocumentCommands : public TFrameFeature {
public:
    // Registers the handlers of the document commands (New is reached through the project tree).
    TDocumentCommands(TCompileHost& host, TDocuments& documents);
    ~TDocumentCommands() override;
    TDocumentCommands(const TDocumentCommands&) = delete;
    TDocumentCommands& operator=(const TDocumentCommands&) = delete;

    void miRefreshAllClick();
    // New by context: reached from the project tree's Insert key.
    void tbNewClick();
    void miSaveAsClick();

private:
    TDocumentPage& Shown() const;
    // Runs the server save dialog the page offers; the chosen name, or empty when cancelled or none
    // was chosen (which has been said).
    std::string ChooseName(const TSaveAsOffer& offer);

    TCompileHost& host_;
    TDocuments& documents_;
};

} // namespace fenrik
