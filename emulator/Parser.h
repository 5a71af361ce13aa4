#pragma once
// Turns ObjectScript text into the tree of Ast.h. Anything outside the supported language raises
// the server's "<SYNTAX>" error, so a gap is never taken for success.

#include <memory>
#include <string_view>

#include "emulator/Ast.h"

namespace fenrik::emu {

// One line of commands, as the execute requests send it.
std::shared_ptr<Routine> ParseCommandLine(std::string_view text);
// Routine text: lines with labels, formal lists, dot levels and comments (LF or CR LF line ends).
std::shared_ptr<Routine> ParseRoutineText(const std::string& name, std::string_view text);
// A whole text as one expression (evaluate requests).
ExprP ParseExpression(std::string_view text);
// A whole text as one variable reference (set and kill requests, name indirection).
ExprP ParseReference(std::string_view text);
// The text of an argument indirection, parsed as the arguments of the command.
std::vector<CmdArg> ParseArguments(Ck command, std::string_view text);
// Whether text is a local variable's name ("%" or a letter, then letters and digits), and whether it
// is a global's (the same, with single dots inside), as the parser reads names.
bool IsLocalName(std::string_view text);
bool IsGlobalName(std::string_view text);
// Whether text matches a pattern of the ? operator ("1.N", "3U1\"-\".E" ...).
bool MatchPattern(std::string_view text, std::string_view pattern);

} // namespace fenrik::emu
