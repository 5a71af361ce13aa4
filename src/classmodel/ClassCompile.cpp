/*
 * Sends compile requests to the server as terminal commands and fetches the outcome from one
 * server variable that both functions share.
 */
#include "classmodel/ClassCompile.h"

#include "platform/Text.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"

namespace fenrik {

std::string CompileClass(TServerRequests& connection, const std::string& className,
                         const std::string& flags) {
    // Otherwise a compile that sets nothing would hand back the status of an earlier one.
    connection.Kill(kCompileResultVar);
    connection.ExecuteTerminal(
        Format("d Compile^%%apiOBJ(%s,%s,.%s)",
               {ServerValueLiteral(className), ServerValueLiteral(flags), kCompileResultVar}));
    return connection.GetValue(kCompileResultVar);
}

bool CompileClasses(TServerRequests& connection, const std::string& classList, const std::string& flags) {
    connection.ExecuteTerminal(
        Format("d CompileList^%%apiOBJ(%s,%s,.%s)",
               {ServerValueLiteral(classList), ServerValueLiteral(flags), kCompileResultVar}));
    // Read before the kill below, which discards the answer.
    const std::string result = connection.GetValue(kCompileResultVar);
    connection.Kill(kCompileResultVar);
    return result == "0";
}

} // namespace fenrik
