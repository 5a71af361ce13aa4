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

// Completion texts: a name, "=", a kind word and details (display), beside an insert list.
inline constexpr const char* kItemProperty = "%s=property : %s";
inline constexpr const char* kItemPropertyNoType = "%s=property ";
inline constexpr const char* kItemFunction = "%s=function (%s):%s";
inline constexpr const char* kItemProcedure = "%s=procedure (%s)";
inline constexpr const char* kItemMethod = "%s=method (%s)";
inline constexpr const char* kItemMethodNoArgs = "%s=method ";
inline constexpr const char* kItemVarTyped = "%s=var :%s";
inline constexpr const char* kItemVarString = "%s=var :%%String";
inline constexpr const char* kItemVar = "%s=var ";
inline constexpr const char* kItemForm = "%s=form :%s";
inline constexpr const char* kItemDictFunction = "%s=function (%s)";
inline constexpr const char* kItemDefineInclude = "%s=define    (%s)";
inline constexpr const char* kItemDefine = "%s=define     ";
// The widest kind word's room in a painted item.
inline constexpr const char* kPaintKindRoom = "PROCEDURE";

// Names the completion and the resolver treat specially.
inline constexpr const char* kChainSentinel = "MApplication";
inline constexpr const char* kApplicationClass = "%TMApplication";
inline constexpr const char* kSystemObject = "$SYSTEM";
inline constexpr const char* kSystemPackage = "%SYSTEM.";
inline constexpr const char* kFormDesignInclude = "%Const";
inline constexpr const char* kNoFormalSpec = "none";
inline constexpr const char* kNoPropertyType = "(none)";
inline constexpr const char* kIncludeExtension = ".INC";

// Settings of completion and hints.
inline constexpr const char* kSettingCodeComplete = "CodeComplete";
inline constexpr const char* kSettingCodeCompleteTimeOut = "CodeCompleteTimeOut";
inline constexpr const char* kSettingParametersHint = "ParametersHint";

// Messages.
inline constexpr const char* kMsgSummaryDamaged =
    "The server's answer for the members of class %s is damaged";

// Editor command names as stored key lists refer to them.
inline constexpr const char* kEcUserCommentName = "ecUserComment";

} // namespace fenrik::codeeditor_strings
