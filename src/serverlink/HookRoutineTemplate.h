#pragma once
// The text offered as a new user hook routine on the server: a comment block on the parameters
// and return values, then one label per document event, each answering 0.

#include <string>

namespace fenrik {

const std::string& HookRoutineTemplate();

} // namespace fenrik
