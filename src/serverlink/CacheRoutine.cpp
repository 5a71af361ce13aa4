/*
 * Asks the server about stored routines, has it compile them, and classifies document names.
 * StoredRoutineAt finds what occupies a routine's place and RoutineExists compares that answer
 * with the name asked for. Compile works through variables in the server session: it creates an
 * object, runs it, reads the errors back and removes the variables, so its steps depend on their
 * order. Names are checked before they become part of server text.
 */
#include "serverlink/CacheRoutine.h"

#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/RoutineText.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"

namespace fenrik {

namespace {

constexpr char kCmdRoutineExists[] = "$d(^%s(%s))";
// The kind that holds a node of ^ROUTINE: Basic by its language node, intermediate otherwise.
constexpr char kCmdSharedNodeKind[] =
    "$S('$D(^ROUTINE(%s)):\"\",$G(^ROUTINE(%s,\"LANG\"))=9:\"BAS\",1:\"INT\")";
constexpr char kSharedGlobal[] = "ROUTINE";
constexpr char kCmdRoutineCompiled[] = "$d(^rOBJ(%s))";
constexpr char kRoutineObjectVar[] = "RtnObj";
// Format turns "%%" into a single "%", so the server receives "%Routine" and "%New".
constexpr char kNewRoutineObject[] = "s %s=##class(%%Routine).%%New(%s)";
constexpr char kCompileWithOutput[] = "s TmpRes=%s.Compile()";
// The dots pass both variables by reference, which lets the server's method fill them.
constexpr char kCompileWithList[] = "s TmpRes=%s.Compile(.%s,.%s)";
constexpr char kOutputVar[] = "output";
constexpr char kErrorsVar[] = "errmsgs";
// $G supplies 0 when the node is missing, so a compile that left no error list counts as no
// messages.
constexpr char kErrorCount[] = "$G(%s(0),0)";
constexpr char kErrorLine[] = "$G(%s(%d),\"\")";
constexpr char kCloseRoutineObject[] = "d %s.%%Close()";
constexpr int kLastListCompilerVersion = 3;
constexpr char kModifiedMark[] = " *";
constexpr char kRuleFileExtension[] = ".CSR";
constexpr int kCSPPageType = 6;
constexpr int kCSPRuleType = 7;

} // namespace

std::string StoredRoutineAt(TServerRequests& server, const std::string& routineName) {
    if (!IsRoutineName(routineName))
        return {};
    const TRoutineType type = RoutineTypeByExt(routineName);
    const std::string base = RemoveExtension(routineName);
    const std::string n = ServerValueLiteral(base);
    // The shared node can hold either kind, so the reply names the kind found: asking for X.INT
    // where the language node is 9 returns "X.BAS".
    if (type.Global == kSharedGlobal) {
        const std::string kind = server.GetValue(Format(kCmdSharedNodeKind, {n, n}));
        return kind.empty() ? std::string() : base + "." + kind;
    }
    // $d answers "0" when nothing is there; 1, 10 and 11 all mean that the node has a value,
    // descendants or both.
    return server.GetValue(Format(kCmdRoutineExists, {type.Global, n})) != "0" ? routineName : std::string();
}

bool RoutineExists(TServerRequests& server, const std::string& routineName) {
    // Without the empty test, an empty name would equal the empty answer that stands for nothing
    // stored.
    return !routineName.empty() && StoredRoutineAt(server, routineName) == routineName;
}

bool TCacheRoutine::IsCompiled(TServerRequests& server, const std::string& routineName) {
    if (!IsRoutineName(routineName))
        return false;
    return server.GetValue(Format(kCmdRoutineCompiled, {ServerValueLiteral(RemoveExtension(routineName))})) ==
           "1";
}

bool TCacheRoutine::Compile(TServerRequests& server, const std::string& routineName, int majorVersion,
                            std::vector<std::string>* messages) {
    try {
        CheckServerName(TServerName::Routine, routineName);
        server.Execute(Format(kNewRoutineObject, {kRoutineObjectVar, ServerValueLiteral(routineName)}));
        // An empty variable means that no object was created, so there is nothing to compile or
        // close.
        if (server.GetValue(kRoutineObjectVar).empty()) {
            server.Kill(kRoutineObjectVar);
            return false;
        }
        // Version 4 takes this path and leaves messages untouched; version 3 goes on to the error
        // list.
        if (majorVersion > kLastListCompilerVersion) {
            server.ExecuteTerminal(Format(kCompileWithOutput, {kRoutineObjectVar}));
            server.Kill(kRoutineObjectVar);
            return true;
        }
        // Both variables are cleared first, or entries left by an earlier use could be read as
        // errors of this compile.
        server.Kill(kOutputVar);
        server.Kill(kErrorsVar);
        server.Execute(Format(kCompileWithList, {kRoutineObjectVar, kOutputVar, kErrorsVar}));
        // Node 0 holds the count and the texts start at 1, so a count of 2 reads errmsgs(1) and
        // errmsgs(2). A reply that is no number counts as 0.
        const std::int64_t count =
            ServerTextToInteger(server.GetValue(Format(kErrorCount, {kErrorsVar}))).value_or(0);
        if (messages)
            for (std::int64_t i = 1; i <= count; ++i)
                messages->push_back(server.GetValue(Format(kErrorLine, {kErrorsVar, i})));
        server.Kill(kOutputVar);
        server.Kill(kErrorsVar);
        // The close call reaches the object through its variable, so the variable is killed only
        // afterwards.
        server.Execute(Format(kCloseRoutineObject, {kRoutineObjectVar}));
        server.Kill(kRoutineObjectVar);
        return true;
    } catch (const std::exception&) {
        // A refused name and a failed request both end here; messages appended before the failure
        // stay in the caller's list.
        return false;
    }
}

std::string StripModifiedMark(std::string_view caption) {
    return ReplaceAll(caption, kModifiedMark, "");
}

int CSPTypeByName(std::string_view name) {
    const std::string_view ext(kRuleFileExtension);
    // The size test comes first because the subtraction would wrap around for a name shorter than
    // the extension. For "a.csr" the last four characters match, giving 7.
    if (name.size() >= ext.size() && SameText(name.substr(name.size() - ext.size()), ext))
        return kCSPRuleType;
    return kCSPPageType;
}

} // namespace fenrik
