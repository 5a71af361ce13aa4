/*
 * Holds the fixed texts of the class editor as constants: captions, combo and check items,
 * parameter names, value lists and message patterns. Some of them are data and not just display:
 * the page rules store or compare the parameter names, the ENUM flag and the boolean texts
 * exactly, so a change of case there changes what matches. The wizard's generator writes the query
 * parameter names and the query viewer's rules read one of them back. As inline constants they can
 * be included by several sources and still have one definition each.
 */
#pragma once
// Texts of the class, property, method, parameter and query pages, the override dialog and the
// pickers, letter for letter.

#include "serverlink/CommonStrings.h"

namespace fenrik::text {

// The tabs of the class editor's pages.
inline constexpr char kClassesPage[] = "Classes";
inline constexpr char kBasicPage[] = "Basic";
inline constexpr char kCodePage[] = "Code";
inline constexpr char kPropertiesPage[] = "Properties";
inline constexpr char kMethodsPage[] = "Methods";
inline constexpr char kQueryTextPage[] = "Query Text";
inline constexpr char kParametersPage[] = "Parameters";
inline constexpr char kQueriesPage[] = "Queries";
inline constexpr char kStoragePage[] = "Storage";

// Messages of the applies.
inline constexpr char kInvalidClassName[] = "\"%s\" is not valid Cache' class name";

// The standard property parameters and their value lists.
inline constexpr char kParamCaption[] = "CAPTION";
// This name and the ones down to kParamJavaType become the names of the records that
// InitPropertyParameters builds. They are matched with case respected against the text before "="
// in a property's parameter lines, so a changed spelling would no longer find stored overrides.
inline constexpr char kParamPopSpec[] = "POPSPEC";
inline constexpr char kParamXmlChoiceList[] = "XMLCHOICELIST";
inline constexpr char kParamXmlIO[] = "XMLIO";
inline constexpr char kParamXmlItemName[] = "XMLITEMNAME";
inline constexpr char kParamXmlKeyName[] = "XMLKEYNAME";
inline constexpr char kParamXmlName[] = "XMLNAME";
inline constexpr char kParamXmlProjection[] = "XMLPROJECTION";
inline constexpr char kParamXmlReference[] = "XMLREFERENCE";
inline constexpr char kParamXmlTypeConstraint[] = "XMLTYPECONSTRAINT";
inline constexpr char kParamXsdType[] = "XSDTYPE";
inline constexpr char kParamExternalSqlName[] = "EXTERNALSQLNAME";
inline constexpr char kParamJavaType[] = "JAVATYPE";
// Does two jobs: InitPropertyParameters sets it as the flags of parameters with a value list, and
// OverrideEditorKind compares the flags with it to choose the Enum editor.
inline constexpr char kEnumFlag[] = "ENUM";
// The value lists are split at the commas and the pieces compared exactly with the stored value,
// so they must not have blanks after the commas. OverrideShowValue puts its own blank item in
// front, so none belongs here.
inline constexpr char kXmlIOValues[] = "INOUT,IN,OUT";
// Eight values, so the combo has nine items with the blank one: "NONE" gets index 1 and
// "COLLECTION" index 8.
inline constexpr char kXmlProjectionValues[] =
    "NONE,ANY,ATTRIBUTE,CONTENT,ELEMENT,ELEMENTREF,WRAPPED,COLLECTION";
inline constexpr char kXmlReferenceValues[] = "SUMMARY,COMPLETE,ID,OID";
inline constexpr char kXmlTypeConstraintValues[] = "EXPLICIT,CHOICE,SUBSTITUTIoNGROUP";
// Shown as the value of XSDTYPE as long as the property has no line of its own for it.
inline constexpr char kXsdTypeDefault[] = "string";
// The first item of the boolean combo. OverrideValueText compares the shown text with this
// constant to store "1", so the display and the way back must use the same one.
inline constexpr char kTrueText[] = "true";
// The second item of the boolean combo, at index 1. It is shown for each stored value that isn't
// recognised as true, and is written back as "0".
inline constexpr char kFalseText[] = "false";

// Query parameters the query page edits.
inline constexpr char kContainIdParam[] = "CONTAINID";
// GenerateWizardQuery writes the column list under this name and QueryFieldEntries looks it up
// again. Sharing the constant keeps the two in step.
inline constexpr char kRowSpecParam[] = "ROWSPEC";

// Method languages.
inline constexpr char kLanguageJavaScript[] = "javascript";

// Page captions of fields.
inline constexpr char kName[] = "Name";
inline constexpr char kSuperClasses[] = "Super";
inline constexpr char kIncludeCode[] = "Include Code";
inline constexpr char kIncludeGenerator[] = "Include Generator";
inline constexpr char kCompileAfter[] = "Compile After";
inline constexpr char kDescription[] = "Description";
inline constexpr char kLanguage[] = "Language";
inline constexpr char kImport[] = "Import";
inline constexpr char kTimeCreated[] = "Time Created";
inline constexpr char kTimeChanged[] = "Time Changed";
inline constexpr char kSoapBodyUse[] = "SOAP Body Use";
inline constexpr char kSoapBindingStyle[] = "SOAP Binding Style";
inline constexpr char kHierarchy[] = "Hierarchy";
inline constexpr char kType[] = "Type";
inline constexpr char kCollection[] = "Collection";
inline constexpr char kInitialValue[] = "Initial Value";
inline constexpr char kCardinality[] = "Cardinality";
inline constexpr char kInverse[] = "Inverse";
inline constexpr char kSequenceNumber[] = "Sequence Number";
inline constexpr char kUdlTexts[] = "UDL Texts";
inline constexpr char kReturnType[] = "Return Type";
inline constexpr char kArguments[] = "Arguments";
inline constexpr char kCodeMode[] = "Code Mode";
inline constexpr char kSqlName[] = "SQL Name";
inline constexpr char kGenerateAfter[] = "Generate After";
inline constexpr char kPlaceAfter[] = "Place After";
inline constexpr char kClientName[] = "Client Name";
inline constexpr char kPublicList[] = "Public List";
inline constexpr char kDefaultValue[] = "Default";
inline constexpr char kFlags[] = "Flags";
inline constexpr char kConstraint[] = "Constraint";
inline constexpr char kIdColumn[] = "ID Column";
inline constexpr char kRowSpec[] = "Row Spec";
inline constexpr char kProjection[] = "Projection";
inline constexpr char kSqlViewName[] = "SQL View Name";
inline constexpr char kStorageStrategy[] = "Storage Strategy";
inline constexpr char kClassType[] = "Class Type";
inline constexpr char kUdlTextsShown[] = "[UDLTexts]";
inline constexpr char kUdlTextsNone[] = "[None]";

// Check items and boxes.
inline constexpr const char* kClassCheckItems[] = {"Abstract", "Datatype", "Final", "System", "Hidden"};
inline constexpr char kDynamic[] = "Dynamic";
inline constexpr char kNoContext[] = "No Context";
inline constexpr char kProcedureBlock[] = "Procedure Block";
// The item arrays have no end mark; their length is part of their type. Passed on as a plain
// pointer, an array loses it.
inline constexpr const char* kPropertyCheckItems[] = {"Private", "Calculated",        "Required",
                                                      "Final",   "Multi Dimensional", "Transient"};
inline constexpr char kNotInheritable[] = "Not Inheritable";
inline constexpr char kReadOnly[] = "ReadOnly";
inline constexpr const char* kMethodCheckItems[] = {"Private", "Final", "Class Method",
                                                    "SQL Stored Procedure"};
inline constexpr char kNotForProperty[] = "Not For Property";
inline constexpr char kWebMethod[] = "Web Method";
inline constexpr char kAbstractMethod[] = "Abstract Method";
inline constexpr char kServerOnly[] = "Server Only";
inline constexpr char kClientMethod[] = "Client Method";
inline constexpr char kClassMethod[] = "Class Method";
inline constexpr char kRelationship[] = "Relationship";
inline constexpr char kFinal[] = "Final";
inline constexpr char kSqlView[] = "SQL View";
// The same words stand in kMethodCheckItems as a literal of their own, so a change of wording has
// to be made in both places.
inline constexpr char kSqlStoredProcedure[] = "SQL Stored Procedure";

// Combo items.
inline constexpr const char* kClassLanguages[] = {"cache", "basic"};
inline constexpr const char* kSoapBodyUses[] = {"literal", "encoded"};
inline constexpr const char* kSoapBindingStyles[] = {"document", "rpc"};
inline constexpr const char* kCollections[] = {"Array", "Binary Stream", "Character Stream", "List",
                                               "Single Value"};
inline constexpr const char* kCardinalities[] = {"one", "many", "parent", "children"};
// "javascript" repeats the text of kLanguageJavaScript; the two have to stay equal for a
// comparison with the constant to find this item.
inline constexpr const char* kMethodLanguages[] = {"", "cache", "javascript", "objectscript"};
// The "ENUM" item has to stay equal to kEnumFlag, because OverrideEditorKind recognises an
// enumeration by that text.
inline constexpr const char* kParamFlagItems[] = {"LIST", "EDIT", "ENUM", "EMPTY", "SYSENUM"};
// ParamTypeIndex knows "TEXT", "BOOLEAN", "INTEGER", "COSCODE" and "SQL" from this list; the other
// five get the string editor. Its table also accepts "NUMBER" and "CODE", which are not offered
// here.
inline constexpr const char* kParamTypeItems[] = {
    "STRING",        "TEXT",      "BOOLEAN",       "INTEGER", "COSIDENTIFIER",
    "SQLIDENTIFIER", "CLASSNAME", "COSEXPRESSION", "COSCODE", "SQL"};
inline constexpr const char* kCodeModes[] = {"code", "expression", "call", "generator"};
inline constexpr char kObjectGenerator[] = "objectgenerator";
inline constexpr const char* kFormClassTypes[] = {"none", "serial"};
// Starts with the same two entries as kFormClassTypes, so "none" and "serial" have the same index
// in both lists, while "persistent" and "datatype" exist only here.
inline constexpr const char* kClassTypes[] = {"none", "serial", "persistent", "datatype"};
inline constexpr char kViewClassType[] = "view";

// The property parameters list.
inline constexpr char kParameterColumn[] = "Parameter";
inline constexpr char kValueColumn[] = "Value";
inline constexpr int kParameterColumnWidth = 150;
inline constexpr int kValueColumnWidth = 210;

// The override dialog.
inline constexpr char kValueOf[] = "Value of '%s'";
inline constexpr char kOverrideValueWith[] = "Override value with:";
// In Windows captions the ampersand marks the access key. It is part of the text, so this constant
// doesn't equal kPlainOk.
inline constexpr char kOk[] = "&OK";
inline constexpr char kCancel[] = "&Cancel";

// The pickers.
inline constexpr char kSelectMethods[] = "Selects methods";
inline constexpr char kSelectClasses[] = "Select classes";
inline constexpr char kSelectPackages[] = "Select packages";
inline constexpr char kSelectSuperclasses[] = "Select superclasses";
inline constexpr char kSelectOneOrMoreSuperclasses[] = "Select one or more superclasses:";
inline constexpr char kPlainOk[] = "OK";
inline constexpr char kPlainCancel[] = "Cancel";
inline constexpr char kClassInfoQuery[] = "ClassInfo";
// The percent sign belongs to the class name and is no placeholder like the one in kValueOf, so
// this text must not be used as a format pattern.
inline constexpr char kClassDefinitionClass[] = "%ClassDefinition";
inline constexpr char kLocalListQuery[] = "CLQLocal";

} // namespace fenrik::text
