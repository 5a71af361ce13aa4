#pragma once
// What the server file dialog's window shows and does, without widgets: the file types and their
// masks, the listing, the CSP folders, the name history, the selection and the OK rules. The
// window mirrors this state and forwards the user's actions; tests drive it directly.

#include "serverlink/CacheDialogListers.h"

#include <optional>
#include <string>
#include <vector>

namespace fenrik {

class TCustomCacheDialog;
class TMConnect;

class TCacheDialogModel {
public:
    static constexpr int HistoryCapacity = 10;

    explicit TCacheDialogModel(TCustomCacheDialog& dialog);
    TCustomCacheDialog& Dialog() const { return dialog_; }

    // From the dialog's properties: caption and options, the filter (an invalid masks text raises
    // ETarvelUserError), the chosen names, the namespace check box and the file type to list.
    void Fill();
    // When the window shows: the history, the namespace folder, the file name box, CSP mode.
    void Show();

    // ---- What the window shows ----

    const std::vector<TCacheDialogItem>& Items() const { return items_; }
    // Item indices in the order the list shows them: by caption ignoring case, unless the
    // masks listed mention CSP files (then as listed).
    std::vector<int> DisplayOrder() const;
    // Grows with every change of the entries (not of their selection).
    unsigned ListGeneration() const { return listGeneration_; }
    int SelectedCount() const;

    const std::vector<std::string>& FileTypes() const { return typeNames_; }
    const std::vector<std::string>& TypeMasks() const { return typeMasks_; }
    // The chosen file type, -1 for none.
    int FileTypeIndex() const { return typeIndex_; }
    // The masks of the chosen file type; empty for none.
    std::string CurrentMasks() const;

    // The folder combo: the namespace, then one entry per opened CSP application or folder.
    const std::vector<std::string>& Folders() const { return folders_; }
    int FolderIndex() const { return folderIndex_; }
    bool UpLevelEnabled() const { return upLevelEnabled_; }
    bool NewFolderEnabled() const { return newFolderEnabled_; }
    bool CSPMode() const { return cspMode_; }
    bool NamespaceFilter() const { return namespaceFilter_; }

    // The file name box; the window keeps it current as the user types.
    std::string FileNameText;
    // Recently chosen names, newest first, and those that fit the current file type.
    const std::vector<std::string>& History() const { return history_; }
    const std::vector<std::string>& HistoryDropDown() const { return historyDropDown_; }

    // The item the window should scroll into view after the last action; taken once.
    std::optional<int> TakeScrollTarget();

    // ---- What the user does ----

    void ChooseFileType(int index);
    // Lists the documents of the masks, separated by ","; an unknown extension raises
    // ETarvelUserError.
    void ListMasks(const std::string& masks);
    void SetNamespaceFilter(bool on);
    void SetSelected(int item, bool selected);
    // After the user changed the selection (mouse up or any key up).
    void SelectionChanged();
    void ChooseHistoryEntry(const std::string& entry);
    // True when the double click closed the dialog with OK.
    bool DoubleClick(int item);
    void ChooseFolder(int index);
    void UpOneLevel();
    void NewCSPFolder();
    // True when the dialog closes with OK; the chosen names are then in the dialog's name list.
    bool OK();

private:
    TMConnect& Connection() const;
    const std::string& NamespaceAnswer();
    void RefilterHistory();
    void SaveHistory() const;
    void ClearItems();
    void OpenFolder(const TCSPNodeData& folder);
    void ListFolderLevel(int index);
    void SetFolderIndex(int index);
    bool AtNamespaceLevel() const;
    std::string FirstMaskExtension() const;
    std::string CurrentFolderAddress() const;

    TCustomCacheDialog& dialog_;
    std::vector<std::string>& names_;
    std::vector<TCacheDialogItem> items_;
    unsigned listGeneration_ = 0;
    bool sorted_ = true;
    std::string lastMasks_;
    std::vector<std::string> typeNames_, typeMasks_;
    int typeIndex_ = -1;
    std::vector<std::string> folders_;
    int folderIndex_ = -1;
    bool upLevelEnabled_ = false, newFolderEnabled_ = false;
    bool cspMode_ = false;
    bool namespaceFilter_ = false;
    bool okRunning_ = false;
    std::vector<std::string> history_, historyDropDown_;
    std::optional<std::string> namespace_;
    std::optional<int> scrollTarget_;
};

} // namespace fenrik
