// The program: connect (with the switches or the connection dialog), show the main window, run
// the event loop, and close the connection before the windows are destroyed.

#include "mainwindow/MainStrings.h"
#include "mainwindow/Startup.h"
#include "mainwindow/ui/ErrorGuard.h"
#include "mainwindow/ui/LogoForm.h"
#include "mainwindow/ui/MainForm.h"
#include "mainwindow/ui/StartupDialog.h"
#include "platform/CodePage.h"
#include "platform/UserDialogs.h"
#include "platform/ui/QtUserDialogs.h"
#include "serverlink/DataModule.h"
#include "serverlink/ui/ConnectForm.h"
#include "serverlink/ui/WidgetHelpers.h"

#include <memory>

using namespace fenrik;

int main(int argc, char** argv) {
    TFenrikApplication app(argc, argv);
    SetApplicationTitle(text::kProgramTitle);
    TQtUserDialogs dialogs;
    SetUserDialogs(&dialogs);
    TDesktopDocumentOpener opener;
    SetDocumentOpener(&opener);

    TConForm conForm;
    TConFormDialog connection(conForm);
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(FromQString(all[i]));

    std::unique_ptr<TDM> dm = ConnectAtStartup(connection, arguments);
    if (!dm)
        return 0;

    auto* logo = new TLogoForm;
    logo->show();
    logo->repaint();
    QCoreApplication::processEvents();

    int result = 0;
    {
        TMainForm mainForm(connection);
        mainForm.setWindowTitle(ToQString(mainForm.GetWindowTitle()));
        logo->close();
        mainForm.show();
        result = app.exec();
        // The window's destruction must not talk to the server.
        RunGuarded([&] {
            if (dm->CC.Active())
                dm->CC.SetActive(false);
        });
    }
    dm.reset();
    SetDocumentOpener(nullptr);
    SetUserDialogs(nullptr);
    return result;
}
