#pragma once
// The CSP editors: the tree of CSP applications, folders and files on the left and one editor tab
// per open file on the "View CSPs" page, with the commands that create, open, save, delete and
// close files, view them in the browser and add them to the project. Nothing acts without the
// product's server class.

#include "sources/CSPFiles.h"
#include "sources/ui/SourceEditors.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace fenrik {

class THtmlHighlighter;
class TMConnect;
class TSynEdit;

class TCSPEditorsHost : public virtual TSourceEditorsHost {
public:
    virtual TMConnect& RunConnection() = 0;
    // The setting "CSPRoot".
    virtual std::string CSPRoot() const = 0;
    virtual void CSPTabsChanged() = 0;
    // The focus handlers, bookmarks and pop-up for a new editor, and their release before it dies.
    virtual void AttachCSPEditor(TSynEdit* /*editor*/) {}
    virtual void DetachCSPEditor(TSynEdit* /*editor*/) {}
};

class TCSPEditors : public TSourceEditors {
    Q_OBJECT
public:
    explicit TCSPEditors(TCSPEditorsHost& host);
    ~TCSPEditors() override;

    // The highlighter of every CSP editor; the Options dialog sets its colours.
    THtmlHighlighter& HtmlHighlighter() const { return *htmlHighlighter_; }

    QTreeWidget* treeCSPs = nullptr;
    QMenu* pmTreeCSP = nullptr;

    void RefreshCSPTree() { RefreshList(); }
    void ApplyCSPFilter(const std::string& filter, bool active) { ApplyFilter(filter, active); }
    // A name without an extension is a new page.
    void OpenCSP(const std::string& address) { OpenTab(address, Named(address)); }
    bool SaveActiveCSP() { return SaveActive(); }
    void mmiNewCSPClick();
    // Closes the active tab; false when it stays open.
    bool CloseCSPClick() { return CloseActive(); }
    void mmiCSPDeleteClick();
    void Viewinbrowser1Click();
    void mmiAddCSPToProjectClick();
    void pmTreeCSPPopup();
    TSynEdit* GetActiveCSPEditor() const { return ActiveEditor(); }
    std::string SelectedCSPAddress() const;
    const TCSPNode* NodeOf(QTreeWidgetItem* item) const;
    void SetCSPReadOnly(const std::string& address, bool readOnly) { SetReadOnly(address, readOnly); }
    // A tab becomes active: its lock state and its bookmarks.
    void CSPControlsChange() { TabShown(); }

    void RefreshList() override;
    void OpenSelected() override;
    // TDocumentPage: nothing new without the server class; the tree, then every tab.
    void New() override { mmiNewCSPClick(); }
    void RefreshAll() override {
        RefreshList();
        ReloadTabs(*this);
    }
    // The file or folder selected in the tree, after the question.
    void Delete() override { mmiCSPDeleteClick(); }
    bool SelectedDocument(std::string& name, TDocumentType& type) const override;
    void DeleteOnServer(const std::string& address) override;
    bool ExportSelected(TDocumentExports& exports) override {
        exports.ExportCSPFiles();
        return true;
    }
    // Only a filtered tree may lack what came in.
    void DocumentsArrived(TDocumentType type) override;

protected:
    bool AskName(std::string& name) override;
    bool Write(const std::string& name, const std::vector<std::string>& lines) override;
    bool MayOpen(const std::string& name) override;
    void ReadNew(TSynEdit* editor, const std::string& name) override;
    void ReadAgain(TSynEdit* editor, const std::string& name) override;
    QString NewText() const override;
    void AttachEditor(TSynEdit* editor, const std::string& name) override;
    void DetachEditor(TSynEdit* editor) override;
    void TabsChanged() override { cspHost_.CSPTabsChanged(); }
    void SelectInList(const std::string& address) override;
    bool Copy(const std::string& source, const std::string& target) override;
    // The tree and every tab read again, then the copy's tab.
    void ShowCopy(const std::string& name) override;

private:
    void ReadInto(TSynEdit* editor, const std::string& address);
    void AddItems(QTreeWidgetItem* parent, TCSPNode& node);

    TCSPEditorsHost& cspHost_;
    std::unique_ptr<THtmlHighlighter> htmlHighlighter_;
    std::vector<std::unique_ptr<TCSPNode>> roots_;
    std::map<QTreeWidgetItem*, TCSPNode*> nodes_;
};

// An address's document type: a rule file (".csr" in any case) or a page.
TDocumentType CSPDocumentType(const std::string& address);

} // namespace fenrik
