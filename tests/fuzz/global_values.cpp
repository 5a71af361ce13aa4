// Random bytes as a global node's value: the string rendering reads back as the same bytes and
// holds no control character outside $C(..); the list rendering holds none at all and, evaluated
// the way the server evaluates it, gives back the same bytes (or the value is refused as nested too
// deeply); the shortened caption holds none; the bit-string text of any answer is made without
// reading past its end. Inputs whose first byte is 'N' are wrapped in as many lists as their next
// two bytes say, so deep nesting is reached without a long input.
#include "sources/GlobalViewer.h"

#include "emulator/ListCodec.h"
#include "emulator/Values.h"
#include "platform/Errors.h"
#include "serverlink/ListCodec.h"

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

// Evaluates a list rendering as the server would: $LB( items ), an item empty (the undefined
// element), a number, a nested $LB, or a string rendering.
class ListReader {
public:
    explicit ListReader(const std::string& r) : r_(r) {}
    std::string Value() {
        if (r_.compare(0, 4, "$LB(") != 0)
            return ReadBack(r_);
        std::string out = List();
        if (i_ != r_.size())
            std::abort();
        return out;
    }

private:
    std::string List() {
        i_ += 4;
        std::string out;
        for (;;) {
            const std::size_t end = ItemEnd();
            const std::string item = r_.substr(i_, end - i_);
            if (item.empty())
                emu::ListAppendUndefined(out);
            else if (item.compare(0, 4, "$LB(") == 0)
                emu::ListAppendString(out, ListReader(item).Value());
            else if (item[0] == '"' || item[0] == '$')
                emu::ListAppendString(out, ReadBack(item));
            else
                emu::ListAppend(out, emu::Value::Number(emu::Canonic(item)));
            i_ = end + 1;
            if (r_[end] == ')')
                return out;
        }
    }
    // The "," or ")" that ends the item at i_, outside quotes and nested parentheses.
    std::size_t ItemEnd() const {
        int depth = 0;
        bool quoted = false;
        for (std::size_t k = i_; k < r_.size(); ++k) {
            const char c = r_[k];
            if (c == '"')
                quoted = !quoted;
            else if (quoted)
                continue;
            else if (c == '(')
                ++depth;
            else if (c == ')' && depth > 0)
                --depth;
            else if ((c == ',' || c == ')') && depth == 0)
                return k;
        }
        std::abort();
    }

    const std::string& r_;
    std::size_t i_ = 0;
};

// 'N', two bytes of depth, then the innermost value: that value wrapped in depth lists.
std::string Nested(const uint8_t* data, size_t size) {
    std::string value(reinterpret_cast<const char*>(data + 3), size - 3);
    const int depth = (data[1] << 8 | data[2]) % 1024;
    for (int i = 0; i < depth && value.size() < TCacheList::MaxListLength; ++i)
        value = TCacheList::EncodeString(value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string value = size > 3 && data[0] == 'N'
                                  ? Nested(data, size)
                                  : std::string(reinterpret_cast<const char*>(data), size);
    const std::string literal = GlobalValueToCOSLiteral(value);
    if (HasControl(literal) || ReadBack(literal) != value)
        std::abort();
    try {
        const std::string list = ListValueToCOSLiteral(value);
        if (HasControl(list) || ListReader(list).Value() != value)
            std::abort();
    } catch (const ETarvelUserError&) {
        // Nested too deeply: refused, not shown.
    }
    const int maxLen = size > 0 ? data[0] % 16 : 0;
    const std::string shown = ShortenGlobalValue(value, maxLen);
    if (HasControl(shown) || shown.size() > static_cast<std::size_t>(maxLen) + 3)
        std::abort();
    (void)BitStringText(value);
    return 0;
}
