#pragma once
// Texts of the class model: type and keyword names, server variable names, the commands sent to
// the server and the messages raised. Each is used exactly as written here.

namespace fenrik::str {

// Collection texts of a property, in kind order.
inline constexpr const char* CollectionArray = "array";
inline constexpr const char* CollectionBinaryStream = "binarystream";
inline constexpr const char* CollectionCharacterStream = "characterstream";
inline constexpr const char* CollectionList = "list";

// Defaults of a new class and its members.
inline constexpr const char* DefaultSqlCategory = "STRING";
inline constexpr const char* DefaultOdbcType = "VARCHAR";
inline constexpr const char* DefaultClientDataType = "VARCHAR";
inline constexpr const char* DefaultLanguage = "cache";
inline constexpr const char* DefaultCodeMode = "code";
inline constexpr const char* DefaultSoapBindingStyle = "document";
inline constexpr const char* DefaultSoapBodyUse = "literal";
inline constexpr const char* DefaultProjectionType = "%Projection.Java";

// Server variables.
inline constexpr const char* ClassVarPrefix = "CClass";
inline constexpr const char* VarMemberObject = "MOREFTEMP";
inline constexpr const char* VarTempStream = "TempStream";
inline constexpr const char* VarClosingStatus = "CacheConnectClosing";
inline constexpr const char* VarSavingStatus = "CacheConnectSaving";

// Server commands and expressions (printf-style: %s a value, %% one percent sign).
inline constexpr const char* CmdCloseObject = "s %s=%s.%%Close()";
inline constexpr const char* CmdSaveObject = "s %s=%s.%%Save()";
inline constexpr const char* ExprStatusErrorText = "$system.Status.GetErrorText(%s)";
inline constexpr const char* ExprMethodExists =
    "##class(%%Dictionary.MethodDefinition).%%Exists($lb(\"%s||%s\"))";
inline constexpr const char* CmdOpenMethod =
    "s %s=##class(%%Dictionary.MethodDefinition).%%OpenId(\"%s||%s\")";

// Messages.
inline constexpr const char* MsgCannotCloseObject = "Cannot close object with reference %s%s";
inline constexpr const char* MsgCannotSaveObject = "Cannot save object with reference %s%s";

// CDL text pieces.
inline constexpr const char* CdlNotKeyword = "not %s";
inline constexpr const char* CdlKeywordOff = "%s = 0";
inline constexpr const char* CdlQuotedValue = "\"%s\";";

} // namespace fenrik::str

namespace fenrik::str {

// Messages of the CDL writer and codec.
inline constexpr const char* MsgDesignNotAForm =
    "The design of class '%s' is neither form text nor a stored form and cannot be written.";
inline constexpr const char* MsgDesignUnreadable = "The design of class '%s' cannot be read: %s";
inline constexpr const char* MsgCdlNoReader = "CDL text cannot be read here.";

} // namespace fenrik::str

namespace fenrik::str {

// Messages of the class saves.
inline constexpr const char* MsgCannotWriteObject = "Cannot write object with reference %s%s";
inline constexpr const char* MsgCannotDeleteObject = "Cannot delete object with id %s%s";
inline constexpr const char* MsgCannotDeleteClass = "Cannot delete class %s%s";

} // namespace fenrik::str
