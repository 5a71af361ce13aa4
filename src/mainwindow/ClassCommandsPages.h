#pragma once
// What the class commands ask of the window: the server open dialog of Delete classes, the output
// window's "Messages" page, and Save, Save All, Delete, Refresh and Close All on the routine, CSP,
// globals and project pages, whose parts fill them in.

#include "classeditor/ClassCommands.h"
#include "frame/FrameSeams.h"
#include "mainwindow/CompileCommands.h"

#include <memory>

namespace fenrik {

// The documents of the routine, CSP, globals and project pages, as their parts fill them; each
// does nothing until then.
class TPageDocumentsSeam {
public:
    virtual ~TPageDocumentsSeam() = default;
    virtual void SaveOnPage(TLeftPage /*page*/) {}
    // The open project, then every modified routine and CSP tab.
    virtual void SaveAllDocuments() {}
    virtual void DeleteOnPage(TLeftPage /*page*/) {}
    virtual void RefreshOnPage(TLeftPage /*page*/) {}
};

// The open editor tabs of the "Routines" and "CSP" pages.
class TDocumentTabsSeam {
public:
    virtual ~TDocumentTabsSeam() = default;
    virtual int TabCount(TLeftPage /*page*/) const { return 0; }
    // Makes the tab the active one of its page.
    virtual void ActivateTab(TLeftPage /*page*/, int /*index*/) {}
};

class TClassCommandsPages : public TFrameFeature, public TClassCommandsWindow {
public:
    explicit TClassCommandsPages(TCompileHost& host);
    ~TClassCommandsPages() override;

    void SetDocuments(TPageDocumentsSeam* part) { documents_ = part ? part : &noDocuments_; }
    void SetTabs(std::unique_ptr<TDocumentTabsSeam> tabs);

    // TClassCommandsWindow.
    std::optional<std::vector<std::string>> OpenServerFiles(const std::string& caption,
                                                            const std::string& okCaption,
                                                            const std::string& filter,
                                                            const std::string& fileName) override;
    void ClearMessages() override;
    void AddMessage(const std::string& line) override { host_.AddMessageLine(line); }
    void SelectLastMessage() override { host_.SelectLastMessageLine(); }
    void SaveOnPage(TLeftPage page) override { documents_->SaveOnPage(page); }
    void SaveAllDocuments() override { documents_->SaveAllDocuments(); }
    void DeleteOnPage(TLeftPage page) override { documents_->DeleteOnPage(page); }
    void RefreshOnPage(TLeftPage page) override { documents_->RefreshOnPage(page); }
    // Closes every tab of the page from the last to the first through the page's Close command;
    // stops at a tab that stays open (its question was cancelled).
    void CloseAllOnPage(TLeftPage page) override;

private:
    TCompileHost& host_;
    TPageDocumentsSeam noDocuments_;
    TPageDocumentsSeam* documents_ = &noDocuments_;
    std::unique_ptr<TDocumentTabsSeam> tabs_;
};

} // namespace fenrik
