// A query's column list (its RowSpec) as the server sends it: splitting never fails or loops, and the
// columns it gives hold no more characters than the text.
#include "serverlink/ObjectHolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t total = 0;
    for (const std::string& column : fenrik::SplitCommaText(text))
        total += column.size();
    if (total > text.size())
        std::abort();
    return 0;
}
