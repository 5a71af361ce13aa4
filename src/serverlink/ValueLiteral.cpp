/*
 * Builds the literal in one pass over the value, cutting it into the longest runs on which
 * isControl gives the same answer.
 */
#include "serverlink/ValueLiteral.h"

#include "platform/Text.h"

namespace fenrik {

std::string ValueLiteral(std::string_view value, bool (*isControl)(unsigned char)) {
    if (value.empty())
        return "\"\"";
    std::string out;
    std::size_t i = 0;
    while (i < value.size()) {
        if (!out.empty())
            out += '_';
        const bool control = isControl(static_cast<unsigned char>(value[i]));
        std::size_t j = i;
        // If codes below 32 count as control, a, tab, CR, b gives "a"_$C(9,13)_"b".
        while (j < value.size() && isControl(static_cast<unsigned char>(value[j])) == control)
            ++j;
        if (control) {
            out += "$C(";
            for (std::size_t k = i; k < j; ++k) {
                if (k > i)
                    out += ',';
                // The cast keeps bytes above 127 from coming out negative where char is signed.
                out += std::to_string(static_cast<unsigned char>(value[k]));
            }
            out += ')';
        } else {
            out += '"' + DoubleQuotes(value.substr(i, j - i)) + '"';
        }
        i = j;
    }
    return out;
}

} // namespace fenrik
