/*
 * Stores names in fixed 64-byte records and reads them back with padding trimmed; each allocated
 * buffer needs one FreeNameBuffer.
 */
#include "platform/NameBuffer.h"

#include <algorithm>
#include <cstring>

namespace fenrik {

void FillNameBuffer(TNameBuffer& buffer, std::string_view text) {
    buffer.fill('\0');
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size()));
}

TNameBuffer* AllocNameBuffer(std::string_view text) {
    auto* buffer = new TNameBuffer;
    FillNameBuffer(*buffer, text);
    return buffer;
}

std::string NameBufferText(const TNameBuffer* buffer) {
    if (!buffer)
        return {};
    // The view uses the full size because a 64-byte name has no terminator. Spaces and zeros go
    // from both ends, while those inside stay.
    std::string_view text(buffer->data(), buffer->size());
    const auto isPad = [](char c) { return c == ' ' || c == '\0'; };
    while (!text.empty() && isPad(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isPad(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

void FreeNameBuffer(TNameBuffer* buffer) {
    delete buffer;
}

} // namespace fenrik
