#pragma once
// The texts of Save As, each written once here and used letter for letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

inline constexpr char kClassExtension[] = ".cls";

} // namespace fenrik::text
