/*
 * Holds fixed texts as inline constexpr character arrays, so every source file that includes the
 * header shares one definition and nothing is built at start-up. The error names go to Throw,
 * which may take a detail beside them, so the constants carry the angle brackets but no detail.
 * The namespace and routine names at the end have no brackets because they are compared with or
 * used as plain names. Compare a constant through a std::string or string_view; == between two
 * bare arrays compares addresses.
 */
#pragma once
// The texts the stand-in server answers with: frame tags, refusals and error names.

namespace fenrik::emu {

// Frames
inline constexpr char kFrameOk[] = "<OK>";
inline constexpr char kFrameGoOn[] = "<GO ON>";
inline constexpr char kFrameCallback[] = "<CALLBACK>";
inline constexpr char kFrameMsgCallback[] = "<ONMSGCALLBACK>";
inline constexpr char kFrameConnect[] = "<CONNECT>";

// Connect and login refusals
inline constexpr char kRefuseInvalidType[] = "<INVALID TYPE>";
inline constexpr char kRefuseNoJob[] = "<NO JOB>";
inline constexpr char kRefuseNoLicense[] = "<NO LICENSE>";
inline constexpr char kRefuseNoSession[] = "<NO SESSION>";

// Server errors
inline constexpr char kErrSyntax[] = "<SYNTAX>";
inline constexpr char kErrUndefined[] = "<UNDEFINED>";
inline constexpr char kErrSubscript[] = "<SUBSCRIPT>";
// SystemClasses.cpp throws this before building a bit string whose eight characters a byte would
// pass the string limit.
inline constexpr char kErrMaxString[] = "<MAXSTRING>";
inline constexpr char kErrMaxNumber[] = "<MAXNUMBER>";
inline constexpr char kErrDivide[] = "<DIVIDE>";
inline constexpr char kErrIllegalValue[] = "<ILLEGAL VALUE>";
inline constexpr char kErrFunction[] = "<FUNCTION>";
inline constexpr char kErrCommand[] = "<COMMAND>";
inline constexpr char kErrNoLine[] = "<NOLINE>";
inline constexpr char kErrNoRoutine[] = "<NOROUTINE>";
inline constexpr char kErrNamespace[] = "<NAMESPACE>";
inline constexpr char kErrInvalidOref[] = "<INVALID OREF>";
inline constexpr char kErrList[] = "<LIST>";
inline constexpr char kErrParameter[] = "<PARAMETER>";
inline constexpr char kErrNullValue[] = "<NULL VALUE>";
inline constexpr char kErrFrameStack[] = "<FRAMESTACK>";
// The missing class goes in the detail argument, as in " *SYS.Lock" for a call made outside
// "%SYS".
inline constexpr char kErrClassNotExist[] = "<CLASS DOES NOT EXIST>";
inline constexpr char kErrMethodNotExist[] = "<METHOD DOES NOT EXIST>";
inline constexpr char kErrPropertyNotExist[] = "<PROPERTY DOES NOT EXIST>";
inline constexpr char kErrProtect[] = "<PROTECT>";
inline constexpr char kErrInterrupt[] = "<INTERRUPT>";
inline constexpr char kErrNoCallback[] = "<NO CALLBACK>";
inline constexpr char kErrStore[] = "<STORE>";
inline constexpr char kErrSelect[] = "<SELECT>";
inline constexpr char kErrDatabase[] = "<DATABASE>";
inline constexpr char kErrInternal[] = "<INTERNAL>";

// Names of the emulated system
inline constexpr char kSysNamespace[] = "%SYS";
inline constexpr char kUserNamespace[] = "USER";
inline constexpr char kListenerRoutine[] = "%ZQENTA";
inline constexpr char kEventRoutine[] = "%ZQORLS";
inline constexpr char kDebugEvent[] = "DEBUGEVENT";

} // namespace fenrik::emu
