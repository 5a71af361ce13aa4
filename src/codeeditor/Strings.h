#pragma once
// The texts of the code editor services: captions, stored key names and attribute names, each
// written once here and used letter for letter.

#include "serverlink/Strings.h"

namespace fenrik::text {

// Highlighter colours live below the settings root (kSettingsRootKey), one key per highlighter.
inline constexpr char kColorKeyCache[] = "\\Color";
inline constexpr char kColorKeySql[] = "\\Color\\SQL";
inline constexpr char kColorKeyBasic[] = "\\Color\\VB";
inline constexpr char kColorKeyCsp[] = "\\Color\\CSP";

// Values of one attribute's sub-key.
inline constexpr char kValueBackground[] = "Background";
inline constexpr char kValueForeground[] = "Foreground";
inline constexpr char kValueStyle[] = "Style";

inline constexpr char kCacheLanguageName[] = "Cache Object script";
inline constexpr char kCacheDefaultFilter[] = "Cache Files (*.mac,*.inc,*.int)|*.mac;*.inc;*.int";

// Display names of the ObjectScript attributes; also their sub-key names.
inline constexpr char kAttrClass[] = "Class";
inline constexpr char kAttrComment[] = "Comment";
inline constexpr char kAttrFunction[] = "Function";
inline constexpr char kAttrIdentifier[] = "Identifier";
inline constexpr char kAttrReservedWord[] = "Reserved word";
inline constexpr char kAttrNumber[] = "Number";
inline constexpr char kAttrDirection[] = "Direction";
inline constexpr char kAttrSpace[] = "Space";
inline constexpr char kAttrString[] = "String";
inline constexpr char kAttrSymbol[] = "Symbol";
inline constexpr char kAttrIndirect[] = "Indirect";
inline constexpr char kAttrLabel[] = "Label";
inline constexpr char kAttrMacro[] = "Macro";
inline constexpr char kAttrUserFunctions[] = "User functions";
inline constexpr char kAttrEmbeddedSql[] = "Embedded SQL";
inline constexpr char kAttrEmbeddedText[] = "Embedded text";
inline constexpr char kAttrGlobalOrRoutine[] = "Global or Routine";

inline constexpr char kBasicLanguageName[] = "Basic";

// Names of the editor styles that have no attribute of their own.
inline constexpr char kStyleDefault[] = "Default";
inline constexpr char kStyleUnknown[] = "Unknown";

// Parameter-hint window.
inline constexpr char kNoParametersExpected[] = "* No parameters expected *";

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
inline constexpr char kEcUserCommentName[] = "ecUserComment";

} // namespace fenrik::text
