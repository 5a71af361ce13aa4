#pragma once
// The commands that act on the document of the active left page whatever its kind: Refresh All
// reads the page's documents again, New makes one of the page's kind, Save As copies the
// document under a name chosen in a server save dialog. Plain C++: the pages are reached through
// their seams, the window through TCompileHost.

#include "frame/CompileSeams.h"
#include "frame/DocumentPageSeams.h"
#include "frame/FrameSeams.h"
#include "mainwindow/CompileCommands.h"

#include <string>

namespace fenrik {

class TCacheSaveDialog;

// What New adds for the kind of the selected class-tree node: a class (kind 1), or a member of
// the node's kind or folder; None for the other kinds.
enum class TClassNewItem { None, Class, Property, Method, Parameter, Query };
TClassNewItem ClassNewItemOf(int classNodeKind);

// The class pages, as the window's class editor serves them.
class TClassPageSeam {
public:
    virtual ~TClassPageSeam() = default;
    // Asks about every changed class; false when the user cancelled.
    virtual bool QuerySaveChangedClasses() { return true; }
    // Reads the class model and tree again with the tree's change events ignored, forgets the
    // current class and the classes read for completion, and selects the first node.
    virtual void RebuildClassModel() {}
    // The kind number of the selected class-tree node; 0 with none.
    virtual int SelectedClassNodeKind() const { return 0; }
    virtual void NewClassItem(TClassNewItem /*item*/) {}
    // Saves the source class under the target name; false with the reason in error.
    virtual bool CopyClass(const std::string& /*source*/, const std::string& /*target*/, std::string& error) {
        error.clear();
        return false;
    }
    // Selects the class's node and shows it as if the user had chosen it.
    virtual void SelectClass(const std::string& /*name*/) {}
};

class TDocumentCommands : public TFrameFeature {
public:
    // Registers the Refresh All and Save As handlers.
    explicit TDocumentCommands(TCompileHost& host);
    ~TDocumentCommands() override;
    TDocumentCommands(const TDocumentCommands&) = delete;
    TDocumentCommands& operator=(const TDocumentCommands&) = delete;

    // Seams: none installed means the do-nothing part.
    void SetClasses(TClassPageSeam* part);
    void SetPages(TDocumentPagesSeam* part);
    void SetProject(TProjectPageSeam* part);
    // The selected global and CSP address, as the bulk commands read them.
    void SetSelection(TDocumentDeleteSeam* part);
    TDocumentPagesSeam& Pages() const { return *pages_; }

    void miRefreshAllClick();
    // New by context: reached from the project tree's Insert key.
    void tbNewClick();
    void miSaveAsClick();

private:
    void RefreshDocumentTabs(TLeftPage page);
    void SaveRoutineAs();
    void SaveClassAs();
    void SaveCSPAs();
    void SaveProjectAs();
    void SaveGlobalAs();
    // Runs the prepared dialog; the chosen name, or empty when cancelled or none was chosen (which
    // has been said).
    std::string ChooseName(TCacheSaveDialog& dialog);

    TCompileHost& host_;
    TClassPageSeam defaultClasses_;
    TDocumentPagesSeam defaultPages_;
    TProjectPageSeam defaultProject_;
    TDocumentDeleteSeam defaultSelection_;
    TClassPageSeam* classes_ = &defaultClasses_;
    TDocumentPagesSeam* pages_ = &defaultPages_;
    TProjectPageSeam* project_ = &defaultProject_;
    TDocumentDeleteSeam* selection_ = &defaultSelection_;
};

// The name without any of its occurrences of the extension, in any case: "^A.GLB" is "^A".
std::string WithoutExtension(const std::string& name, const std::string& extension);
} // namespace fenrik
