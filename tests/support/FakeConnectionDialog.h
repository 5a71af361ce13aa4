#pragma once
// The connection dialog as the start-up and the window see it, without a window: each Execute
// takes the next answer of the script (Cancel once it is empty), and what was asked is kept.

#include "mainwindow/Startup.h"

#include <functional>
#include <string>
#include <vector>

namespace fenrik::test {

class FakeConnectionDialog : public TConnectionDialog {
public:
    TConnectionValues& Values() override { return values; }
    void BringToFront() override { ++raised; }
    void SetAliasText(const std::string& text) override { alias = text; }
    void SetLoginText(const std::string& text) override { login = text; }
    void SetPasswordText(const std::string& text) override { password = text; }
    bool Execute() override {
        ++shown;
        if (answers.empty())
            return false;
        const bool ok = answers.front();
        answers.erase(answers.begin());
        if (ok && onOk)
            onOk(values);
        return ok;
    }

    TConnectionValues values;
    // OK (true) or Cancel, one for each time the dialog is shown.
    std::vector<bool> answers;
    // What the person changes before pressing OK.
    std::function<void(TConnectionValues&)> onOk;
    std::string alias, login, password;
    int raised = 0, shown = 0;
};

} // namespace fenrik::test
