#pragma once
// Texts for and from the server: value literals of ObjectScript code, status texts, the server's
// version answer, class names by server version and the user-code markers of generated methods.

#include "platform/CodeLines.h"

#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class TServerRequests;

// The literal expression of a value in ObjectScript code: quoted text with inner quotes doubled,
// control characters as $C(..) joined with "_", so no value can end a line or a string early.
std::string ServerValueLiteral(std::string_view value);
// The reference to one node of a global, itself as a literal (a routine that takes a reference in
// a string gets it so): the literal of "^G(<literal of subscript>)".
std::string ReferenceLiteral(std::string_view global, std::string_view subscript);

// ---- Server version and class names -----------------------------------------------------------

// The server's text of a %Status value held in the variable (empty for success).
std::string StatusErrorText(TServerRequests& server, const std::string& statusVar);
// Asks the server's version function; its answer is read by the two below.
std::string ServerVersionAnswer(TServerRequests& server);
// From the answer of the server's version function: its fourth blank-separated word holds
// major "." minor. The major number, 4 when it is no number.
int ServerMajorVersion(std::string_view versionAnswer);
// Major plus minor tenths ("5.2" gives 5.2); a part that is no number counts 0.
double ServerVersionNumber(std::string_view versionAnswer);

std::string NormalizeClassName(std::string_view name, int majorVersion);
std::string QualifyClassName(std::string_view name, int majorVersion, std::string_view package);

// ---- User-code markers of generated methods ----------------------------------------------------

int UserCodeStart(const TCodeLines& lines);
// True when the end marker directly follows the start marker; false without a start marker.
bool UserCodeIsEmpty(const TCodeLines& lines);

} // namespace fenrik
