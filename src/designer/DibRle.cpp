// The decoder writes only inside the rows it allocated: every position is checked against the
// bitmap's size, never against what the data claim.

#include "designer/DibRle.h"

namespace fenrik {

std::int64_t DibStride(std::int64_t width, std::int64_t bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

std::string ExpandRleDib(std::string_view data, int width, int height, std::uint32_t compression) {
    const bool four = compression == kDibRle4;
    const std::int64_t stride = DibStride(width, four ? 4 : 8);
    std::string rows(static_cast<std::size_t>(stride * height), '\0');
    std::int64_t x = 0, y = 0; // y counts rows from the bottom, as the data run
    const auto put = [&](unsigned index) {
        if (x >= width || y >= height)
            return;
        char& byte = rows[static_cast<std::size_t>(y * stride + (four ? x / 2 : x))];
        if (!four)
            byte = static_cast<char>(index);
        else if (x % 2 == 0)
            byte = static_cast<char>((static_cast<unsigned char>(byte) & 0x0F) | (index & 0x0F) << 4);
        else
            byte = static_cast<char>((static_cast<unsigned char>(byte) & 0xF0) | (index & 0x0F));
        ++x;
    };
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    std::size_t i = 0;
    while (i + 2 <= data.size() && y < height) {
        const unsigned count = at(i), value = at(i + 1);
        i += 2;
        if (count > 0) {
            // An encoded run; at 4 bits it alternates the two indices of its byte.
            for (unsigned k = 0; k < count && x < width; ++k)
                put(four ? (k % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta: right and up
            if (i + 2 > data.size())
                break;
            x += at(i);
            y += at(i + 1);
            i += 2;
        } else { // absolute: that many indices, the bytes padded to a word
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (i + bytes > data.size())
                break;
            for (unsigned k = 0; k < value && x < width; ++k)
                put(four ? (k % 2 == 0 ? at(i + k / 2) >> 4 : at(i + k / 2) & 0x0F) : at(i + k));
            i += (bytes + 1) / 2 * 2;
        }
    }
    return rows;
}

} // namespace fenrik
