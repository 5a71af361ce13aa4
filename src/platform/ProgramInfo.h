#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fenrik {

// The program's version block as "Key=Value" lines; false when the program declares no version.
bool GetVersionInfo(std::vector<std::string>& list);

// A monotonic millisecond tick count.
std::int64_t GetTicks();
std::string TickCountText();

} // namespace fenrik
