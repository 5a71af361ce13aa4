#pragma once
// An ObjectScript literal of a value: runs of text between double quotes (inner quotes doubled),
// runs of control characters as $C(..), joined with "_". Callers differ only in which codes they
// take for control characters.

#include <string>
#include <string_view>

namespace fenrik {

std::string ValueLiteral(std::string_view value, bool (*isControl)(unsigned char));

} // namespace fenrik
