#pragma once
// The connection dialog behind the start-up's and Reconnect's view of it.

#include "mainwindow/Startup.h"

namespace fenrik {

class TConForm;

class TConFormDialog : public TConnectionDialog {
public:
    explicit TConFormDialog(TConForm& form) : form_(form) {}
    TConnectionValues& Values() override;
    void BringToFront() override;
    void SetAliasText(const std::string& text) override;
    void SetLoginText(const std::string& text) override;
    void SetPasswordText(const std::string& text) override;
    bool Execute() override;

private:
    TConForm& form_;
};

} // namespace fenrik
