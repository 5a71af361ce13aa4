/*
 * Keeps routines in the server's globals and finds them there by mask. A write stages the lines in
 * a server local, one request a line, and then sends a single command that swaps them in, so the
 * order kill stage, fill stage, replace has to stay. Copying is a read followed by such a write,
 * and a move adds the removal of the old nodes. Listing steps through the names of a global on the
 * server, filters them by mask and, where two kinds share a global, by language. The major version
 * decides whether the ^rINDEX entries are kept in step.
 */
#include "serverlink/RoutineStore.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/Piece.h"
#include "serverlink/RoutineText.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"
#include "serverlink/ServerWalk.h"
#include "serverlink/Strings.h"

#include <algorithm>

namespace fenrik {

namespace {

// The staging local: CRTNSAVE(i) holds line i; nothing of the routine changes until the last
// request, which replaces the routine's nodes and writes count, stamp and language.
constexpr char kStageVar[] = "CRTNSAVE";
constexpr char kStageLine[] = "CRTNSAVE(%d)";
// The kill comes before the merge so that the surplus lines of a longer old text do not survive.
// The merge brings CRTNSAVE(i) to G(N,0,i); count, stamp and language follow as one set list.
constexpr char kReplaceRoutine[] =
    "k ^%s(%s) m ^%s(%s,0)=CRTNSAVE s ^%s(%s,0,0)=%d,^%s(%s,0)=%s,^%s(%s,\"LANG\")=%s";
// Starts with a comma because it continues the set list of kReplaceRoutine, so nothing may come
// between the two.
constexpr char kBasicSize[] = ",^%s(%s,\"0\",\"SIZE\")=%d";
// Starts with a blank because it opens new commands; after it kBasicSize could no longer be
// appended.
constexpr char kReplaceIndex[] = " k ^rINDEX(%s,%s) s ^rINDEX(%s,%s)=$lb($zdt($h,3),%d)";
constexpr char kDropStage[] = " k CRTNSAVE";
constexpr char kRoutineNode[] = "^%s(%s)";
constexpr char kIndexNode[] = "^rINDEX(%s,%s)";
constexpr char kNextName[] = "$O(^%s(%s))";
constexpr char kLanguage[] = "$G(^ROUTINE(%s,\"LANG\"))";
constexpr char kBasicLanguage[] = "9";
constexpr int kFirstIndexVersion = 5;

constexpr char kIncExt[] = ".INC";
constexpr char kIntExt[] = ".INT";
constexpr char kMacExt[] = ".MAC";
constexpr char kBasExt[] = ".BAS";
constexpr int kBasicType = 5;

// Yields a server literal ready to stand as a subscript, not the bare name; Copy therefore
// compares names through RemoveExtension.
std::string BaseName(const std::string& routineName) {
    return ServerValueLiteral(RemoveExtension(routineName));
}

std::string ExtWithoutDot(const std::string& routineName) {
    return TextAfterLastChar(routineName, '.');
}

// Callers run this before their first request, so a wrong extension or name fails while the server
// is still untouched.
TRoutineType CheckedType(const std::string& routineName) {
    const TRoutineType type = RoutineTypeByExt(routineName);
    if (type.DocType == 0)
        throw ETarvelUserError(Format(text::kUnknownRoutineExtension, {routineName}));
    CheckServerName(TServerName::Routine, routineName);
    return type;
}

} // namespace

// The lines "abc" and "" count 3 + 2 + 0 + 2 = 7.
std::int64_t RoutineTextLength(const std::vector<std::string>& lines) {
    std::int64_t length = 0;
    for (const std::string& line : lines)
        length += static_cast<std::int64_t>(line.size()) + 2;
    return length;
}

std::vector<std::string> TRoutineStore::Read(const std::string& routineName) {
    std::vector<std::string> lines;
    LoadRoutineTextInChunks(server_, routineName, lines);
    return lines;
}

void TRoutineStore::Write(const std::string& routineName, const std::vector<std::string>& lines) {
    WriteStamped(routineName, lines, {}, {});
}

void TRoutineStore::WriteImported(const std::string& routineName, const std::vector<std::string>& lines,
                                  const std::string& horolog, const std::string& languageMode) {
    // An empty value must stay empty instead of becoming a literal, because WriteStamped takes
    // emptiness as the sign to use its default.
    WriteStamped(routineName, lines, horolog.empty() ? std::string() : ServerValueLiteral(horolog),
                 languageMode.empty() ? std::string() : ServerValueLiteral(languageMode));
}

// Both stamp and language go into the command as server expressions: the default $H is evaluated
// by the server when the command runs, while imported values arrive as literals.
void TRoutineStore::WriteStamped(const std::string& routineName, const std::vector<std::string>& lines,
                                 std::string stamp, std::string language) {
    const TRoutineType type = CheckedType(routineName);
    if (stamp.empty())
        stamp = "$H";
    if (language.empty())
        language = type.DocType == kBasicType ? kBasicLanguage : "0";
    const std::string n = BaseName(routineName);
    const std::string& g = type.Global;
    const std::int64_t length = RoutineTextLength(lines);

    // Lines left over from a write that broke off would otherwise be merged into this routine.
    server_.Kill(kStageVar);
    // Staged lines count from 1, since node 0 below G(N,0) takes the line count.
    std::int64_t i = 0;
    for (const std::string& line : lines)
        server_.SetValue(Format(kStageLine, {++i}), ReplaceChar(line, '\t', ' '));

    const std::int64_t count = static_cast<std::int64_t>(lines.size());
    std::string command = Format(kReplaceRoutine, {g, n, g, n, g, n, count, g, n, stamp, g, n, language});
    if (type.DocType == kBasicType)
        command += Format(kBasicSize, {g, n, length});
    if (majorVersion_ >= kFirstIndexVersion) {
        const std::string e = ServerValueLiteral(ExtWithoutDot(routineName));
        command += Format(kReplaceIndex, {n, e, n, e, length});
    }
    command += kDropStage;
    server_.Execute(command);
}

void TRoutineStore::Copy(const std::string& oldName, const std::string& newName, bool move) {
    const TRoutineType from = CheckedType(oldName);
    const TRoutineType to = CheckedType(newName);
    // The whole text is in memory before Write replaces anything, which matters when both names
    // share one node.
    const std::vector<std::string> lines = Read(oldName);
    Write(newName, lines);
    // A move onto the same name ends here; going on would kill the index entry that Write has just
    // made.
    if (!move || oldName == newName)
        return;
    const bool sameNode = from.Global == to.Global && RemoveExtension(oldName) == RemoveExtension(newName);
    if (!sameNode)
        server_.Kill(Format(kRoutineNode, {from.Global, BaseName(oldName)}));
    // The index is keyed by extension too, so moving A.INT to A.BAS keeps the shared node but
    // still has to remove the entry of A with INT.
    if (majorVersion_ >= kFirstIndexVersion)
        server_.Kill(Format(kIndexNode, {BaseName(oldName), ServerValueLiteral(ExtWithoutDot(oldName))}));
}

void TRoutineStore::Delete(const std::string& routineName) {
    const TRoutineType type = CheckedType(routineName);
    if (!RoutineExists(server_, routineName))
        return;
    server_.Kill(Format(kRoutineNode, {type.Global, BaseName(routineName)}));
    if (majorVersion_ >= kFirstIndexVersion)
        server_.Kill(
            Format(kIndexNode, {BaseName(routineName), ServerValueLiteral(ExtWithoutDot(routineName))}));
}

bool TRoutineStore::Exists(const std::string& routineName) {
    return RoutineExists(server_, routineName);
}

// basic: -1 takes every name, 0 only those whose language is not Basic, 1 only Basic ones.
void TRoutineStore::WalkGlobal(const char* global, std::string_view baseMask, std::string_view extension,
                               int basic, std::vector<std::string>& names) {
    // $O yields the subscript that follows the given one, so the first callback leads from name to
    // name and the second one judges the name found.
    WalkServerNames(
        server_,
        [&](const std::string& name) {
            return Format(kNextName, {global, ServerValueLiteral(name)});
        },
        [&](const std::string& name) {
            if (!MatchesMask(name, baseMask, true))
                return;
            // Asked only after the mask has matched, as the language costs another request. A
            // routine without a LANG node reads as empty through $G and counts as not Basic.
            if (basic >= 0) {
                const bool isBasic =
                    server_.GetValue(Format(kLanguage, {ServerValueLiteral(name)})) == kBasicLanguage;
                if (isBasic != (basic == 1))
                    return;
            }
            names.push_back(name + std::string(extension));
        });
}

void TRoutineStore::ListIncludeRoutines(std::string_view baseMask, std::vector<std::string>& names) {
    WalkGlobal("rINC", baseMask, kIncExt, -1, names);
}

void TRoutineStore::ListMacroRoutines(std::string_view baseMask, std::vector<std::string>& names) {
    WalkGlobal("rMAC", baseMask, kMacExt, -1, names);
}

void TRoutineStore::ListIntRoutines(std::string_view baseMask, std::vector<std::string>& names) {
    WalkGlobal("ROUTINE", baseMask, kIntExt, 0, names);
}

void TRoutineStore::ListBasicRoutines(std::string_view baseMask, std::vector<std::string>& names) {
    WalkGlobal("ROUTINE", baseMask, kBasExt, 1, names);
}

void TRoutineStore::ListRoutinesByMask(std::string_view mask, std::vector<std::string>& names) {
    // The last dot splits the mask, so "A.B.INT" runs the .INT lister with the base "A.B".
    const std::size_t dot = mask.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : mask.substr(dot);
    const std::string_view base = dot == std::string_view::npos ? mask : mask.substr(0, dot);
    if (ext == kIncExt)
        ListIncludeRoutines(base, names);
    else if (ext == kIntExt)
        ListIntRoutines(base, names);
    else if (ext == kMacExt)
        ListMacroRoutines(base, names);
    else if (SameText(ext, kBasExt))
        ListBasicRoutines(base, names);
    else {
        // A mask such as "A.int" lands here as well: its extension is dropped and the base alone
        // selects among the four kinds.
        ListIncludeRoutines(base, names);
        ListMacroRoutines(base, names);
        ListIntRoutines(base, names);
        ListBasicRoutines(base, names);
    }
}

std::vector<std::string> TRoutineStore::ListRoutines(std::string_view filter) {
    std::vector<std::string> names;
    const TCachePiece masks(filter, ';');
    for (int i = 0; i < masks.Count(); ++i)
        ListRoutinesByMask(masks.GetPiece(i), names);
    // Names that differ only in case are ordered by exact comparison. Identical names, found by
    // overlapping masks, thus end up side by side, which std::unique needs to remove them.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = Lower(a), lb = Lower(b);
        return la != lb ? la < lb : a < b;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace fenrik
