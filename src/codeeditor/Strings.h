#pragma once
// Fixed texts of the code editor services: captions, stored key names and attribute names.

namespace fenrik::codeeditor_strings {

// Highlighter colours live below the settings root, one key per highlighter.
inline constexpr const char* kSettingsRoot = "Software\\Tarvel Developer";
inline constexpr const char* kColorKeyCache = "\\Color";
inline constexpr const char* kColorKeySql = "\\Color\\SQL";
inline constexpr const char* kColorKeyBasic = "\\Color\\VB";
inline constexpr const char* kColorKeyCsp = "\\Color\\CSP";

// Values of one attribute's sub-key.
inline constexpr const char* kValueBackground = "Background";
inline constexpr const char* kValueForeground = "Foreground";
inline constexpr const char* kValueStyle = "Style";

inline constexpr const char* kCacheLanguageName = "Cache Object script";
inline constexpr const char* kCacheDefaultFilter = "Cache Files (*.mac,*.inc,*.int)|*.mac;*.inc;*.int";

// Display names of the ObjectScript attributes; also their sub-key names.
inline constexpr const char* kAttrClass = "Class";
inline constexpr const char* kAttrComment = "Comment";
inline constexpr const char* kAttrFunction = "Function";
inline constexpr const char* kAttrIdentifier = "Identifier";
inline constexpr const char* kAttrReservedWord = "Reserved word";
inline constexpr const char* kAttrNumber = "Number";
inline constexpr const char* kAttrDirection = "Direction";
inline constexpr const char* kAttrSpace = "Space";
inline constexpr const char* kAttrString = "String";
inline constexpr const char* kAttrSymbol = "Symbol";
inline constexpr const char* kAttrIndirect = "Indirect";
inline constexpr const char* kAttrLabel = "Label";
inline constexpr const char* kAttrMacro = "Macro";
inline constexpr const char* kAttrUserFunctions = "User functions";
inline constexpr const char* kAttrEmbeddedSql = "Embedded SQL";
inline constexpr const char* kAttrEmbeddedText = "Embedded text";
inline constexpr const char* kAttrGlobalOrRoutine = "Global or Routine";

inline constexpr const char* kBasicLanguageName = "Basic";

// Names of the editor styles that have no attribute of their own.
inline constexpr const char* kStyleDefault = "Default";
inline constexpr const char* kStyleUnknown = "Unknown";

// Parameter-hint window.
inline constexpr const char* kNoParametersExpected = "* No parameters expected *";

// Editor command names as stored key lists refer to them.
inline constexpr const char* kEcUserCommentName = "ecUserComment";

} // namespace fenrik::codeeditor_strings
