#pragma once
// The texts of the server connection and its socket: wire tags and request heads, messages
// shown to the user and the formats of raised errors, each used letter for letter.

namespace fenrik::text {

// Reply tags.
inline constexpr char kTagOk[] = "<OK>";
inline constexpr char kTagGoOn[] = "<GO ON>";
inline constexpr char kTagCallback[] = "<CALLBACK>";
inline constexpr char kTagServerEvent[] = "<ONMSGCALLBACK>";
inline constexpr char kTagTerminal[] = "<TERMINAL>";
inline constexpr char kTagInvalidType[] = "<INVALID TYPE>";
inline constexpr char kTagNoJob[] = "<NO JOB>";
inline constexpr char kTagNoLicense[] = "<NO LICENSE>";
inline constexpr char kTagNoSession[] = "<NO SESSION>";
inline constexpr char kTagConnect[] = "<CONNECT>";

// Request heads (each followed by ":" and its operand, see Connection.cpp).
inline constexpr char kReqConnect[] = "QX:cr:";
inline constexpr char kReqLogin[] = "lg:";
inline constexpr char kReqClientInfo[] = "si";
inline constexpr char kReqGetValue[] = "r";
inline constexpr char kReqSetValue[] = "w";
inline constexpr char kReqExecute[] = "x";
inline constexpr char kReqKill[] = "k";
inline constexpr char kReqTerminal[] = "t";
inline constexpr char kReqFetchGroups[] = "fl";
inline constexpr char kReqQuit[] = "qt";

inline constexpr char kGetVersionExpr[] = "$$GetVersion^%apiOBJ()";
inline constexpr char kBreakFlowMark[] = "ZBRKF";
inline constexpr char kDefaultNameSpace[] = "%SYS";

// Messages.
inline constexpr char kServerDoesNotRespond[] = "Server does not response.";
inline constexpr char kFailedToChangeBlockMode[] = "Failed to change blockmode!";
inline constexpr char kUnknownFormat[] = "Unknown format of received data.";
inline constexpr char kInternalCacheError[] = "Internal Cache' error: '%s' while executing %s";
inline constexpr char kLastCallback[] = "Last SuccessFull CallBack: ";
inline constexpr char kLastCommand[] = " Last Executed Command: ";
inline constexpr char kControlByte[] = "_$C(%d)_";

// Socket layer.
inline constexpr char kSocketErrorCode[] = "Windows socket error. Code %d";
inline constexpr char kSocketErrorFormat[] = "%s: %s";
inline constexpr char kNotAnInteger[] = "'%s' is not a valid integer value";

} // namespace fenrik::text
