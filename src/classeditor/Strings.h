#pragma once
// Texts of the class editor: node captions, messages, questions, list columns, the pop-up menu,
// and the class and settings names its rules compare with. Each is used letter for letter.

namespace fenrik::text {

// Folder captions of the class tree.
inline constexpr char kPropertiesFolder[] = "Properties";
inline constexpr char kMethodsFolder[] = "Methods";
inline constexpr char kParametersFolder[] = "Parameters";
inline constexpr char kQueriesFolder[] = "Queries";
inline constexpr char kInheritedFolder[] = "Inherited";

// Children the designer's members leave behind after a paste or an undo: the prefix is followed
// by a number from 1 to 100.
inline constexpr char kNotebookPagePrefix[] = "NotebookPage";
inline constexpr char kInitializationPrefix[] = "Initialization";
inline constexpr char kDesignDefinitionPrefix[] = "DesignDefinition";
inline constexpr int kGeneratedSuffixMax = 100;

// Messages and questions.
inline constexpr char kNoClassesForFilter[] = "No classes found for current filter expression.";
inline constexpr char kSaveChangesQuestion[] = "Save changes you made?";
inline constexpr char kMappedClass[] =
    "Class \"%s\" is mapped from another namespace.\r\nIt will be opened in Read Only mode.";
inline constexpr char kCantFindNode[] = "Can't find node '%s'";
inline constexpr char kPropertyExists[] = "Property with the same name already exists!";
inline constexpr char kMethodExists[] = "Method with the same name already exists!";
inline constexpr char kParameterExists[] = "Parameter with the same name already exists!";
inline constexpr char kQueryExists[] = "Query with the same name already exists!";

// New member names take the first free number from 1 to 1000.
inline constexpr char kNewPropertyName[] = "NewProperty%d";
inline constexpr char kNewMethodName[] = "NewMethod%d";
inline constexpr char kNewParameterName[] = "NewParameter%d";
inline constexpr char kNewQueryName[] = "NewQuery%d";
inline constexpr int kNewMemberNumberMax = 1000;

// Member list pages.
inline constexpr char kNameColumn[] = "Name";
inline constexpr char kSummaryColumn[] = "Summary";
inline constexpr int kNameColumnWidth = 150;
inline constexpr int kSummaryColumnWidth = 200;
inline constexpr char kInheritedSummary[] = "Double click to see inherited items";
inline constexpr char kTypeWithParameters[] = "%s(%s)";

// The class tree's pop-up menu.
inline constexpr char kPopupNewClass[] = "New class";
inline constexpr char kPopupNewMethod[] = "New method";
inline constexpr char kPopupNewProperty[] = "New property";
inline constexpr char kPopupSave[] = "&Save";
inline constexpr char kPopupDelete[] = "&Delete";
inline constexpr char kPopupNew[] = "&New";
inline constexpr char kPopupNewSubClass[] = "Class...";
inline constexpr char kPopupNewSubProperty[] = "Property";
inline constexpr char kPopupNewSubMethod[] = "Method";
inline constexpr char kPopupNewSubParameter[] = "Parameter";
inline constexpr char kPopupNewSubQuery[] = "Query";
inline constexpr char kPopupCompile[] = "&Compile";
inline constexpr char kPopupHideInherited[] = "Hide Inherited";
inline constexpr char kPopupAddToProject[] = "Add to project";
inline constexpr char kPopupShowDocumentation[] = "Show Documentation";

// Classes the rules name.
inline constexpr char kFormBaseClass[] = "%Library.TMFormClass";
inline constexpr char kWebFormBaseClass[] = "%CSP.Page";
inline constexpr char kRetiredStringClass[] = "%Library.CacheString";
inline constexpr char kStringClass[] = "%String";

// Settings the class tree and the selection read.
inline constexpr char kClassExplorerKey[] = "ClassExplorer";
inline constexpr char kDatatypeValue[] = "Datatype";
inline constexpr char kSystemValue[] = "System";
inline constexpr char kProjectValue[] = "Project";
inline constexpr char kSaveChangesValue[] = "SaveChanges";

// Method languages that choose a highlighter.
inline constexpr char kLanguageBasic[] = "basic";
inline constexpr char kLanguageCache[] = "cache";

} // namespace fenrik::text
