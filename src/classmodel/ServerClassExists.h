#pragma once
// Whether the server has a compiled class of that name.

#include "serverlink/ServerRequests.h"

#include <string>

namespace fenrik {

// Both names are normalised for the server version; only the answer "1" means yes.
bool ServerClassExists(TServerRequests& server, const std::string& className, int majorVersion);

} // namespace fenrik
