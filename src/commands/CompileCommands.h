#pragma once
// The compile commands of the main window: the context compile (the toolbar's Compile and
// Ctrl+F9: what the page shown hands over, by default the current class), File > "Compile...",
// the compile of chosen classes, and the compile options. The server compiles; these save first,
// send the request, read the result back and write the outcome to the output window. Plain C++:
// the window is reached through TCompileHost, the class editor through its explorer.

#include "documents/Documents.h"
#include "frame/CompileSeams.h"
#include "frame/FeatureHost.h"
#include "frame/FrameSeams.h"

#include <string>
#include <vector>

namespace fenrik {

class TClassExplorer;
class TCustomCacheDialog;
class TMConnect;

// What the compile commands need of the window beyond every feature's host.
class TCompileHost : public virtual TDocumentsHost {
public:
    // The class list, the tree and its one busy mark.
    virtual TClassExplorer& CompileExplorer() = 0;

    // The output window and its "Messages" page, whose two panes get the same lines.
    virtual void ShowOutputWindow(bool visible) = 0;
    virtual void SelectMessagesPage() = 0;
    virtual void ClearMessages() = 0;
    // Appends the line to both panes.
    virtual void AddMessageLine(const std::string& line) = 0;
    // Selects the last line of the hidden list pane.
    virtual void SelectLastMessageLine() = 0;
    // Lets the message loop run once.
    virtual void ProcessMessages() = 0;

    // Server dialogs list on this connection; none in tests that choose for the user.
    virtual TMConnect* DialogConnection() = 0;
    // Shows the dialog; true when names were chosen.
    virtual bool ExecuteDialog(TCustomCacheDialog& dialog);
};

// What the page shown has selected in its own list of documents of the type; empty when it lists
// none of that type or has none selected.
std::string SelectedInList(const TDocumentPage& shown, TDocumentType type);

class TCompileCommands : public TFrameFeature, private TDocumentCompiler {
public:
    // Registers the compile commands' handlers.
    explicit TCompileCommands(TCompileHost& host);
    ~TCompileCommands() override;
    TCompileCommands(const TCompileCommands&) = delete;
    TCompileCommands& operator=(const TCompileCommands&) = delete;

    // Seam: none installed means the do-nothing part.
    void SetClassSave(TClassSaveSeam* part);

    // The context compile: what the page shown compiles.
    void tbCompileClick();
    // File > "Compile...": save by context, compile the current class with fixed flags.
    void mmCompileClassClick();
    // "Classes...": compile the classes chosen in a server dialog.
    void miCompileClassesClick();
    void miCompileOptionsClick();

    // The server's answer of the last class compile ("0" is success), kept between compiles.
    const std::string& CompileResult() const { return FCompileResult; }

private:
    // TDocumentCompiler.
    void CompileCurrentClass() override;
    bool CompileClasses(const std::vector<std::string>& names) override;
    void CompileShownDocument(TDocumentPage& page) override;

    // "Ready" or "Cache' Compiler Errors!" by the last answer.
    void AddResultLine();
    void StartMessages();
    std::string CompileOptions() const;

    TCompileHost& host_;
    TClassSaveSeam defaultClassSave_;
    TClassSaveSeam* classSave_ = &defaultClassSave_;
    std::string FCompileResult;
};

} // namespace fenrik
