/*
 * Answers questions about classes and document timestamps on a connected server by filling
 * ObjectScript templates and sending them through TServerRequests. Replies come back as text and
 * are compared or parsed here. The older timestamp path builds on the class and method checks,
 * while the date helpers let the server do the conversion.
 */
#include "serverlink/DocumentStamps.h"

#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"

namespace fenrik {

namespace {

constexpr char kCompiledClassClass[] = "%CompiledClass";
constexpr char kProjectClass[] = "%TarvProject";
constexpr char kStampMethod[] = "TS";
// Server-side variable that holds the opened class definition between separate requests, so the
// commands using it must run in order.
constexpr char kMethodsVar[] = "tmpcd";
constexpr char kDictionaryClass[] = "%Dictionary.ClassDefinition";
constexpr char kOldDictionaryClass[] = "%ClassDefinition";
// Dictionary objects of the newer form come with 4.2.
constexpr double kNewDictionaryVersion = 4.2;
constexpr double kRoutineManagerVersion = 5.0;

constexpr char kClassDefinitionClass[] = "%Dictionary.ClassDefinition";
// Doubled percent signs come out of Format as one, giving %ExistsId. The class names above need no
// doubling because they are passed as arguments, not as templates.
constexpr char kCmdClassExists[] = "##class(%s).%%ExistsId(%s)";
constexpr char kCmdNew[] = "n %s";
constexpr char kCmdOpenClass[] = "s %s=##class(%s).%%OpenId(%s)";
constexpr char kCmdMethodCount[] = "%s.Methods.Count()";
constexpr char kCmdMethodName[] = "%s.Methods.GetAt(%d).Name";
constexpr char kCmdRoutineManagerStamp[] = "##class(%%RoutineMgr).TS(%s)";
constexpr char kCmdProjectStamp[] = "##class(%s).TS(%s)";
constexpr char kCmdHorologToOdbc[] = "$zdt(%s,3)";
constexpr char kCmdOdbcToHorolog[] = "$zdth(%s,3)";
// Takes the part after the space of each value, so the date is ignored: "2024-01-01 10:00:05" and
// "2024-01-02 10:00:00" are 5 seconds apart.
constexpr char kCmdTimeDistance[] = "$zabs($zth($p(%s,\" \",2),3)-$zth($p(%s,\" \",2),3))";

} // namespace

// Asks about the compiled class, so a class that is defined but not yet compiled gives false. Any
// reply other than "1", including an empty one, also counts as no.
bool ServerClassExists(TServerRequests& server, const std::string& className, int majorVersion) {
    const std::string expr =
        Format(kCmdClassExists, {NormalizeClassName(kCompiledClassClass, majorVersion),
                                 ServerValueLiteral(NormalizeClassName(className, majorVersion))});
    return server.GetValue(expr) == "1";
}

// Looks up the definition instead of the compiled class, so it can be true before the first
// compile.
bool ServerClassDefined(TServerRequests& server, const std::string& className, int majorVersion) {
    const char* dictionary = majorVersion >= 5 ? kClassDefinitionClass : kOldDictionaryClass;
    return server.GetValue(Format(kCmdClassExists,
                                  {std::string(dictionary),
                                   ServerValueLiteral(NormalizeClassName(className, majorVersion))})) == "1";
}

bool ServerClassHasMethod(TServerRequests& server, const std::string& className,
                          const std::string& methodName, double versionNumber, int majorVersion) {
    const std::string dictionary = versionNumber > kNewDictionaryVersion
                                       ? std::string(kDictionaryClass)
                                       : NormalizeClassName(kOldDictionaryClass, majorVersion);
    server.Execute(Format(kCmdNew, {std::string(kMethodsVar)}));
    server.Execute(Format(kCmdOpenClass, {std::string(kMethodsVar), dictionary,
                                          ServerValueLiteral(NormalizeClassName(className, majorVersion))}));
    // With a count of 0, the fallback for an unusable reply, the loop is skipped and the method is
    // reported as not found.
    const int count =
        ServerTextToIntDef(server.GetValue(Format(kCmdMethodCount, {std::string(kMethodsVar)})), 0);
    bool found = false;
    // Server collections count from 1. Each name costs one request, so the search stops at the
    // first exact, case-sensitive match: a hit on the second of three methods asks for two names.
    for (int i = 1; i <= count && !found; ++i)
        found = server.GetValue(Format(kCmdMethodName, {std::string(kMethodsVar), std::int64_t{i}})) ==
                methodName;
    // Must come after the last name lookup, since it drops the object reference those lookups use.
    server.Kill(kMethodsVar);
    return found;
}

std::string GetObjectTimeStamp(TServerRequests& server, const std::string& documentName, double versionNumber,
                               int majorVersion) {
    if (versionNumber >= kRoutineManagerVersion)
        return server.GetValue(Format(kCmdRoutineManagerStamp, {ServerValueLiteral(documentName)}));
    // The existence check goes first so that the class is opened only if it is there. If either
    // check fails, the caller gets an empty string.
    if (ServerClassExists(server, kProjectClass, majorVersion) &&
        ServerClassHasMethod(server, kProjectClass, kStampMethod, versionNumber, majorVersion))
        return server.GetValue(
            Format(kCmdProjectStamp, {std::string(kProjectClass), ServerValueLiteral(documentName)}));
    return {};
}

// The server turns a "days,seconds" value into date and time text: "1,3600" becomes "1841-01-01
// 01:00:00".
std::string ServerDateToODBC(TServerRequests& server, const std::string& horolog) {
    return server.GetValue(Format(kCmdHorologToOdbc, {ServerValueLiteral(horolog)}));
}

std::string ServerODBCToHorolog(TServerRequests& server, const std::string& odbc) {
    return server.GetValue(Format(kCmdOdbcToHorolog, {ServerValueLiteral(odbc)}));
}

// The result is in seconds and has no sign, so the order of the arguments doesn't matter. A result
// of 0 can mean equal times on different days or a reply that didn't parse.
int ServerTimeOfDayDistance(TServerRequests& server, const std::string& odbcA, const std::string& odbcB) {
    return ServerTextToIntDef(
        server.GetValue(Format(kCmdTimeDistance, {ServerValueLiteral(odbcA), ServerValueLiteral(odbcB)})), 0);
}

} // namespace fenrik
