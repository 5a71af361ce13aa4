/*
 * Maps connection error codes to fixed texts, which the code-only constructor of EMConnectError
 * uses as its message.
 */
#include "platform/Errors.h"

namespace fenrik {

const char* ConnectErrorText(TConnectError code) {
    switch (code) {
    case TConnectError::ceNoJob:
        return "Can't create new job.";
    case TConnectError::ceBadFormat:
        return "Not compatible server data format.";
    case TConnectError::ceNotConnected:
        return "Connect does not exist.";
    case TConnectError::ceCannotChangeProperty:
        return "Can't change property.";
    case TConnectError::ceInvalidType:
        return "Invalid command type.";
    case TConnectError::ceNoServerLicense:
        return "No InterSystems license.";
    case TConnectError::ceNoSession:
        return "Can't create session.";
    case TConnectError::ceSocketNotConnected:
        return "Socket is not connected.";
    case TConnectError::ceDataNotSended:
        return "Socket data not sent.";
    case TConnectError::ceUnknown:
        return "Unknown error.";
    }
    // Reached when an integer outside the listed values was cast to the enum. The switch has no
    // default, so compilers can warn when a new code lacks its text.
    return "Unknown error.";
}

} // namespace fenrik
