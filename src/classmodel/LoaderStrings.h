#pragma once
// Texts of the class loader and the design store: the commands and field lists sent to the
// server's class dictionary, the variables they use and the messages raised. These texts are the
// wire contract with the server and are used exactly as written here (printf-style: "%s" a
// value, "%d" a position, "%%" one percent sign).
//
// A field list's first "%s" is the variable that receives the $LIST; every further "%s" is the
// object the fields are read from.

namespace fenrik::str {

// ---- Server variables --------------------------------------------------------------------------

inline constexpr const char* VarIsForm = "isForm";
inline constexpr const char* VarIsWebForm = "isWebForm";

// ---- Opening the class and its header ----------------------------------------------------------

inline constexpr const char* CmdOpenClass = "s %s=##class(%%Dictionary.ClassDefinition).%%OpenId(\"%s\")";
inline constexpr const char* ExprVariable = "%s";

inline constexpr const char* ListHeaderNew =
    "s %s=$lb(\"\",\"\",%s.Super,%s.Description,%s.Final,\"\",%s.Abstract,%s.System,%s.IncludeCode,"
    "%s.IncludeGenerator,%s.CompileAfter,%s.StorageStrategy,%s.SqlCategory,%s.SqlRowIdName,%s."
    "SqlRowIdPrivate,"
    "%s.SqlTableName,%s.DdlAllowed"
    ",%s.Properties.Count(),%s.Methods.Count(),%s.Queries.Count(),%s.Parameters.Count(),%s.Indices.Count(),"
    "%s.Storages.Count(),%s.Triggers.Count(),%s.Owner,%s.ForeignKeys.Count(),%s.Hidden)";
inline constexpr const char* ListHeaderOld =
    "s %s=$lb(%s.Persistent,%s.Serial,%s.Super,%s.Description,%s.Final,%s.Datatype,%s.Abstract,%s.System,"
    "%s.IncludeCode,%s.IncludeGenerator,%s.CompileAfter,%s.StorageStrategy,%s.SqlCategory,%s.SqlRowIdName,"
    "%s.SqlRowIdPrivate,%s.SqlTableName,%s.DDLAllowed"
    ",%s.Properties.Count(),%s.Methods.Count(),%s.Queries.Count(),%s.Parameters.Count(),%s.Indices.Count(),"
    "%s.Storages.Count(),%s.Triggers.Count(),%s.Owner,%s.ForeignKeys.Count(),%s.Hidden)";
inline constexpr const char* ExprClassType =
    "$lb(%s.ClassType,%s.Language,%s.ClientDataType,%s.OdbcType,%s.SqlRoutinePrefix,%s.ViewQuery,"
    "%s.ProcedureBlock)";
inline constexpr const char* ExprHeaderExtended =
    "$lb(%s.ClassDefinitionError,%s.Import,%s.ModificationAuxiliary,%s.Name,%s.NoContext,%s.PropertyClass,"
    "%s.TimeChanged,%s.TimeCreated,%s.Projections.Count(),%s.UDLTexts.Count(),%s.Dynamic,%s.SoapBindingStyle,"
    "%s.SoapBodyUse)";

// Class types of the newer dictionary.
inline constexpr const char* ClassTypeSerial = "serial";
inline constexpr const char* ClassTypePersistent = "persistent";
inline constexpr const char* ClassTypeDatatype = "datatype";
inline constexpr const char* ClassTypeView = "view";
inline constexpr const char* ClassPersistent = "%Library.Persistent";
inline constexpr const char* ClassSerialObject = "%Library.SerialObject";

// ---- Members -----------------------------------------------------------------------------------

inline constexpr const char* CmdProjectionAt = "s %s=%s.Projections.GetAt(%d)";
inline constexpr const char* ListProjection = "s %s=$lb(%s.Description,%s.Name,%s.SequenceNumber,%s.Type)";
inline constexpr const char* CmdUDLTextAt = "s %s=%s.UDLTexts.GetAt(%d)";
inline constexpr const char* ListUDLText = "s %s=$lb(%s.Name,%s.SequenceNumber,%s.TextType)";

inline constexpr const char* CmdMethodAt = "s %s=%s.Methods.GetAt(%d)";
inline constexpr const char* ListMethodNew =
    "s %s=$lb(%s.Name,%s.Description,\"\",%s.ClassMethod,%s.Private,%s.Final,%s.SqlProc,%s.ReturnType,"
    "%s.FormalSpec,%s.CodeMode,%s.WebMethod,%s.ClientMethod,%s.ClassMethod)";
inline constexpr const char* ListMethodOld =
    "s %s=$lb(%s.Name,%s.Description,\"\",%s.ClassMethod,%s.Private,%s.Final,%s.SQLProc,%s.ReturnType,"
    "%s.FormalSpec,%s.CodeMode,%s.WebMethod,%s.ClientMethod,%s.ClassMethod )";
inline constexpr const char* CmdImplementationSize =
    "s %s=%s.Implementation.Size d %s.Implementation.Rewind()";
inline constexpr const char* ExprImplementationRead = "%s.Implementation.Read(.%s)";
inline constexpr const char* ExprMethodExtended =
    "$lb(%s.Abstract,%s.ProcedureBlock,%s.SequenceNumber,%s.ServerOnly,%s.SoapBindingStyle,%s.SoapBodyUse,"
    "%s.SqlProc,%s.SoapNameSpace,%s.GenerateAfter,%s.NotForProperty,%s.NotInheritable,%s.SqlName,"
    "%s.PlaceAfter,%s.Language,%s.ClientName,%s.WebMethod,%s.PublicList)";
// Code of a method on the older servers, by code mode.
inline constexpr const char* CodeModeCode = "code";
inline constexpr const char* CodeModeGenerator = "generator";
inline constexpr const char* CodeModeCall = "call";
inline constexpr const char* CodeModeExpression = "expression";
inline constexpr const char* ExprMethodCode = "%s.Code";
inline constexpr const char* ExprMethodGenerator = "%s.Generator";
inline constexpr const char* ExprMethodCall = "%s.Call";
inline constexpr const char* ExprMethodExpression = "%s.Expression";

inline constexpr const char* CmdPropertyAt = "s %s=%s.Properties.GetAt(%d)";
inline constexpr const char* ListPropertyNew =
    "s "
    "%s=$lb(%s.Name,%s.Description,\"\",%s.Collection,%s.Type,%s.InitialExpression,%s.Private,%s.Calculated,"
    "%s.Required,%s.Final,%s.MultiDimensional,%s.Transient,"
    "%s.SqlCollation,%s.SqlColumnNumber,%s.SqlComputeCode,%s.SqlComputeOnChange,%s.SqlComputed,%s."
    "SqlFieldName,"
    "%s.SqlListDelimiter,%s.SqlListType,"
    "%s.ClientName,%s.NotInheritable,%s.ReadOnly)";
inline constexpr const char* ListPropertyOld =
    "s %s=$lb(%s.Name,%s.Description,%s.ClassName,%s.Collection,%s.Type,%s.InitialExpression,%s.Private,"
    "%s.Calculated,%s.Required,%s.Final,%s.MultiDimensional,%s.Transient,"
    "%s.SqlCollation,%s.SqlColumnNumber,%s.SqlComputeCode,%s.SqlComputeOnChange,%s.SqlComputed,%s."
    "SqlFieldName,"
    "%s.SqlListDelimiter,%s.SqlListType,"
    "\"\",\"\",\"\")";
inline constexpr const char* ListRelationship = "s %s=$lb(%s.Relationship,%s.Cardinality,%s.Inverse)";
inline constexpr const char* ExprPropertyUDLCount = "$lb(%s.SequenceNumber,%s.UDLTexts.Count())";
inline constexpr const char* CmdPropertyUDLTextAt = "s %s=%s.Properties.GetAt(%d).UDLTexts.GetAt(%d)";

inline constexpr const char* CmdQueryAt = "s %s=%s.Queries.GetAt(%d)";
inline constexpr const char* ListQueryNew =
    "s %s=$lb(%s.Name,%s.Description,\"\",%s.Type,%s.FormalSpec,%s.SqlProc,%s.SqlQuery,%s.SqlView,"
    "%s.SqlViewName,%s.SqlName,%s.Private,%s.Final,%s.NotInheritable,%s.WebMethod)";
inline constexpr const char* ListQueryOld =
    "s %s=$lb(%s.Name,%s.Description,%s.ClassName,%s.Type,%s.FormalSpec,%s.SQLProc,%s.SQLQuery,%s.SQLView,"
    "%s.SQLViewName)";

inline constexpr const char* CmdParameterAt = "s %s=%s.Parameters.GetAt(%d)";
inline constexpr const char* ListParameter = "s %s=$lb(%s.Name,%s.Description,\"\",%s.Default,%s.Final)";
inline constexpr const char* ExprParameterExtended = "$lb(%s.Type,%s.Flags,%s.Constraint,%s.SequenceNumber)";

inline constexpr const char* CmdIndexAt = "s %s=%s.Indices.GetAt(%d)";
inline constexpr const char* ListIndexNew =
    "s "
    "%s=$lb(%s.Name,%s.Description,\"\",%s.Properties,%s.Condition,%s.Data,%s.Extent,%s.IdKey,%s.PrimaryKey,"
    "%s.Unique,%s.SqlName,%s.Type,%s.SequenceNumber)";
inline constexpr const char* ListIndexOld =
    "s "
    "%s=$lb(%s.Name,%s.Description,\"\",%s.Attributes,%s.Condition,%s.Data,%s.Extent,%s.IdKey,%s.PrimaryKey,"
    "%s.Unique)";

inline constexpr const char* CmdForeignKeyAt = "s %s=%s.ForeignKeys.GetAt(%d)";
inline constexpr const char* ListForeignKey3 =
    "s %s=$lb(\"\",%s.Description,%s.Name,%s.OnDelete,%s.OnUpdate,%s.Attributes,\"\",%s.Key,%s.SQLName,0)";
inline constexpr const char* ListForeignKey4 =
    "s "
    "%s=$lb(\"\",%s.Description,%s.Name,%s.OnDelete,%s.OnUpdate,%s.Attributes,%s.FClass,%s.Key,%s.SQLName,0)";
inline constexpr const char* ListForeignKeyNew =
    "s %s=$lb(\"\",%s.Description,%s.Name,%s.OnDelete,%s.OnUpdate,%s.Properties,%s.ReferencedClass,"
    "%s.ReferencedKey,%s.SqlName,%s.SequenceNumber)";

inline constexpr const char* CmdTriggerAt = "s %s=%s.Triggers.GetAt(%d)";
inline constexpr const char* ListTrigger3 =
    "s %s=$lb(\"\",%s.Code,%s.Description,%s.Event,%s.Name,%s.Order,%s.Time,\"\",\"\")";
inline constexpr const char* ListTrigger4 =
    "s %s=$lb(\"\",%s.Code,%s.Description,%s.Event,%s.Name,%s.Order,%s.Time,%s.Final,%s.SqlName,\"\")";
inline constexpr const char* ListTriggerNew =
    "s %s=$lb(\"\",%s.Code,%s.Description,%s.Event,%s.Name,%s.Order,%s.Time,%s.Final,%s.SqlName,"
    "%s.SequenceNumber)";

// Parameter arrays: the next key after a key, and the value of a key.
inline constexpr const char* ExprProjectionParamNext = "%s.Projections.GetAt(%d).Parameters.Next(\"%s\")";
inline constexpr const char* ExprProjectionParamAt = "%s.Projections.GetAt(%d).Parameters.GetAt(\"%s\")";
inline constexpr const char* ExprPropertyParamNext = "%s.Properties.GetAt(%d).Parameters.Next(\"%s\")";
inline constexpr const char* ExprPropertyParamAt = "%s.Properties.GetAt(%d).Parameters.GetAt(\"%s\")";
inline constexpr const char* ExprQueryParamNext = "%s.Queries.GetAt(%d).Parameters.Next(\"%s\")";
inline constexpr const char* ExprQueryParamAt = "%s.Queries.GetAt(%d).Parameters.GetAt(\"%s\")";
inline constexpr const char* ExprIndexParamNext = "%s.Indices.GetAt(%d).Parameters.Next(\"%s\")";
inline constexpr const char* ExprIndexParamAt = "%s.Indices.GetAt(%d).Parameters.GetAt(\"%s\")";
inline constexpr const char* ParameterLine = "%s=%s";

// Text streams of UDL texts.
inline constexpr const char* CmdContentSize = "s %s=%s.Content.Size d %s.Content.Rewind()";
inline constexpr const char* ExprContentRead = "%s.Content.Read(.%s)";

// ---- Storages ----------------------------------------------------------------------------------

inline constexpr const char* CmdStorageAt = "s %s=%s.Storages.GetAt(%d)";
inline constexpr const char* ListStorageOld =
    "s %s=$lb(%s.ClassName,%s.DataDefinitions.Count(),%s.DataLocation,%s.DefaultData,%s.Description,"
    "%s.IdLocation,%s.IndexDefinitions.Count(),%s.IndexLocation,%s.Name,%s.StateSerial,%s.Type,"
    "$S(+%s.SQLBinding:%s.SQLBinding.Maps.Count(),1:0))";
inline constexpr const char* ListStorageNew =
    "s %s=$lb(\"\",%s.Data.Count(),%s.DataLocation,%s.DefaultData,%s.Description,%s.IdLocation,"
    "%s.Indices.Count(),%s.IndexLocation,%s.Name,%s.State,%s.Type,%s.SQLMaps.Count())";
inline constexpr const char* ExprStorageExtended =
    "$lb(%s.Final,%s.IdExpression,%s.SqlChildSub,%s.SqlIdExpression,%s.SqlRowIdName,%s.SqlRowIdProperty,"
    "%s.SqlTableNumber,%s.SequenceNumber,%s.StreamLocation)";

inline constexpr const char* CmdStorageIndexAtOld = "s %s=%s.Storages.GetAt(%d).IndexDefinitions.GetAt(%d)";
inline constexpr const char* ListStorageIndexOld =
    "s %s=$lb(%s.ClassName,%s.IndexLocation,%s.Name,%s.StorageName)";
inline constexpr const char* CmdStorageIndexAtNew = "s %s=%s.Storages.GetAt(%d).Indices.GetAt(%d)";
inline constexpr const char* ListStorageIndexNew = "s %s=$lb(\"\",%s.Location,%s.Name,\"\")";

inline constexpr const char* CmdStorageDataAtOld = "s %s=%s.Storages.GetAt(%d).DataDefinitions.GetAt(%d)";
inline constexpr const char* ListStorageDataOld =
    "s %s=$lb(%s.ClassName,%s.Location,%s.Name,%s.StorageName,%s.Structure,%s.Subscript,%s.Type,%s.Value,"
    "%s.ValueList.Count())";
inline constexpr const char* CmdStorageDataAtNew = "s %s=%s.Storages.GetAt(%d).Data.GetAt(%d)";
inline constexpr const char* ListStorageDataNew =
    "s %s=$lb(\"\",\"\",%s.Name,\"\",%s.Structure,%s.Subscript,\"\",\"\",%s.Values.Count(),%s.Attribute)";
inline constexpr const char* CmdStorageValueAtOld =
    "s %s=%s.Storages.GetAt(%d).DataDefinitions.GetAt(%d).ValueList.GetAt(%d)";
inline constexpr const char* ListStorageValueOld =
    "s %s=$lb(%s.ClassName,%s.DataName,%s.Name,%s.StorageName,%s.Value)";
inline constexpr const char* CmdStorageValueAtNew =
    "s %s=%s.Storages.GetAt(%d).Data.GetAt(%d).Values.GetAt(%d)";
inline constexpr const char* ListStorageValueNew = "s %s=$lb(\"\",\"\",%s.Name,\"\",%s.Value)";

inline constexpr const char* CmdSQLBindingOld = "s %s=%s.Storages.GetAt(%d).SQLBinding";
inline constexpr const char* ListSQLBindingOld =
    "s %s=$lb(%s.ClassName,%s.Global,%s.IdExpression,%s.Maps.Count(),%s.NodeStructure,%s.RowIdName,"
    "%s.StorageName,%s.StorageType,%s.TableNumber)";

inline constexpr const char* CmdMapAtOld = "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d)";
inline constexpr const char* ListMapOld =
    "s %s=$lb(%s.ClassName,%s.Data.Count(),%s.Global,%s.Name,%s.PopulationPct,%s.PopulationType,"
    "%s.RowIdSpec.Count(),%s.StorageName,%s.Structure,%s.Subscript.Count(),%s.Type)";
inline constexpr const char* CmdMapAtNew = "s %s=%s.Storages.GetAt(%d).SQLMaps.GetAt(%d)";
inline constexpr const char* ListMapNew =
    "s %s=$lb(%s.Condition,%s.ConditionFields,%s.ConditionalWithHostVars,%s.Global,%s.Name,%s.PopulationPct,"
    "%s.PopulationType,%s.RowReference,%s.Structure,%s.Type)";
inline constexpr const char* ListMapCountsNew =
    "s %s=$lb(%s.Data.Count(),%s.RowIdSpecs.Count(),%s.Subscripts.Count())";

inline constexpr const char* CmdMapDataAtOld =
    "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d).Data.GetAt(%d)";
inline constexpr const char* ListMapDataOld =
    "s %s=$lb(%s.ClassName,%s.Delimiter,%s.MapName,%s.Name,%s.Node,%s.Piece,%s.RetrievalCode,%s.StorageName)";
inline constexpr const char* CmdMapDataAtNew = "s %s=%s.Storages.GetAt(%d).SQLMaps.GetAt(%d).Data.GetAt(%d)";
inline constexpr const char* ListMapDataNew =
    "s %s=$lb(\"\",%s.Delimiter,\"\",%s.Name,%s.Node,%s.Piece,%s.RetrievalCode,\"\")";

inline constexpr const char* CmdRowIdSpecAtOld =
    "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d).RowIdSpec.GetAt(%d)";
inline constexpr const char* ListRowIdSpecOld =
    "s %s=$lb(%s.ClassName,%s.Expression,%s.Field,%s.MapName,%s.Name,%s.StorageName)";
inline constexpr const char* CmdRowIdSpecAtNew =
    "s %s=%s.Storages.GetAt(%d).SQLMaps.GetAt(%d).RowIdSpecs.GetAt(%d)";
inline constexpr const char* ListRowIdSpecNew = "s %s=$lb(\"\",%s.Expression,%s.Field,\"\",%s.Name,\"\")";

inline constexpr const char* CmdSubscriptAtOld =
    "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d).Subscript.GetAt(%d)";
inline constexpr const char* ListSubscriptOld =
    "s %s=$lb(%s.AccessType,%s.ClassName,%s.Delimiter,%s.Expression,%s.InvalidCondition.Count(),%s.MapName,"
    "%s.Name,%s.NextCode,%s.StartValue,%s.StopExpression,%s.StopValue,%s.StorageName)";
inline constexpr const char* CmdSubscriptAtNew =
    "s %s=%s.Storages.GetAt(%d).SQLMaps.GetAt(%d).Subscripts.GetAt(%d)";
inline constexpr const char* ListSubscriptNew =
    "s %s=$lb(%s.AccessType,%s.DataAccess,%s.Delimiter,%s.Expression,%s.LoopInitValue,%s.Name,%s.NextCode,"
    "%s.NullMarker,%s.StartValue,%s.StopExpression,%s.StopValue,%s.Invalidconditions.Count(),"
    "%s.Accessvars.Count())";

inline constexpr const char* CmdInvalidConditionAtOld =
    "s %s=%s.Storages.GetAt(%d).SQLBinding.Maps.GetAt(%d).Subscript.GetAt(%d).InvalidCondition.GetAt(%d)";
inline constexpr const char* ListInvalidConditionOld =
    "s %s=$lb(%s.ClassName,%s.Expression,%s.MapName,%s.Name,%s.StorageName,%s.SubscriptName)";
inline constexpr const char* CmdInvalidConditionAtNew =
    "s %s=%s.Storages.GetAt(%d).SQLMaps.GetAt(%d).Subscripts.GetAt(%d).Invalidconditions.GetAt(%d)";
inline constexpr const char* ListInvalidConditionNew = "s %s=$lb(\"\",%s.Expression,\"\",%s.Name)";

inline constexpr const char* CmdAccessVarAtNew =
    "s %s=%s.Storages.GetAt(%d).SQLMaps.GetAt(%d).Subscripts.GetAt(%d).Accessvars.GetAt(%d)";
inline constexpr const char* ListAccessVarNew = "s %s=$lb(%s.Code,%s.Name,%s.Variable)";

// ---- Form test ---------------------------------------------------------------------------------

inline constexpr const char* FormBaseClass = "%Library.TMFormClass";
inline constexpr const char* WebFormBaseClass = "%Library.TMCSPpage";
inline constexpr const char* CmdIsForm =
    "s isForm=##class(%%Library.TarvProject).IsExistEtalonClass(\"%s\",\"%s\",.filtr)    k filtr";
inline constexpr const char* CmdIsWebForm =
    "s isWebForm=##class(%%Library.TarvProject).IsExistEtalonClass(\"%s\",\"%s\",.filtr)    k filtr";

// ---- Design store ------------------------------------------------------------------------------

inline constexpr const char* DesignMethodName = "DesignDefinition";
inline constexpr const char* DesignContinuationName = "%s%d";
inline constexpr const char* DesignFirstLine = "object DesignForm: TDesignForm";
inline constexpr const char* DesignLine = " ;%s";
inline constexpr const char* DesignIfZeroLine = " #if 0";
inline constexpr const char* DesignQuitLine = " q";
inline constexpr const char* DesignPublicList = "MApplication";
inline constexpr const char* ExprFirstBlob = "$o(^BLOB(\"%s\",\"\"))";
inline constexpr const char* ExprNextBlobName = "$o(^BLOB(\"%s\"))";
inline constexpr const char* BlobNamePrefix = "%s.";
inline constexpr const char* CmdDeleteClass = "d Delete^%%apiOBJ(\"%s\")";

// ---- Messages ----------------------------------------------------------------------------------

inline constexpr const char* MsgLoadingClass = "Loading class '%s'...";
inline constexpr const char* MsgCannotLoadClass = "Can't load information about '%s' class";
inline constexpr const char* MsgBadClassName = "'%s' is not a valid class name.";
inline constexpr const char* MsgDesignBlobLocked =
    "The stored design '%s' is held by another process. Try again later.";
inline constexpr const char* MsgNoBlobConnection =
    "The stored design '%s' can only be reached over a server connection.";

} // namespace fenrik::str
