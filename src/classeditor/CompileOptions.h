#pragma once
// The compile flags the options dialog offers, and the setting that holds the chosen ones as their
// codes run together ("kro2").

#include <array>
#include <string>
#include <vector>

namespace fenrik {

struct TCompileFlag {
    const char* box;  // the check box's name
    const char* code; // written into the setting
    const char* caption;
};

inline constexpr int kCompileFlagCount = 18;

// In the order their codes are written.
const std::array<TCompileFlag, kCompileFlagCount>& CompileFlags();

// Which boxes the setting ticks: exactly those whose code occurs in it, so a box ticked before a
// Cancel does not come back ticked.
std::vector<bool> CompileFlagsOfText(const std::string& setting);
// The codes of the ticked boxes in table order.
std::string CompileOptionsText(const std::vector<bool>& ticked);

} // namespace fenrik
