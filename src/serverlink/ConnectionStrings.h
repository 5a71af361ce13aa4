/*
 * Holds compile-time text and one lookup table, with no state to set up; the definitions are
 * inline, so the sources that include them share one copy. Tags and request heads are an agreement
 * with the server, so a change here needs the same change at the other end. The formats are
 * printf-style: the number, order and kind of their directives must fit the arguments of the code
 * that fills them.
 */
#pragma once
// The texts of the server connection, its socket and the list codec: wire tags and request
// heads, messages shown to the user and the formats of raised errors, each used letter for letter.

namespace fenrik::text {

// Reply tags.
inline constexpr char kTagOk[] = "<OK>";
// The space and the angle brackets belong to the tag. Its sizeof is 8 for seven characters,
// because the closing zero counts.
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
// The colon is already part of this text, as in the connect head above; the heads from
// kReqClientInfo down are bare.
inline constexpr char kReqLogin[] = "lg:";
inline constexpr char kReqClientInfo[] = "si";
inline constexpr char kReqGetValue[] = "r";
inline constexpr char kReqSetValue[] = "w";
inline constexpr char kReqExecute[] = "x";
inline constexpr char kReqKill[] = "k";
inline constexpr char kReqTerminal[] = "t";
inline constexpr char kReqFetchGroups[] = "fl";
inline constexpr char kReqQuit[] = "qt";

inline constexpr char kBreakFlowMark[] = "ZBRKF";
// TDM's constructor starts the connection with this namespace; SetConnectionValues replaces it
// before the first open.
inline constexpr char kDefaultNameSpace[] = "%SYS";

// Messages.
inline constexpr char kServerDoesNotRespond[] = "Server does not response.";
inline constexpr char kFailedToChangeBlockMode[] = "Failed to change blockmode!";
inline constexpr char kUnknownFormat[] = "Unknown format of received data.";
inline constexpr char kInternalCacheError[] = "Internal Cache' error: '%s' while executing %s";
inline constexpr char kLastCallback[] = "Last SuccessFull CallBack: ";
inline constexpr char kLastCommand[] = " Last Executed Command: ";
// The underscores are the server language's concatenation operator, so the piece fits only between
// two operands: byte 13 gives _$C(13)_.
inline constexpr char kControlByte[] = "_$C(%d)_";
inline constexpr char kRequestStillWaiting[] =
    "The server has not answered the request before; try again when it has.";
inline constexpr char kListTooLong[] = "MAX LIST LENGTH (32768) EXCEEDED";

// Socket layer.
inline constexpr char kSocketErrorCode[] = "Windows socket error. Code %d";
inline constexpr char kSocketErrorFormat[] = "%s: %s";
inline constexpr char kPortOutOfRange[] = "Port %s is out of range (1 to 65535).";

// The socket error codes' texts; codes outside the table read kSocketErrorUnknown.
struct TSocketErrorText {
    // Winsock's numbering, not the C runtime's errno values.
    int code;
    const char* text;
};
// Rows ascend by code without duplicates, and gaps are normal: 10059 has no row and so reads the
// fallback text. The text of 10061 contains a percent sign, so pass these texts as arguments,
// never as a format.
inline constexpr TSocketErrorText kSocketErrorTexts[] = {
    {10004, "Interrupted function call."},
    {10013, "Permission denied."},
    {10014, "Bad address."},
    {10022, "Invalid argument."},
    {10024, "Too many open files."},
    {10035, "Resource temporarily unavailable."},
    {10036, "Operation now in progress."},
    {10037, "Operation already in progress."},
    {10038, "Socket operation on non-socket."},
    {10039, "Destination address required."},
    {10040, "Message too long."},
    {10041, "Protocol wrong type for socket."},
    {10042, "Bad protocol option."},
    {10043, "Protocol not supported."},
    {10044, "Socket type not supported."},
    {10045, "Operation not supported."},
    {10046, "Protocol family not supported."},
    {10047, "Address family not supported by protocol family."},
    {10048, "Address already in use."},
    {10049, "Cannot assign requested address."},
    {10050, "Network is down."},
    {10051, "Network is unreachable."},
    {10052, "Network dropped connection on reset."},
    {10053, "Software caused connection abort."},
    {10054, "Connection reset by peer."},
    {10055, "No buffer space available."},
    {10056, "Socket is already connected."},
    {10057, "Socket is not connected."},
    {10058, "Cannot send after socket shutdown."},
    {10060, "Connection timed out."},
    {10061, "Connection refused. Can't establish connection with database.\r"
            "Check if Cache' or %ZQENTA server is running."},
    {10064, "Host is down."},
    {10065, "No route to host."},
    {10067, "Too many processes."},
    {10091, "Network subsystem is unavailable."},
    {10092, "WINSOCK.DLL version out of range."},
    {11001, "Host not found."},
    {11002, "Non-authoritative host not found."},
};
inline constexpr char kSocketErrorUnknown[] = "Unknown error code.";

} // namespace fenrik::text
