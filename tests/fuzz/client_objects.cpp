// Random calls into every wrapper a host may create by name: a class, a method name (one of the
// wrappers' own or random bytes) and random $LIST arguments, whose numbers may name live objects.
// No call may crash, leak or hang; failures are reported through OnEvent. File methods are left
// out: they would write wherever the input says.
#include "runtime/wrappers/ui/Canvas.h"

#include <QApplication>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kNames[] = {
    "Assign",        "DrawText",      "Arc",           "BrushCopy",      "Chord",          "CopyRect",
    "Draw",          "DrawFocusRect", "Ellipse",       "FillRect",       "FloodFill",      "FrameRect",
    "GetClipRect",   "GetPixel",      "LineTo",        "Lock",           "MoveTo",         "Pie",
    "Polygon",       "Polyline",      "PolyBezier",    "PolyBezierTo",   "Rectangle",      "Refresh",
    "RoundRect",     "SetPixel",      "StretchDraw",   "TextExtent",     "TextHeight",     "TextOut",
    "TextRect",      "TextWidth",     "TryLock",       "UnLock",         "LoadFromStream", "SaveToStream",
    "LoadFromBLOB",  "SaveToBLOB",    "Add",           "AddObject",      "Append",         "AddStrings",
    "BeginUpdate",   "Clear",         "Delete",        "EndUpdate",      "Equals",         "Exchange",
    "GetObjects",    "IndexOfObject", "SetValues",     "Move",           "Mask",           "Dormant",
    "ReleaseHandle", "SaveToBlob",    "LoadFromBlob",  "ManualDock",     "Update",         "Invalidate",
    "Repaint",       "EndDrag",       "BeginDrag",     "BringToFront",   "ClientToScreen", "ScreenToClient",
    "SendToBack",    "SetFocus",      "CanFocus",      "Focused",        "SetBounds",      "CheckValidDate",
    "GetDateMask",   "UpdateMask",    "AddIcon",       "AddImages",      "AddMasked",      "DrawOverlay",
    "GetBitmap",     "GetIcon",       "Insert",        "InsertIcon",     "InsertMasked",   "Overlay",
    "Replace",       "ReplaceIcon",   "ReplaceMasked", "GetItem",        "Count",          "Command",
    "Click",         "HasParent",     "IndexOf",       "InitiateAction", "Remove",         "GetItems",
    "Popup",
};

QApplication& App() {
    static int argc = 1;
    static char name[] = "fuzz_client_objects";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        fenrik::RegisterWrapperClasses();
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    App();
    if (size < 2)
        return 0;
    const std::vector<std::string> classes = fenrik::TWrapperClasses::Names();
    // One of each, so object arguments find wrappers of every kind.
    std::vector<std::unique_ptr<fenrik::TMComponent>> wrappers;
    for (const std::string& c : classes) {
        wrappers.emplace_back(fenrik::TWrapperClasses::Create(c, nullptr));
        wrappers.back()->OnEvent = [](std::int64_t, const std::string&, std::string&) {};
        if (auto* canvas = qobject_cast<fenrik::TMCanvas*>(wrappers.back().get()))
            canvas->Surface()->SetSize(48, 32);
    }
    std::size_t pos = 0;
    // Calls of: class byte, name byte (a known name, or a random one of that many bytes), args length, args.
    while (pos + 3 <= size) {
        fenrik::TMComponent& w = *wrappers[data[pos] % wrappers.size()];
        const std::uint8_t pick = data[pos + 1];
        const std::size_t argsLength = data[pos + 2];
        pos += 3;
        std::string name;
        if (pick < 200) {
            name = kNames[pick % std::size(kNames)];
        } else {
            const std::size_t n = std::min<std::size_t>(pick - 200, size - pos);
            name.assign(reinterpret_cast<const char*>(data + pos), n);
            pos += n;
            if (name.find("File") != std::string::npos)
                continue;
        }
        const std::size_t n = std::min(argsLength * 4, size - pos);
        std::string args(reinterpret_cast<const char*>(data + pos), n), result;
        pos += n;
        w.CallMethod(name, args, result);
    }
    return 0;
}
