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
inline constexpr char kInvalidVariableName[] = "'%s' cannot be the name of a server variable";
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

// Full class loader of the proxies (the older dictionary).
inline constexpr char kInfoVar[] = "MITEMINFO";
inline constexpr char kClassNotLoaded[] = "Can't load information about '%s' class";
inline constexpr char kLoadHeader[] =
    "s %s=$lb(%s.Persistent,%s.Serial,%s.Super,%s.Description,%s.Final,%s.Datatype,%s.Abstract,%s.System,"
    "%s.IncludeCode,%s.IncludeGenerator,%s.CompileAfter,%s.StorageStrategy,%s.SqlCategory,%s.SqlRowIdName,"
    "%s.SqlRowIdPrivate,%s.SqlTableName,%s.DDLAllowed,%s.Properties.Count(),%s.Methods.Count(),"
    "%s.Queries.Count(),%s.Parameters.Count(),%s.Indices.Count(),%s.Storages.Count(),%s.Triggers.Count(),"
    "%s.Owner,%s.ForeignKeys.Count(),%s.Hidden)";
inline constexpr char kMethodAt[] = "s %s=%s.Methods.GetAt(%d)";
inline constexpr char kMethodList[] =
    "s %s=$lb(%s.Name,%s.Description,\"\",%s.ClassMethod,%s.Private,%s.Final,%s.SQLProc,%s.ReturnType,"
    "%s.FormalSpec,%s.CodeMode,%s.WebMethod,%s.ClientMethod,%s.ClassMethod )";
inline constexpr const char* kCodeModes[] = {"code", "generator", "call", "expression"};
inline constexpr const char* kMethodCode[] = {"%s.Methods.GetAt(%d).Code", "%s.Methods.GetAt(%d).Generator",
                                              "%s.Methods.GetAt(%d).Call", "%s.Methods.GetAt(%d).Expression"};
inline constexpr char kPropertyAt[] = "s %s=%s.Properties.GetAt(%d)";
inline constexpr char kPropertyList[] =
    "s %s=$lb(%s.Name,%s.Description,%s.ClassName,%s.Collection,%s.Type,%s.InitialExpression,%s.Private,"
    "%s.Calculated,%s.Required,%s.Final,%s.MultiDimensional,%s.Transient,%s.SqlCollation,%s.SqlColumnNumber,"
    "%s.SqlComputeCode,%s.SqlComputeOnChange,%s.SqlComputed,%s.SqlFieldName,%s.SqlListDelimiter,%s."
    "SqlListType,"
    "\"\",\"\",\"\")";
inline constexpr char kRelationshipList[] = "s %s=$lb(%s.Relationship,%s.Cardinality,%s.Inverse)";
inline constexpr char kPropertyParamNext[] = "%s.Properties.GetAt(%d).Parameters.Next(%s)";
inline constexpr char kPropertyParamAt[] = "%s.Properties.GetAt(%d).Parameters.GetAt(%s)";
inline constexpr char kQueryAt[] = "s %s=%s.Queries.GetAt(%d)";
inline constexpr char kQueryList[] =
    "s %s=$lb(%s.Name,%s.Description,%s.ClassName,%s.Type,%s.FormalSpec,%s.SQLProc,%s.SQLQuery,%s.SQLView,"
    "%s.SQLViewName)";
inline constexpr char kQueryParamNext[] = "%s.Queries.GetAt(%d).Parameters.Next(%s)";
inline constexpr char kQueryParamAt[] = "%s.Queries.GetAt(%d).Parameters.GetAt(%s)";
inline constexpr char kParameterAt[] = "s %s=%s.Parameters.GetAt(%d)";
inline constexpr char kParameterList[] = "s %s=$lb(%s.Name,%s.Description,\"\",%s.Default,%s.Final)";
inline constexpr char kIndexAt[] = "s %s=%s.Indices.GetAt(%d)";
inline constexpr char kIndexList[] =
    "s "
    "%s=$lb(%s.Name,%s.Description,\"\",%s.Attributes,%s.Condition,%s.Data,%s.Extent,%s.IdKey,%s.PrimaryKey,"
    "%s.Unique)";
inline constexpr char kTriggerAt[] = "s %s=%s.Triggers.GetAt(%d)";
inline constexpr char kTriggerList3[] =
    "s %s=$lb(\"\",%s.Code,%s.Description,%s.Event,%s.Name,%s.Order,%s.Time,\"\",\"\")";
inline constexpr char kTriggerList4[] =
    "s %s=$lb(\"\",%s.Code,%s.Description,%s.Event,%s.Name,%s.Order,%s.Time,%s.Final,%s.SqlName,\"\")";
inline constexpr char kStorageAt[] = "s %s=%s.Storages.GetAt(%d)";
inline constexpr char kStorageList[] =
    "s %s=$lb(%s.ClassName,%s.DataDefinitions.Count(),%s.DataLocation,%s.DefaultData,%s.Description,"
    "%s.IdLocation,%s.IndexDefinitions.Count(),%s.IndexLocation,%s.Name,%s.StateSerial,%s.Type,"
    "$S(+%s.SQLBinding:%s.SQLBinding.Maps.Count(),1:0))";
inline constexpr char kIndexLocationAt[] = "s %s=%s.Storages.GetAt(%d).IndexDefinitions.GetAt(%d)";
inline constexpr char kIndexLocationList[] = "s %s=$lb(%s.ClassName,%s.IndexLocation,%s.Name,%s.StorageName)";
inline constexpr char kDataDefinitionAt[] = "s %s=%s.Storages.GetAt(%d).DataDefinitions.GetAt(%d)";
inline constexpr char kDataDefinitionList[] =
    "s %s=$lb(%s.ClassName,%s.Location,%s.Name,%s.StorageName,%s.Structure,%s.Subscript,%s.Type,%s.Value,"
    "%s.ValueList.Count())";
inline constexpr char kDataValueAt[] =
    "s %s=%s.Storages.GetAt(%d).DataDefinitions.GetAt(%d).ValueList.GetAt(%d)";
inline constexpr char kDataValueList[] = "s %s=$lb(%s.ClassName,%s.DataName,%s.Name,%s.StorageName,%s.Value)";
inline constexpr char kSqlBindingAt[] = "s %s=%s.Storages.GetAt(%d).SQLBinding";
inline constexpr char kSqlBindingList[] =
    "s %s=$lb(%s.ClassName,%s.Global,%s.IdExpression,%s.Maps.Count(),%s.NodeStructure,%s.RowIdName,"
    "%s.StorageName,%s.StorageType,%s.TableNumber)";
inline constexpr char kMapAt[] = "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d)";
inline constexpr char kMapList[] =
    "s %s=$lb(%s.ClassName,%s.Data.Count(),%s.Global,%s.Name,%s.PopulationPct,%s.PopulationType,"
    "%s.RowIdSpec.Count(),%s.StorageName,%s.Structure,%s.Subscript.Count(),%s.Type)";
inline constexpr char kMapDataAt[] = "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d).Data.GetAt(%d)";
inline constexpr char kMapDataList[] =
    "s %s=$lb(%s.ClassName,%s.Delimiter,%s.MapName,%s.Name,%s.Node,%s.Piece,%s.RetrievalCode,%s.StorageName)";
inline constexpr char kRowIdSpecAt[] =
    "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d).RowIdSpec.GetAt(%d)";
inline constexpr char kRowIdSpecList[] =
    "s %s=$lb(%s.ClassName,%s.Expression,%s.Field,%s.MapName,%s.Name,%s.StorageName)";
inline constexpr char kSubscriptAt[] =
    "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d).Subscript.GetAt(%d)";
inline constexpr char kSubscriptList[] =
    "s %s=$lb(%s.AccessType,%s.ClassName,%s.Delimiter,%s.Expression,%s.InvalidCondition.Count(),%s.MapName,"
    "%s.Name,%s.NextCode,%s.StartValue,%s.StopExpression,%s.StopValue,%s.StorageName)";
inline constexpr char kInvalidConditionAt[] =
    "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d).Subscript.GetAt(%d).InvalidCondition.GetAt(%d)";
inline constexpr char kInvalidConditionList[] =
    "s %s=$lb(%s.ClassName,%s.Expression,%s.MapName,%s.Name,%s.StorageName,%s.SubscriptName)";

// Type names with a type kind of their own.
inline constexpr char kTypeInteger[] = "%Integer";
inline constexpr char kTypeBoolean[] = "%Boolean";
inline constexpr char kTypeString[] = "%String";
inline constexpr char kTypeCacheString[] = "%CacheString";
inline constexpr char kTypeDate[] = "%Date";
inline constexpr char kTypeTime[] = "%Time";

} // namespace fenrik::text
