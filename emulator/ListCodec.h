#pragma once
// The server's $LIST encoding, written for the emulator on its own so that a fault in the
// client's codec cannot hide behind a shared one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/Values.h"

namespace fenrik::emu {

// Appends one element: a number value as an integer (types 4/5) or a decimal with the smallest
// scale (types 6/7); any other value as a string (type 1).
void ListAppend(std::string& list, const Value& v);
void ListAppendUndefined(std::string& list);
void ListAppendString(std::string& list, std::string_view bytes);

// One element: nullopt for the undefined element.
using ListItem = std::optional<Value>;

// Splits a list into its elements; false when the bytes are not a well-formed list.
bool ListDecode(std::string_view list, std::vector<ListItem>& out);

// Byte length of the element that starts at pos, 0 when malformed.
std::size_t ListElementLength(std::string_view list, std::size_t pos);

} // namespace fenrik::emu
