#pragma once
// The program once its application object exists: connect (switches or the connection dialog),
// show the logo while the main window is made, title and show the main window, run the event
// loop, and close the connection before the windows are destroyed.

#include <string>
#include <vector>

namespace fenrik {

class TConnectionDialog;
class THive;

// What the program exits with when it ends without a main window (every connect refused, or the
// connection dialog cancelled), so a script or launcher can tell.
inline constexpr int kStartupFailedExitCode = 1;

struct TProgramResult {
    int ExitCode = kStartupFailedExitCode;
    bool MainWindowShown = false;
};

TProgramResult RunProgram(TConnectionDialog& connectionDialog, const std::vector<std::string>& arguments,
                          THive* hive = nullptr);

} // namespace fenrik
