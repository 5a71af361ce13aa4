#pragma once
// What the two metafile fuzz targets share: random bytes into one decoder, which must draw a
// picture within the size cap or refuse the data with a message, never crash, hang or allocate
// beyond the cap, whatever the library behind it would have done with the bytes.

#include "designer/Metafiles.h"

#include "platform/Errors.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fenrik::fuzz {

// Text is drawn with the application's fonts. Qt's warnings about what the drawings ask of it
// (a font of no size) would bury the fuzzer's own lines.
inline void MakeApplication(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QGuiApplication app(*argc, *argv);
}

inline int DrawMetafile(const TMetafileDecoder& decoder, const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!decoder.Recognises(bytes))
        return 0;
    try {
        const TPixelImage image = decoder.Draw(bytes);
        if (image.Width < 1 || image.Height < 1 ||
            static_cast<std::int64_t>(image.Width) * image.Height > MaxBitmapPixels)
            std::abort();
    } catch (const ETarvelUserError&) {
    }
    return 0;
}

} // namespace fenrik::fuzz
