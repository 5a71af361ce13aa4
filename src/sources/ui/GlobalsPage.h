#pragma once
// The globals list on the left and the global viewer on the "View Global" page: a reference box,
// the tree of a global's nodes fetched a batch at a time, a node's value as a string, a list and
// bits, and the buttons that update, fetch the next batch, set and kill a node.

#include "documents/DocumentPage.h"
#include "documents/Documents.h"
#include "frame/FrameSeams.h"
#include "projects/ProjectManager.h"
#include "sources/GlobalViewer.h"

#include <QObject>

#include <functional>
#include <map>

class QComboBox;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace fenrik {

class TFilterControl;

class TGlobalsHost : public virtual TDocumentsHost {
public:
    virtual bool Guarded(const std::function<void()>& work) = 0;
    // The setting "GlobalConfirmNodeDelete".
    virtual bool ConfirmNodeDelete() const = 0;
};

class TGlobalsPage : public QObject, public TFrameFeature, public TDocumentPage {
    Q_OBJECT
public:
    explicit TGlobalsPage(TGlobalsHost& host);
    ~TGlobalsPage() override;

    // The open project the page adds items to and keeps in step with its renames and deletes;
    // none without the project feature.
    void SetProject(TProjectManager* projects) { projects_ = projects; }
    // Where the viewer's "Export to XML..." sends the node's reference; without it, nowhere.
    void SetXmlExport(std::function<void(const std::string&)> exporter) { xmlExport_ = std::move(exporter); }
    TGlobalViewer& Viewer() { return viewer_; }
    // The list's page with the filter above the list, and the viewer's page.
    QWidget* ListPage() const { return listPage_; }
    QWidget* ViewPage() const { return viewPage_; }
    TFilterControl& Filter() const { return *filter_; }

    QListWidget* GlobalsListView = nullptr;
    QComboBox* ReferenceEdit = nullptr;
    QTreeWidget* GlobalTreeView = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QPlainTextEdit* AsStringMemo = nullptr;
    QPlainTextEdit* AsListMemo = nullptr;
    QPlainTextEdit* memoAsBitString = nullptr;
    QPushButton* SetBtn = nullptr;
    QMenu* pmGlobals = nullptr;
    QMenu* pmGlobalViewer = nullptr;

    void RefreshGlobalsList();
    void ApplyGlobalsFilter(const std::string& filter, bool active);
    // Enter in the reference box.
    void OpenReference();
    void GlobalsListDblClick();
    void NextBtnClick();
    void SetBtnClick();
    void KillBtnClick();
    void GlobalTreeViewClick();
    void GlobalTreeViewDblClick(QTreeWidgetItem* item);
    void Rename2Click();
    void Delete2Click();
    void ResetGlobalView();
    std::string SelectedGlobal() const;
    void SetGlobalViewerFont(const std::string& name, const std::string& size, int charSet);

    // TFrameFeature: the filter, the font settings and the limits; the filter is kept.
    void FrameShown() override;
    void WriteSettings() override;
    // TDocumentPage: the global selected in the list, after the question; the global shown read
    // again; the list, then the global shown.
    void Delete() override { Delete2Click(); }
    void Refresh() override { OpenReference(); }
    void RefreshAll() override;
    // Writes the selected global under the name chosen, replacing what the target held, and shows
    // the copy.
    void SaveAs(const TChooseSaveName& choose) override;
    bool Opens(TDocumentType type) const override { return type == TDocumentType::Global; }
    void DocumentsArrived(TDocumentType type) override {
        if (type == TDocumentType::None || Opens(type))
            RefreshGlobalsList();
    }
    // Brings the page forward with the global selected and shown.
    bool Open(TDocumentType type, const std::string& name) override;
    bool SelectedDocument(std::string& name, TDocumentType& type) const override;
    // The global, with or without its caret.
    void DeleteOnServer(const std::string& name) override;
    bool ExportSelected(TDocumentExports& exports) override {
        exports.ExportGlobals();
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Selects the global in the list; outside the filter the list shows it all the same, at its
    // sorted place.
    void SelectInList(const std::string& name);
    void RebuildTree();
    void AddItems(QTreeWidgetItem* parentItem, TGlobalNode& node);
    QTreeWidgetItem* ItemOf(const TGlobalNode* node) const;
    TGlobalNode* NodeOf(QTreeWidgetItem* item) const;
    void ShowValue(TGlobalNode* node);
    void ClearMemos();
    void TakeLimits();

    TGlobalsHost& host_;
    QWidget* listPage_ = nullptr;
    QWidget* viewPage_ = nullptr;
    TFilterControl* filter_ = nullptr;
    TGlobalViewer viewer_;
    std::map<QTreeWidgetItem*, TGlobalNode*> nodes_;
    TProjectManager* projects_ = nullptr;
    // A project is open: the page's globals are kept in step with it.
    bool ProjectOpen() const { return projects_ && projects_->GetProject(); }
    std::function<void(const std::string&)> xmlExport_;
    bool building_ = false;
};

} // namespace fenrik
