#pragma once
// A small scanner for Basic routines: comments, strings, numbers, reserved words, identifiers
// and symbols, one line at a time with no state carried between lines.

#include "codeeditor/ColorScheme.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace fenrik {

enum class TBasicTokenKind : std::uint8_t {
    btComment = 0,
    btIdentifier = 1,
    btKey = 2,
    btNumber = 3,
    btSpace = 4,
    btString = 5,
    btSymbol = 6,
};
inline constexpr int kBasicTokenKindCount = 7;

class TBasicColorScheme : public TColorScheme {
public:
    TBasicColorScheme();
    TSynHighlighterAttributes* AttributeOf(TBasicTokenKind kind) const {
        return Attribute(std::size_t(kind));
    }
};

struct TBasicToken {
    TBasicTokenKind Kind;
    int Pos;
    int Length;
};

std::vector<TBasicToken> TokenizeBasicLine(std::u16string_view line);

} // namespace fenrik
