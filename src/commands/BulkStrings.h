#pragma once
// The texts of the bulk delete and compile commands, each written once here and used letter for
// letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

inline constexpr char kDeleteOKCaption[] = "Delete";
inline constexpr char kDeleteGlobalsCaption[] = "Delete globals...";
inline constexpr char kDeleteRoutinesCaption[] = "Delete routines...";
inline constexpr char kDeleteCSPCaption[] = "Delete CSP...";
// The last description has two blanks, and no include files are offered.
inline constexpr char kRoutinesFilter[] = "Macro routines (*.MAC)|*.MAC|Intermediate routines "
                                          "(*.INT)|*.INT|Basic routines (*.BAS)|*.BAS|All routines "
                                          "(*.INT, *.MAC,  *.BAS)|*.INT, *.MAC, *.BAS";
inline constexpr char kCSPFilter[] = "Cache Server Pages (*.csp, *.csr)|*.csp, *.csr";
inline constexpr char kDeleteGlobalQuestion[] = "Are you sure you want to delete global \"%s\"?";
inline constexpr char kDeleteRoutineQuestion[] = "Are you sure you want to delete routine \"%s\"?";
inline constexpr char kDeleteCSPQuestion[] = "Are you sure you want to delete CSP \"%s\"?";

inline constexpr char kCompileRoutinesCaption[] = "Compile routines...";

} // namespace fenrik::text
