#pragma once
// The global viewer's settings: the font it shows nodes in, from the settings store, and its
// program-wide limits, kept in a key of their own that the Options dialog writes.

#include <string>
#include <string_view>

namespace fenrik {

class THive;
class TVRegistry;

struct TGlobalViewerFont {
    std::string Name;
    std::string Size;
    int CharSet = 0;
};
TGlobalViewerFont ReadGlobalViewerFont(const TVRegistry& settings);

// Rows fetched per request and characters shown of a node's value.
struct TGlobalViewerLimits {
    int FetchTimes = 40;
    int MaxLen = 200;
};
TGlobalViewerLimits& GlobalViewerLimits();
// Reads the limits from their key when it exists.
void ReadGlobalViewerLimits(const THive& hive, TGlobalViewerLimits& limits);
// Takes the boxes' texts (a text that is no number keeps the old limit) and writes both limits
// into their key only when the key exists; it is never created.
void ApplyGlobalViewerLimits(THive& hive, std::string_view rowsText, std::string_view charsText,
                             TGlobalViewerLimits& limits);

} // namespace fenrik
