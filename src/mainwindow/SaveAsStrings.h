#pragma once
// The texts of Save As, each written once here and used letter for letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

inline constexpr char kSaveProjectAsCaption[] = "Save Project %s As";
inline constexpr char kSaveProjectAsFilter[] = "Project Files (*.prj)|*.prj";
inline constexpr char kProjectExtension[] = ".prj";

} // namespace fenrik::text
