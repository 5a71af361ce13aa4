#pragma once
// Texts of the form-class save: the server variables that carry every stored value, the commands
// that write the class header, methods and properties into ^oddDEF, and the progress text. These
// texts are the wire contract with the server and are used exactly as written here
// (printf-style where they take arguments: "%s" a value, "%d" a number, "%%" one percent sign).
// Commands without arguments are sent as they are; their "%" signs are the server's own.

namespace fenrik::str::save {

// ---- Server variables --------------------------------------------------------------------------

inline constexpr const char* VarClassName = "ClassName";
inline constexpr const char* VarClassDescription = "ClassDescription";
inline constexpr const char* VarSuperClass = "SupperClass";
inline constexpr const char* VarMethodName = "MethodName";
inline constexpr const char* VarMethodFormalSpec = "MethodFormalSpec";
inline constexpr const char* VarMethodClassType = "MethodClassType";
inline constexpr const char* VarDescription = "Description";
inline constexpr const char* VarMethodLanguage = "MethodLanguage";
inline constexpr const char* VarCodeLine = "CodeLine";
inline constexpr const char* VarIndLine = "IndLine";
inline constexpr const char* VarPropertyName = "PropertyName";
inline constexpr const char* VarClassType = "ClassType";
inline constexpr const char* VarInitialExpression = "InitialExpression";
// The class's "%Dictionary.ClassDefinition" object.
inline constexpr const char* VarDictionaryObject = "tt";

// ---- Opening the class -------------------------------------------------------------------------

inline constexpr const char* ExprClassExists = "##class(%%Dictionary.ClassDefinition).%%ExistsId(\"%s\")";
inline constexpr const char* CmdNewClass = "s %s=##class(%%ClassDefinition).%%New(\"%s\")";
inline constexpr const char* CmdOpenClass = "s %s=##class(%%ClassDefinition).%%OpenId(\"%s\")";
inline constexpr const char* CmdStampDescription = "s %s.Description=$zdt($h)";
// The description the server holds before the save, to put back when the save fails.
inline constexpr const char* ExprDescription = "%s.Description";

// ---- Header ------------------------------------------------------------------------------------

inline constexpr const char* CmdSetClassDescription = " s ^oddDEF(ClassName,4)=ClassDescription ";
inline constexpr const char* CmdKillClassDescription = " k ^oddDEF(ClassName,4)";
inline constexpr const char* CmdSetSuper = "s %s.Super=SupperClass";
inline constexpr const char* CmdSetSuperNode = "s ^oddDEF(ClassName,60)=SupperClass ";
inline constexpr const char* CmdKillSuperNode = " k ^oddDEF(ClassName,60)";

// ---- Methods -----------------------------------------------------------------------------------

// Methods rewritten from scratch on every save: their old nodes are killed first.
inline constexpr const char* ResetMethods[] = {"Initialization", "%OnNew", "DesignDefinition",
                                               "LoadResources"};

inline constexpr const char* CmdKillMethod = "k ^oddDEF(ClassName,\"m\",MethodName)";
inline constexpr const char* CmdSetMethod = " s ^oddDEF(ClassName,\"m\",MethodName)=\"\" ";
inline constexpr const char* CmdSetLineCount = " s ^oddDEF(ClassName,\"m\",MethodName,30)=%d ";
inline constexpr const char* CmdSetResetNode = " s ^oddDEF(ClassName,\"m\",MethodName,40)=0 ";
inline constexpr const char* CmdSetFormalSpec = " s ^oddDEF(ClassName,\"m\",MethodName,27)=MethodFormalSpec ";
inline constexpr const char* CmdKillFormalSpec = " k ^oddDEF(ClassName,\"m\",MethodName,27)";
inline constexpr const char* CmdSetReturnType = " s ^oddDEF(ClassName,\"m\",MethodName,42)=MethodClassType ";
inline constexpr const char* CmdKillReturnType = " k ^oddDEF(ClassName,\"m\",MethodName,42)";
inline constexpr const char* CmdSetMethodDescription =
    " s ^oddDEF(ClassName,\"m\",MethodName,4)=  Description ";
inline constexpr const char* CmdKillMethodDescription = " k ^oddDEF(ClassName,\"m\",MethodName,4)";
inline constexpr const char* CmdSetLanguage = " s ^oddDEF(ClassName,\"m\",MethodName,32)=  MethodLanguage ";
inline constexpr const char* CmdKillLanguage = " k ^oddDEF(ClassName,\"m\",MethodName,32)";
inline constexpr const char* CmdSetClassMethod = " s ^oddDEF(ClassName,\"m\",MethodName,23)=1 ";
inline constexpr const char* CmdKillClassMethod = " k ^oddDEF(ClassName,\"m\",MethodName,23)";
inline constexpr const char* CmdSetWebMethod = " s ^oddDEF(ClassName,\"m\",MethodName,51)=1 ";
inline constexpr const char* CmdKillWebMethod = " k ^oddDEF(ClassName,\"m\",MethodName,51)";
inline constexpr const char* CmdSetClientMethod = " s ^oddDEF(ClassName,\"m\",MethodName,70)=1 ";
inline constexpr const char* CmdKillClientMethod = " k ^oddDEF(ClassName,\"m\",MethodName,70)";
inline constexpr const char* CmdSetCodeLine = " s ^oddDEF(ClassName,\"m\",MethodName,30,IndLine)=CodeLine ";
// Code lines of an earlier, longer version of the method: every line after the new line count.
inline constexpr const char* CmdKillLinesAfter =
    " s IndLine=%d f  s IndLine=$o(^oddDEF(ClassName,\"m\",MethodName,30,IndLine)) q:IndLine=\"\"  k "
    "^oddDEF(ClassName,\"m\",MethodName,30,IndLine)";

// ---- Properties (the pieces of one command) ----------------------------------------------------

inline constexpr const char* PropOpenDictionary =
    " s tt=##class(%Dictionary.ClassDefinition).%OpenId(ClassName) ";
inline constexpr const char* PropStampDictionary = " s tt.Description=$h ";
inline constexpr const char* PropSetNode = "\ts ^oddDEF(ClassName,\"a\",PropertyName)=\"\" ";
inline constexpr const char* PropSetDescription = " s ^oddDEF(ClassName,\"a\",PropertyName,4)=Description ";
inline constexpr const char* PropSetType = " s ^oddDEF(ClassName,\"a\",PropertyName,5)=ClassType ";
inline constexpr const char* PropSetInitialExpression =
    " s ^oddDEF(ClassName,\"a\",PropertyName,31)=InitialExpression  ";
inline constexpr const char* PropKillInitialExpression = " k ^oddDEF(ClassName,\"a\",PropertyName,31)";
inline constexpr const char* PropSetStaticControl = " s ^oddDEF(ClassName,\"a\",PropertyName,33)=1   ";
inline constexpr const char* StaticControlProperty = "StaticControl";

// ---- Members the model no longer has -----------------------------------------------------------

// One batch of the names under ^oddDEF(ClassName,kind), from the one after the cursor variable on,
// into MemberNames; the batch ends at the last name or once the list grows long.
inline constexpr const char* VarMemberNames = "MemberNames";
inline constexpr const char* CmdListMethods =
    " s MemberNames=\"\" f  s MethodName=$o(^oddDEF(ClassName,\"m\",MethodName)) q:MethodName=\"\"  s "
    "MemberNames=MemberNames_$lb(MethodName) q:$l(MemberNames)>16000";
inline constexpr const char* CmdListProperties =
    " s MemberNames=\"\" f  s PropertyName=$o(^oddDEF(ClassName,\"a\",PropertyName)) q:PropertyName=\"\"  s "
    "MemberNames=MemberNames_$lb(PropertyName) q:$l(MemberNames)>16000";
// The batch followed by the cursor, which is empty once every name has been listed.
inline constexpr const char* ExprMethodBatch = "MemberNames_$lb(MethodName)";
inline constexpr const char* ExprPropertyBatch = "MemberNames_$lb(PropertyName)";
inline constexpr const char* CmdKillProperty = " k ^oddDEF(ClassName,\"a\",PropertyName)";

// ---- Close -------------------------------------------------------------------------------------

inline constexpr const char* CmdReopenDictionary =
    " s tt=##class(%Dictionary.ClassDefinition).%OpenId(ClassName)  s tt.Description=ClassDescription ";
// The class's own edit lock, taken with "Lock +^oddDEF(name):0" when it was first changed.
inline constexpr const char* CmdUnlockClass = "Lock -^oddDEF(ClassName)";
inline constexpr const char* CmdKillVariables =
    "k %s,tt,ClassName,ClassDescription,SupperClass,MethodName,MethodFormalSpec,MethodClassType,Description,"
    "MethodLanguage,CodeLine,IndLine,PropertyName,ClassType,InitialExpression,MemberNames";

// ---- Messages ----------------------------------------------------------------------------------

inline constexpr const char* MsgSavingClass = "Saving class '%s'...";

} // namespace fenrik::str::save
