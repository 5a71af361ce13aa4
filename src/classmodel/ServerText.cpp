#include "classmodel/ServerText.h"

#include <charconv>

namespace fenrik::classmodel {

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(format.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '%' && i + 1 < format.size()) {
            char spec = format[i + 1];
            if (spec == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (spec == 's' || spec == 'd') {
                if (next != args.end())
                    out += *next++;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string DoubleQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out;
}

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

std::string GetPiece(std::string_view text, char separator, int i) {
    if (text.empty() || i < 0)
        return {};
    std::size_t start = 0;
    for (int n = 0; n < i; ++n) {
        std::size_t p = text.find(separator, start);
        if (p == std::string_view::npos)
            return {};
        start = p + 1;
    }
    std::size_t end = text.find(separator, start);
    return std::string(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::int64_t StrToIntDef(std::string_view text, std::int64_t fallback) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty())
        return fallback;
    return value;
}

namespace {

bool IsLetter(unsigned char c) {
    // Latin letters, and the Cyrillic letters of Windows-1251 (with Ё and ё).
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

} // namespace

bool IsValidVariableName(std::string_view name) {
    if (!name.empty() && name.front() == '%')
        name.remove_prefix(1);
    if (name.empty() || !IsLetter(static_cast<unsigned char>(name.front())))
        return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (!IsLetter(u) && !(u >= '0' && u <= '9'))
            return false;
    }
    return true;
}

std::string ExtractPackageName(std::string_view name) {
    std::size_t p = name.rfind('.');
    return p == std::string_view::npos ? std::string() : std::string(name.substr(0, p));
}

std::string QualifyClassName(std::string_view name, int majorVersion, std::string_view package) {
    if (name.empty() || majorVersion <= 3 || name.find('.') != std::string_view::npos)
        return std::string(name);
    if (name.front() == '%')
        return "%Library." + std::string(name.substr(1));
    if (package.empty())
        return "User." + std::string(name);
    return std::string(package) + "." + std::string(name);
}

} // namespace fenrik::classmodel
