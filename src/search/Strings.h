/*
 * Constants for the search dialogs, declared inline so that all files including them share one
 * definition.
 */
#pragma once
// The texts of the Find and Replace dialogs, each written once here and used letter for letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

inline constexpr int kFindHelpContext = 1066;

// Find dialog.
inline constexpr char kFindCaption[] = "Find Text";
inline constexpr char kTextToFind[] = "Text To Find:";
// The spaces at both ends belong to the text; several group titles here carry them.
inline constexpr char kDirectionGroup[] = " Direction ";
// The same title without the spaces, kept apart because each text is used exactly as written.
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
// The ampersand makes the next letter the button's shortcut, here H.
inline constexpr char kHelpButton[] = "&Help";

// Replace dialog.
inline constexpr char kReplaceCaption[] = "Replace Text";
inline constexpr char kReplaceWith[] = "Replace With:";
inline constexpr char kPromptOnReplace[] = "Promt on replace";
// Here the shortcut is A, since the ampersand stands before the second word.
inline constexpr char kReplaceAllButton[] = "Replace &All";

} // namespace fenrik::text
