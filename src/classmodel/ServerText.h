#pragma once
// Small text helpers the class model needs to build server commands and read answers. They
// follow the shared helper routines of the server link; kept here, private to the class model,
// until those are in place.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik::classmodel {

// printf-style: each "%s" or "%d" takes the next argument as it is, "%%" is one percent sign.
// Missing arguments count as empty texts.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args);

// The text with every double quote doubled, for use between double quotes in ObjectScript.
std::string DoubleQuotes(std::string_view text);

// The lines of a text as a string list takes them: a line ends at a carriage return, a line
// feed or the pair; a break at the very end starts no further line.
std::vector<std::string> SplitLines(std::string_view text);

// Piece i (from 0) of text split at separator; an empty text has no pieces at all.
std::string GetPiece(std::string_view text, char separator, int i);

// The whole text as a decimal integer (optional sign), else fallback.
std::int64_t StrToIntDef(std::string_view text, std::int64_t fallback);

// A local variable name the server accepts: an optional "%" first, then a letter, then letters
// and digits. Letters are the Latin ones and those of the Cyrillic code page.
bool IsValidVariableName(std::string_view name);

// The part before the last "."; empty when the name has none.
std::string ExtractPackageName(std::string_view name);

// Empty stays empty; unchanged up to major version 3 or when the name has a "."; "%X" becomes
// "%Library.X"; otherwise package + "." + name, "User." + name without a package.
std::string QualifyClassName(std::string_view name, int majorVersion, std::string_view package);

} // namespace fenrik::classmodel
