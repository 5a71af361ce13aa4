#pragma once
// The walk over names the server hands out one request at a time, $ORDER-style: from the empty
// name, each answer the name after the one asked for, until an empty answer. A server that answers
// a name it gave before would keep such a walk going for ever; every walk over the server's names
// goes through here so that each one stops there and says so.

#include <functional>
#include <string>

namespace fenrik {

class TServerRequests;

// Asks the server next(name) for the name after each one, from the empty name, and hands every
// name to take, until the server answers empty. A name answered a second time stops the walk with
// ETarvelUserError naming it; the names taken before stay taken.
void WalkServerNames(TServerRequests& server, const std::function<std::string(const std::string&)>& next,
                     const std::function<void(const std::string&)>& take);

} // namespace fenrik
