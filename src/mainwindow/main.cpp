// The program's entry: the application object, the dialog service and the connection dialog,
// then the start-up and the main window.

#include "designer/BinaryForm.h"
#include "mainwindow/MainStrings.h"
#include "frame/ui/ErrorGuard.h"
#include "mainwindow/ui/Program.h"
#include "mainwindow/ui/ProgramDialogs.h"
#include "mainwindow/ui/StartupDialog.h"
#include "platform/CodePage.h"
#include "platform/UserDialogs.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/ui/CacheDialogForm.h"
#include "serverlink/ui/ConnectForm.h"
#include "serverlink/ui/WidgetHelpers.h"

using namespace fenrik;

int main(int argc, char** argv) {
    // Qt needs the application object before the first widget; being declared first, it is also
    // destroyed last.
    TFenrikApplication app(argc, argv);
    SetApplicationTitle(text::kProgramTitle);
    TProgramDialogs dialogs;
    SetUserDialogs(&dialogs);
    TDesktopDocumentOpener opener;
    SetDocumentOpener(&opener);
    InstallFormResourceConverter();
    TCacheDialogFormWindow cacheDialogWindow;
    SetCacheDialogWindow(&cacheDialogWindow);

    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    // Entry 0 is the program itself, so the switches start at 1.
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(FromQString(all[i]));

    int exitCode = 0;
    {
        // The inner block destroys the connection form while the dialog services registered above
        // are still in place.
        TConForm conForm;
        TConFormDialog connection(conForm);
        exitCode = RunProgram(connection, arguments).ExitCode;
    }
    // The registered objects are locals of main, so their pointers are withdrawn before the
    // objects go, in the reverse order of registration.
    SetCacheDialogWindow(nullptr);
    SetDocumentOpener(nullptr);
    SetUserDialogs(nullptr);
    return exitCode;
}
