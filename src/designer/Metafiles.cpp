// Metafiles to bitmaps. The structure checks here are ours: the libraries trust the sizes and
// counts a file gives (libwmf allocates its record buffer by the header's largest-record field),
// so nothing reaches them that does not hold together. The one core unit besides Pictures.cpp
// that uses QtGui's image classes, and the one that uses Qt SVG.

#include "designer/Metafiles.h"

#include "designer/DibRle.h"
#include "designer/EmfPasses.h"
#include "designer/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

namespace fenrik {

namespace {

constexpr int kScreenPixelsPerInch = 96;
constexpr int kHundredthMmPerInch = 2540;

std::uint32_t Le16(std::string_view d, std::size_t at) {
    return static_cast<unsigned char>(d[at]) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 8;
}
std::uint32_t Le32(std::string_view d, std::size_t at) {
    return Le16(d, at) | Le16(d, at + 2) << 16;
}
std::int32_t SLe16(std::string_view d, std::size_t at) {
    return static_cast<std::int16_t>(Le16(d, at));
}
std::int32_t SLe32(std::string_view d, std::size_t at) {
    return static_cast<std::int32_t>(Le32(d, at));
}

// a * b / c (c > 0) rounded half away from zero, as the platform's MulDiv.
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    const std::int64_t p = a * b;
    return p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c);
}

[[noreturn]] void Refuse(const char* kind, const char* why) {
    throw ETarvelUserError(Format(text::kPictureNotDecoded, {std::string(kind), std::string(why)}));
}

// What the structure checks learn: the picture's size in pixels and its palette (0xFFRRGGBB).
struct TMetafileInfo {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Palette;
};

void CheckSize(const char* kind, std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0)
        Refuse(kind, text::kMetafileNoSize);
    if (width * height > MaxBitmapPixels)
        throw ETarvelUserError(text::kBitmapUnwritable);
}

// A device-independent bitmap inside a record: its header must fit the record, and its rows
// (unless compressed, when they are decoded whole whatever the data hold) too; its pixels stay
// within the cap. A compressed one is of the depth its compression is for, from the bottom up.
bool DibFits(std::string_view record, std::size_t at) {
    if (at + 40 > record.size())
        return false;
    const std::uint32_t headerSize = Le32(record, at);
    if (headerSize < 12 || headerSize > record.size() - at)
        return false;
    std::int64_t width = 0, height = 0, bits = 0, compression = 0;
    bool bottomUp = true;
    if (headerSize == 12) {
        width = Le16(record, at + 4);
        height = Le16(record, at + 6);
        bits = Le16(record, at + 10);
    } else {
        width = SLe32(record, at + 4);
        bottomUp = SLe32(record, at + 8) > 0;
        height = std::llabs(SLe32(record, at + 8));
        bits = Le16(record, at + 14);
        compression = Le32(record, at + 16);
    }
    if (width <= 0 || height <= 0 || width * height > MaxBitmapPixels || bits <= 0 || bits > 32)
        return false;
    // The libraries allocate and read the colour table by its count: it must fit the record, two
    // bytes an entry at the least.
    if (const std::uint64_t colours = headerSize >= 40 ? Le32(record, at + 32) : 0;
        (bits <= 8 && colours > (1u << bits)) || headerSize + colours * 2 > record.size() - at)
        return false;
    if (compression == kDibRle8 || compression == kDibRle4)
        return bottomUp && bits == (compression == kDibRle8 ? 8 : 4);
    return compression != 0 ||
           DibStride(width, bits) * height <= static_cast<std::int64_t>(record.size() - at);
}

// ---- Windows metafiles ----------------------------------------------------------------------------

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kWmfHeaderSize = 18;

// Where the bitmap starts among a record's parameters, for the records that carry one.
std::size_t WmfDibOffset(std::uint32_t function, std::size_t paramBytes) {
    switch (function) {
    // libwmf reads a bitmap from every one of these records but the nine words of a DIBBITBLT
    // without one; from a record too short for it, it would read what an earlier record left.
    case 0x0940: // DIBBITBLT
        return paramBytes == 18 ? std::string::npos : 16;
    case 0x0B41: // DIBSTRETCHBLT
        return 20;
    case 0x0F43: // STRETCHDIB
        return 22;
    case 0x0142: // DIBCREATEPATTERNBRUSH
        return 4;
    case 0x0D33: // SETDIBTODEV
        return 18;
    default:
        return std::string::npos;
    }
}

TMetafileInfo InspectWmf(std::string_view d) {
    const char* kind = text::kWmfKind;
    if (d.size() < 4 || Le32(d, 0) != kPlaceableKey)
        Refuse(kind, text::kMetafileNotPlaceable);
    if (d.size() < kPlaceableSize + kWmfHeaderSize)
        Refuse(kind, text::kMetafileBadHeader);
    std::uint32_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= Le16(d, i);
    if (checksum != Le16(d, 20))
        Refuse(kind, text::kMetafileBadHeader);
    TMetafileInfo info;
    const std::int64_t inch = Le16(d, 14) == 0 ? kScreenPixelsPerInch : Le16(d, 14);
    const auto pixels = [&](std::int64_t units) {
        return MulDiv(MulDiv(units, kHundredthMmPerInch, inch), kScreenPixelsPerInch, kHundredthMmPerInch);
    };
    const std::int64_t width = pixels(std::llabs(SLe16(d, 10) - SLe16(d, 6)));
    const std::int64_t height = pixels(std::llabs(SLe16(d, 12) - SLe16(d, 8)));

    const std::string_view body = d.substr(kPlaceableSize);
    const std::uint32_t type = Le16(body, 0);
    const std::uint32_t version = Le16(body, 4);
    const std::uint64_t sizeBytes = std::uint64_t{Le32(body, 6)} * 2;
    const std::uint64_t maxRecordBytes = std::uint64_t{Le32(body, 12)} * 2;
    if ((type != 1 && type != 2) || Le16(body, 2) != 9 || (version != 0x100 && version != 0x300) ||
        sizeBytes < kWmfHeaderSize || sizeBytes > body.size() || maxRecordBytes < 6 ||
        maxRecordBytes > sizeBytes)
        Refuse(kind, text::kMetafileBadHeader);
    std::size_t at = kWmfHeaderSize;
    for (;;) {
        if (at + 6 > sizeBytes)
            Refuse(kind, text::kMetafileNoEnd);
        const std::uint64_t recordBytes = std::uint64_t{Le32(body, at)} * 2;
        const std::uint32_t function = Le16(body, at + 4);
        if (recordBytes < 6 || recordBytes > sizeBytes - at || recordBytes > maxRecordBytes)
            Refuse(kind, text::kMetafileBadRecord);
        const std::string_view params = body.substr(at + 6, static_cast<std::size_t>(recordBytes - 6));
        // libwmf ends only at an end record of three words and plays past any other: what follows
        // such a record would be drawn unchecked.
        if (function == 0 && recordBytes != 6)
            Refuse(kind, text::kMetafileBadRecord);
        if (function == 0)
            break;
        if (const std::size_t dib = WmfDibOffset(function, params.size());
            dib != std::string::npos && !DibFits(params, dib))
            Refuse(kind, text::kMetafileBadRecord);
        if (function == 0x00F7 && info.Palette.empty() && params.size() >= 4) { // CREATEPALETTE
            const std::size_t count = std::min<std::size_t>(Le16(params, 2), (params.size() - 4) / 4);
            for (std::size_t i = 0; i < count && i < 256; ++i) {
                const std::size_t e = 4 + i * 4;
                info.Palette.push_back(0xFF000000u |
                                       static_cast<std::uint32_t>(Le16(params, e) & 0xFF) << 16 |
                                       (Le16(params, e) & 0xFF00) | (Le16(params, e + 2) & 0xFF));
            }
        }
        at += static_cast<std::size_t>(recordBytes);
    }
    CheckSize(kind, width, height);
    info.Width = static_cast<int>(width);
    info.Height = static_cast<int>(height);
    return info;
}

// libwmf's SVG device, writing to memory, images inline (never as files).
std::string WmfSvg(std::string_view d, const TMetafileInfo& info) {
    wmfAPI* api = nullptr;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        Refuse(text::kWmfKind, text::kMetafileNotDrawn);
    }
    std::unique_ptr<wmfAPI, wmf_error_t (*)(wmfAPI*)> owner(api, wmf_api_destroy);
    // libwmf reads the bytes without changing them.
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(d.data()));
    wmfD_Rect scanned{};
    if (wmf_mem_open(api, bytes, static_cast<long>(d.size())) != wmf_E_None ||
        wmf_scan(api, 0, &scanned) != wmf_E_None)
        Refuse(text::kWmfKind, text::kMetafileNotDrawn);
    // The placeable rectangle, in the points libwmf measures in, is what the picture shows.
    const double inch = Le16(d, 14) == 0 ? kScreenPixelsPerInch : Le16(d, 14);
    wmfD_Rect frame{};
    frame.TL.x = static_cast<float>(std::min(SLe16(d, 6), SLe16(d, 10)) * 72.0 / inch);
    frame.TL.y = static_cast<float>(std::min(SLe16(d, 8), SLe16(d, 12)) * 72.0 / inch);
    frame.BR.x = static_cast<float>(std::max(SLe16(d, 6), SLe16(d, 10)) * 72.0 / inch);
    frame.BR.y = static_cast<float>(std::max(SLe16(d, 8), SLe16(d, 12)) * 72.0 / inch);
    wmf_svg_t* device = WMF_SVG_GetData(api);
    device->out = wmf_stream_create(api, nullptr);
    device->Description = const_cast<char*>("");
    device->bbox = frame;
    device->width = static_cast<unsigned int>(info.Width);
    device->height = static_cast<unsigned int>(info.Height);
    device->flags |= WMF_SVG_INLINE_IMAGES;
    const wmf_error_t played = wmf_play(api, 0, &frame);
    // The text stays the library's: it goes with the API.
    char* svg = nullptr;
    unsigned long length = 0;
    wmf_stream_destroy(api, device->out, &svg, &length);
    std::string out = svg ? std::string(svg, length) : std::string();
    if (played != wmf_E_None || out.empty())
        Refuse(text::kWmfKind, text::kMetafileNotDrawn);
    return out;
}

// ---- Enhanced metafiles ---------------------------------------------------------------------------

constexpr std::uint32_t kEmfSignature = 0x464D4520u;
constexpr std::size_t kEmfHeaderSize = 88;
// What one picture may hold. The library writes SVG for every shape and decodes every bitmap
// whole, however little data it has: these keep a file of 1 MB to about a second and a hundred MB,
// one of 10 MB to a few seconds. Records that draw nothing cost little, but each is kept.
constexpr std::int64_t kMaxEmfRecords = 2000000;
constexpr std::int64_t kMaxEmfShapes = 100000;
// Bitmaps cost by their pixels, whatever their data: a compressed one of two bytes may claim 4096
// by 4096 of them. Four million and one a byte of the file keep a file of 1 MB to a second or two.
std::int64_t MaxEmfBitmapPixels(std::size_t fileBytes) {
    return 4 * 1024 * 1024 + static_cast<std::int64_t>(fileBytes);
}

// Whether a record outside a path draws a shape of its own: POLYBEZIER .. POLYPOLYGON, ANGLEARC ..
// PIE, LINETO, ARCTO, POLYDRAW, the path fills and strokes, the region paints, BITBLT ..
// STRETCHDIBITS, the texts, the 16-bit polygons, SMALLTEXTOUT, ALPHABLEND, TRANSPARENTBLT and
// GRADIENTFILL.
bool EmfShape(std::uint32_t type) {
    static constexpr std::uint32_t kShapes[] = {2,  3,  4,  5,  6,  7,  8,  41, 42, 43,  44,  45,  46, 47, 54,
                                                55, 56, 62, 63, 64, 71, 72, 74, 76, 77,  78,  79,  80, 81, 83,
                                                84, 85, 86, 87, 88, 89, 90, 91, 92, 108, 114, 116, 118};
    return std::find(std::begin(kShapes), std::end(kShapes), type) != std::end(kShapes);
}

// The bitmaps of a record: each where the record says, within it, its rows too unless compressed;
// their pixels are added to `pixels`.
void CheckEmfBitmaps(std::string_view record, const TEmfDibField& dibs, std::int64_t& pixels,
                     std::int64_t maxPixels) {
    const char* kind = text::kEmfKind;
    if (record.size() < dibs.Fixed)
        Refuse(kind, text::kMetafileBadRecord);
    for (std::size_t field : dibs.Fields) {
        const std::uint64_t offBmi = Le32(record, field), cbBmi = Le32(record, field + 4);
        const std::uint64_t offBits = Le32(record, field + 8), cbBits = Le32(record, field + 12);
        if (cbBmi == 0) // a transfer of the brush alone
            continue;
        if (offBmi < dibs.Fixed || offBmi + cbBmi > record.size() || offBits + cbBits > record.size() ||
            !DibFits(record, static_cast<std::size_t>(offBmi)) ||
            Le32(record, static_cast<std::size_t>(offBmi)) > cbBmi)
            Refuse(kind, text::kMetafileBadRecord);
        const std::string_view header = record.substr(static_cast<std::size_t>(offBmi));
        std::int64_t width = 0, height = 0;
        std::uint32_t bits = 0, compression = 0;
        if (Le32(header, 0) == 12) {
            width = Le16(header, 4);
            height = Le16(header, 6);
            bits = Le16(header, 10);
        } else {
            width = SLe32(header, 4);
            height = std::llabs(SLe32(header, 8));
            bits = Le16(header, 14);
            compression = Le32(header, 16);
        }
        if (compression == 0 && DibStride(width, bits) * height > static_cast<std::int64_t>(cbBits))
            Refuse(kind, text::kMetafileBadRecord);
        pixels += width * height;
        if (pixels > maxPixels)
            Refuse(kind, Format(text::kMetafileTooManyPixels, {maxPixels}).c_str());
    }
}

struct TEmfGeometry {
    // The frame in the reference device's units, from the drawing's top left (bounds).
    double Left = 0, Top = 0, Width = 0, Height = 0;
};

TMetafileInfo InspectEmf(std::string_view d, TEmfGeometry* geometry) {
    const char* kind = text::kEmfKind;
    if (d.size() < kEmfHeaderSize || Le32(d, 0) != 1 || Le32(d, 40) != kEmfSignature)
        Refuse(kind, text::kMetafileBadHeader);
    const std::uint32_t headerSize = Le32(d, 4);
    const std::uint32_t bytes = Le32(d, 48);
    if (headerSize < kEmfHeaderSize || headerSize % 4 || bytes > d.size() || headerSize > bytes)
        Refuse(kind, text::kMetafileBadHeader);
    const std::string_view file = d.substr(0, bytes);
    // The description: two texts ended by a zero, the library reads each up to its zero.
    if (const std::uint64_t count = Le32(d, 60), offset = Le32(d, 64); offset != 0) {
        if (offset < kEmfHeaderSize || offset % 2 || offset + count * 2 > bytes)
            Refuse(kind, text::kMetafileBadHeader);
        std::uint64_t end = 0;
        while (end < count && Le16(d, static_cast<std::size_t>(offset + end * 2)) != 0)
            ++end;
        if (end == count || offset + (end + 1) * 2 + count * 2 > bytes)
            Refuse(kind, text::kMetafileBadHeader);
    }
    TMetafileInfo info;
    std::size_t at = headerSize;
    std::int64_t records = 0, shapes = 0, pixels = 0;
    bool inPath = false;
    for (;;) {
        if (at + 8 > file.size())
            Refuse(kind, text::kMetafileNoEnd);
        const std::uint32_t type = Le32(file, at);
        const std::uint32_t size = Le32(file, at + 4);
        if (type == 0 || size < 8 || size % 4 || size > file.size() - at)
            Refuse(kind, text::kMetafileBadRecord);
        if (++records > kMaxEmfRecords)
            Refuse(kind, Format(text::kMetafileTooManyRecords, {kMaxEmfRecords}).c_str());
        if (type == 59 || type == 60 || type == 68) // BEGINPATH, ENDPATH, ABORTPATH
            inPath = type == 59;
        if ((!inPath || type >= 62) && EmfShape(type) && ++shapes > kMaxEmfShapes)
            Refuse(kind, Format(text::kMetafileTooManyShapes, {kMaxEmfShapes}).c_str());
        if (const TEmfDibField dibs = EmfDibFields(type); !dibs.Fields.empty())
            CheckEmfBitmaps(file.substr(at, size), dibs, pixels, MaxEmfBitmapPixels(file.size()));
        if (type == 14) { // EOF, with the palette
            const std::string_view eof = file.substr(at, size);
            if (size < 20)
                Refuse(kind, text::kMetafileBadRecord);
            const std::uint64_t count = Le32(eof, 8), offset = Le32(eof, 12);
            if (count > 0) {
                if (offset < 16 || offset + count * 4 > size)
                    Refuse(kind, text::kMetafileBadRecord);
                for (std::uint64_t i = 0; i < count && i < 256; ++i) {
                    const std::uint32_t c = Le32(eof, static_cast<std::size_t>(offset + i * 4));
                    info.Palette.push_back(0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) |
                                           ((c >> 16) & 0xFF));
                }
            }
            break;
        }
        at += size;
    }
    // The frame (hundredths of a millimetre) gives the picture's size.
    const std::int64_t frameLeft = SLe32(d, 24), frameTop = SLe32(d, 28);
    const std::int64_t frameWidth = std::int64_t{SLe32(d, 32)} - frameLeft;
    const std::int64_t frameHeight = std::int64_t{SLe32(d, 36)} - frameTop;
    const std::int64_t width = MulDiv(frameWidth, kScreenPixelsPerInch, kHundredthMmPerInch);
    const std::int64_t height = MulDiv(frameHeight, kScreenPixelsPerInch, kHundredthMmPerInch);
    CheckSize(kind, width, height);
    info.Width = static_cast<int>(width);
    info.Height = static_cast<int>(height);
    if (geometry) {
        // Reference device pixels a hundredth of a millimetre; without them the bounds stand in.
        const double deviceX = SLe32(d, 72), deviceY = SLe32(d, 76);
        const double mmX = SLe32(d, 80), mmY = SLe32(d, 84);
        const double boundsLeft = SLe32(d, 8), boundsTop = SLe32(d, 12);
        if (deviceX > 0 && deviceY > 0 && mmX > 0 && mmY > 0) {
            const double sx = deviceX / (mmX * 100), sy = deviceY / (mmY * 100);
            *geometry = {frameLeft * sx - boundsLeft, frameTop * sy - boundsTop, frameWidth * sx,
                         frameHeight * sy};
        } else {
            // In 64 bits: the bounds are any two 32-bit numbers.
            *geometry = {0, 0, static_cast<double>(std::int64_t{SLe32(d, 16)} - SLe32(d, 8) + 1),
                         static_cast<double>(std::int64_t{SLe32(d, 20)} - SLe32(d, 12) + 1)};
        }
    }
    return info;
}

std::vector<TSvgRun> EmfSvg(std::string_view d) {
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("");
    options.svgDelimiter = true;
    std::string copy = EmfForSvg(d.substr(0, Le32(d, 48)));
    char* svg = nullptr;
    std::size_t length = 0;
    const int done = emf2svg(copy.data(), copy.size(), &svg, &length, &options);
    const std::string written = svg ? std::string(svg, length) : std::string();
    std::free(svg);
    std::vector<TSvgRun> runs;
    const TSvgMend mend = done && !written.empty() ? MendEmfSvg(written, runs) : TSvgMend::Foreign;
    if (mend == TSvgMend::Outside)
        Refuse(text::kEmfKind, text::kMetafileOutside);
    if (mend != TSvgMend::Drawn)
        Refuse(text::kEmfKind, text::kMetafileNotDrawn);
    return runs;
}

// ---- Drawing --------------------------------------------------------------------------------------

// What the SVG the libraries write holds that matters before it is drawn: a reference outside the
// document, and text, which only a GUI application can draw. Images are inline data of a raster
// type and references stay in the document: an SVG image would be a document of its own, drawn
// unchecked, and any other reference could make the renderer read a file.
struct TSvgScan {
    bool Outside = false;
    bool Text = false;
};

TSvgScan ScanSvg(const std::string& svg) {
    TSvgScan scan;
    QXmlStreamReader xml(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
    // A document that breaks off is drawn up to the same place, and not further, by the renderer.
    int documents = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        scan.Text = scan.Text || xml.name() == QLatin1String("text");
        if (xml.name() == QLatin1String("svg") && ++documents > 1)
            scan.Outside = true;
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            const QStringView value = a.value();
            if (a.name() == QLatin1String("href")
                    ? !value.startsWith(QLatin1Char('#')) && !SvgRasterImage(value)
                    : !SvgReferencesInside(value))
                scan.Outside = true;
        }
    }
    return scan;
}

// The runs drawn in turn on white, each clipped by the painter where it says.
TPixelImage Render(const char* kind, const std::vector<TSvgRun>& runs, const TMetafileInfo& info,
                   const QRectF* viewBox) {
    bool hasText = false;
    for (const TSvgRun& run : runs) {
        const TSvgScan scan = ScanSvg(run.Svg);
        if (scan.Outside)
            Refuse(kind, text::kMetafileOutside);
        hasText = hasText || scan.Text;
    }
    // Text is drawn with the application's fonts, which only a GUI application object has.
    const QCoreApplication* app = QCoreApplication::instance();
    if (hasText && (!app || !app->inherits("QGuiApplication")))
        Refuse(kind, text::kMetafileNoDisplay);
    QImage image(info.Width, info.Height, QImage::Format_RGB32);
    if (image.isNull())
        throw ETarvelUserError(text::kBitmapUnwritable);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        const QRectF target(0, 0, info.Width, info.Height);
        for (const TSvgRun& run : runs) {
            QSvgRenderer renderer(QByteArray(run.Svg.data(), static_cast<qsizetype>(run.Svg.size())));
            if (!renderer.isValid())
                Refuse(kind, text::kMetafileNotDrawn);
            if (viewBox && viewBox->width() > 0 && viewBox->height() > 0)
                renderer.setViewBox(*viewBox);
            if (run.Clipped) {
                // From the root's coordinates to the picture's, as the renderer maps its view box.
                const QRectF box = renderer.viewBoxF();
                QTransform toPicture;
                if (box.width() > 0 && box.height() > 0)
                    toPicture =
                        QTransform::fromTranslate(-box.left(), -box.top()) *
                        QTransform::fromScale(target.width() / box.width(), target.height() / box.height());
                QRegion clip;
                for (const std::vector<TSvgPoint>& figure : run.Clip) {
                    QPolygonF polygon;
                    for (TSvgPoint p : figure)
                        polygon << toPicture.map(QPointF(p.X, p.Y));
                    clip = clip.xored(QRegion(polygon.toPolygon(), Qt::WindingFill));
                }
                painter.setClipRegion(clip);
            } else {
                painter.setClipping(false);
            }
            renderer.render(&painter, target);
        }
    }
    TPixelImage out(info.Width, info.Height);
    for (int y = 0; y < info.Height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < info.Width; ++x)
            out.At(x, y) = 0xFF000000u | (line[x] & 0xFFFFFF);
    }
    if (info.Palette.empty())
        return out;
    // With a palette the bitmap is drawn in its colours: each pixel takes the nearest one.
    out.Palette = info.Palette;
    out.Indices.assign(out.Pixels.size(), 0);
    const auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    std::uint32_t lastColour = 0;
    std::uint8_t lastIndex = 0;
    bool haveLast = false;
    for (std::size_t i = 0; i < out.Pixels.size(); ++i) {
        const std::uint32_t p = out.Pixels[i];
        if (!haveLast || p != lastColour) {
            int best = 0;
            long bestDistance = -1;
            for (std::size_t k = 0; k < out.Palette.size(); ++k) {
                long distance = 0;
                for (int shift : {16, 8, 0}) {
                    const long delta = channel(p, shift) - channel(out.Palette[k], shift);
                    distance += delta * delta;
                }
                if (bestDistance < 0 || distance < bestDistance) {
                    bestDistance = distance;
                    best = static_cast<int>(k);
                }
            }
            lastColour = p;
            lastIndex = static_cast<std::uint8_t>(best);
            haveLast = true;
        }
        out.Indices[i] = lastIndex;
        out.Pixels[i] = out.Palette[lastIndex];
    }
    return out;
}

TPixelImage Render(const char* kind, const std::string& svg, const TMetafileInfo& info,
                   const QRectF* viewBox) {
    return Render(kind, std::vector<TSvgRun>{{svg, false, {}}}, info, viewBox);
}

class TWmfDecoder : public TMetafileDecoder {
public:
    const char* Kind() const override { return text::kWmfKind; }
    bool Recognises(std::string_view d) const override {
        return d.size() >= 4 && Le32(d, 0) == kPlaceableKey;
    }
    TPixelImage Draw(std::string_view d) const override {
        const TMetafileInfo info = InspectWmf(d);
        return Render(Kind(), WmfSvg(d, info), info, nullptr);
    }
};

class TEmfDecoder : public TMetafileDecoder {
public:
    const char* Kind() const override { return text::kEmfKind; }
    bool Recognises(std::string_view d) const override {
        return d.size() >= 44 && Le32(d, 0) == 1 && Le32(d, 40) == kEmfSignature;
    }
    TPixelImage Draw(std::string_view d) const override {
        TEmfGeometry geometry;
        const TMetafileInfo info = InspectEmf(d, &geometry);
        const QRectF viewBox(geometry.Left, geometry.Top, geometry.Width, geometry.Height);
        return Render(Kind(), EmfSvg(d), info, &viewBox);
    }
};

} // namespace

const TMetafileDecoder& WmfDecoder() {
    static const TWmfDecoder decoder;
    return decoder;
}

const TMetafileDecoder& EmfDecoder() {
    static const TEmfDecoder decoder;
    return decoder;
}

TPixelImage ReadMetafilePicture(std::string_view data) {
    for (const TMetafileDecoder* decoder : {&WmfDecoder(), &EmfDecoder()})
        if (decoder->Recognises(data))
            return decoder->Draw(data);
    throw ETarvelUserError(Format(text::kPictureNotDecoded,
                                  {std::string(text::kMetafileKind), std::string(text::kMetafileUnknown)}));
}

} // namespace fenrik
