// The form player stand-in (pelmor), started by Run from the program's folder with Run's switches:
// it connects, runs the form-class test and shows the class's stored design, read-only, in one
// window that says it is a preview and not a run. "--check" paints once off-screen, prints what it
// painted and ends: 0 when the form was shown, 1 when the window would say why not.

#include "formrun/FormPreview.h"
#include "formrun/PlayerStrings.h"
#include "formrun/ui/PlayerWindow.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "serverlink/Connection.h"

#include <QApplication>
#include <QLabel>

#include <exception>
#include <iostream>
#include <string>

using namespace fenrik;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(FromQString(all[i]));
    const TPlayerArguments given = ReadPlayerArguments(arguments);
    // The password never travels on the command line or in the environment.
    std::string password;
    if (given.PasswordOnInput && std::getline(std::cin, password) && !password.empty() &&
        password.back() == '\r')
        password.pop_back();

    TMConnect cc;
    TFormPreview preview = LoadFormPreview(cc, given, password);
    password.assign(password.size(), '\0');
    int exitCode = 0;
    {
        TPlayerWindow window(preview);
        if (given.Check) {
            const std::vector<std::string> painted = window.PaintOnce();
            if (painted.empty()) {
                std::cerr << FromQString(window.windowTitle()) << ": " << FromQString(window.Note->text())
                          << '\n';
                exitCode = 1;
            } else {
                std::string names;
                for (const std::string& n : painted)
                    names += (names.empty() ? "" : " ") + n;
                std::cout << Format(text::kPreviewChecked, {FromQString(window.windowTitle()), names})
                          << '\n';
            }
        } else {
            window.show();
            exitCode = QApplication::exec();
        }
    }
    try {
        cc.SetActive(false);
    } catch (const std::exception&) {
        // The server may have gone; nothing is left to tell.
    }
    return exitCode;
}
