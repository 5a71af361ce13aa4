/*
 * Builds one expression that looks up a compiled class by its id and evaluates it in a single
 * GetValue call; the name is normalised first and quoted last, because it lands inside a string
 * literal.
 */
#include "classmodel/ServerClassExists.h"

#include "serverlink/Helpers.h"

namespace fenrik {

bool ServerClassExists(TServerRequests& server, const std::string& className, int majorVersion) {
    constexpr char kCompiledClassClass[] = "%CompiledClass";
    constexpr char kExprClassExists[] = "##class(%s).%%ExistsId(\"%s\")";
    return server.GetValue(
               Format(kExprClassExists, {NormalizeClassName(kCompiledClassClass, majorVersion),
                                         DoubleQuotes(NormalizeClassName(className, majorVersion))})) == "1";
}

} // namespace fenrik
