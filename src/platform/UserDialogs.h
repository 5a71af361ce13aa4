#pragma once
// Message boxes, questions, input boxes and file choosers for code that has no widgets of its
// own. The program installs the Qt implementation; tests install a scripted answerer.

#include <optional>
#include <string>
#include <vector>

namespace fenrik {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a message box, combined as flags.
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbYesToAll = 1u << 8,
    mbNoToAll = 1u << 9,
};

enum class TModalResult {
    mrNone = 0,
    mrOk,
    mrCancel,
    mrAbort,
    mrRetry,
    mrIgnore,
    mrYes,
    mrNo,
    mrAll,
    mrYesToAll,
    mrNoToAll
};

// A local file chooser as the program's own dialogs set it up. The filter is pairs of a
// description and its masks, all joined with "|" ("XML (*.xml)|*.xml|All files (*.*)|*.*"), masks
// of a pair separated by ";". FilterIndex is 1-based and comes back as the type the user chose.
struct TFileDialogSpec {
    std::string Caption;
    std::string Filter;
    int FilterIndex = 1;
    std::string InitialDir;
    std::string FileName; // proposed name
    std::string DefaultExt;
    // The save chooser asks before it names an existing file.
    bool ConfirmOverwrite = true;
};

class TUserDialogs {
public:
    virtual ~TUserDialogs() = default;
    // A modal message box; an empty caption is replaced by the application title.
    virtual TModalResult MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons,
                                    const std::string& caption) = 0;
    // An input box; false when the user cancels, and value is then unchanged.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
    // File choosers; nothing when the user cancels. Filters use the "Text (*.txt);;All (*)" form.
    // File names are local paths in UTF-8, not code-page text.
    virtual std::optional<std::string> OpenFileName(const std::string& caption,
                                                    const std::string& filter) = 0;
    virtual std::optional<std::string> SaveFileName(const std::string& caption, const std::string& filter,
                                                    const std::string& suggested) = 0;
    // Several files to open; nothing when the user cancels.
    virtual std::optional<std::vector<std::string>> OpenFileNames(TFileDialogSpec& /*spec*/) { return {}; }
    virtual std::optional<std::string> SaveFileAs(TFileDialogSpec& /*spec*/) { return {}; }
    // A folder, starting at start; nothing when the user cancels.
    virtual std::optional<std::string> ChooseFolder(const std::string& /*caption*/,
                                                    const std::string& /*start*/) {
        return {};
    }
};

// The installed service. Without one, questions answer with their default (No, Cancel) and
// messages go to standard error, so a headless run never blocks.
TUserDialogs& UserDialogs();
// A message box, question or chooser asked through UserDialogs() is up. Its event loop runs the
// program's handlers meanwhile; those that talk to the server unasked wait until it is gone.
bool UserDialogShown();
// Installs a service (not owned); nullptr restores the headless default.
void SetUserDialogs(TUserDialogs* dialogs);

const std::string& ApplicationTitle();
void SetApplicationTitle(const std::string& title);

// Shorthands used throughout the program.
void ShowMessage(const std::string& text);
void ShowInfoMsg(const std::string& text);
void ShowErrorMsg(const std::string& text);
bool AskYesNo(const std::string& text, const std::string& caption = {});
TModalResult AskYesNoCancel(const std::string& text, const std::string& caption = {});
TModalResult ShowMessageDlg(const std::string& text, unsigned buttons, TMsgDlgType type,
                            const std::string& caption = {});

} // namespace fenrik
