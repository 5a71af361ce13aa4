#pragma once
// The CSP editors: the tree of CSP applications, folders and files on the left and one editor tab
// per open file on the "View CSPs" page, with the commands that create, open, save, delete and
// close files, view them in the browser and add them to the project. Nothing acts without the
// product's server class.

#include "classeditor/DocumentLifeCycle.h"
#include "codeeditor/EditorServicesHost.h"
#include "frame/FrameSeams.h"
#include "sources/CSPFiles.h"
#include "sources/DocumentSeams.h"
#include "sources/ui/DocumentSheets.h"

#include <QObject>

#include <functional>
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

class TCustomCacheDialog;
class TEditorServices;
class TFilterState;
class THtmlHighlighter;
class TMConnect;
class TSynEdit;

struct TCSPWidgets {
    QWidget* ListPage = nullptr;
    QTabWidget* Tabs = nullptr;
    TFilterState* Filter = nullptr;
};

class TCSPEditorsHost : public virtual TFeatureHost {
public:
    virtual TMConnect& RunConnection() = 0;
    virtual TLeftPage LeftPageShown() const = 0;
    virtual TLifeCycle& LifeCycle() const = 0;
    virtual TCSPWidgets CSPWidgets() = 0;
    virtual bool ExecuteServerDialog(TCustomCacheDialog& dialog) = 0;
    virtual bool Guarded(const std::function<void()>& work) = 0;
    virtual bool ServerClassInstalled() const = 0;
    virtual std::string ConnectionNamespace() const = 0;
    // The setting "CSPRoot".
    virtual std::string CSPRoot() const = 0;
    virtual void CSPTabsChanged() = 0;
    // The focus handlers, bookmarks and pop-up for a new editor, and their release before it dies.
    virtual void AttachCSPEditor(TSynEdit* /*editor*/) {}
    virtual void DetachCSPEditor(TSynEdit* /*editor*/) {}
    // The window's editor services, whose bookmarks the tabs keep; none keeps no bookmarks.
    virtual TEditorServices* SheetEditorServices() { return nullptr; }
};

class TCSPEditors : public QObject,
                    public TFrameFeature,
                    public TCloseParticipant,
                    public TDocumentSite,
                    public TSheetBookmarks {
    Q_OBJECT
public:
    explicit TCSPEditors(TCSPEditorsHost& host);
    ~TCSPEditors() override;

    void SetProject(TDocumentProjectSeam* project) { project_ = project ? project : &noProject_; }
    // The highlighter of every CSP editor; the Options dialog sets its colours.
    THtmlHighlighter& HtmlHighlighter() const { return *htmlHighlighter_; }

    QTreeWidget* treeCSPs = nullptr;
    QMenu* pmTreeCSP = nullptr;

    void RefreshCSPTree();
    void ApplyCSPFilter(const std::string& filter, bool active);
    void OpenCSP(const std::string& address);
    bool SaveActiveCSP();
    void mmiNewCSPClick();
    // Closes the active tab; false when it stays open.
    bool CloseCSPClick();
    bool CloseAllEditors();
    void mmiCSPDeleteClick();
    void Viewinbrowser1Click();
    void mmiAddCSPToProjectClick();
    void pmTreeCSPPopup();
    void OpenSelected();
    TSynEdit* GetActiveCSPEditor() const;
    std::string ActiveTabName() const;
    std::string SelectedCSPAddress() const;
    const TCSPNode* NodeOf(QTreeWidgetItem* item) const;
    void SetCSPReadOnly(const std::string& address, bool readOnly);
    // A tab becomes active: its lock state and its bookmarks.
    void CSPControlsChange();

    // TFrameFeature.
    TCloseParticipant* CloseParticipant() override { return this; }
    // TCloseParticipant.
    bool AskToClose() override;
    void CarryOutClose() override;
    void ForgetClose() override { discard_.clear(); }
    // TDocumentSite.
    bool CurrentObject(std::string& name, TDocumentType& type) const override;
    void SetObjectReadOnly(const std::string& name, TDocumentType type, bool readOnly) override;
    bool HasActiveEditor() const override { return GetActiveCSPEditor() != nullptr; }
    std::string RememberedStamp(const std::string& name, TDocumentType type) const override;
    void RememberStamp(const std::string& name, TDocumentType type, const std::string& stamp) override;
    void ReloadDocument(const std::string& name, TDocumentType type) override;
    std::vector<TDocumentRef> ModifiedDocuments() const override;
    // TSheetBookmarks: a tab's marks belong to its file.
    TBookmarkOwner OwnerOf(TSynEdit* editor) override;
    TSynEdit* ShowOwner(const TBookmarkOwner& owner) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CSPEditorChange(TSynEdit* editor);
    void ReadInto(TSynEdit* editor, const std::string& address);
    void DestroyTab(int index);
    void AddItems(QTreeWidgetItem* parent, TCSPNode& node);

    TCSPEditorsHost& host_;
    TCSPWidgets widgets_;
    TDocumentSheets sheets_;
    std::unique_ptr<THtmlHighlighter> htmlHighlighter_;
    std::vector<std::unique_ptr<TCSPNode>> roots_;
    std::map<QTreeWidgetItem*, TCSPNode*> nodes_;
    TLifeCycle* lifeCycle_ = nullptr; // outlives this feature, made before it
    TDocumentProjectSeam noProject_;
    TDocumentProjectSeam* project_ = &noProject_;
    std::vector<std::string> discard_;
};

// An address's document type: a rule file (".csr" in any case) or a page.
TDocumentType CSPDocumentType(const std::string& address);

} // namespace fenrik
