#pragma once

#include <array>
#include <string>
#include <string_view>

namespace fenrik {

// The record data of list and tree items: 64 bytes holding a name.
using TNameBuffer = std::array<char, 64>;
// Longer texts keep their first 64 bytes.
void FillNameBuffer(TNameBuffer& buffer, std::string_view text);
TNameBuffer* AllocNameBuffer(std::string_view text);
std::string NameBufferText(const TNameBuffer* buffer);
void FreeNameBuffer(TNameBuffer* buffer);

} // namespace fenrik
