/*
 * Maps a routine's extension to its global and reads the routine's lines from there in one of two
 * ways. LoadRoutineText asks for the line count and then for one line per request.
 * LoadRoutineTextInChunks lets the server pack the lines into lists below one local, fetches these
 * and unpacks them here; the gathering must run before the chunk count is read, and the kill comes
 * last. Both append to the caller's vector without clearing it.
 */
#include "serverlink/RoutineText.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/ListCodec.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"
#include "serverlink/Strings.h"

#include <cstdint>

namespace fenrik {

TRoutineType RoutineTypeByExt(std::string_view routineName) {
    const std::size_t dot = routineName.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : routineName.substr(dot);
    if (ext == ".INC")
        return {2, "rINC", 0, 1};
    if (ext == ".INT")
        return {3, "ROUTINE", 2, 3};
    if (ext == ".BAS")
        return {5, "ROUTINE", 4, 5};
    if (ext == ".MAC")
        return {4, "rMAC", 6, 7};
    // The default result has DocType 0, which both loaders turn into an error.
    return {};
}

int LoadRoutineText(TServerRequests& connection, const std::string& routineName,
                    std::vector<std::string>& lines) {
    const TRoutineType type = RoutineTypeByExt(routineName);
    if (type.DocType == 0)
        throw ETarvelUserError(Format(text::kUnknownRoutineExtension, {routineName}));
    const std::string name = ServerValueLiteral(RemoveExtension(routineName));
    // G(N,0,0) holds the line count, G(N,0,i) line i.
    const std::int64_t count =
        ServerTextToInteger(connection.GetValue(Format("$G(^%s(%s,0,0),0)", {type.Global, name})))
            .value_or(0);
    // A missing routine and a count that is no number both end here with 0 and append nothing,
    // just like a routine without lines.
    if (count <= 0)
        return 0;
    for (std::int64_t i = 1; i <= count; ++i) {
        const std::string line = connection.GetValue(Format("$G(^%s(%s,0,%d),\"\")", {type.Global, name, i}));
        lines.push_back(ReplaceChar(line, '\t', ' '));
    }
    return static_cast<int>(count);
}

namespace {

// Gathers the routine's lines as $LIST elements into chunks CROUTINE(1..CROUTINE), each under
// 30,000 characters unless one line alone is longer. Every helper value is a subscript of
// CROUTINE, so the one kill afterwards leaves nothing behind.
constexpr char kGatherRoutineChunks[] =
    "k CROUTINE s CROUTINE=1,CROUTINE(1)=\"\" f CROUTINE(\"i\")=1:1:$G(^%s(%s,0,0),0) "
    "s CROUTINE(\"e\")=$lb($G(^%s(%s,0,CROUTINE(\"i\")),\"\")) "
    "s:$l(CROUTINE(CROUTINE))+$l(CROUTINE(\"e\"))>29999&&$l(CROUTINE(CROUTINE)) "
    "CROUTINE=CROUTINE+1,CROUTINE(CROUTINE)=\"\" s CROUTINE(CROUTINE)=CROUTINE(CROUTINE)_CROUTINE(\"e\")";
// The local's own value is the number of the chunk being filled, so after the gathering it is the
// chunk count; it is 1 even for a routine without lines.
constexpr char kRoutineChunkCount[] = "CROUTINE";
constexpr char kRoutineChunk[] = "CROUTINE(%d)";
constexpr char kRoutineChunksVar[] = "CROUTINE";

} // namespace

int LoadRoutineTextInChunks(TServerRequests& connection, const std::string& routineName,
                            std::vector<std::string>& lines) {
    const TRoutineType type = RoutineTypeByExt(routineName);
    if (type.DocType == 0)
        throw ETarvelUserError(Format(text::kUnknownRoutineExtension, {routineName}));
    CheckServerName(TServerName::Routine, routineName);
    const std::string name = ServerValueLiteral(RemoveExtension(routineName));
    // A chunk of 29,000 characters and an element of 1,000 add up to 30,000, which is above
    // 29,999, so that element opens the next chunk.
    connection.Execute(Format(kGatherRoutineChunks, {type.Global, name, type.Global, name}));
    const std::int64_t chunks = ServerTextToInteger(connection.GetValue(kRoutineChunkCount)).value_or(0);
    int count = 0;
    for (std::int64_t i = 1; i <= chunks; ++i) {
        TCacheList chunk;
        chunk.SetText(connection.GetValue(Format(kRoutineChunk, {i})));
        // The single chunk of a routine without lines is empty and holds no element to read.
        if (chunk.Text().empty())
            continue;
        const bool whole = chunk.ForEach([&](const TListElement& e) {
            lines.push_back(ReplaceChar(e.Text(), '\t', ' '));
            ++count;
            return true;
        });
        // The callback never asks to stop, so an incomplete walk means the reply could not be read
        // as a list to its end. Lines appended before that stay in the caller's vector.
        if (!whole)
            throw ETarvelUserError(Format(text::kRoutineReplyDamaged, {routineName}));
    }
    connection.Kill(kRoutineChunksVar);
    return count;
}

} // namespace fenrik
