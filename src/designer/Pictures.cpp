// Pictures to bitmaps. JPEG data is decoded with libjpeg-turbo; GIF and icon data with Qt's image
// readers (the one unit of the core that uses Qt's image classes: no widgets, no display needed).

#include "designer/Pictures.h"

#include "designer/DesignModel.h"
#include "designer/Metafiles.h"
#include "designer/Strings.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

namespace fenrik {

namespace {

[[noreturn]] void NotDecoded(const char* kind, const std::string& why) {
    throw ETarvelUserError(Format(text::kPictureNotDecoded, {std::string(kind), why}));
}

// libjpeg reports a failure by calling error_exit, which must not return: it jumps back to the
// decoder, which then releases the decompressor. Everything the jump skips lives in this job,
// owned by the caller, so no destructor is skipped.
struct TJpegJob {
    // This must stay the first member: libjpeg hands back only the address of its error manager,
    // and JpegErrorExit casts that address to the whole job.
    jpeg_error_mgr Errors{};
    std::jmp_buf Jump{};
    char Message[JMSG_LENGTH_MAX] = {};
    TPixelImage Image;
    std::vector<unsigned char> Row;
};

void JpegErrorExit(j_common_ptr info) {
    // The cast holds because DecodeJpeg points info->err at the Errors member at the start of the
    // job.
    auto* job = reinterpret_cast<TJpegJob*>(info->err);
    (*info->err->format_message)(info, job->Message);
    // The jump lands in the setjmp branch of DecodeJpeg, so this handler may run only while that
    // function is still active.
    std::longjmp(job->Jump, 1);
}

// Warnings are passed over, except that the data ends early: what follows would be made up.
void JpegMessage(j_common_ptr info, int level) {
    // libjpeg passes warnings with a negative level and trace messages with zero or more, so only
    // the early-end warning becomes a failure.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        JpegErrorExit(info);
}

// Returns false with the reason in job->Message; the picture is left in job->Image on success.
// Locals that need a destructor must not be added here, since a jump out of libjpeg would skip
// them.
bool DecodeJpeg(std::string_view data, TJpegJob* job) {
    // Zeroed so that jpeg_destroy_decompress has nothing to release if jpeg_create_decompress
    // itself fails.
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&job->Errors);
    // The two handlers are set after jpeg_std_error, which fills the whole table with defaults and
    // would overwrite them.
    job->Errors.error_exit = JpegErrorExit;
    job->Errors.emit_message = JpegMessage;
    // The return point must exist before the first call that can fail, and that includes creating
    // the decompressor.
    if (setjmp(job->Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
    // The output colour space has to be chosen between reading the header and starting
    // decompression. libjpeg turns YCCK into CMYK but not into RGB, so both ink forms come out as
    // CMYK and are mixed to RGB by hand in the loop below.
    info.out_color_space = cmyk ? JCS_CMYK : gray ? JCS_GRAYSCALE : JCS_RGB;
    // Checked before decompression starts and before the pixels are allocated. The product is
    // taken in 64 bits: 65500 by 65500 is 4,290,250,000, too much for a signed 32-bit integer.
    if (static_cast<std::int64_t>(info.image_width) * info.image_height > MaxBitmapPixels) {
        std::snprintf(job->Message, sizeof job->Message, "%s", text::kBitmapUnwritable);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    job->Image = TPixelImage(width, height);
    if (gray) {
        // A grey picture keeps its grey palette.
        for (std::uint32_t g = 0; g < 256; ++g)
            job->Image.Palette.push_back(0xFF000000u | g << 16 | g << 8 | g);
        // Indices run parallel to Pixels. Entry g of the palette is the grey g, so a sample serves
        // as its own index.
        job->Image.Indices.assign(job->Image.Pixels.size(), 0);
    }
    job->Row.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(info.output_components), 0);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW row = job->Row.data();
        jpeg_read_scanlines(&info, &row, 1);
        for (int x = 0; x < width; ++x) {
            // A pixel takes one byte for grey, three for RGB and four for CMYK.
            const unsigned char* p = job->Row.data() + static_cast<std::size_t>(x) * info.output_components;
            std::uint32_t r, g, b;
            if (gray) {
                r = g = b = p[0];
                job->Image.Indices[static_cast<std::size_t>(y) * width + x] = p[0];
            } else if (cmyk) {
                // Adobe writes the inks inverted.
                r = p[0] * p[3] / 255u;
                // With inverted inks 255 means no ink, so multiplying by the black channel darkens
                // the colour: a sample of 200 with black at 128 gives 200 * 128 / 255 = 100.
                g = p[1] * p[3] / 255u;
                b = p[2] * p[3] / 255u;
            } else {
                r = p[0];
                g = p[1];
                b = p[2];
            }
            job->Image.At(x, y) = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    // This reads on to the end marker and can still jump to the failure branch above.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Reads one image of the data and raises with Qt's reason when there is none. The byte array only
// refers to data, which must stay alive until the read is done; the returned image has its own
// pixels.
QImage ReadWithQt(std::string_view data, const char* format, int index = 0) {
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    if (index > 0)
        reader.jumpToImage(index);
    QImage image = reader.read();
    if (image.isNull())
        NotDecoded(format, FromQString(reader.errorString()));
    return image;
}

// An 8-bit indexed image keeps its palette and indices, but every entry is made opaque. Callers
// that need transparency convert to ARGB32 first, which leads to the second half.
TPixelImage FromQImage(const QImage& source) {
    if (static_cast<std::int64_t>(source.width()) * source.height() > MaxBitmapPixels)
        throw EBitmapError(text::kBitmapUnwritable);
    TPixelImage out(source.width(), source.height());
    if (source.format() == QImage::Format_Indexed8) {
        for (QRgb c : source.colorTable())
            out.Palette.push_back(0xFF000000u | (c & 0xFFFFFF));
        out.Indices.assign(out.Pixels.size(), 0);
        for (int y = 0; y < source.height(); ++y) {
            const uchar* line = source.constScanLine(y);
            for (int x = 0; x < source.width(); ++x) {
                const std::uint8_t i = line[x];
                out.Indices[static_cast<std::size_t>(y) * out.Width + x] = i;
                // An index beyond the colour table is drawn as opaque black and not looked up.
                out.At(x, y) = i < out.Palette.size() ? out.Palette[i] : 0xFF000000u;
            }
        }
        return out;
    }
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            out.At(x, y) = line[x];
    }
    return out;
}

// The global colour table of GIF data; empty when it has none.
std::vector<std::uint32_t> GifPalette(std::string_view data) {
    std::vector<std::uint32_t> palette;
    // The signature and screen descriptor take 13 bytes; the top bit of byte 10 tells whether a
    // global table follows them.
    if (data.size() < 13 || !(static_cast<unsigned char>(data[10]) & 0x80))
        return palette;
    // The low three bits n stand for 2 to the power n + 1 colours: 0 gives 2 and 7 gives 256. A
    // full table of 256 therefore needs 13 + 768 = 781 bytes.
    const std::size_t colours = std::size_t{2} << (static_cast<unsigned char>(data[10]) & 7);
    if (data.size() < 13 + colours * 3)
        return palette;
    for (std::size_t i = 0; i < colours; ++i) {
        const auto c = [&](std::size_t k) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(data[13 + i * 3 + k]));
        };
        palette.push_back(0xFF000000u | c(0) << 16 | c(1) << 8 | c(2));
    }
    return palette;
}

// A decoded GIF drawn with the GIF's own palette when every pixel has its colour in it; a
// transparent pixel takes the background colour's entry.
TPixelImage WithGifPalette(TPixelImage image, std::string_view data) {
    const std::vector<std::uint32_t> palette = GifPalette(data);
    if (image.Indexed() || palette.empty())
        return image;
    // Byte 11 is the background index. It can be read because a palette that is not empty proves
    // at least 13 bytes.
    const std::size_t background = static_cast<unsigned char>(data[11]);
    std::vector<std::uint8_t> indices(image.Pixels.size());
    for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
        const std::uint32_t p = image.Pixels[i];
        std::size_t at = 0;
        // A transparent pixel whose background index lies outside the palette is looked up by its
        // colour like the others.
        if ((p >> 24) == 0 && background < palette.size()) {
            at = background;
        } else {
            at = static_cast<std::size_t>(
                std::find(palette.begin(), palette.end(), 0xFF000000u | (p & 0xFFFFFF)) - palette.begin());
            // One colour missing from the global table, as a frame with its own table can bring,
            // leaves the image without palette and indices.
            if (at == palette.size())
                return image;
        }
        // The palette has at most 256 entries, so the position fits a byte.
        indices[i] = static_cast<std::uint8_t>(at);
        image.Pixels[i] = palette[at];
    }
    image.Palette = palette;
    image.Indices = std::move(indices);
    return image;
}

} // namespace

TPixelImage ReadJpegPicture(std::string_view data) {
    auto job = std::make_unique<TJpegJob>();
    if (!DecodeJpeg(data, job.get()))
        NotDecoded("JPEG", job->Message);
    return std::move(job->Image);
}

TPixelImage ReadIconPicture(std::string_view data, int width, int height) {
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    // The image closest to the size wanted, the larger one of two as close.
    QImage best;
    // At least one read is tried even when the reader counts no images, so that it has an error to
    // report. An image that cannot be read is passed over and the others still compete.
    for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage image = reader.read();
        if (image.isNull())
            continue;
        // The distance adds the differences in width and height. For 24 by 24, images of 16 and 32
        // are both 16 away, and the tie goes to the 32.
        auto distance = [&](const QImage& m) {
            return std::abs(m.width() - width) + std::abs(m.height() - height);
        };
        if (best.isNull() || distance(image) < distance(best) ||
            (distance(image) == distance(best) && image.width() > best.width()))
            best = image;
    }
    if (best.isNull())
        NotDecoded("ICO", FromQString(reader.errorString()));
    if (best.width() != width || best.height() != height)
        best = best.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The conversion keeps FromQImage out of its indexed branch, which would make transparent
    // pixels opaque.
    return FromQImage(best.convertToFormat(QImage::Format_ARGB32));
}

// The returned Data is a view into bytes, so the caller must keep those alive. With named, the
// bytes 7, "TBitmap", 2, 0, 0, 0, "BM" put the size at offset 8 and give the data "BM"; without it
// the size comes first and the class is the bitmap class.
std::optional<TPictureData> ReadPictureData(std::string_view bytes, bool named) {
    TPictureData picture{text::kBitmapClass, {}};
    std::size_t at = 0;
    if (named) {
        if (bytes.empty() || bytes.size() < std::size_t{1} + static_cast<unsigned char>(bytes[0]))
            return std::nullopt;
        at = 1 + static_cast<unsigned char>(bytes[0]);
        picture.GraphicClass = std::string(bytes.substr(1, at - 1));
    }
    if (bytes.size() < at + 4)
        return std::nullopt;
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
        size = (size << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    at += 4;
    // The size is taken as signed, so values from 0x80000000 up count as no picture, just like
    // zero.
    if (static_cast<std::int32_t>(size) < 1)
        return picture;
    // The subtraction cannot wrap, since the check above proved that at + 4 bytes exist. Bytes
    // after the announced data are ignored.
    if (bytes.size() - at < size)
        return std::nullopt;
    picture.Data = bytes.substr(at, size);
    return picture;
}

TPixelImage DrawPicture(const std::string& graphicClass, std::string_view data) {
    if (SameText(graphicClass, text::kBitmapClass))
        return ReadBitmapFile(data);
    if (SameText(graphicClass, text::kJpegClass))
        return ReadJpegPicture(data);
    if (SameText(graphicClass, text::kGifClass))
        return FromQImage(ReadWithQt(data, "gif"));
    if (SameText(graphicClass, text::kMetafileClass))
        return ReadMetafilePicture(data);
    // Converted for the same reason as in ReadIconPicture: an indexed icon would lose its
    // transparency.
    if (SameText(graphicClass, text::kIconClass))
        return FromQImage(ReadWithQt(data, "ico").convertToFormat(QImage::Format_ARGB32));
    throw ETarvelUserError(text::kPictureFileUnknown);
}

// Decoding finishes before anything is appended, so a picture that raises leaves stream unchanged.
// Bitmaps and icons are copied without decoding, so damaged data in them is not noticed here.
void SaveGraphicAsBitmap(const std::string& graphicClass, std::string_view data, std::string& stream) {
    if (SameText(graphicClass, text::kBitmapClass) || SameText(graphicClass, text::kIconClass)) {
        stream.append(data);
    } else if (SameText(graphicClass, text::kJpegClass)) {
        stream += WriteBitmapFile(ReadJpegPicture(data));
    } else if (SameText(graphicClass, text::kGifClass)) {
        stream += WriteBitmapFile(WithGifPalette(FromQImage(ReadWithQt(data, "gif")), data));
    } else if (SameText(graphicClass, text::kMetafileClass)) {
        stream += WriteBitmapFile(ReadMetafilePicture(data));
    }
}

} // namespace fenrik
