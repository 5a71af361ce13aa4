/*
 * Splits, joins, trims and parses text without touching any shared state; TrimBlanks returns a
 * view into its argument, so the caller's text must outlive the result.
 */
#include "classmodel/ServerText.h"

#include <charconv>

namespace fenrik::classmodel {

// A pair counts as one break, but two breaks in a row keep the empty line: "a\r\n\r\nb" gives "a",
// "" and "b". Empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

std::string_view TrimBlanks(std::string_view text) {
    // The cast keeps bytes above 127 from comparing as negative and being trimmed.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

std::int64_t StrToIntDef(std::string_view text, std::int64_t fallback) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Leftover characters and overflow both give the fallback, so "12x" does not become 12.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty())
        return fallback;
    return value;
}

} // namespace fenrik::classmodel
