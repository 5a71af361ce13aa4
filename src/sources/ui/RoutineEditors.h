#pragma once
// The routine editors: the Routines list on the left, one editor tab per open routine on the
// "View Routines" page, and the commands that create, open, save, rename, delete and close
// routines, jump to labels and include files, and switch between a macro routine and its
// intermediate one. Reads and writes go through the routine store; every document step goes
// through the life cycle (events, edit locks, the read-only list, the stamp).

#include "classeditor/DocumentLifeCycle.h"
#include "codeeditor/EditorServicesHost.h"
#include "frame/CompileSeams.h"
#include "frame/FrameSeams.h"
#include "sources/DocumentSeams.h"
#include "sources/ui/DocumentSheets.h"

#include <QObject>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QMenu;
class QTabWidget;
class QWidget;

namespace fenrik {

class THighlighter;
class TCustomCacheDialog;
class TEditorServices;
class TFilterState;
class TLookUpComboBox;
class TMConnect;
class TSynEdit;

struct TRoutineWidgets {
    QWidget* ListPage = nullptr; // the left page the list goes on
    QTabWidget* Tabs = nullptr;  // the editor tabs
    TLookUpComboBox* Labels = nullptr;
    TFilterState* Filter = nullptr;
};

class TRoutineEditorsHost : public virtual TFeatureHost {
public:
    virtual TServerRequests& Server() = 0;
    virtual int ServerMajorVersion() = 0;
    virtual TLeftPage LeftPageShown() const = 0;
    // The connection the server dialogs list on.
    virtual TMConnect* DialogConnection() = 0;
    virtual TLifeCycle& LifeCycle() const = 0;
    virtual TRoutineWidgets RoutineWidgets() = 0;
    // The server save dialog; true when a name was chosen.
    virtual bool ExecuteServerDialog(TCustomCacheDialog& dialog) = 0;
    // Completion and hints for a new editor, and their release before it dies.
    virtual void AttachRoutineEditor(TSynEdit* editor, bool basic) = 0;
    virtual void DetachRoutineEditor(TSynEdit* editor) = 0;
    // The window's highlighter of the language, shared by all its editors so stored and chosen
    // colours show in every one.
    virtual const THighlighter* RoutineHighlighter(bool basic) = 0;
    // Runs work that may fail and shows its error.
    virtual bool Guarded(const std::function<void()>& work) = 0;
    // The routine tabs' style and the layout after tabs come and go.
    virtual void RoutineTabsChanged() = 0;
    virtual TEditorPage EditorPageShown() const = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // The window's editor services, whose bookmarks the tabs keep; none keeps no bookmarks.
    virtual TEditorServices* SheetEditorServices() { return nullptr; }
    // Focuses the control once the event now running has ended (the window's focus timer).
    virtual void FocusControlLater(QWidget* control);
};

class TRoutineEditors : public QObject,
                        public TFrameFeature,
                        public TCloseParticipant,
                        public TDocumentSite,
                        public TRoutineCompileSeam,
                        public TSheetBookmarks {
    Q_OBJECT
public:
    explicit TRoutineEditors(TRoutineEditorsHost& host);
    ~TRoutineEditors() override;

    void SetProject(TDocumentProjectSeam* project) { project_ = project ? project : &noProject_; }

    QListWidget* RoutinesListView = nullptr;
    QMenu* pmRoutines = nullptr;

    // The list.
    void RefreshRoutinesList();
    void ApplyRoutinesFilter(const std::string& filter, bool active);
    QListWidgetItem* AddRoutineListItem(const std::string& name);

    // Tabs.
    void OpenRoutine(const std::string& name, bool load);
    // Reads with the read events; false when PreRead denied.
    bool LoadRoutineText(const std::string& name, std::vector<std::string>& lines);
    bool SaveActiveRoutine() override;
    void miNewRoutineClick();
    void miNewBasicRoutineClick();
    // Closes the active tab; false when it stays open.
    bool miCloseRoutineClick();
    bool CloseAllEditors();
    TSynEdit* GetActiveRoutineEditor() const;
    std::string ActiveTabName() const;
    void SetRoutineReadOnly(const std::string& name, bool readOnly);

    // Server work.
    bool CopyRoutineOnServer(const std::string& oldName, const std::string& newName, bool move,
                             std::string& message);
    void DeleteRoutineOnServer(const std::string& name);

    // Commands of the list and the navigation bar.
    void miOpenRoutineClick();
    void Rename1Click();
    void miRoutineDeleteClick();
    void pmRoutinesPopup();
    void tbViewOtherClick();
    void cbLabelsListDropDown();
    void JumpToLabel(const QString& target);
    void RoutinesControlChanging();

    // TFrameFeature.
    TCloseParticipant* CloseParticipant() override { return this; }
    // TCloseParticipant.
    bool AskToClose() override;
    void CarryOutClose() override;
    void ForgetClose() override { discard_.clear(); }
    // TDocumentSite.
    bool CurrentObject(std::string& name, TDocumentType& type) const override;
    void SetObjectReadOnly(const std::string& name, TDocumentType type, bool readOnly) override;
    void UndoRefusedEdit() override;
    bool HasActiveEditor() const override { return GetActiveRoutineEditor() != nullptr; }
    std::string RememberedStamp(const std::string& name, TDocumentType type) const override;
    void RememberStamp(const std::string& name, TDocumentType type, const std::string& stamp) override;
    void ReloadDocument(const std::string& name, TDocumentType type) override;
    std::vector<TDocumentRef> ModifiedDocuments() const override;
    // TRoutineCompileSeam.
    std::string ActiveRoutineName() const override { return ActiveTabName(); }
    std::string SelectedRoutineName() const override;
    bool ActiveRoutineModified() const override;
    bool CompileRoutine(const std::string& name, std::vector<std::string>& messages) override;

    // TSheetBookmarks: a tab's marks belong to its routine.
    TBookmarkOwner OwnerOf(TSynEdit* editor) override;
    TSynEdit* ShowOwner(const TBookmarkOwner& owner) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RoutineEditorChange(TSynEdit* editor);
    void SetEditorLines(TSynEdit* editor, const std::vector<std::string>& lines);
    void SetHighlighterByName(TSynEdit* editor, const std::string& name);
    // Destroys the tab's editor and sheet without a question.
    void DestroyTab(int index);
    void UpdateListImage(const std::string& name, bool changed);
    QListWidgetItem* FindListItem(const std::string& name) const;
    std::string NewRoutineName() const;

    TRoutineEditorsHost& host_;
    TRoutineWidgets widgets_;
    TDocumentSheets sheets_;
    TLifeCycle* lifeCycle_ = nullptr; // outlives this feature, made before it
    TDocumentProjectSeam noProject_;
    TDocumentProjectSeam* project_ = &noProject_;
    std::vector<std::string> discard_; // tabs whose changes the close drops
    bool undoing_ = false;
};

} // namespace fenrik
