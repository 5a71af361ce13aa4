#pragma once
// The texts of the code editor services: captions, stored key names and attribute names, each
// written once here and used letter for letter.

#include "serverlink/CommonStrings.h"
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
inline constexpr char kItemProperty[] = "%s=property : %s";
inline constexpr char kItemPropertyNoType[] = "%s=property ";
inline constexpr char kItemFunction[] = "%s=function (%s):%s";
inline constexpr char kItemProcedure[] = "%s=procedure (%s)";
inline constexpr char kItemMethod[] = "%s=method (%s)";
inline constexpr char kItemMethodNoArgs[] = "%s=method ";
inline constexpr char kItemVarTyped[] = "%s=var :%s";
inline constexpr char kItemVarString[] = "%s=var :%%String";
inline constexpr char kItemVar[] = "%s=var ";
inline constexpr char kItemForm[] = "%s=form :%s";
inline constexpr char kItemDictFunction[] = "%s=function (%s)";
inline constexpr char kItemDefineInclude[] = "%s=define    (%s)";
inline constexpr char kItemDefine[] = "%s=define     ";
// The widest kind word's room in a painted item.
inline constexpr char kPaintKindRoom[] = "PROCEDURE";

// Names the completion and the resolver treat specially.
inline constexpr char kChainSentinel[] = "MApplication";
inline constexpr char kApplicationClass[] = "%TMApplication";
inline constexpr char kSystemObject[] = "$SYSTEM";
inline constexpr char kSystemPackage[] = "%SYSTEM.";
inline constexpr char kFormDesignInclude[] = "%Const";
inline constexpr char kNoFormalSpec[] = "none";
inline constexpr char kNoPropertyType[] = "(none)";

// Settings of completion and hints.
inline constexpr char kSettingCodeComplete[] = "CodeComplete";
inline constexpr char kSettingCodeCompleteTimeOut[] = "CodeCompleteTimeOut";
inline constexpr char kSettingParametersHint[] = "ParametersHint";

// Messages.
inline constexpr char kSummaryDamaged[] = "The server's answer for the members of class %s is damaged";

// Editor command names as stored key lists refer to them.
inline constexpr char kEcUserCommentName[] = "ecUserComment";

// Code templates: the file names in the settings folder, the XML elements and the setting.
inline constexpr char kTemplateFileName[] = "kovrin.dci";
inline constexpr char kOldTemplateFileName[] = "dravin.dci";
inline constexpr char kTemplatesRoot[] = "Templates";
inline constexpr char kTemplatesCos[] = "COS";
inline constexpr char kTemplatesBasic[] = "Basic";
inline constexpr char kTemplatesCsp[] = "CSP";
inline constexpr char kTemplateElement[] = "Template";
inline constexpr char kTemplateName[] = "Name";
inline constexpr char kTemplateDescription[] = "Description";
inline constexpr char kTemplateCode[] = "Code";
inline constexpr char kSettingCodeInsight[] = "CodeInsight";
inline constexpr char kTemplateItem[] = "%s=%s";
inline constexpr char kTemplateFileUnreadable[] = "The code-template file %s cannot be read: %s";
inline constexpr char kTemplateFileUnwritable[] = "The code-template file %s cannot be written: %s";
inline constexpr char kTemplateXmlBroken[] = "not well-formed XML (%s at byte %d)";
inline constexpr char kTemplateOldFileCut[] = "a record runs past the end of the file at byte %d";

// Search.
inline constexpr char kSearchFor[] = "Search for: %s";
inline constexpr char kSearchNotFound[] = "Search string '%s' not found";
inline constexpr char kReplaceOccurrenceQuestion[] = "Replace this occurrence of \"%s\"";

// Editor settings and commands of the main window.
inline constexpr char kSettingFontName[] = "FontName";
inline constexpr char kSettingFontSize[] = "FontSize";
inline constexpr char kSettingTabSize[] = "TabSize";
inline constexpr char kSettingAutoIndent[] = "AutoIndent";
inline constexpr char kSettingSmartTab[] = "SmartTab";
inline constexpr char kSettingTabsToSpaces[] = "TabsToSpaces";
inline constexpr char kSettingCalculateEmptyLines[] = "CalculateEmptyLines";
inline constexpr char kCommentPrefix[] = ";";
inline constexpr char kRecording[] = "Recording";
// Shown beside the vertical scroll bar while it is dragged.
inline constexpr char kScrollHint[] = "Top Line: %s";
inline constexpr char kToggleBookmarks[] = "&Toggle Bookmarks";
inline constexpr char kGotoBookmarks[] = "&Goto Bookmarks";
inline constexpr char kBookmarkItem[] = "Bookmark &%d";
inline constexpr char kEditorPopupPrefix[] = "CodeEditorPM";

} // namespace fenrik::text
