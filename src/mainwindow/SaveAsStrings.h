#pragma once
// The texts of Save As, each written once here and used letter for letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

inline constexpr char kSaveRoutineAsCaption[] = "Save Routine %s As";
inline constexpr char kSaveRoutineAsFilter[] =
    "Macro Routines (*.mac)|*.mac|Intermediate Routines (*.int)|*.int|Basic Routines (*.bas)|*.bas|Include "
    "Files (*.inc)|*.inc|All Routines (*.int, *.mac, *.inc, *.bas)|*.int, *.mac, *.inc, *.bas";
inline constexpr char kClassExtension[] = ".cls";
inline constexpr char kSaveCSPAsCaption[] = "Save %s As";
inline constexpr char kSaveCSPAsFilter[] = "Cache Server Pages (*.csp, *.csr)|*.csp, *.csr";
inline constexpr char kSaveProjectAsCaption[] = "Save Project %s As";
inline constexpr char kSaveProjectAsFilter[] = "Project Files (*.prj)|*.prj";
inline constexpr char kProjectExtension[] = ".prj";
inline constexpr char kSaveGlobalAsCaption[] = "Save Global %s As";

} // namespace fenrik::text
