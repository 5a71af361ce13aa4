#pragma once
// The texts of the platform layer, each written once here.

namespace fenrik::text {

// Keys of the program's version block, in the order they are listed.
inline constexpr const char* kVersionInfoKeys[] = {
    "CompanyName",     "FileDescription",  "FileVersion", "InternalName",   "LegalCopyright",
    "LegalTradeMarks", "OriginalFileName", "ProductName", "ProductVersion", "Comments",
};

} // namespace fenrik::text
