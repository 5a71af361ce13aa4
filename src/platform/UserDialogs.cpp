/*
 * Routes the program's message boxes, questions and file choosers to whichever dialog service is
 * installed. The shorthands at the end call UserDialogs(), which returns a counting front; that
 * front raises g_shown for the length of the call and passes it to the installed service, or to
 * the headless one when none is set. The service pointer, title and counter are plain globals
 * without a lock, so callers must not use them from several threads at once.
 */
#include "platform/UserDialogs.h"

#include <cstdio>

namespace fenrik {
namespace {

// Answers at once, without waiting for anyone. The choosers not overridden here fall back to the
// base class, which returns nothing.
class HeadlessDialogs : public TUserDialogs {
public:
    TModalResult MessageDlg(const std::string& text, TMsgDlgType, unsigned buttons,
                            const std::string& caption) override {
        std::fprintf(stderr, "[%s] %s\n", (caption.empty() ? ApplicationTitle() : caption).c_str(),
                     text.c_str());
        // Cancel is tested before No, so AskYesNoCancel gets mrCancel here, while AskYesNo gets
        // mrNo and returns false.
        if (buttons & mbCancel)
            return TModalResult::mrCancel;
        if (buttons & mbNo)
            return TModalResult::mrNo;
        return TModalResult::mrOk;
    }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    std::optional<std::string> OpenFileName(const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> SaveFileName(const std::string&, const std::string&,
                                            const std::string&) override {
        return {};
    }
};

HeadlessDialogs g_headless;
TUserDialogs* g_dialogs = nullptr;
std::string g_title = "Ostravine Fenrik";
int g_shown = 0;

// Hands every call to the installed service and counts the dialogs that are up.
class ShownDialogs : public TUserDialogs {
public:
    TModalResult MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons,
                            const std::string& caption) override {
        // The guard lives until the service has returned, so the count also drops when the call
        // throws.
        Up up;
        return Service().MessageDlg(text, type, buttons, caption);
    }
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
        Up up;
        return Service().InputQuery(caption, prompt, value);
    }
    std::optional<std::string> OpenFileName(const std::string& caption, const std::string& filter) override {
        Up up;
        return Service().OpenFileName(caption, filter);
    }
    std::optional<std::string> SaveFileName(const std::string& caption, const std::string& filter,
                                            const std::string& suggested) override {
        Up up;
        return Service().SaveFileName(caption, filter, suggested);
    }
    // This and the two choosers below have base versions that return nothing; without these
    // overrides the installed service would never be asked.
    std::optional<std::vector<std::string>> OpenFileNames(TFileDialogSpec& spec) override {
        Up up;
        return Service().OpenFileNames(spec);
    }
    std::optional<std::string> SaveFileAs(TFileDialogSpec& spec) override {
        Up up;
        return Service().SaveFileAs(spec);
    }
    std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& start) override {
        Up up;
        return Service().ChooseFolder(caption, start);
    }

private:
    // Not copyable, since a copy would lower the count a second time.
    struct Up {
        Up() { ++g_shown; }
        ~Up() { --g_shown; }
        Up(const Up&) = delete;
        Up& operator=(const Up&) = delete;
    };
    // Looked up on each call, so a newly installed service takes effect with the next dialog.
    static TUserDialogs& Service() { return g_dialogs ? *g_dialogs : g_headless; }
};

ShownDialogs g_counted;

} // namespace

// The same object whatever is installed, so a reference kept by a caller survives SetUserDialogs.
TUserDialogs& UserDialogs() {
    return g_counted;
}
bool UserDialogShown() {
    // A count rather than a flag: when a handler opens a second dialog over the first, closing it
    // leaves 1 and this stays true.
    return g_shown > 0;
}
// The service must outlive its installation and any call still running in it; pass nullptr before
// destroying it.
void SetUserDialogs(TUserDialogs* dialogs) {
    g_dialogs = dialogs;
}

const std::string& ApplicationTitle() {
    return g_title;
}
void SetApplicationTitle(const std::string& title) {
    g_title = title;
}

void ShowMessage(const std::string& text) {
    UserDialogs().MessageDlg(text, TMsgDlgType::mtCustom, mbOK, ApplicationTitle());
}
void ShowInfoMsg(const std::string& text) {
    UserDialogs().MessageDlg(text, TMsgDlgType::mtInformation, mbOK, ApplicationTitle());
}
void ShowErrorMsg(const std::string& text) {
    UserDialogs().MessageDlg(text, TMsgDlgType::mtError, mbOK, ApplicationTitle());
}
bool AskYesNo(const std::string& text, const std::string& caption) {
    // Any result other than mrYes counts as no. An empty caption is passed on for the service to
    // replace.
    return UserDialogs().MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo, caption) ==
           TModalResult::mrYes;
}
TModalResult AskYesNoCancel(const std::string& text, const std::string& caption) {
    return UserDialogs().MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, caption);
}
TModalResult ShowMessageDlg(const std::string& text, unsigned buttons, TMsgDlgType type,
                            const std::string& caption) {
    return UserDialogs().MessageDlg(text, type, buttons, caption.empty() ? ApplicationTitle() : caption);
}

} // namespace fenrik
