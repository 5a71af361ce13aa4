/*
 * Takes the program from its command line to a connected data module, and formats the main
 * window's caption, all without keeping state between calls.
 */
#include "mainwindow/Startup.h"

#include "formrun/StartupSwitches.h"
#include "mainwindow/MainStrings.h"
#include "platform/Text.h"
#include "serverlink/DataModule.h"

namespace fenrik {

std::unique_ptr<TDM> ConnectAtStartup(TConnectionDialog& dialog, const std::vector<std::string>& arguments,
                                      THive* hive) {
    for (int attempts = 0; attempts < text::kMaxConnectAttempts; ++attempts) {
        dialog.BringToFront();
        // Every pass reads the switches again, so they win over what the dialog kept.
        const TStartupSwitches switches = ParseSwitches(arguments);
        // Starts empty on each pass, so a box the switches leave blank does not overwrite what the
        // dialog shows.
        TDialogBoxTexts boxes;
        const int given = ApplySwitches(switches, dialog.Values(), boxes);
        if (!boxes.AliasBox.empty())
            dialog.SetAliasText(boxes.AliasBox);
        if (!boxes.LoginBox.empty())
            dialog.SetLoginText(boxes.LoginBox);
        if (!boxes.PasswordBox.empty())
            dialog.SetPasswordText(boxes.PasswordBox);
        // Cancelling ends the whole start-up, whereas a failed connection ends only this pass.
        if (ConnectionDialogNeeded(given) && !dialog.Execute())
            return nullptr;
        auto dm = std::make_unique<TDM>(dialog.Values(), hive);
        // A module that is not active is destroyed at the end of the pass, before the next one is
        // built.
        if (dm->CC.Active())
            return dm;
    }
    return nullptr;
}

std::string WindowTitle(const std::string& host, const std::string& nameSpace,
                        const std::string& startClass) {
    return Format(text::kWindowTitleFormat, {host, nameSpace, startClass});
}

} // namespace fenrik
