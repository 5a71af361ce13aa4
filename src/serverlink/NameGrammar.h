#pragma once
// The grammar of every name the program places into ObjectScript text as code: local variables,
// classes, class members, routines, globals and global references, and CSP addresses. Check a
// name here before it goes into a command; a name that fails its rule is refused before anything
// is sent, so no name can end a command early or add one. Values, as opposed to names, are never
// pasted as code: they go through the literal builders (DoubleQuotes, ServerValueLiteral) or are
// handed over with the set request.
//
// Letters are those of the program's code page: the Latin ones and the Cyrillic ones of
// Windows-1251 (0xC0 to 0xFF, and 0xA8 and 0xB8 for the two forms of Yo). Digits are ASCII.
// Names are byte strings in that code page, as everywhere in the program.

#include <string_view>

namespace fenrik {

bool IsNameLetter(unsigned char c);

// A local variable: an optional "%", a letter, then letters and digits: "x", "%Name", "F0".
bool IsVariableName(std::string_view name);

// A class member (property, method, parameter, query, index, trigger ...): the same rule as a
// local variable: "Name", "%OnNew".
bool IsMemberName(std::string_view name);

// A class name: parts joined by single dots, each a letter followed by letters and digits; the
// whole may be led by "%": "Person", "User.Person", "%Library.Persistent". Not "A..B", "A.%B".
bool IsClassName(std::string_view name);

// A routine name with its type: a base name, a dot and one of the extensions "MAC", "INT", "INC",
// "BAS" in upper case. The base name is made of parts joined by single dots; the first part is
// an optional "%" and a letter followed by letters and digits, later parts are letters and
// digits (generated routines have parts such as "1"): "Test.MAC", "%Util.INC", "User.P.1.INT".
bool IsRoutineName(std::string_view name);

// A global name without its "^": the base-name rule of routines: "BLOB", "%SYS", "Cache.Temp".
bool IsGlobalName(std::string_view name);

// A global or one of its nodes: "^", a global name and, optionally, subscripts in parentheses
// separated by commas, each a string literal (an inner quote doubled, no control characters) or
// a number ("-" allowed, one "." allowed): ^G, ^G("a",1), ^%SYS("WebServer","Port"), ^G(-1.5).
// Extended references (^|"NS"|G), indirection and expressions as subscripts are refused.
bool IsGlobalReference(std::string_view reference);

// A CSP address: "/" followed by parts joined by single slashes, optionally ending in "/"; no
// part is "." or "..", and no character is a control character, a backslash or a double quote:
// "/csp/user", "/csp/user/page.csp", "/csp/user/sub/".
bool IsCspAddress(std::string_view address);

// A project name: not empty and without control characters; it only ever travels as a literal.
bool IsProjectName(std::string_view name);

// A namespace, as the connect request names it: an optional "%" and a letter, then letters,
// digits, "-" and "_", at most 255 characters in all: "USER", "%SYS", "DEV-2", "Test_1". A ":" or
// a NUL would shift the request's fields.
bool IsNameSpaceName(std::string_view name);

enum class TServerName { Variable, Member, Class, Routine, Global, GlobalReference, CspAddress, NameSpace };

// Whether the name fits the rule of its kind (the functions above).
bool IsServerName(TServerName kind, std::string_view name);
// Raises ETarvelUserError naming the name and its kind when it does not fit its rule.
void CheckServerName(TServerName kind, std::string_view name);

} // namespace fenrik
