#pragma once
// Run-length encoded bitmaps (RLE8 and RLE4) expanded to the plain rows of the same depth, so that
// what draws the bitmap needs to know only uncompressed ones.

#include <cstdint>
#include <string>
#include <string_view>

namespace fenrik {

inline constexpr std::uint32_t kDibRle8 = 1;
inline constexpr std::uint32_t kDibRle4 = 2;

// The bytes of an uncompressed row of that many pixels, padded to four bytes as bitmaps store it.
std::int64_t DibStride(std::int64_t width, std::int64_t bitCount);

// The rows of a bitmap of width by height pixels (both above zero, bottom-up) whose data are
// compressed by `compression` (kDibRle8 at 8 bits a pixel, kDibRle4 at 4): stride * height bytes,
// the bottom row first. Pixels the data skip (a delta, an end of line or of the bitmap, data that
// break off) keep index 0; runs past the end of a row or of the bitmap are cut there. The caller
// bounds width * height: the result is that large whatever the data hold.
std::string ExpandRleDib(std::string_view data, int width, int height, std::uint32_t compression);

} // namespace fenrik
