#pragma once
// Regular expressions over code-page text, with the modifier letters as bits.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

// Modifier bits of a regular expression.
enum TRegExprModifier : unsigned {
    remI = 1u << 0, // case-insensitive
    remR = 1u << 1, // Russian ranges (always on: texts are matched as Unicode)
    remS = 1u << 2, // "." matches line ends too
    remG = 1u << 3, // greedy; without it every quantifier is lazy
    remM = 1u << 4, // "^" and "$" match at line ends
    remX = 1u << 5, // extended syntax: blanks and comments in the pattern
};

struct TRegExpResult {
    int Position = 0; // 1-based position of the first character
    int Length = 0;
    std::string Text;
};

class TRegExpResultList {
public:
    void Add(const TRegExpResult& item) { items_.push_back(item); }
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    std::optional<TRegExpResult> GetItem(int i) const;

private:
    std::vector<TRegExpResult> items_;
};

// Raises ETarvelUserError for a pattern that does not compile.
bool RegExprMatches(std::string_view text, std::string_view expression, unsigned flags);
bool RegExprMatchList(std::string_view text, std::string_view expression, TRegExpResultList* list,
                      unsigned flags);

} // namespace fenrik
