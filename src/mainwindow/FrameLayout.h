#pragma once
// The main window frame's rules apart from its widgets: the output window's height across hiding
// and showing, the window placement kept in the settings, the
// filter presets, the server version number, the class documentation address and when the
// keep-alive may run.

#include <string>
#include <vector>

namespace fenrik {

class TVRegistry;

// The bottom panel: the output window (inner height) above the status bar. Hidden means an inner
// height of 0; the last shown height survives in OutputHeight.
class TOutputWindowLayout {
public:
    int StatusBarHeight = 0;
    int OuterHeight = 0;
    int InnerHeight = 0;
    int OutputHeight = 0; // the last height the output window had while shown

    bool Shown() const { return InnerHeight > 0; }
    // Each answers whether the heights changed.
    bool Show(int clientHeight);
    bool Hide();
    // The outer panel may not be lower than the status bar.
    int AllowedOuterHeight(int wanted) const { return wanted < StatusBarHeight ? StatusBarHeight : wanted; }
    void OuterResized(int outerHeight);
};

enum class TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

struct TWindowPlacement {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int WindowState = 0;
};

TWindowPlacement ReadPlacement(const TVRegistry& settings);
// The bounds are the last normal ones, so a maximised window comes back with its normal size.
void WritePlacement(TVRegistry& settings, const TWindowPlacement& normalBounds, int windowState);

// Presets of the filter boxes, sorted, each once. The class presets are only made on servers of
// major version 4 and later; an empty answer then means: keep the box as it is.
std::vector<std::string> ClassFilterPresets(const std::vector<std::string>& classNames);
bool ClassFilterPresetsApply(int serverMajorVersion);

// The documentation page of a class or member; names go into the address percent-encoded.
std::string ClassDocumentationAddress(const std::string& server, const std::string& port,
                                      const std::string& library, const std::string& className,
                                      const std::string& member);

// A request the user did not ask for (the keep-alive, the checks on activation) would read half
// of another's reply while one runs, must not run under a modal box that waits for the user, and
// has nothing to talk to while the connection is down.
bool KeepAliveMayRun(bool connectionActive, bool requestRunning, bool modalBoxUp);

} // namespace fenrik
