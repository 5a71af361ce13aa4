/*
 * Converts between pixel images in memory and bitmap file bytes. Writing checks the image first,
 * then appends header, colour table and padded rows to one string. Reading checks every header
 * field and the presence of all rows before it allocates the image, then decodes row by row. Both
 * directions share the rule that a stored row fills a multiple of four bytes, and both throw
 * EBitmapError for what they refuse.
 */
#include "designer/BitmapFile.h"

#include "designer/Strings.h"

namespace fenrik {

TPixelImage::TPixelImage(int width, int height, std::uint32_t fill)
    : Width(width), Height(height),
      Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::uint32_t BiRgb = 0;

[[noreturn]] void Fail() {
    throw EBitmapError(text::kBitmapUnreadable);
}

// Writes the low byte first whatever the byte order of the machine; Put32 builds on it by sending
// the low half before the high half.
void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

class TBytes {
public:
    explicit TBytes(std::string_view b) : FBytes(b) {}
    // Reads n bytes, four at most, as a little-endian number: bytes 34 12 give 0x1234. The
    // position is compared with the size first, so the subtraction cannot wrap: four bytes at 10
    // in a 12-byte file leave only 2 and fail.
    std::uint32_t U(std::size_t at, int n) const {
        if (at > FBytes.size() || FBytes.size() - at < static_cast<std::size_t>(n))
            Fail();
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(FBytes[at + static_cast<std::size_t>(i)]);
        return v;
    }
    std::int32_t S32(std::size_t at) const { return static_cast<std::int32_t>(U(at, 4)); }
    std::size_t Size() const { return FBytes.size(); }
    // Does no range check of its own; ReadBitmapFile calls it only after establishing that all
    // rows lie inside the data.
    unsigned char Byte(std::size_t at) const { return static_cast<unsigned char>(FBytes[at]); }

private:
    std::string_view FBytes;
};

// Replaces the top byte with full alpha, so the unused fourth byte of a table entry or 32-bit
// pixel does not reach the image.
std::uint32_t Opaque(std::uint32_t bgr) {
    return 0xFF000000u | (bgr & 0xFFFFFF);
}

} // namespace

std::string WriteBitmapFile(const TPixelImage& image) {
    // Multiplied in 64 bits, so large dimensions cannot overflow before the limit is tested. The
    // size comparisons that follow guarantee that the row loops stay inside Pixels and Indices.
    const std::int64_t pixels = static_cast<std::int64_t>(image.Width) * image.Height;
    if (image.Width < 0 || image.Height < 0 || pixels > MaxBitmapPixels ||
        image.Pixels.size() != static_cast<std::size_t>(pixels) ||
        (image.Indexed() && (image.Indices.size() != image.Pixels.size() || image.Palette.size() > 256)))
        throw EBitmapError(text::kBitmapUnwritable);
    const int bits = !image.Indexed() ? 24 : image.Palette.size() <= 2 ? 1 : 8;
    const std::size_t colours = image.Indexed() ? (bits == 1 ? 2 : 256) : 0;
    // Rounds the row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, which gives 4
    // words or 16 bytes, one of them padding.
    const std::size_t stride = ((static_cast<std::size_t>(image.Width) * bits + 31) / 32) * 4;
    const std::size_t dataSize = stride * static_cast<std::size_t>(image.Height);
    // Pixel data starts at 54 without a colour table, at 62 with two colours and at 1078 with 256.
    const std::size_t offset = FileHeaderSize + InfoHeaderSize + colours * 4;

    std::string out;
    out.reserve(offset + dataSize);
    out += "BM";
    Put32(out, static_cast<std::uint32_t>(offset + dataSize));
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(offset));
    Put32(out, InfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(image.Width));
    Put32(out, static_cast<std::uint32_t>(image.Height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    Put32(out, BiRgb);
    Put32(out, static_cast<std::uint32_t>(dataSize));
    Put32(out, 3780); // 96 dots an inch
    Put32(out, 3780);
    Put32(out, static_cast<std::uint32_t>(colours));
    Put32(out, 0);
    // The table always has the full 2 or 256 entries announced in the header; a shorter palette is
    // filled up with black. The alpha byte is cleared because that byte is reserved in the file.
    for (std::size_t i = 0; i < colours; ++i)
        Put32(out, i < image.Palette.size() ? image.Palette[i] & 0xFFFFFF : 0);

    for (int y = image.Height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        const std::size_t first = static_cast<std::size_t>(y) * image.Width;
        if (bits == 24) {
            for (int x = 0; x < image.Width; ++x) {
                const std::uint32_t p = image.Pixels[first + x];
                out += static_cast<char>(p & 0xFF);
                out += static_cast<char>((p >> 8) & 0xFF);
                out += static_cast<char>((p >> 16) & 0xFF);
            }
        } else if (bits == 8) {
            for (int x = 0; x < image.Width; ++x)
                out += static_cast<char>(image.Indices[first + x]);
        } else {
            // Packs eight pixels into a byte with the leftmost in the highest bit: indices 1, 0, 1
            // give 0xA0. A last group of fewer than eight leaves the low bits zero.
            for (int x = 0; x < image.Width; x += 8) {
                unsigned char b = 0;
                for (int k = 0; k < 8 && x + k < image.Width; ++k)
                    if (image.Indices[first + x + k] & 1)
                        b |= static_cast<unsigned char>(0x80 >> k);
                out += static_cast<char>(b);
            }
        }
        out.append(stride - (out.size() - rowStart), '\0');
    }
    return out;
}

TPixelImage ReadBitmapFile(std::string_view bytes) {
    const TBytes b(bytes);
    // The size test comes first, so the signature bytes are read only when they exist.
    if (b.Size() < FileHeaderSize + InfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        Fail();
    const std::uint32_t offset = b.U(10, 4);
    const std::uint32_t infoSize = b.U(14, 4);
    if (infoSize < InfoHeaderSize)
        Fail();
    const std::int32_t width = b.S32(18);
    std::int32_t height = b.S32(22);
    const std::uint32_t planes = b.U(26, 2);
    const std::uint32_t bits = b.U(28, 2);
    const std::uint32_t compression = b.U(30, 4);
    std::uint32_t colours = b.U(46, 4);
    const bool topDown = height < 0;
    // This value has no positive counterpart in 32 bits, so negating it below would overflow.
    if (height == INT32_MIN)
        Fail();
    if (topDown)
        height = -height;
    if (width <= 0 || height <= 0 || planes != 1 || compression != BiRgb ||
        static_cast<std::int64_t>(width) * height > MaxBitmapPixels)
        Fail();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        Fail();

    // The rows must all be there before anything is allocated for them.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // Divides instead of multiplying, so a large height cannot overflow the test: ten rows of 16
    // bytes with 159 bytes left give 9 and fail. The stride is at least 4 here because width and
    // bits are positive.
    if (offset > b.Size() || (b.Size() - offset) / stride < static_cast<std::size_t>(height))
        Fail();
    TPixelImage image(width, height);
    if (bits <= 8) {
        const std::uint32_t most = 1u << bits;
        // Zero stands for the full table, 16 entries at 4 bits; a larger count is cut to what an
        // index can address.
        if (colours == 0 || colours > most)
            colours = most;
        // The table follows the information header at its stated size, so headers longer than 40
        // bytes are read too.
        const std::size_t table = FileHeaderSize + infoSize;
        if (table > b.Size())
            Fail();
        for (std::uint32_t i = 0; i < colours; ++i)
            image.Palette.push_back(Opaque(b.U(table + i * 4, 4)));
        image.Indices.assign(image.Pixels.size(), 0);
    }
    for (int row = 0; row < height; ++row) {
        // Pixels keeps the top row first, so in a bottom-up file of height 3 the first stored row
        // becomes y = 2.
        const int y = topDown ? row : height - 1 - row;
        const std::size_t at = offset + static_cast<std::size_t>(row) * stride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            switch (bits) {
            case 32:
                pixel = Opaque(b.U(at + static_cast<std::size_t>(x) * 4, 4));
                break;
            case 24:
                pixel = Opaque(b.U(at + static_cast<std::size_t>(x) * 3, 3));
                break;
            case 16: {
                const std::uint32_t v = b.U(at + static_cast<std::size_t>(x) * 2, 2);
                // Widens five bits to eight by repeating the top bits below, so 31 becomes 255, 16
                // becomes 132 and 0 stays 0.
                const auto five = [](std::uint32_t c) { return (c << 3) | (c >> 2); };
                pixel = 0xFF000000u | five((v >> 10) & 31) << 16 | five((v >> 5) & 31) << 8 | five(v & 31);
                break;
            }
            default: {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                const unsigned char byte = b.Byte(at + bit / 8);
                // Leftmost pixels sit in the high bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
                // 0.
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                image.Indices[i] = static_cast<std::uint8_t>(index);
                // An index past a short colour table shows as opaque black, while Indices keeps
                // the number as read.
                pixel = index < image.Palette.size() ? image.Palette[index] : 0xFF000000u;
            }
            }
            image.At(x, y) = pixel;
        }
    }
    return image;
}

} // namespace fenrik
