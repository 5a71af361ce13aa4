#pragma once
// The routine editors: the Routines list on the left, one editor tab per open routine on the
// "View Routines" page, and the commands that create, open, save, rename, delete and close
// routines, jump to labels and include files, and switch between a macro routine and its
// intermediate one. Reads and writes go through the routine store; the tabs and the life cycle
// are the source editors'.

#include "frame/CompileSeams.h"
#include "sources/ui/SourceEditors.h"

#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QMenu;
class QTabWidget;
class QWidget;

namespace fenrik {

class THighlighter;
class TLookUpComboBox;
class TMConnect;
class TSynEdit;

class TRoutineEditorsHost : public virtual TSourceEditorsHost {
public:
    // The connection the server dialogs list on.
    virtual TMConnect* DialogConnection() = 0;
    // Completion and hints for a new editor, and their release before it dies.
    virtual void AttachRoutineEditor(TSynEdit* editor, bool basic) = 0;
    virtual void DetachRoutineEditor(TSynEdit* editor) = 0;
    // The window's highlighter of the language, shared by all its editors so stored and chosen
    // colours show in every one.
    virtual const THighlighter* RoutineHighlighter(bool basic) = 0;
    // The routine tabs' style and the layout after tabs come and go.
    virtual void RoutineTabsChanged() = 0;
    virtual TEditorPage EditorPageShown() const = 0;
    // Focuses the control once the event now running has ended (the window's focus timer).
    virtual void FocusControlLater(QWidget* control);
};

class TRoutineEditors : public TSourceEditors {
    Q_OBJECT
public:
    explicit TRoutineEditors(TRoutineEditorsHost& host);
    ~TRoutineEditors() override;

    // The navigation bar's box of the active routine's labels: it lists them and jumps to the
    // one chosen.
    void SetLabelsBox(TLookUpComboBox* labels);

    QListWidget* RoutinesListView = nullptr;
    QMenu* pmRoutines = nullptr;

    // The list.
    void RefreshRoutinesList() { RefreshList(); }
    void ApplyRoutinesFilter(const std::string& filter, bool active) { ApplyFilter(filter, active); }
    QListWidgetItem* AddRoutineListItem(const std::string& name);

    // Tabs.
    void OpenRoutine(const std::string& name, bool load) { OpenTab(name, load); }
    // Reads with the read events; false when PreRead denied.
    bool LoadRoutineText(const std::string& name, std::vector<std::string>& lines);
    bool SaveActiveRoutine() { return SaveActive(); }
    void miNewRoutineClick() { NewDocument(); }
    void miNewBasicRoutineClick();
    // Closes the active tab; false when it stays open.
    bool miCloseRoutineClick() { return CloseActive(); }
    TSynEdit* GetActiveRoutineEditor() const { return ActiveEditor(); }
    void SetRoutineReadOnly(const std::string& name, bool readOnly) { SetReadOnly(name, readOnly); }

    // Server work.
    bool CopyRoutineOnServer(const std::string& oldName, const std::string& newName, bool move,
                             std::string& message);
    void DeleteRoutineOnServer(const std::string& name);

    // Commands of the list and the navigation bar.
    void miOpenRoutineClick() { OpenSelected(); }
    void Rename1Click();
    void miRoutineDeleteClick();
    void pmRoutinesPopup();
    void tbViewOtherClick();
    void cbLabelsListDropDown();
    void JumpToLabel(const QString& target);
    void RoutinesControlChanging() { TabShown(); }

    void RefreshList() override;
    void OpenSelected() override;
    // TDocumentPage: the list, and the tabs when one is active; a new routine's Save As is its
    // first save.
    void RefreshAll() override;
    void SaveAs(const TChooseSaveName& choose) override;
    // The routine selected in the list, after the questions.
    void Delete() override { miRoutineDeleteClick(); }
    bool SelectedDocument(std::string& name, TDocumentType& type) const override;
    void DeleteOnServer(const std::string& name) override { DeleteRoutineOnServer(name); }
    bool CompileOnServer(const std::string& name, std::vector<std::string>& messages) override;
    void Compile(TDocumentCompiler& compiler) override { compiler.CompileShownDocument(*this); }
    bool ExportSelected(TDocumentExports& exports) override {
        exports.ExportRoutines();
        return true;
    }
    bool UsesNavigation() const override { return true; }

    // TDocumentSite.
    void UndoRefusedEdit() override;
    // The caption of the routine list's selected item; empty without one.
    std::string SelectedRoutineName() const;

protected:
    bool AskName(std::string& name) override;
    bool Write(const std::string& name, const std::vector<std::string>& lines) override;
    void ReadNew(TSynEdit* editor, const std::string& name) override;
    void ReadAgain(TSynEdit* editor, const std::string& name) override;
    void PrepareEditor(TSynEdit* editor, const std::string& name) override;
    void AttachEditor(TSynEdit* editor, const std::string& name) override;
    void DetachEditor(TSynEdit* editor) override;
    void TabsChanged() override { routineHost_.RoutineTabsChanged(); }
    void MarkChanged(const std::string& name, bool changed) override;
    void Saved(const std::string& name) override;
    void TabActivated() override { cbLabelsListDropDown(); }
    // A routine the list does not show yet is added to it.
    void SelectInList(const std::string& name) override;
    std::string SaveAsTarget(const std::string& chosen) const override;
    bool Copy(const std::string& source, const std::string& target) override;
    void ShowCopy(const std::string& name) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidgetItem* FindListItem(const std::string& name) const;

    TRoutineEditorsHost& routineHost_;
    TLookUpComboBox* labels_ = nullptr;
};

} // namespace fenrik
