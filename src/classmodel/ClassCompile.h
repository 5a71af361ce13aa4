#pragma once
// Compiling classes on the server: the class compiler of %apiOBJ runs there and prints its
// messages as terminal output, which reaches the output window through the data module; the
// program only sends the request and reads the result variable back ("0" is success).

#include <string>

namespace fenrik {

class TServerRequests;

// The server variable the compiler leaves its status in.
inline constexpr char kCompileResultVar[] = "MArCompileResult";

// Compiles one class with the flags: kills the result variable first, then compiles and answers
// what the compiler left in it (kept, so the caller can tell an error count from success). Raises
// the connection's errors.
std::string CompileClass(TServerRequests& connection, const std::string& className, const std::string& flags);

// Compiles the classes of a comma-separated list with the flags; true when the compiler answered
// "0". The result variable is killed afterwards. Raises the connection's errors.
bool CompileClasses(TServerRequests& connection, const std::string& classList, const std::string& flags);

} // namespace fenrik
