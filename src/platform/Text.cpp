#include "platform/Text.h"

#include "platform/Inline.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fenrik {

std::string Format(std::string_view format, std::initializer_list<TFormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 >= format.size())
            throw std::invalid_argument("Format '" + std::string(format) + "' invalid");
        const char d = format[++i];
        if (d == '%') {
            out += '%';
            continue;
        }
        if (next == args.end())
            throw std::invalid_argument("Format '" + std::string(format) + "' has too few arguments");
        if (d == 's' && std::holds_alternative<std::string>(*next))
            out += std::get<std::string>(*next);
        else if (d == 'd' && std::holds_alternative<std::int64_t>(*next))
            out += std::to_string(std::get<std::int64_t>(*next));
        else
            throw std::invalid_argument("Format '" + std::string(format) +
                                        "' invalid or incompatible with argument");
        ++next;
    }
    return out;
}

// ---- Case and blanks ---------------------------------------------------------------------------

namespace {
// Upper case of one byte of the code page (Latin and Cyrillic letters).
constexpr unsigned char UpperByte(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c >= 0xE0)
        return c - 32;
    switch (c) {
    case 0x83:
        return 0x81;
    case 0x90:
        return 0x80;
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9D:
        return 0x8D;
    case 0x9E:
        return 0x8E;
    case 0x9F:
        return 0x8F;
    case 0xA2:
        return 0xA1;
    case 0xB3:
        return 0xB2;
    case 0xB4:
        return 0xA5;
    case 0xB8:
        return 0xA8;
    case 0xBA:
        return 0xAA;
    case 0xBC:
        return 0xA3;
    case 0xBE:
        return 0xBD;
    case 0xBF:
        return 0xAF;
    default:
        return c;
    }
}

struct TCaseTables {
    unsigned char upper[256];
    unsigned char lower[256];
};

// Lower case is the inverse of upper case.
constexpr TCaseTables MakeCaseTables() {
    TCaseTables t{};
    for (int c = 0; c < 256; ++c)
        t.lower[c] = static_cast<unsigned char>(c);
    for (int c = 0; c < 256; ++c) {
        t.upper[c] = UpperByte(static_cast<unsigned char>(c));
        if (t.upper[c] != c)
            t.lower[t.upper[c]] = static_cast<unsigned char>(c);
    }
    return t;
}

constexpr TCaseTables kCase = MakeCaseTables();

std::string Mapped(std::string_view text, const unsigned char (&table)[256]) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return out;
}
} // namespace

std::string Lower(std::string_view text) {
    return Mapped(text, kCase.lower);
}

std::string Upper(std::string_view text) {
    return Mapped(text, kCase.upper);
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (kCase.upper[static_cast<unsigned char>(a[i])] != kCase.upper[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// ---- Texts and quoting -------------------------------------------------------------------------

std::string DoubleQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out;
}

std::string UndoubleQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '"') {
            out += '"';
            ++i;
        }
    }
    return out;
}

namespace {

// Where a line lies in its text.
struct TLineSpan {
    std::size_t From;
    std::size_t To;
};

// Where the line after the break at b starts: a CR and the LF after it are one break.
FENRIK_INLINE inline std::size_t AfterBreak(const char* p, std::size_t n, std::size_t b) {
    return p[b] == '\r' && b + 1 < n && p[b + 1] == '\n' ? b + 2 : b + 1;
}

// Calls onLine(from, to) with the bounds of every line of the text, in one pass, and says whether
// all of it is ASCII. Sixteen bytes are tested at a time where the processor can: a line of code
// is a few dozen bytes, and a search started per line spends more on starting than on searching.
template <class TOnLine> bool ForEachLine(std::string_view text, TOnLine&& onLine) {
    const char* const p = text.data();
    const std::size_t n = text.size();
    std::size_t start = 0;
    unsigned high = 0;
    const auto atBreak = [&](std::size_t at) FENRIK_INLINE {
        if (at < start) // the LF of a CR LF
            return;
        onLine(start, at);
        start = AfterBreak(p, n, at);
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        high |= static_cast<unsigned>(_mm_movemask_epi8(v));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        while (mask != 0) {
            atBreak(i + static_cast<std::size_t>(std::countr_zero(mask)));
            mask &= mask - 1;
            // The LF of a CR LF is the next bit, when it lies in this block: passed over here.
            if (start == i + static_cast<std::size_t>(std::countr_zero(mask)) + 1)
                mask &= mask - 1;
        }
    }
#endif
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        high |= c & 0x80u;
        if (c == '\r' || c == '\n')
            atBreak(i);
    }
    // A break at the very end starts no line after it.
    if (start < n)
        onLine(start, n);
    return high == 0;
}

// The bounds come first so that the list of lines is made at its size and each line is built
// where it stays.
void FindLines(std::string_view text, std::vector<TLineSpan>& spans) {
    spans.clear();
    ForEachLine(text, [&](std::size_t from, std::size_t to) { spans.push_back({from, to}); });
}

void AppendLines(std::string_view text, const std::vector<TLineSpan>& spans,
                 std::vector<std::string>& lines) {
    lines.reserve(lines.size() + spans.size());
    for (const TLineSpan& span : spans)
        lines.emplace_back(text.data() + span.From, span.To - span.From);
}

// Kept between calls: the bounds of one text need no memory of their own.
thread_local std::vector<TLineSpan> tSpans;

// Code lines are copied as the text is read, block by block, the breaks written as CR LF. A byte of
// the text lands at its own position plus the lone breaks before it, each made two bytes: every
// block is stored at that shift whole, and after a break the text from the next line's start is
// stored again at the new shift (a copy per line, or a search per line, costs more than the
// stores). The last bytes are copied one by one, as a block there would read past the text.
TCodeLines CodeLinesOf(std::string_view text, bool* plain) {
    constexpr std::size_t kBlock = 16;
    const char* const p = text.data();
    const std::size_t n = text.size();
    // Room for the text with a few lone breaks made CR LF and for a block stored past the end;
    // more is made when it runs out. Written through plain pointers: a store through a char
    // pointer could change any object, a string's own included, for all the compiler knows.
    std::string out(n + n / 16 + 4 * kBlock, '\0');
    // Lines of code run to a few dozen bytes: room for lines of 24 on average is made at once.
    std::vector<std::size_t> ends(n / 24 + 2);
    char* to = out.data();
    std::size_t room = out.size();
    std::size_t* end = ends.data();
    std::size_t lines = 0;
    std::size_t start = 0; // where the line being read starts
    std::size_t shift = 0; // the lone breaks so far: where the line's bytes go in out
    unsigned high = 0;
    const auto grow = [&](std::size_t size) {
        out.resize(std::max(2 * room, size));
        to = out.data();
        room = out.size();
    };
    // Ends the line at the break at b; the next starts after it.
    const auto atBreak = [&](std::size_t b) FENRIK_INLINE {
        if (lines == ends.size()) {
            ends.resize(2 * lines);
            end = ends.data();
        }
        end[lines++] = b + shift;
        to[b + shift] = TCodeLines::kBreak[0];
        to[b + shift + 1] = TCodeLines::kBreak[1];
        start = AfterBreak(p, n, b);
        shift += start == b + 1 ? 1 : 0;
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // A line starts at most two bytes past a block, so that its first sixteen bytes lie in the text.
    for (; i + 2 * kBlock + 1 <= n; i += kBlock) {
        // A block adds at most a byte per break, and stores a block past that.
        if (i + shift + 4 * kBlock > room)
            grow(i + shift + 4 * kBlock);
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        high |= static_cast<unsigned>(_mm_movemask_epi8(v));
        // Where a CR LF spans two blocks the LF lands where the break's LF was written: the same byte.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + shift), v);
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        for (; mask != 0; mask &= mask - 1) {
            const std::size_t b = i + static_cast<std::size_t>(std::countr_zero(mask));
            if (b < start) // the LF of a CR LF
                continue;
            atBreak(b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + start + shift),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + start)));
        }
    }
#endif
    if (n + shift + (n - i) + 2 > room)
        grow(n + shift + (n - i) + 2);
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        high |= c & 0x80u;
        if (c != '\r' && c != '\n')
            to[i + shift] = static_cast<char>(c);
        else if (i >= start)
            atBreak(i);
    }
    // A break at the very end starts no line after it.
    if (start < n) {
        ends.resize(lines + 1);
        ends[lines++] = n + shift;
    }
    if (plain)
        *plain = high == 0;
    ends.resize(lines);
    out.resize(lines == 0 ? 0 : ends[lines - 1]);
    return TCodeLines::Joined(std::move(out), std::move(ends));
}

} // namespace

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    FindLines(text, tSpans);
    AppendLines(text, tSpans, lines);
    return lines;
}

TCodeLines SplitCodeLines(std::string_view text) {
    return CodeLinesOf(text, nullptr);
}

bool SplitPlainLines(std::string_view text, TCodeLines& lines) {
    bool plain = false;
    TCodeLines split = CodeLinesOf(text, &plain);
    if (!plain)
        return false;
    lines = std::move(split);
    return true;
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

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText) {
    if (oldText.empty())
        return std::string(text);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(oldText); at != std::string_view::npos; at = text.find(oldText, from)) {
        out.append(text.substr(from, at - from));
        out.append(newText);
        from = at + oldText.size();
    }
    out.append(text.substr(from));
    return out;
}

std::string ReplaceChar(std::string_view text, char from, char to) {
    std::string out(text);
    for (char& c : out)
        if (c == from)
            c = to;
    return out;
}

std::string RepeatChar(char c, int n) {
    return n > 0 ? std::string(static_cast<std::size_t>(n), c) : std::string();
}

std::string TextAfterLastChar(std::string_view text, char c) {
    const std::size_t at = text.rfind(c);
    return std::string(at == std::string_view::npos ? text : text.substr(at + 1));
}

std::string RemoveExtension(std::string_view text) {
    const std::size_t at = text.rfind('.');
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

std::string ExtractPackageName(std::string_view name) {
    const std::size_t at = name.rfind('.');
    return at == std::string_view::npos ? std::string() : std::string(name.substr(0, at));
}

void CutAtComma(std::string& text) {
    const std::size_t at = text.find(',');
    if (at != std::string::npos)
        text.erase(at);
}

std::string FileNameOnly(std::string_view path) {
    const std::size_t at = path.find_last_of("/\\");
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string JoinNames(const std::vector<TJoinValue>& parts, int mode) {
    const char separator = mode < 4 ? '.' : ':';
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        if (parts[i])
            out += *parts[i];
    }
    return out;
}

std::string JoinNames(std::initializer_list<TJoinValue> parts, int mode) {
    return JoinNames(std::vector<TJoinValue>(parts), mode);
}

// ---- Masks and searches ------------------------------------------------------------------------

bool MatchesMask(std::string_view text, std::string_view mask, bool caseSensitive, char many, char one) {
    std::string upperText, upperMask;
    if (!caseSensitive) {
        upperText = Upper(text);
        upperMask = Upper(mask);
        text = upperText;
        mask = upperMask;
    }
    // The many-character sign takes the shortest run that lets the rest match: on a mismatch
    // the last one seen takes one character more.
    std::size_t t = 0, m = 0;
    std::size_t starMask = std::string_view::npos, starText = 0;
    while (t < text.size()) {
        if (m < mask.size() && mask[m] == many) {
            starMask = m++;
            starText = t;
        } else if (m < mask.size() && (mask[m] == one || mask[m] == text[t])) {
            ++m;
            ++t;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == many)
        ++m;
    return m == mask.size();
}

bool ListHasPrefix(const std::vector<std::string>& list, std::string_view text) {
    if (text.empty())
        return false;
    for (const std::string& item : list)
        if (std::string_view(item).substr(0, text.size()) == text)
            return true;
    return false;
}

} // namespace fenrik
