#pragma once
// Texts of the class loader and the design store: the commands sent to the server's class
// dictionary beyond its field lists (those are in serverlink/DictionaryFields.h), the variables
// they use and the messages raised. These texts are the wire contract with the server and are
// used exactly as written here (printf-style: "%s" a value, "%d" a position, "%%" one percent
// sign).

namespace fenrik::str {

// ---- Server variables --------------------------------------------------------------------------

inline constexpr const char* VarIsForm = "isForm";
inline constexpr const char* VarIsWebForm = "isWebForm";

// ---- Opening the class and its header ----------------------------------------------------------

inline constexpr const char* CmdOpenClass = "s %s=##class(%%Dictionary.ClassDefinition).%%OpenId(\"%s\")";
inline constexpr const char* ExprVariable = "%s";

// Class types of the newer dictionary.
inline constexpr const char* ClassTypeSerial = "serial";
inline constexpr const char* ClassTypePersistent = "persistent";
inline constexpr const char* ClassTypeDatatype = "datatype";
inline constexpr const char* ClassTypeView = "view";
inline constexpr const char* ClassPersistent = "%Library.Persistent";
inline constexpr const char* ClassSerialObject = "%Library.SerialObject";

// ---- Members -----------------------------------------------------------------------------------

inline constexpr const char* CmdImplementationSize =
    "s %s=%s.Implementation.Size d %s.Implementation.Rewind()";
inline constexpr const char* ExprImplementationRead = "%s.Implementation.Read(.%s)";
// Code of a method on the older servers, by code mode.
inline constexpr const char* CodeModeCode = "code";
inline constexpr const char* CodeModeGenerator = "generator";
inline constexpr const char* CodeModeCall = "call";
inline constexpr const char* CodeModeExpression = "expression";
inline constexpr const char* ExprMethodCode = "%s.Code";
inline constexpr const char* ExprMethodGenerator = "%s.Generator";
inline constexpr const char* ExprMethodCall = "%s.Call";
inline constexpr const char* ExprMethodExpression = "%s.Expression";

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
inline constexpr const char* MsgDesignBlobLocked =
    "The stored design '%s' is held by another process. Try again later.";
inline constexpr const char* MsgNoBlobConnection =
    "The stored design '%s' can only be reached over a server connection.";

} // namespace fenrik::str
