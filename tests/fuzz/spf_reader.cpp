// Any bytes as a binary project file: the reader lists its records or refuses the file with its
// one error text, never allocating more than the input's size; what it lists writes back to the
// same bytes.
#include "projects/ProjectFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fenrik::TSPFCodec codec;
    std::vector<fenrik::TFileItem> items;
    if (!codec.Read(bytes, items)) {
        if (codec.ErrorText() != "Invalid project file format" || !items.empty())
            std::abort();
        return 0;
    }
    std::string again;
    if (items.empty() || !codec.Write(items, again) || again != bytes)
        std::abort();
    return 0;
}
