#include "platform/UserDialogs.h"

#include <cstdio>

namespace fenrik {
namespace {

class HeadlessDialogs : public TUserDialogs {
public:
    TModalResult MessageDlg(const std::string& text, TMsgDlgType, unsigned buttons,
                            const std::string& caption) override {
        std::fprintf(stderr, "[%s] %s\n", (caption.empty() ? ApplicationTitle() : caption).c_str(),
                     text.c_str());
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

} // namespace

TUserDialogs& UserDialogs() {
    return g_dialogs ? *g_dialogs : g_headless;
}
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
    return UserDialogs().MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo, caption) ==
           TModalResult::mrYes;
}
TModalResult AskYesNoCancel(const std::string& text, const std::string& caption) {
    return UserDialogs().MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, caption);
}

} // namespace fenrik
