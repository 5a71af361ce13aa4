#include "serverlink/ConnectionValues.h"

#include "serverlink/DataModuleStrings.h"

#include <charconv>

namespace fenrik {
namespace {

// A whole decimal number with an optional sign and nothing else, or the default.
int IntOrDefault(const std::string& text, int defaultValue) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-')
            return defaultValue;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last)
        return defaultValue;
    return value;
}

} // namespace

int PortOf(const TConnectionValues& values) {
    return IntOrDefault(values.Port, text::kDefaultPort);
}

int TimeOutMinutesOf(const TConnectionValues& values) {
    return IntOrDefault(values.TimeOut, text::kDefaultTimeOutMinutes);
}

} // namespace fenrik
