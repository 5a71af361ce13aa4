#pragma once
// The texts of the row sets, the server datasets and the class-query runner: messages, server
// command texts and names, each written once here and used letter for letter.

namespace fenrik::text {

// Row sets.
inline constexpr char kFieldNotFound[] = "Field '%s' not found";
inline constexpr char kDataSetClosed[] = "Cannot perform this operation on a closed dataset";
inline constexpr char kDataSetNotEditing[] = "Dataset not in edit or insert mode";
inline constexpr char kDataSetEmpty[] = "Cannot perform this operation on an empty dataset";
inline constexpr char kInvalidInteger[] = "'%s' is not a valid integer value";
inline constexpr char kInvalidFloat[] = "'%s' is not a valid floating point value";
inline constexpr char kInvalidDate[] = "'%s' is not a valid date and time";
inline constexpr char kTrue[] = "True";
inline constexpr char kFalse[] = "False";
inline constexpr char kDefaultFieldPrefix[] = "F";

// Server datasets.
inline constexpr char kInternalAdd[] = "Internal add";
inline constexpr char kInternalPost[] = "Internal Post";
inline constexpr char kNoCacheConnect[] = "CacheConnect property is absent";
inline constexpr char kCannotActivateCacheConnect[] = "Cannot activate CacheConnect property";
inline constexpr char kEmptyQueryCode[] = " q \"\"";
// A field or master value handed to the action's code: the variable is newed, then set to the
// value written as a literal expression.
inline constexpr char kValueLines[] = " n %s\n s %s=%s\n";
inline constexpr char kCodeVariable[] = "MCode(%s)";
inline constexpr char kCodeRoutine[] = "%s()\n%s";
inline constexpr char kCallFunc[] = "$$CallFunc($na(%s),%s)";
inline constexpr char kDefaultDelimiter[] = "~";

inline constexpr char kBlobKindNotCreated[] = "The server did not create a BLOB of kind \"%s\".";
inline constexpr char kBlobWriteLocked[] = "BLOB %d is locked by another process; the data was not written.";
// Kinds of BLOB a blob field keeps its content in.
inline constexpr const char* kBlobKindNames[] = {"Blob", "Memo", "Bitmap", "Ole", "FmtMemo"};

// Class-query runner.
inline constexpr char kCompiledQueryNotFound[] = "Can't find compiled query '%s'";
inline constexpr char kRunQueryWithArgs[] = " q $$RunQuery^%%ZQORLS(%s,%s,%s)";
inline constexpr char kRunQuery[] = " q $$RunQuery^%%ZQORLS(%s,%s)";
inline constexpr char kExtentQuery[] = "Extent";
inline constexpr char kExtentQuerySpec[] = "EXTENTQUERYSPEC";
inline constexpr char kIdField[] = "ID";
inline constexpr char kCloseMethod[] = "%Close";
inline constexpr char kTempVar[] = "MOREFTEMP";
inline constexpr char kErrorVar[] = "MOREFERROR";
inline constexpr char kProxyVarPrefix[] = "M";
inline constexpr char kOpenCompiledQuery[] = "s %s=##class(%%CompiledQuery).%%OpenId(%s)";
inline constexpr char kOpenParameter[] = "s %s=##class(%%ParameterDefinition).%%OpenId(%s)";
inline constexpr char kOpenCompiledMethod[] = "s %s=##class(%%CompiledMethod).%%OpenId(%s)";
inline constexpr char kOpenClassDefinition[] = "s %s=##class(%%ClassDefinition).%%OpenId(%s)";
inline constexpr char kMemberName[] = "%s.Name";
inline constexpr char kMemberClassName[] = "%s.ClassName";
inline constexpr char kMemberRowSpec[] = "%s.RowSpec";
inline constexpr char kMemberContainId[] = "%s.ContainId";
inline constexpr char kMemberDefault[] = "%s.Default";
inline constexpr char kMemberClassMethod[] = "%s.ClassMethod";
inline constexpr char kMemberWebMethod[] = "%s.WebMethod";
inline constexpr char kMemberClientMethod[] = "%s.ClientMethod";
inline constexpr char kMemberReturnType[] = "%s.ReturnType";
inline constexpr char kMethodNotFound[] = "Can't find method '%s' within class '%s'";
inline constexpr char kParameterNotFound[] = "Can't find parameter '%s' within class '%s'";
inline constexpr char kQueryNotFound[] = "Can't find query '%s' within class '%s'";
inline constexpr char kEmptyObjectReference[] = "Object reference is empty variable";
inline constexpr char kCallMethod[] = "s %s=%s.%s()";
inline constexpr char kSetEmpty[] = "s %s=\"\"";
inline constexpr char kDecomposeStatus[] = "d DecomposeStatus^%%occSystem(%s,.%s)";
inline constexpr char kErrorLine[] = "%s(%d)";
inline constexpr char kCloseObject[] = "d %s.%%Close()";
inline constexpr char kNameNotValid[] = "'%s' is not a valid class or member name";

// Full class loader of the proxies (the older dictionary); its field lists are the dictionary's
// (DictionaryFields.h).
inline constexpr char kClassNotLoaded[] = "Can't load information about '%s' class";
inline constexpr const char* kCodeModes[] = {"code", "generator", "call", "expression"};
inline constexpr const char* kMethodCode[] = {"%s.Methods.GetAt(%d).Code", "%s.Methods.GetAt(%d).Generator",
                                              "%s.Methods.GetAt(%d).Call", "%s.Methods.GetAt(%d).Expression"};
inline constexpr char kPropertyParamNext[] = "%s.Properties.GetAt(%d).Parameters.Next(%s)";
inline constexpr char kPropertyParamAt[] = "%s.Properties.GetAt(%d).Parameters.GetAt(%s)";
inline constexpr char kQueryParamNext[] = "%s.Queries.GetAt(%d).Parameters.Next(%s)";
inline constexpr char kQueryParamAt[] = "%s.Queries.GetAt(%d).Parameters.GetAt(%s)";

} // namespace fenrik::text
