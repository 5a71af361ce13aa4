#pragma once
// The tabbed source editors the routine and CSP kinds share: a list of the server's documents on
// a left page, one editor tab per open document on the right, and a document's steps through the
// life cycle (read, modify, save, close with their events, edit locks, the read-only list, the
// stamp). A kind supplies what differs: its names and types, its list, and its server reads and
// writes.

#include "codeeditor/EditorServicesHost.h"
#include "documents/DocumentLifeCycle.h"
#include "documents/DocumentPage.h"
#include "documents/Documents.h"
#include "frame/FrameSeams.h"
#include "projects/ProjectManager.h"
#include "sources/ui/DocumentSheets.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAbstractItemView;
class QAction;
class QMenu;
class QTabWidget;
class QWidget;

namespace fenrik {

class TCustomCacheDialog;
class TEditorServices;
class TFilterControl;
class TMConnect;
class TSynEdit;

// What both kinds ask of the main window.
class TSourceEditorsHost : public virtual TDocumentsHost {
public:
    virtual TLifeCycle& LifeCycle() const = 0;
    // The server save dialog; true when a name was chosen.
    virtual bool ExecuteServerDialog(TCustomCacheDialog& dialog) = 0;
    // Runs work that may fail and shows its error.
    virtual bool Guarded(const std::function<void()>& work) = 0;
    // The window's editor services, whose bookmarks the tabs keep; none keeps no bookmarks. The
    // same services for the feature's whole life.
    virtual TEditorServices* SheetEditorServices() { return nullptr; }
};

// What tells one kind from the other where it is a value or a rule of its names.
struct TSourceKind {
    TDocumentType (*TypeOf)(const std::string& name);
    // Whether the document has a name on the server; a new one's is asked at its first save.
    bool (*Named)(const std::string& name);
    // The filter's text as applied.
    std::string (*AppliedFilter)(const std::string& filter, bool active);
    // The types the page opens by name.
    bool (*Opens)(TDocumentType type);
    TLeftPage ListPage;
    TEditorPage EditorPage;
    // The pages the kind places: the list's on the left, the tabs' among the editor pages.
    const char* ListCaption;
    TEditorTab ViewTab;
    const char* ViewCaption;
    int ViewTag;
    // The filter's text at the start, and the presets its box offers.
    const char* AnyName;
    std::vector<std::string> (*FilterPresets)();
    const char* EditorPrefix; // of the editors' object names
    const char* ChangedQuestion;
    // Where "No" to the changed question releases the edit lock: when the document is read again,
    // or when its tab closes.
    enum class TUnlockAfterNo : std::uint8_t { Reread, Close } UnlockAfterNo;
    // Save As: the dialog's caption (the name goes in its %s), filter and filter shown first.
    const char* SaveAsCaption;
    const char* SaveAsFilter;
    int SaveAsFilterIndex;
};

class TSourceEditors : public QObject,
                       public TFrameFeature,
                       public TCloseParticipant,
                       public TDocumentSite,
                       public TDocumentPage,
                       public TBookmarkOwners {
    Q_OBJECT
public:
    ~TSourceEditors() override;

    // The open project the page adds items to and keeps in step with its renames and deletes;
    // none without the project feature.
    void SetProject(TProjectManager* projects) { projects_ = projects; }

    TSynEdit* ActiveEditor() const { return sheets_.ActiveEditor(); }
    std::string ActiveTabName() const { return sheets_.ActiveTabName(); }
    int FindTab(const std::string& name) const { return sheets_.FindTab(name); }
    // The active editor holds text the server has not got.
    bool ActiveUnsaved() const;

    // Opens the document in a tab of its own, reading it when load is set; a document open already
    // is read again after the question about its changes. A new one starts empty and unsaved.
    void OpenTab(const std::string& name, bool load);
    // A new document named after the tabs, marked changed.
    void NewDocument();
    // Saves the active tab, asking a new document's name first; false when nothing was saved.
    bool SaveActive();
    // Closes the active tab after the question about its changes; false when it stays open.
    bool CloseActive();
    bool CloseAllEditors();
    void SetReadOnly(const std::string& name, bool readOnly);
    // The filter's apply: the text as applied becomes the filter's, and the list is read again.
    void ApplyFilter(const std::string& filter, bool active);
    // A tab becomes active: its lock state and its bookmarks.
    void TabShown();

    // The kind's pages: the list's with the filter above it, and the editor tabs' page.
    QWidget* ListPage() const { return pages_.ListPage; }
    QWidget* ViewPage() const { return pages_.ViewPage; }
    QTabWidget* TabControl() const { return pages_.Tabs; }
    TFilterControl& Filter() const { return *pages_.Filter; }

    // Reads the list of the server's documents again.
    virtual void RefreshList() = 0;
    // Opens what the list has selected.
    virtual void OpenSelected() = 0;

    // TFrameFeature and TDocumentPage.
    TCloseParticipant* CloseParticipant() override { return this; }
    // A document tab open on the kind's page shown.
    void FillCommandWindowState(TCommandWindowState& state) const override;
    // TDocumentPage: the document commands on the kind's page.
    void New() override { NewDocument(); }
    void Save() override;
    // Reads the active tab's document again, after the question about its changes.
    void Refresh() override;
    // Copies the active tab's document on the server under the name chosen and shows the copy.
    void SaveAs(const TChooseSaveName& choose) override;
    bool Opens(TDocumentType type) const override { return kind_.Opens(type); }
    void DocumentsArrived(TDocumentType type) override {
        if (type == TDocumentType::None || Opens(type))
            RefreshList();
    }
    // Brings the page forward with the document open and selected in the list.
    bool Open(TDocumentType type, const std::string& name) override;
    void Close() override { CloseActive(); }
    bool CurrentDocument(std::string& name, TDocumentType& type) const override {
        return CurrentObject(name, type);
    }
    std::vector<TDocumentTab> Tabs() const override;
    int ActiveTab() const override;
    void ActivateTab(int index) override;
    bool ReloadTab(int index) override;
    void MarkTabSaved(int index) override;
    TDocumentSite* Site() override { return this; }
    // Find and Replace search the active tab's editor.
    QObject* SearchEditor() const override;
    // TCloseParticipant.
    bool AskToClose() override;
    void CarryOutClose() override;
    void ForgetClose() override { discard_.clear(); }
    // TDocumentSite.
    bool CurrentObject(std::string& name, TDocumentType& type) const override;
    void SetObjectReadOnly(const std::string& name, TDocumentType type, bool readOnly) override;
    bool HasActiveEditor() const override { return ActiveEditor() != nullptr; }
    std::string RememberedStamp(const std::string& name, TDocumentType type) const override;
    void RememberStamp(const std::string& name, TDocumentType type, const std::string& stamp) override;
    void ReloadDocument(const std::string& name, TDocumentType type) override;
    std::vector<TDocumentRef> ModifiedDocuments() const override;
    // TBookmarkOwners: a tab's marks belong to its document.
    TBookmarkOwner OwnerOf(TSynEdit* editor) override;
    TSynEdit* ShowOwner(const TBookmarkOwner& owner) override;

protected:
    TSourceEditors(TSourceEditorsHost& host, const TSourceKind& kind);

    TDocumentType TypeOf(const std::string& name) const { return kind_.TypeOf(name); }
    bool Named(const std::string& name) const { return kind_.Named(name); }

    // ---- What a kind supplies ----
    // Asks the server name of a new document; false when none was chosen.
    virtual bool AskName(std::string& name) = 0;
    // Writes the editor's lines under the name; false (the error shown) when the server refused.
    virtual bool Write(const std::string& name, const std::vector<std::string>& lines) = 0;
    // Runs before a tab is made for a document to be read; false when it may not be opened.
    virtual bool MayOpen(const std::string& /*name*/) { return true; }
    // Reads the document into the editor of its new tab, or into the open one again.
    virtual void ReadNew(TSynEdit* editor, const std::string& name) = 0;
    virtual void ReadAgain(TSynEdit* editor, const std::string& name) = 0;
    // The text a new document starts with.
    virtual QString NewText() const { return {}; }
    // The highlighter and the like, set when the tab is made and whenever its name may change.
    virtual void PrepareEditor(TSynEdit* /*editor*/, const std::string& /*name*/) {}
    // The window's services for the editor, and their release before it dies.
    virtual void AttachEditor(TSynEdit* editor, const std::string& name) = 0;
    virtual void DetachEditor(TSynEdit* editor) = 0;
    virtual void TabsChanged() = 0;
    // The tab's change mark was set or cleared; the document was saved under the name.
    virtual void MarkChanged(const std::string& /*name*/, bool /*changed*/) {}
    virtual void Saved(const std::string& /*name*/) {}
    // A tab became active, before its bookmarks are shown.
    virtual void TabActivated() {}
    // Selects the document in the list, when the list can show it.
    virtual void SelectInList(const std::string& name) = 0;
    // Save As: the name chosen as the server writes it; the copy under it, false (the reason
    // shown) when it was refused; the copy shown, its tab and its list item.
    virtual std::string SaveAsTarget(const std::string& chosen) const { return chosen; }
    virtual bool Copy(const std::string& source, const std::string& target) = 0;
    virtual void ShowCopy(const std::string& name) = 0;

    // ---- What the kinds share ----
    // Every editor released; a kind's destructor calls it while its own release still runs.
    void DetachEditors();
    // The tab of the name goes, if there is one.
    void DropTab(const std::string& name);
    // The editor's text, its undo emptied and not modified, without change events.
    void SetEditorText(TSynEdit* editor, const QString& text);
    // A list on the left page: its name, its pop-up menu on a right click, and Enter or a double
    // click open the selection.
    void PlaceList(QAbstractItemView* list, QWidget* page, const char* objectName);
    QAction* AddMenuItem(QMenu* menu, const char* caption, const char* objectName,
                         std::function<void()> handler);
    // After a refresh: an empty list under an active filter says so and turns the filter off.
    void NoneFound(bool empty, const char* message);
    // The server save dialog on the connection with the filter and the caption (none keeps the
    // dialog's); name holds the tab's name and receives the chosen one.
    bool ChooseSaveName(TMConnect* connection, const char* filter, const char* caption, std::string& name);
    void RefreshStamp(const std::string& name);

    bool eventFilter(QObject* watched, QEvent* event) override;

    struct TPages {
        QWidget* ListPage = nullptr;
        QWidget* ViewPage = nullptr;
        QTabWidget* Tabs = nullptr;
        TFilterControl* Filter = nullptr;
    };
    // Makes the kind's pages and hands them to the window.
    static TPages PlacePages(TSourceEditorsHost& host, const TSourceKind& kind);

    TSourceEditorsHost& host_;
    const TSourceKind& kind_;
    const TPages pages_;
    TDocumentSheets sheets_;
    TFilterControl* filter_;
    QAbstractItemView* list_ = nullptr;
    TLifeCycle* lifeCycle_ = nullptr;             // outlives this feature, made before it
    TEditorServices* bookmarkServices_ = nullptr; // likewise
    TProjectManager* projects_ = nullptr;
    // A project is open: the page's items are kept in step with it.
    bool ProjectOpen() const { return projects_ && projects_->GetProject(); }
    bool quiet_ = false; // the editor changes, but no one edits the document

private:
    void EditorChanged(TSynEdit* editor);
    void DestroyTab(int index);
    TModalResult AskAboutChanges(const std::string& name);
    // The open tab's changes asked about before it is read again; false when it stays as it is.
    bool AskBeforeReread(int index, const std::string& name);

    std::vector<std::string> discard_; // tabs whose changes the close drops
};

} // namespace fenrik
