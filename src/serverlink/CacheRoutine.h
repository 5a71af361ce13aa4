#pragma once
// What the program asks the server about a stored routine before it runs it or opens it, and the
// names of open documents as their tabs show them.

#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class TServerRequests;

// The routine of that kind exists: ".INT" and ".BAS" share one node of ^ROUTINE, told apart by its
// language node, so X.INT is not there while the node holds the Basic routine X.BAS. False, with
// nothing asked, for a name that is no routine name with its type (".MAC", ".INT", ".INC", ".BAS").
bool RoutineExists(TServerRequests& server, const std::string& routineName);
// The stored routine that writing routineName would replace: the name itself, the routine of the
// other kind that holds the shared node (X.BAS for X.INT, and back), or empty when nothing is
// stored there. Empty, with nothing asked, for a name that is no routine name.
std::string StoredRoutineAt(TServerRequests& server, const std::string& routineName);

class TCacheRoutine {
public:
    // The routine has object code: the server's object-code node of its base name is exactly "1".
    // False, with nothing asked, for a name that is no routine name.
    static bool IsCompiled(TServerRequests& server, const std::string& routineName);

    // Compiles the routine (name with extension) through the server's routine class. Above major
    // version 3 the compiler's messages come back as terminal output; at 3 and below they are
    // read from its error list and appended to messages when given. False on any failure.
    static bool Compile(TServerRequests& server, const std::string& routineName, int majorVersion,
                        std::vector<std::string>* messages = nullptr);
};

// A tab caption without the " *" that marks unsaved changes (every occurrence).
std::string StripModifiedMark(std::string_view caption);

// The document type of a CSP address: 7 (a rule file) for a name ending in ".CSR" in any case,
// else 6 (a page).
int CSPTypeByName(std::string_view name);

} // namespace fenrik
