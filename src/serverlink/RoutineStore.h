#pragma once
// Routines on the server: reading, writing, copying, moving, deleting and listing them in their
// routine globals. ".INC" lives in ^rINC, ".MAC" in ^rMAC, ".INT" and ".BAS" in ^ROUTINE (a Basic
// one marked by LANG 9). A routine N of global G holds its line count in G(N,0,0), its lines in
// G(N,0,i), the $HOROLOG of its last save in G(N,0), its language in G(N,"LANG"), a Basic
// routine's text length in G(N,"0","SIZE"), and from major version 5 ^rINDEX(N,ext) holds
// $LB(date and time, length).
//
// The editors, the bulk commands and the import all go through this store; the document events
// around a read or a save are theirs.

#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class TServerRequests;

// The routine's text length as the editor counts it: each line followed by CR LF.
std::int64_t RoutineTextLength(const std::vector<std::string>& lines);

class TRoutineStore {
public:
    TRoutineStore(TServerRequests& server, int majorVersion) : server_(server), majorVersion_(majorVersion) {}

    // The routine's lines, tabs read as blanks. Raises ETarvelUserError for a name that is no
    // routine name.
    std::vector<std::string> Read(const std::string& routineName);

    // Replaces the routine with the lines (tabs stored as blanks). The lines are first handed
    // to the server in a local, one set request a line, then one command replaces the old nodes:
    // a failure before that command leaves the old routine whole.
    void Write(const std::string& routineName, const std::vector<std::string>& lines);
    // Write keeping an imported routine's time stamp ("days,seconds") and language mode, both
    // handed over as literals; an empty one takes the time of the write, or the extension's own
    // language.
    void WriteImported(const std::string& routineName, const std::vector<std::string>& lines,
                       const std::string& horolog, const std::string& languageMode);

    // Writes the old routine's text under the new name as Write does; a move then removes the
    // old routine, unless both names share one storage node (A.INT and A.BAS), which the write
    // has replaced already.
    void Copy(const std::string& oldName, const std::string& newName, bool move);

    // Kills the routine's node (and its index entry) when it exists.
    void Delete(const std::string& routineName);
    bool Exists(const std::string& routineName);

    // Listers: the names of one kind whose base name matches the base mask (case-sensitive),
    // each with its extension, appended in the server's order. One request a name; the
    // intermediate and Basic listers ask one more for each match. A name the server gives a second
    // time stops the listing with ETarvelUserError.
    void ListIncludeRoutines(std::string_view baseMask, std::vector<std::string>& names);
    void ListMacroRoutines(std::string_view baseMask, std::vector<std::string>& names);
    void ListIntRoutines(std::string_view baseMask, std::vector<std::string>& names);
    void ListBasicRoutines(std::string_view baseMask, std::vector<std::string>& names);

    // One mask "base.ext": ".INC", ".INT", ".MAC" (exactly) and ".BAS" (any case) run their
    // lister; any other extension, or none, runs all four.
    void ListRoutinesByMask(std::string_view mask, std::vector<std::string>& names);
    // Masks separated by ";": the names sorted case-insensitively, each once.
    std::vector<std::string> ListRoutines(std::string_view filter);

private:
    void WriteStamped(const std::string& routineName, const std::vector<std::string>& lines,
                      std::string stamp, std::string language);
    void WalkGlobal(const char* global, std::string_view baseMask, std::string_view extension, int basic,
                    std::vector<std::string>& names);

    TServerRequests& server_;
    int majorVersion_;
};

} // namespace fenrik
