/*
 * Works out the main frame's panel heights, stored placement, filter presets and documentation
 * address from plain values, without touching a widget. The changes to the output window's layout
 * keep the outer height equal to the inner height plus the status bar, and remember the last shown
 * height for the next time. Placement is read and written under one settings key.
 */
#include "mainwindow/FrameLayout.h"

#include "mainwindow/MainStrings.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "serverlink/Settings.h"
#include "sources/Strings.h"

#include <QByteArray>
#include <algorithm>

namespace fenrik {

// Opens at the remembered height, or at a sixth of the client height when there is none above 1.
// With a client height of 600, a status bar of 20 and nothing remembered, the inner height is 100
// and the outer 120.
bool TOutputWindowLayout::Show(int clientHeight) {
    if (InnerHeight > 1)
        return false;
    OuterHeight = (OutputHeight > 1 ? OutputHeight : clientHeight / 6) + StatusBarHeight;
    InnerHeight = OuterHeight - StatusBarHeight;
    OutputHeight = InnerHeight; // as the panel's resize would record it
    return true;
}

bool TOutputWindowLayout::Hide() {
    if (InnerHeight == 0)
        return false;
    // The height must be saved before it is set to 0, or Show could not bring it back.
    OutputHeight = InnerHeight;
    InnerHeight = 0;
    OuterHeight = StatusBarHeight;
    return true;
}

// With a status bar of 20, a drag to 150 leaves an inner height of 130. A drag to 10 is held at
// 20, which hides the output window but keeps the remembered height.
void TOutputWindowLayout::OuterResized(int outerHeight) {
    OuterHeight = AllowedOuterHeight(outerHeight);
    InnerHeight = OuterHeight - StatusBarHeight;
    if (InnerHeight != 0)
        OutputHeight = InnerHeight;
}

TWindowPlacement ReadPlacement(const TVRegistry& settings) {
    auto value = [&settings](const char* name) {
        return settings.GetValue(name, std::string(text::kMainWindowKey)).AsInteger();
    };
    // The values fill the structure by position, so their order must stay that of its fields.
    return {value(text::kLeftValue), value(text::kTopValue), value(text::kWidthValue),
            value(text::kHeightValue), value(text::kWindowStateValue)};
}

void WritePlacement(TVRegistry& settings, const TWindowPlacement& normalBounds, int windowState) {
    const std::string key = text::kMainWindowKey;
    // The state comes from its own argument; the WindowState inside normalBounds is not written.
    settings.SetValue(text::kWindowStateValue, windowState, key);
    settings.SetValue(text::kLeftValue, normalBounds.Left, key);
    settings.SetValue(text::kTopValue, normalBounds.Top, key);
    settings.SetValue(text::kWidthValue, normalBounds.Width, key);
    settings.SetValue(text::kHeightValue, normalBounds.Height, key);
}

namespace {

std::vector<std::string> Sorted(std::vector<std::string> list) {
    // std::unique drops only neighbouring duplicates, so the list must be sorted first.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

} // namespace

std::vector<std::string> ClassFilterPresets(const std::vector<std::string>& classNames) {
    std::vector<std::string> list;
    for (const std::string& name : classNames) {
        // The last dot ends the package: "A.B.C" gives "A.B.*", and a name without a dot gives
        // ".*".
        const std::size_t dot = name.rfind('.');
        list.push_back((dot == std::string::npos ? std::string() : name.substr(0, dot)) + ".*");
    }
    list.push_back(text::kAnyName);
    return Sorted(std::move(list));
}

bool ClassFilterPresetsApply(int serverMajorVersion) {
    return serverMajorVersion > 3;
}

std::string ClassDocumentationAddress(const std::string& server, const std::string& port,
                                      const std::string& library, const std::string& className,
                                      const std::string& member) {
    // A percent sign in a name is encoded as well, so "%Demo" becomes "%25Demo". Server and port
    // go into the address unchanged.
    auto encode = [](const std::string& name) {
        return ToQString(name).toUtf8().toPercentEncoding().toStdString();
    };
    return Format(text::kDocumentationAddress,
                  {server, port, encode(library), encode(className), encode(member)});
}

bool KeepAliveMayRun(bool connectionActive, bool requestRunning, bool modalBoxUp) {
    return connectionActive && !requestRunning && !modalBoxUp;
}

} // namespace fenrik
