// Random bytes as a global node's value: the string rendering reads back as the same bytes and
// holds no control character outside $C(..); the list rendering and the shortened caption hold
// none at all; the bit-string text of any answer is made without reading past its end.
#include "mainwindow/GlobalViewer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace fenrik;

namespace {

bool HasControl(const std::string& s) {
    for (unsigned char c : s)
        if (c < 32)
            return true;
    return false;
}

// Reads a rendering back: quoted runs (quotes doubled) and $C(codes) joined with "_".
std::string ReadBack(const std::string& r) {
    if (r == "\"\"")
        return {};
    std::string out;
    std::size_t i = 0;
    while (i < r.size()) {
        if (r[i] == '"') {
            for (++i;; ++i) {
                if (i >= r.size())
                    std::abort();
                if (r[i] == '"') {
                    if (i + 1 < r.size() && r[i + 1] == '"') {
                        out += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += r[i];
            }
        } else if (r.compare(i, 3, "$C(") == 0) {
            i += 3;
            for (;;) {
                std::size_t end = i;
                while (end < r.size() && r[end] >= '0' && r[end] <= '9')
                    ++end;
                if (end == i)
                    std::abort();
                out += static_cast<char>(std::stoi(r.substr(i, end - i)));
                i = end;
                if (i < r.size() && r[i] == ',') {
                    ++i;
                    continue;
                }
                if (i >= r.size() || r[i] != ')')
                    std::abort();
                ++i;
                break;
            }
        } else {
            std::abort();
        }
        if (i < r.size()) {
            if (r[i] != '_')
                std::abort();
            ++i;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string value(reinterpret_cast<const char*>(data), size);
    const std::string literal = GlobalValueToCOSLiteral(value);
    if (HasControl(literal) || ReadBack(literal) != value)
        std::abort();
    if (HasControl(ListValueToCOSLiteral(value)))
        std::abort();
    const int maxLen = size > 0 ? data[0] % 16 : 0;
    const std::string shown = ShortenGlobalValue(value, maxLen);
    if (HasControl(shown) || shown.size() > static_cast<std::size_t>(maxLen) + 3)
        std::abort();
    (void)BitStringText(value);
    return 0;
}
