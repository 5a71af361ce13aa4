#pragma once
// The form design text as it is kept inside a class: comment lines " ;<design line>" in the code
// of the method DesignDefinition and, for a very long design, of continuation methods
// DesignDefinition1, DesignDefinition2 ... The class model's operations on this store are
// members of TCacheClass, those on the older BLOB store of classmodel::TClassServer
// (StoredDesign.cpp); these are the text rules they share.

#include "classmodel/ClassMembers.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace fenrik::classmodel {

// The most characters one design method holds, its lines each counted with CR LF.
inline constexpr std::size_t DesignMethodLimit = 10024000;
// The reader stops looking for continuation methods after this many.
inline constexpr int MaxDesignContinuations = 1000;

// The code lines that store a design: " ;" before each line, the first always the design
// surface's object line whatever the text holds there.
TStringList DesignMethodLines(std::string_view design);

// Appends the design lines a method's code carries, each followed by CR LF: a line that, trimmed
// of blanks and control characters at both ends, begins with ";" gives what follows the ";".
// Indentation after the ";" stays; other code lines (" #if 0", " q") are skipped.
void AppendDesignLines(const TCodeLines& code, std::string& design);

// The name of continuation method n.
std::string DesignContinuationName(int n);

} // namespace fenrik::classmodel
