#pragma once
// Metafiles made for the tests: a placeable Windows metafile and an enhanced metafile drawing
// filled rectangles (no outline) on a picture of a given size, with an optional palette and a line
// of text. The same files seed the metafile fuzz targets.

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdint>
#include <string>
#include <vector>

namespace fenrik::test {

// Metafiles are drawn with the application's fonts: core test programs make a GUI application on
// the offscreen platform the first time a test draws one.
// It lives until the program ends: Qt does not take its destruction among the exit handlers.
inline void NeedGuiApplication() {
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "metafile-test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

struct TMetafileBox {
    int Left, Top, Right, Bottom;
    std::uint32_t Rgb; // 0xRRGGBB
};

struct TMetafileSpec {
    int Width = 0; // in logical units, which are pixels at 96 a inch
    int Height = 0;
    std::vector<TMetafileBox> Boxes;
    std::vector<std::uint32_t> Palette; // 0xRRGGBB; a palette record when not empty
    std::string Text;                   // drawn at (2, 2) when not empty
};

namespace metafile {

inline void U16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void U32(std::string& out, std::uint32_t v) {
    U16(out, static_cast<int>(v & 0xFFFF));
    U16(out, static_cast<int>(v >> 16));
}
// A COLORREF: 0x00BBGGRR.
inline std::uint32_t ColorRef(std::uint32_t rgb) {
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

} // namespace metafile

// A placeable Windows metafile; inch gives the logical units an inch (96: a unit is a pixel).
inline std::string WmfData(const TMetafileSpec& spec, int inch = 96) {
    using namespace metafile;
    std::string records;
    int maxRecord = 3;
    // One record: its size in 16-bit words, its function, its parameters.
    auto record = [&](int function, const std::vector<int>& words) {
        const int size = 3 + static_cast<int>(words.size());
        maxRecord = std::max(maxRecord, size);
        U32(records, static_cast<std::uint32_t>(size));
        U16(records, function);
        for (int w : words)
            U16(records, w);
    };
    auto colour = [](std::uint32_t rgb) {
        const std::uint32_t c = ColorRef(rgb);
        return std::vector<int>{static_cast<int>(c & 0xFFFF), static_cast<int>(c >> 16)};
    };
    int objects = 0;
    record(0x020B, {0, 0});                    // SETWINDOWORG y, x
    record(0x020C, {spec.Height, spec.Width}); // SETWINDOWEXT y, x
    record(0x02FA, {5, 0, 0, 0, 0});           // CREATEPENINDIRECT: a null pen
    record(0x012D, {objects++});               // SELECTOBJECT
    if (!spec.Palette.empty()) {
        std::vector<int> words = {0x300, static_cast<int>(spec.Palette.size())};
        for (std::uint32_t c : spec.Palette) {
            // PALETTEENTRY: red, green, blue, flags.
            words.push_back(static_cast<int>(((c >> 16) & 0xFF) | (c & 0xFF00)));
            words.push_back(static_cast<int>(c & 0xFF));
        }
        record(0x00F7, words);       // CREATEPALETTE
        record(0x0234, {objects++}); // SELECTPALETTE
        record(0x0035, {});          // REALIZEPALETTE
    }
    for (const TMetafileBox& b : spec.Boxes) {
        std::vector<int> brush = {0};
        for (int w : colour(b.Rgb))
            brush.push_back(w);
        brush.push_back(0);
        record(0x02FC, brush);                              // CREATEBRUSHINDIRECT: solid
        record(0x012D, {objects});                          // SELECTOBJECT
        record(0x041B, {b.Bottom, b.Right, b.Top, b.Left}); // RECTANGLE
        record(0x01F0, {objects});                          // DELETEOBJECT
    }
    if (!spec.Text.empty()) {
        std::vector<int> words = {static_cast<int>(spec.Text.size())};
        std::string text = spec.Text;
        if (text.size() % 2)
            text += '\0';
        for (std::size_t i = 0; i < text.size(); i += 2)
            words.push_back(static_cast<unsigned char>(text[i]) | static_cast<unsigned char>(text[i + 1])
                                                                      << 8);
        words.push_back(2);    // y
        words.push_back(2);    // x
        record(0x0521, words); // TEXTOUT
    }
    record(0x0000, {}); // EOF

    std::string header;
    U16(header, 1);     // in memory
    U16(header, 9);     // header words
    U16(header, 0x300); // version
    U32(header, static_cast<std::uint32_t>((18 + records.size()) / 2));
    U16(header, objects + 1);
    U32(header, static_cast<std::uint32_t>(maxRecord));
    U16(header, 0);

    std::string placeable;
    U32(placeable, 0x9AC6CDD7u);
    U16(placeable, 0);
    U16(placeable, 0);
    U16(placeable, 0);
    U16(placeable, spec.Width);
    U16(placeable, spec.Height);
    U16(placeable, inch);
    U32(placeable, 0);
    int checksum = 0;
    for (std::size_t i = 0; i < placeable.size(); i += 2)
        checksum ^= static_cast<unsigned char>(placeable[i]) | static_cast<unsigned char>(placeable[i + 1])
                                                                   << 8;
    U16(placeable, checksum);
    return placeable + header + records;
}

// An enhanced metafile; its frame is the picture's size in hundredths of a millimetre at 96 pixels
// an inch.
inline std::string EmfData(const TMetafileSpec& spec) {
    using namespace metafile;
    std::vector<std::string> records;
    auto record = [&](std::uint32_t type, const std::vector<std::uint32_t>& values,
                      const std::string& tail = {}) {
        std::string r;
        U32(r, type);
        U32(r, static_cast<std::uint32_t>(8 + values.size() * 4 + tail.size()));
        for (std::uint32_t v : values)
            U32(r, v);
        records.push_back(r + tail);
    };
    std::uint32_t handles = 1;
    record(37, {0x80000008u}); // SELECTOBJECT: the stock null pen
    for (const TMetafileBox& b : spec.Boxes) {
        record(39, {handles, 0, ColorRef(b.Rgb), 0}); // CREATEBRUSHINDIRECT: solid
        record(37, {handles});                        // SELECTOBJECT
        record(43, {static_cast<std::uint32_t>(b.Left), static_cast<std::uint32_t>(b.Top),
                    static_cast<std::uint32_t>(b.Right), static_cast<std::uint32_t>(b.Bottom)}); // RECTANGLE
        record(40, {handles}); // DELETEOBJECT
    }
    if (!spec.Text.empty()) {
        // EXTTEXTOUTW: bounds, graphics mode, scales, then the text at (2, 2) and its advances.
        const std::uint32_t n = static_cast<std::uint32_t>(spec.Text.size());
        std::string tail;
        for (char c : spec.Text)
            U16(tail, static_cast<unsigned char>(c));
        if (n % 2)
            U16(tail, 0);
        for (std::uint32_t i = 0; i < n; ++i)
            U32(tail, 7);
        const std::uint32_t offString = 76;
        const std::uint32_t offDx = offString + ((n * 2 + 3) / 4) * 4;
        record(84,
               {0, 0, static_cast<std::uint32_t>(spec.Width), static_cast<std::uint32_t>(spec.Height), 1,
                0x3F800000u, 0x3F800000u, 2, 2, n, offString, 0, 0, 0, static_cast<std::uint32_t>(spec.Width),
                static_cast<std::uint32_t>(spec.Height), offDx},
               tail);
    }
    // EOF with the palette.
    {
        std::string entries;
        for (std::uint32_t c : spec.Palette)
            U32(entries, ColorRef(c));
        const std::uint32_t size = static_cast<std::uint32_t>(20 + entries.size());
        std::string r;
        U32(r, 14);
        U32(r, size);
        U32(r, static_cast<std::uint32_t>(spec.Palette.size()));
        U32(r, spec.Palette.empty() ? 0 : 16);
        r += entries;
        U32(r, size);
        records.push_back(r);
    }
    std::size_t bytes = 88;
    for (const std::string& r : records)
        bytes += r.size();
    std::string header;
    const auto frame = [](int pixels) { return static_cast<std::uint32_t>((pixels * 2540 + 48) / 96); };
    for (std::uint32_t v : {1u, 88u, 0u, 0u, static_cast<std::uint32_t>(spec.Width - 1),
                            static_cast<std::uint32_t>(spec.Height - 1), 0u, 0u, frame(spec.Width),
                            frame(spec.Height), 0x464D4520u, 0x10000u, static_cast<std::uint32_t>(bytes),
                            static_cast<std::uint32_t>(records.size() + 1)})
        U32(header, v);
    U16(header, static_cast<int>(handles + 1));
    U16(header, 0);
    // A reference device of 96 pixels an inch: 960 by 480 pixels on 254 by 127 millimetres.
    for (std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(spec.Palette.size()), 960u, 480u, 254u, 127u})
        U32(header, v);
    std::string out = header;
    for (const std::string& r : records)
        out += r;
    return out;
}

} // namespace fenrik::test
