#pragma once
// The texts of the server link: messages shown to the user, server command texts and stored
// names, each written once here and used letter for letter.

namespace fenrik::text {

// Settings store.
inline constexpr char kSettingsRootKey[] = "Software\\Tarvel Developer";
inline constexpr char kDefaultCSPRoot[] = "http://localhost:1972/csp/";
inline constexpr char kSettingNotValid[] = "'%s' is not a valid %s value";
inline constexpr char kSettingKindInteger[] = "integer";
inline constexpr char kSettingKindBoolean[] = "Boolean";
inline constexpr char kSettingKindFloat[] = "floating point";
inline constexpr char kSettingHoldsPassword[] = "Passwords are not kept in the settings: '%s'";
inline constexpr char kSettingTrue[] = "True";
inline constexpr char kSettingFalse[] = "False";

// Helpers.
inline constexpr char kUnknownRoutineExtension[] = "Unknown routine extension: %s";
inline constexpr char kNotRoutineName[] = "\"%s\" is not a routine name";
inline constexpr char kRoutineReplyDamaged[] = "The server's answer for routine %s is damaged";
inline constexpr char kRoutineLineCount[] = "$G(^%s(\"%s\",0,0),0)";
inline constexpr char kRoutineLine[] = "$G(^%s(\"%s\",0,%d),\"\")";
inline constexpr char kUserCodeBegin[] = " ;Beginning of user code";
inline constexpr char kUserCodeBeginOld[] = " ;Begining of user code";
inline constexpr char kUserCodeEnd[] = " ;End of user code";

// Keys of the program's version block, in the order they are listed.
inline constexpr const char* kVersionInfoKeys[] = {
    "CompanyName",     "FileDescription",  "FileVersion", "InternalName",   "LegalCopyright",
    "LegalTradeMarks", "OriginalFileName", "ProductName", "ProductVersion", "Comments",
};

// Names refused before they become server code.
inline constexpr char kBadVariableName[] = "'%s' is not a valid server variable name.";
inline constexpr char kBadMemberName[] = "'%s' is not a valid member name.";
inline constexpr char kBadClassName[] = "'%s' is not a valid class name.";
inline constexpr char kBadRoutineName[] = "'%s' is not a valid routine name.";
inline constexpr char kBadGlobalName[] = "'%s' is not a valid global name.";
inline constexpr char kBadGlobalReference[] = "'%s' is not a valid global reference.";
inline constexpr char kBadCspAddress[] = "'%s' is not a valid CSP address.";

// String hash map.
inline constexpr char kHashKeyNotFound[] = "Key \"%s\" not found";

} // namespace fenrik::text
