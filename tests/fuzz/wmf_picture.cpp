// Random bytes into the WMF decoder: it must draw a picture within the size cap or refuse the data
// with a message, never crash, hang or allocate beyond the cap, whatever the library behind it
// would have done with the bytes.
#include "designer/Metafiles.h"

#include "platform/Errors.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Text is drawn with the application's fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const fenrik::TMetafileDecoder& decoder = fenrik::WmfDecoder();
    if (!decoder.Recognises(bytes))
        return 0;
    try {
        const fenrik::TPixelImage image = decoder.Draw(bytes);
        if (image.Width < 1 || image.Height < 1 ||
            static_cast<std::int64_t>(image.Width) * image.Height > fenrik::MaxBitmapPixels)
            std::abort();
    } catch (const fenrik::ETarvelUserError&) {
    }
    return 0;
}
