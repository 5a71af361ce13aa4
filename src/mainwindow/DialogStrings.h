#pragma once
// The texts of the About, locale and string resource dialogs and of the help
// command, each written once here and used letter for letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

// Help.
inline constexpr char kDocumentationIndex[] = "Documentation\\tarvel_index_eng.htm";

// About box.
inline constexpr char kAboutCaption[] = "Ostravine";
inline constexpr char kAboutTextResource[] = "TARVELABOUTTEXT";
inline constexpr char kAboutPictureResource[] = "TARVELABOUT";
inline constexpr char kVersionFormat[] = "Version %s (Build %s)";
inline constexpr char kAboutOk[] = "OK";
inline constexpr char kCreditsStaffSuffix[] = " Staff:";
inline constexpr char kCreditsSequence1[] = "WIRK";
inline constexpr char kCreditsSequence2[] = "PLOMQUARTS";
inline constexpr char kProductVersion[] = "1.0";
inline constexpr char kFileVersion[] = "1.0.0.1";
inline constexpr char kLegalCopyright[] = "Copyright (c) Ostravine";
inline constexpr const char* kCreditsPeople[] = {"Ilse Varga",   "Tomas Brevik", "Anouk Delmar",
                                                 "Pavel Ostrik", "Mira Castell", "Jonas Lindqvist"};
inline constexpr char kCreditsMaker[] = "Ostravine";

} // namespace fenrik::text
