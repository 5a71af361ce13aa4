/*
 * Collects equally sized images and their transparency masks in a TImageListData and turns that
 * into the bytes kept in a design, and back. The two Add functions put images in and, for a masked
 * list, push one mask with each image, because the writer refuses a list whose two counts differ.
 * Writer and reader agree on a fixed header, after which the images lie as cells of one large
 * sheet bitmap, followed for a masked list by a second sheet of the same size for the masks.
 */
#include "designer/ImageListData.h"

#include "designer/Strings.h"

#include <algorithm>

namespace fenrik {

namespace {

// "IL" and nine two-byte fields take 20 bytes and the four overlay words 8 more. The first bitmap
// starts right behind them, so a field added in WriteImageListData moves this and the offsets in
// ReadImageListData.
constexpr std::size_t HeaderSize = 28;
constexpr std::uint16_t Version = 0x0101;
constexpr std::uint16_t FlagMask = 0x0001;
constexpr std::uint16_t FlagColor24 = 0x0018;
constexpr int ImagesPerRow = 4;
constexpr int MaxSide = 0x7FFF;

[[noreturn]] void Fail() {
    throw EBitmapError(text::kImageListUnreadable);
}

// Low byte first, whatever the machine's own order: 0x1234 goes out as 34 12. Bits above the
// sixteenth are dropped.
void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// The casts stop bytes from 0x80 up being sign-extended where char is signed. There is no bounds
// check: at + 1 must lie inside b, which the reader ensures by testing HeaderSize first.
std::uint32_t Get16(std::string_view b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

// The size of the bitmap file that starts at the front of bytes, from its own header.
std::size_t BitmapFileSize(std::string_view bytes) {
    if (bytes.size() < 6 || bytes[0] != 'B' || bytes[1] != 'M')
        Fail();
    // The size is stored low byte first in bytes 2 to 5, so the loop runs backwards: 36 10 00 00
    // gives 0x1036, or 4150 bytes.
    std::size_t size = 0;
    for (int i = 5; i >= 2; --i)
        size = (size << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    // The size must at least cover the six bytes just read and must not reach past the data, since
    // the caller cuts this many bytes off the front.
    if (size < 6 || size > bytes.size())
        Fail();
    return size;
}

} // namespace

void AddBitmapToImageList(TImageListData& list, const TPixelImage& bitmap) {
    if (list.Width <= 0 || list.Height <= 0 || bitmap.Width <= 0 || bitmap.Height <= 0)
        return;
    // Only whole cells count: a bitmap 40 wide in a list 16 wide gives two images and its last 8
    // columns are left out, while one 10 wide still gives one.
    const int count = std::max(1, bitmap.Width / list.Width);
    const std::uint32_t transparent = bitmap.At(0, bitmap.Height - 1);
    for (int n = 0; n < count; ++n) {
        TPixelImage image(list.Width, list.Height);
        std::vector<std::uint8_t> mask(image.Pixels.size(), 0);
        for (int y = 0; y < list.Height; ++y)
            for (int x = 0; x < list.Width; ++x) {
                const int sx = n * list.Width + x;
                // Where a cell reaches past the bitmap, the image keeps its initial pixels and the
                // mask stays 0, which means opaque.
                if (sx >= bitmap.Width || y >= bitmap.Height)
                    continue;
                const std::uint32_t p = bitmap.At(sx, y);
                // The whole 32-bit value is compared, alpha included. In a list without masks the
                // pixel is copied like the others.
                if (list.Masked && p == transparent)
                    mask[static_cast<std::size_t>(y) * list.Width + x] = 1;
                else
                    image.At(x, y) = p;
            }
        list.Images.push_back(std::move(image));
        if (list.Masked)
            list.Masks.push_back(std::move(mask));
    }
}

void AddIconToImageList(TImageListData& list, const TPixelImage& icon) {
    TPixelImage image(list.Width, list.Height);
    // Starts out fully transparent, the reverse of a bitmap's mask, so the part of a cell that a
    // smaller icon does not cover stays see-through.
    std::vector<std::uint8_t> mask(image.Pixels.size(), 1);
    for (int y = 0; y < std::min(list.Height, icon.Height); ++y)
        for (int x = 0; x < std::min(list.Width, icon.Width); ++x) {
            const std::uint32_t p = icon.At(x, y);
            // Alpha 0x80 is kept and 0x7F is not. A kept pixel becomes fully opaque, because the
            // mask has only one bit to say how a pixel is drawn.
            if ((p >> 24) >= 0x80) {
                image.At(x, y) = 0xFF000000u | (p & 0xFFFFFF);
                mask[static_cast<std::size_t>(y) * list.Width + x] = 0;
            }
        }
    list.Images.push_back(std::move(image));
    if (list.Masked)
        list.Masks.push_back(std::move(mask));
}

std::string WriteImageListData(const TImageListData& list) {
    const int count = static_cast<int>(list.Images.size());
    if (list.Width <= 0 || list.Height <= 0 || list.Width > MaxSide || list.Height > MaxSide ||
        count > 0xFFFF || (list.Masked && list.Masks.size() != list.Images.size()))
        throw EBitmapError(text::kImageListUnwritable);
    // Rounds up to full rows: five images need (5 + 3) / 4 = 2 rows and a capacity of 8. An empty
    // list still gets one row, so there is a bitmap with a real height to write.
    const int rows = std::max(1, (count + ImagesPerRow - 1) / ImagesPerRow);
    const int capacity = rows * ImagesPerRow;

    std::string out;
    out += "IL";
    Put16(out, Version);
    Put16(out, static_cast<std::uint32_t>(count));
    Put16(out, static_cast<std::uint32_t>(capacity));
    Put16(out, static_cast<std::uint32_t>(std::clamp(list.Grow, 0, 0xFFFF)));
    Put16(out, static_cast<std::uint32_t>(list.Width));
    Put16(out, static_cast<std::uint32_t>(list.Height));
    // The colour goes out as two words, low word first, and the reader joins them the same way;
    // ImageListNoColor becomes two words of 0xFFFF.
    Put16(out, list.BkColor & 0xFFFF);
    Put16(out, list.BkColor >> 16);
    Put16(out, FlagColor24 | (list.Masked ? FlagMask : 0));
    for (int i = 0; i < 4; ++i)
        Put16(out, 0xFFFF); // no overlay images

    TPixelImage sheet(list.Width * ImagesPerRow, list.Height * rows);
    TPixelImage maskSheet(sheet.Width, sheet.Height);
    maskSheet.Palette = {0xFF000000u, 0xFFFFFFFFu};
    // Indices and Pixels describe the same mask twice and are set together below, so that either
    // can be used to read it.
    maskSheet.Indices.assign(maskSheet.Pixels.size(), 0);
    for (int n = 0; n < count; ++n) {
        const TPixelImage& image = list.Images[static_cast<std::size_t>(n)];
        // Image 5 of a 16 x 16 list lands in column 1 of row 1, with its top left at (16, 16).
        const int ox = (n % ImagesPerRow) * list.Width;
        const int oy = (n / ImagesPerRow) * list.Height;
        for (int y = 0; y < list.Height; ++y)
            for (int x = 0; x < list.Width; ++x) {
                const std::size_t at = static_cast<std::size_t>(oy + y) * sheet.Width + (ox + x);
                // A larger image is cropped to its cell, and a smaller one leaves the rest of the
                // cell as the sheet was created.
                if (x < image.Width && y < image.Height)
                    sheet.Pixels[at] = image.At(x, y);
                if (list.Masked) {
                    const auto& mask = list.Masks[static_cast<std::size_t>(n)];
                    const std::size_t m = static_cast<std::size_t>(y) * list.Width + x;
                    // A mask shorter than the cell counts as opaque for the pixels it lacks.
                    const std::uint8_t bit = m < mask.size() ? mask[m] & 1 : 0;
                    maskSheet.Indices[at] = bit;
                    maskSheet.Pixels[at] = maskSheet.Palette[bit];
                }
            }
    }
    out += WriteBitmapFile(sheet);
    if (list.Masked)
        out += WriteBitmapFile(maskSheet);
    return out;
}

TImageListData ReadImageListData(std::string_view bytes) {
    // Must come before the first Get16, which reads without checking.
    if (bytes.size() < HeaderSize || bytes[0] != 'I' || bytes[1] != 'L')
        Fail();
    TImageListData list;
    const std::uint32_t count = Get16(bytes, 4);
    const std::uint32_t capacity = Get16(bytes, 6);
    list.Grow = static_cast<int>(Get16(bytes, 8));
    list.Width = static_cast<int>(Get16(bytes, 10));
    list.Height = static_cast<int>(Get16(bytes, 12));
    list.BkColor = Get16(bytes, 14) | (Get16(bytes, 16) << 16);
    const std::uint32_t flags = Get16(bytes, 18);
    list.Masked = (flags & FlagMask) != 0;
    if (list.Width <= 0 || list.Height <= 0 || list.Width > MaxSide || list.Height > MaxSide ||
        count > capacity)
        Fail();

    std::string_view rest = bytes.substr(HeaderSize);
    // The bitmap's own size field is the only sign of where the image sheet ends and the mask
    // sheet begins.
    const std::size_t imageSize = BitmapFileSize(rest);
    const TPixelImage sheet = ReadBitmapFile(rest.substr(0, imageSize));
    rest.remove_prefix(imageSize);
    TPixelImage maskSheet;
    if (list.Masked) {
        const std::size_t maskSize = BitmapFileSize(rest);
        maskSheet = ReadBitmapFile(rest.substr(0, maskSize));
        // The loop below uses sheet coordinates to index the mask sheet too, so both need the same
        // size.
        if (maskSheet.Width != sheet.Width || maskSheet.Height != sheet.Height)
            Fail();
    }
    // Older lists keep every image in one row; the column count follows the bitmap's width.
    const int columns = sheet.Width / list.Width;
    // A sheet of 64 x 32 with 16 x 16 images has 4 columns and 2 rows, room for 8. The test that
    // follows also keeps the divisions by columns from dividing by zero, and multiplies in 64 bits
    // so the product cannot overflow.
    const int rows = sheet.Height / list.Height;
    if (columns < 1 || static_cast<std::int64_t>(columns) * rows < static_cast<std::int64_t>(count))
        Fail();
    for (std::uint32_t n = 0; n < count; ++n) {
        const int ox = static_cast<int>(n % static_cast<std::uint32_t>(columns)) * list.Width;
        const int oy = static_cast<int>(n / static_cast<std::uint32_t>(columns)) * list.Height;
        TPixelImage image(list.Width, list.Height);
        std::vector<std::uint8_t> mask;
        if (list.Masked)
            mask.assign(image.Pixels.size(), 0);
        for (int y = 0; y < list.Height; ++y)
            for (int x = 0; x < list.Width; ++x) {
                image.At(x, y) = sheet.At(ox + x, oy + y);
                if (list.Masked) {
                    // A set bit is transparent, whatever colour the table gives it.
                    const std::size_t at = static_cast<std::size_t>(oy + y) * maskSheet.Width + (ox + x);
                    const bool set = maskSheet.Indexed() ? (maskSheet.Indices[at] & 1) != 0
                                                         : (maskSheet.Pixels[at] & 0xFFFFFF) != 0;
                    mask[static_cast<std::size_t>(y) * list.Width + x] = set ? 1 : 0;
                }
            }
        list.Images.push_back(std::move(image));
        if (list.Masked)
            list.Masks.push_back(std::move(mask));
    }
    return list;
}

} // namespace fenrik
