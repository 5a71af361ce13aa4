#pragma once
// The texts of the Find, Replace, About, locale and string resource dialogs and of the help
// command, each written once here and used letter for letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

// Help.
inline constexpr char kDocumentationIndex[] = "Documentation\\tarvel_index_eng.htm";
inline constexpr int kFindHelpContext = 1066;

// Find dialog.
inline constexpr char kFindCaption[] = "Find Text";
inline constexpr char kTextToFind[] = "Text To Find:";
inline constexpr char kDirectionGroup[] = " Direction ";
inline constexpr char kDirectionGroupPlain[] = "Direction";
inline constexpr char kForward[] = "Forward";
inline constexpr char kBackward[] = "Backward";
inline constexpr char kScopeGroup[] = " Scope ";
inline constexpr char kScopeGlobal[] = "Global";
inline constexpr char kScopeSelectedMethod[] = "Selected method";
inline constexpr char kOriginGroup[] = " Origin ";
inline constexpr char kOriginFromCursor[] = "From cusor";
inline constexpr char kOriginEntireScope[] = "Entire scope";
inline constexpr char kOptionsGroup[] = " Options ";
inline constexpr char kCaseSensitive[] = "Case sensitive";
inline constexpr char kWholeWordsOnly[] = "Whole words only";
inline constexpr char kHelpButton[] = "&Help";

// Replace dialog.
inline constexpr char kReplaceCaption[] = "Replace Text";
inline constexpr char kReplaceWith[] = "Replace With:";
inline constexpr char kPromptOnReplace[] = "Promt on replace";
inline constexpr char kReplaceAllButton[] = "Replace &All";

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

// Locale dialog.
inline constexpr char kNewLocaleCaption[] = "Add New Locale";
inline constexpr char kLocaleNameLabel[] = "Locale name:";

// String resource dialog.
inline constexpr char kStringResourceCaption[] = "String resource editor";
inline constexpr char kStringIdLabel[] = "String ID:";
inline constexpr char kStringValueLabel[] = "Value:";

} // namespace fenrik::text
