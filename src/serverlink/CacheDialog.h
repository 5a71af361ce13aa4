#pragma once
// The server file dialogs: pick documents on the server (routines, include files, classes, CSP
// applications, folders and files, globals, projects) the way a file dialog picks files, by a
// filter of descriptions and extension masks. A caller configures a dialog, executes it and reads
// the chosen names; the window it shows is installed by the program (tests install their own).

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fenrik {

class TMConnect;
class TCacheDialogModel;

// Shows the dialog's window over its filled model and runs it modally; true when it closed with
// OK. Questions and messages of the dialog go through the user-dialog service, not the window.
class TCacheDialogWindow {
public:
    virtual ~TCacheDialogWindow() = default;
    virtual bool ShowModal(TCacheDialogModel& model) = 0;
};

// The installed window (not owned). Without one a dialog answers as cancelled, so a headless run
// never blocks.
void SetCacheDialogWindow(TCacheDialogWindow* window);
TCacheDialogWindow* CacheDialogWindow();

class TCustomCacheDialog {
public:
    TCustomCacheDialog();
    virtual ~TCustomCacheDialog();
    TCustomCacheDialog(const TCustomCacheDialog&) = delete;
    TCustomCacheDialog& operator=(const TCustomCacheDialog&) = delete;

    // The connection the dialog lists and tests names on.
    TMConnect* CacheConnect = nullptr;
    // Shows the options form from the "Options..." button; without one the button is hidden.
    std::function<void()> OptionsForm;
    std::string Caption;
    bool MultiSelect = false;
    std::string OKCaption;
    // Pairs of a description and its masks, all joined with "|"; the masks of a pair are
    // separated by ",".
    std::string Filter;
    // 1-based file type chosen at open; 0 chooses none.
    int FilterIndex = 0;
    bool DoNotDisplayNonNamspaceItems = false;

    // The chosen names; the window works on this same list.
    std::vector<std::string>& Files() { return files_; }
    const std::vector<std::string>& Files() const { return files_; }
    // The first chosen name, empty when none; setting it makes it the only name.
    std::string FileName() const;
    void SetFileName(const std::string& name);
    // The namespace check box is always offered.
    bool ShowsNamespaceBox() const { return true; }
    virtual bool IsSaveDialog() const { return false; }

    // Shows the dialog; true when the user confirmed and at least one name was accepted.
    virtual bool Execute();

    // Whether the document exists on the server, by the name's extension in any case; false for
    // other extensions. A name that does not fit its kind's grammar is refused
    // (ETarvelUserError) before anything is sent.
    bool ItemExists(const std::string& name);
    static bool ItemExists(TMConnect& connection, const std::string& name);

protected:
    // Creates the window's model.
    virtual std::unique_ptr<TCacheDialogModel> CreateForm();
    // Fills the model, shows the window and keeps what outlives it; true when closed with OK.
    bool RunForm();
    // The masks of the file type chosen when the window closed.
    const std::string& ChosenMasks() const { return chosenMasks_; }

private:
    std::vector<std::string> files_;
    std::string chosenMasks_;
    bool namespaceBoxState_ = false;
};

// Several names, each of which must exist.
class TCacheOpenDialog : public TCustomCacheDialog {
public:
    TCacheOpenDialog();
};

// One name; asks before an existing document is replaced.
class TCacheSaveDialog : public TCustomCacheDialog {
public:
    TCacheSaveDialog();
    // Given to names whose extension is not a routine's or a CSP file's.
    std::string DefaultExt;
    bool IsSaveDialog() const override { return true; }
    bool Execute() override;

private:
    // The stored document that saving under the name replaces, empty when none: the name itself,
    // or for X.INT and X.BAS, which share one node, whichever of them is stored there.
    std::string ReplacedItem(const std::string& name);
};

} // namespace fenrik
