#pragma once
// Pixel images and the bitmap file format (a file header, an information header, a colour table for
// indexed pictures and the rows from the bottom up), as pictures travel in designs, projects and
// image lists.

#include "platform/Errors.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

// Bytes that are no bitmap this program reads.
class EBitmapError : public ETarvelUserError {
public:
    using ETarvelUserError::ETarvelUserError;
};

struct TPixelImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels; // 0xAARRGGBB, the top row first
    // An indexed picture also keeps its colour table and one index a pixel, so that it is written
    // with the same palette.
    std::vector<std::uint32_t> Palette;
    std::vector<std::uint8_t> Indices;

    TPixelImage() = default;
    TPixelImage(int width, int height, std::uint32_t fill = 0xFF000000);
    bool Indexed() const { return !Palette.empty(); }
    std::uint32_t& At(int x, int y) { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// The largest picture read or written, in pixels: larger ones are refused, not allocated.
inline constexpr std::int64_t MaxBitmapPixels = 16 * 1024 * 1024;

// Bitmap file data: an indexed picture with up to two colours at 1 bit a pixel, with more at 8 bits
// and its colour table; any other at 24 bits. Raises EBitmapError for a picture too large.
std::string WriteBitmapFile(const TPixelImage& image);

// Reads uncompressed bitmaps of 1, 4, 8, 16, 24 and 32 bits a pixel, bottom-up or top-down.
// Raises EBitmapError for anything else or for damaged data.
TPixelImage ReadBitmapFile(std::string_view bytes);

} // namespace fenrik
