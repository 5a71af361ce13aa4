#include "serverlink/CacheRoutine.h"

#include "serverlink/Helpers.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerRequests.h"

namespace fenrik {

namespace {

constexpr char kCmdRoutineExists[] = "$d(^%s(\"%s\"))";
constexpr char kCmdRoutineCompiled[] = "$d(^rOBJ(\"%s\"))";
constexpr char kModifiedMark[] = " *";
constexpr char kRuleFileExtension[] = ".CSR";
constexpr int kCSPPageType = 6;
constexpr int kCSPRuleType = 7;

} // namespace

bool RoutineExists(TServerRequests& server, const std::string& routineName) {
    if (!IsRoutineName(routineName))
        return false;
    const TRoutineType type = RoutineTypeByExt(routineName);
    const std::string answer =
        server.GetValue(Format(kCmdRoutineExists, {type.Global, DoubleQuotes(RemoveExtension(routineName))}));
    return answer != "0";
}

bool TCacheRoutine::IsCompiled(TServerRequests& server, const std::string& routineName) {
    if (!IsRoutineName(routineName))
        return false;
    return server.GetValue(Format(kCmdRoutineCompiled, {DoubleQuotes(RemoveExtension(routineName))})) == "1";
}

std::string StripModifiedMark(std::string_view caption) {
    return ReplaceAll(caption, kModifiedMark, "");
}

int CSPTypeByName(std::string_view name) {
    const std::string_view ext(kRuleFileExtension);
    if (name.size() >= ext.size() && SameText(name.substr(name.size() - ext.size()), ext))
        return kCSPRuleType;
    return kCSPPageType;
}

} // namespace fenrik
