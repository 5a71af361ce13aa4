#pragma once
// The texts of the server link: messages shown to the user and the names and lines of stored
// formats, each written once here and used letter for letter. The commands sent to the server
// stand beside the function that sends each.

namespace fenrik::text {

// Number and Boolean texts, as settings and dataset fields read and write them.
inline constexpr char kInvalidInteger[] = "'%s' is not a valid integer value";
inline constexpr char kInvalidFloat[] = "'%s' is not a valid floating point value";
inline constexpr char kTrue[] = "True";
inline constexpr char kFalse[] = "False";

// Settings store.
inline constexpr char kSettingsRootKey[] = "Software\\Tarvel Developer";
inline constexpr char kDefaultCSPRoot[] = "http://localhost:1972/csp/";
inline constexpr char kSettingNotValid[] = "'%s' is not a valid %s value";
inline constexpr char kSettingKindInteger[] = "integer";
inline constexpr char kSettingKindBoolean[] = "Boolean";
inline constexpr char kSettingKindFloat[] = "floating point";
inline constexpr char kSettingHoldsPassword[] = "Passwords are not kept in the settings: '%s'";
// The folder the last import or export file was chosen in, with its trailing delimiter.
inline constexpr char kSettingEximPath[] = "EXIMPath";

// Routine texts and the user-code markers of generated methods.
inline constexpr char kUnknownRoutineExtension[] = "Unknown routine extension: %s";
inline constexpr char kRoutineReplyDamaged[] = "The server's answer for routine %s is damaged";
inline constexpr char kUserCodeBegin[] = " ;Beginning of user code";
inline constexpr char kUserCodeBeginOld[] = " ;Begining of user code";
inline constexpr char kUserCodeEnd[] = " ;End of user code";

// Names refused before they become server code.
inline constexpr char kBadVariableName[] = "'%s' is not a valid server variable name.";
inline constexpr char kBadMemberName[] = "'%s' is not a valid member name.";
inline constexpr char kBadClassName[] = "'%s' is not a valid class name.";
inline constexpr char kBadRoutineName[] = "'%s' is not a valid routine name.";
inline constexpr char kBadGlobalName[] = "'%s' is not a valid global name.";
inline constexpr char kBadGlobalReference[] = "'%s' is not a valid global reference.";
inline constexpr char kBadCspAddress[] = "'%s' is not a valid CSP address.";
inline constexpr char kBadNameSpace[] = "'%s' is not a valid namespace name.";

// BLOBs, server streams and server files.
inline constexpr char kBlobDamaged[] = "The compressed data of BLOB %d is damaged: %s";
inline constexpr char kBlobTruncated[] = "the data ends before the compressed stream does";
inline constexpr char kBlobHeld[] = "BLOB %d is held by another process.";
inline constexpr char kBlobNotCreated[] = "The server did not create a BLOB named \"%s\".";
inline constexpr char kStreamObjectEnded[] =
    "The server stream %s returned nothing after %d of its %d characters.";
inline constexpr char kStreamNotWritten[] = "The data could not be written to the stream: %s";
inline constexpr char kStreamNotRead[] = "The data could not be read from the stream: %s";
inline constexpr char kFileNotOpened[] = "The server could not open the file %s for writing.";
inline constexpr char kFileNotReplaced[] = "The server could not replace the file %s.";
// The product's server class of projects, CSP files and bit strings, before NormalizeClassName.
inline constexpr char kProjectClass[] = "%TarvProject";

// Walks over the server's names.
inline constexpr char kServerRepeatedName[] =
    "The server named \"%s\" a second time while listing; the listing was stopped.";

// Walks over the server's answers.
inline constexpr char kServerRepeatedKey[] =
    "The server answered \"%s\" a second time while listing %s; the listing was stopped.";

// Who keeps a BLOB under a name.
inline constexpr char kBlobOwnerClass[] = "the design of class \"%s\"";
inline constexpr char kBlobOwnerReport[] = "the report \"%s\" of class \"%s\"";
inline constexpr char kBlobOwnerPicture[] = "the picture \"%s\" of project \"%s\"";

// String hash map.
inline constexpr char kHashKeyNotFound[] = "Key \"%s\" not found";

} // namespace fenrik::text
