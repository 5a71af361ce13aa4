// Random bytes into the run-length bitmap expansion: a width, a height and a compression from the
// first five bytes, the data after them. The rows are always the bitmap's size, whatever the data.

#include "designer/DibRle.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    const int width = (data[0] | data[1] << 8) % 1024 + 1;
    const int height = (data[2] | data[3] << 8) % 1024 + 1;
    const std::uint32_t compression = (data[4] & 1) ? fenrik::kDibRle4 : fenrik::kDibRle8;
    const std::string_view bits(reinterpret_cast<const char*>(data + 5), size - 5);
    const std::string rows = fenrik::ExpandRleDib(bits, width, height, compression);
    const auto stride = fenrik::DibStride(width, compression == fenrik::kDibRle4 ? 4 : 8);
    if (static_cast<std::int64_t>(rows.size()) != stride * height)
        std::abort();
    return 0;
}
