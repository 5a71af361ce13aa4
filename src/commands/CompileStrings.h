#pragma once
// The texts of the compile commands, each written once here and used letter for letter. The
// compiler requests stand beside the functions that send them (classmodel/ClassCompile.cpp).

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

inline constexpr char kCompilingClass[] = "Compiling class...";
inline constexpr char kCompilingClasses[] = "Compiling classes...";
inline constexpr char kCompilerErrors[] = "Cache' Compiler Errors!";
inline constexpr char kProgressPercent[] = "%d %%";
// File > "Compile..." compiles with these flags whatever the setting holds.
inline constexpr char kCompileDialogFlags[] = "cuk /checkuptodate=expandedonly";
inline constexpr char kCompileOptionsKey[] = "CompileOptions";

inline constexpr char kCompileClassesCaption[] = "Compile classes";
inline constexpr char kCompileOKCaption[] = "Compile";

inline constexpr char kCompileRoutineStatus[] = "Compile routine...";
inline constexpr char kCompilingRoutineLine[] = "Compiling %s - on %s";
inline constexpr char kCompileFinished[] = "Compile Finished";

} // namespace fenrik::text
