// Random bytes into the design text reader: it must either read a design or refuse it with a
// line-numbered error, never crash or hang. What it reads must write back to the same bytes.
#include "designer/DesignText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto design = fenrik::ReadDesignText(text);
        if (fenrik::WriteDesignText(*design) != text)
            std::abort();
    } catch (const fenrik::EDesignTextError& e) {
        if (e.Line < 1)
            std::abort();
    }
    return 0;
}
