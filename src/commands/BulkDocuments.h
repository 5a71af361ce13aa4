#pragma once
// Deleting and compiling several server documents at once: globals, routines and CSP files are
// chosen in an open dialog and deleted after a question per document (Yes, Yes to All, No,
// Cancel); routines chosen the same way are compiled one after the other. The page that holds
// each kind deletes and compiles them on the server.

#include "commands/CompileCommands.h"
#include "frame/FrameSeams.h"

#include <string>
#include <vector>

namespace fenrik {

class TBulkDocuments : public TFrameFeature {
public:
    // Registers the four commands' handlers.
    explicit TBulkDocuments(TCompileHost& host);
    ~TBulkDocuments() override;
    TBulkDocuments(const TBulkDocuments&) = delete;
    TBulkDocuments& operator=(const TBulkDocuments&) = delete;

    void mmiDeleteGlobalsClick();
    void mmiDeleteRoutinesClick();
    void mmiDeleteCSPFilesClick();
    void miCompileRoutinesClick();

private:
    struct TDeleteKind;
    void DeleteDocuments(const TDeleteKind& kind);

    TCompileHost& host_;
};

// The chosen global documents without any ".glb", in any case: "^A.glb" is the global ^A.
std::vector<std::string> GlobalsOfDocuments(const std::vector<std::string>& names);

} // namespace fenrik
