#pragma once
// The program once its application object exists: connect (switches or the connection dialog),
// show the logo while the main window is made, title and show the main window, run the event
// loop, and close the connection before the windows are destroyed.

#include <string>
#include <vector>

namespace fenrik {

class TConnectionDialog;
class THive;

struct TProgramResult {
    int ExitCode = 0;
    bool MainWindowShown = false;
};

TProgramResult RunProgram(TConnectionDialog& connectionDialog, const std::vector<std::string>& arguments,
                          THive* hive = nullptr);

} // namespace fenrik
