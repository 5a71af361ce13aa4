#include "mainwindow/ui/Program.h"

#include "frame/ui/ErrorGuard.h"
#include "mainwindow/Startup.h"
#include "mainwindow/ui/LogoForm.h"
#include "mainwindow/ui/MainForm.h"
#include "platform/CodePage.h"
#include "serverlink/DataModule.h"

#include <QApplication>
#include <memory>

namespace fenrik {

TProgramResult RunProgram(TConnectionDialog& connectionDialog, const std::vector<std::string>& arguments,
                          THive* hive) {
    TProgramResult result;
    std::unique_ptr<TDM> dm = ConnectAtStartup(connectionDialog, arguments, hive);
    if (!dm)
        return result;

    auto* logo = new TLogoForm;
    logo->show();
    logo->repaint();
    {
        TMainForm mainForm(connectionDialog);
        mainForm.setWindowTitle(ToQString(mainForm.GetWindowTitle()));
        // Shown before the logo goes, so there is never a moment without a window.
        mainForm.show();
        logo->close();
        // The logo had the keyboard; without this the first keys go nowhere until a click.
        mainForm.raise();
        mainForm.activateWindow();
        result.MainWindowShown = true;
        result.ExitCode = QApplication::exec();
        // The window's destruction must not talk to the server.
        RunGuarded([&] {
            if (dm->CC.Active())
                dm->CC.SetActive(false);
        });
    }
    return result;
}

} // namespace fenrik
