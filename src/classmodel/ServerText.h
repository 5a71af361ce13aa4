#pragma once
// Small text helpers of the class model that the shared helper routines do not offer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik::classmodel {

// The lines of a text as a string list takes them: a line ends at a carriage return, a line
// feed or the pair; a break at the very end starts no further line.
std::vector<std::string> SplitLines(std::string_view text);
// The lines joined with a carriage return and a line feed between them.
std::string JoinLines(const std::vector<std::string>& lines);
// Without the blanks and control characters at both ends.
std::string_view TrimBlanks(std::string_view text);

// The whole text as a decimal integer (optional sign), else fallback.
std::int64_t StrToIntDef(std::string_view text, std::int64_t fallback);

} // namespace fenrik::classmodel
