/*
 * Splits one line of Basic source into coloured tokens and sets up the attributes they are drawn
 * with. The tokenizer picks a branch from the first character of each token, and the character
 * tests and the keyword table decide where it ends and which kind it gets. Tokens come out in
 * order and cover the line without gaps, with start and length in UTF-16 units. No state passes
 * from one line to the next, so each line can be tokenized alone.
 */
#include "codeeditor/BasicHighlighter.h"

#include "codeeditor/Strings.h"

#include <algorithm>
#include <array>
#include <string>

namespace fenrik {
namespace {

// Must stay sorted and in lower case, because IsKeyword finds words here by binary search.
constexpr std::string_view kBasicKeywords[] = {
    "and",       "as",       "byref", "byval",  "call",     "case",     "class",   "const",    "dim",
    "do",        "each",     "else",  "elseif", "empty",    "end",      "eqv",     "erase",    "error",
    "exit",      "explicit", "false", "for",    "function", "get",      "goto",    "if",       "imp",
    "in",        "is",       "let",   "loop",   "me",       "mod",      "new",     "next",     "not",
    "nothing",   "null",     "on",    "option", "or",       "preserve", "private", "property", "public",
    "randomize", "redim",    "rem",   "resume", "select",   "set",      "step",    "stop",     "sub",
    "then",      "to",       "true",  "until",  "wend",     "while",    "with",    "xor",
};

// Everything from 0x80 up counts as a letter, so both halves of a surrogate pair stay in one
// identifier.
bool IsLetter(char16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool IsDigit(char16_t c) {
    return c >= '0' && c <= '9';
}
bool IsSpace(char16_t c) {
    // NUL is left out and so becomes a symbol.
    return c == ' ' || c == '\t' || (c > 0 && c < 32);
}

bool IsKeyword(std::u16string_view word) {
    // No keyword is longer than 12 characters, so longer words skip the copy and search; a longer
    // new keyword needs a higher limit.
    if (word.size() > 12)
        return false;
    std::string lower;
    for (char16_t c : word) {
        if (c >= 0x80)
            return false;
        lower.push_back(char(c >= 'A' && c <= 'Z' ? c + 32 : c));
    }
    return std::binary_search(std::begin(kBasicKeywords), std::end(kBasicKeywords), std::string_view(lower));
}

} // namespace

TBasicColorScheme::TBasicColorScheme() {
    // Created in kind order so the kind is the attribute's index.
    AddAttribute(text::kAttrComment, fsItalic);
    AddAttribute(text::kAttrIdentifier);
    AddAttribute(text::kAttrReservedWord, fsBold);
    AddAttribute(text::kAttrNumber);
    AddAttribute(text::kAttrSpace);
    AddAttribute(text::kAttrString);
    AddAttribute(text::kAttrSymbol);
}

std::vector<TBasicToken> TokenizeBasicLine(std::u16string_view line) {
    std::vector<TBasicToken> tokens;
    const int n = int(line.size());
    int i = 0;
    // Takes the length from the current i, so each branch must move i past the token before
    // calling it.
    auto push = [&](TBasicTokenKind kind, int start) { tokens.push_back({kind, start, i - start}); };
    while (i < n) {
        const int start = i;
        const char16_t c = line[i];
        if (IsSpace(c)) {
            while (i < n && IsSpace(line[i]))
                ++i;
            push(TBasicTokenKind::btSpace, start);
        } else if (c == '\'') {
            i = n;
            push(TBasicTokenKind::btComment, start);
        } else if (c == '"') {
            // A doubled quote stands for one quote inside the literal.
            ++i;
            // An unclosed literal runs to the line end.
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(TBasicTokenKind::btString, start);
        } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(line[i + 1]))) {
            // Dots are not counted, so "1.2.3" is one number; "1e" also stays whole, without
            // exponent digits.
            while (i < n && (IsDigit(line[i]) || line[i] == '.'))
                ++i;
            if (i < n && (line[i] == 'e' || line[i] == 'E')) {
                ++i;
                if (i < n && (line[i] == '+' || line[i] == '-'))
                    ++i;
                while (i < n && IsDigit(line[i]))
                    ++i;
            }
            push(TBasicTokenKind::btNumber, start);
        } else if (IsLetter(c)) {
            while (i < n && (IsLetter(line[i]) || IsDigit(line[i])))
                ++i;
            const auto word = line.substr(start, i - start);
            if (IsKeyword(word)) {
                // "Rem" starts a comment that runs to the line end.
                if (word.size() == 3 && (word[0] | 0x20) == 'r' && (word[1] | 0x20) == 'e' &&
                    (word[2] | 0x20) == 'm') {
                    i = n;
                    push(TBasicTokenKind::btComment, start);
                } else {
                    push(TBasicTokenKind::btKey, start);
                }
            } else {
                push(TBasicTokenKind::btIdentifier, start);
            }
        } else {
            // Always advances by one, which keeps the outer loop from stalling on an unmatched
            // character.
            ++i;
            push(TBasicTokenKind::btSymbol, start);
        }
    }
    return tokens;
}

} // namespace fenrik
