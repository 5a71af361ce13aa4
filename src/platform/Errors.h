#pragma once
// The exception types shared by every part of the program. Messages are byte strings in the
// program's code page, like every other server or user text.

#include <stdexcept>
#include <string>

namespace fenrik {

// A user-level failure: shown as it is in a message box by the application's guard.
class ETarvelUserError : public std::runtime_error {
public:
    explicit ETarvelUserError(const std::string& message) : std::runtime_error(message) {}
};

enum class TConnectError : int {
    ceNoJob = 0,
    ceBadFormat = 1,
    ceNotConnected = 2,
    ceCannotChangeProperty = 3,
    ceInvalidType = 4,
    ceNoServerLicense = 5,
    ceNoSession = 6,
    ceSocketNotConnected = 7,
    ceDataNotSended = 8,
    ceUnknown = 9,
};

// The fixed text of each connection error code.
const char* ConnectErrorText(TConnectError code);

// A failure of the connection or of the protocol. Server errors raised while a request runs carry
// their own message and leave the code at 0.
class EMConnectError : public std::runtime_error {
public:
    explicit EMConnectError(TConnectError code)
        : std::runtime_error(ConnectErrorText(code)), ErrorCode(static_cast<int>(code)) {}
    EMConnectError(const std::string& message, int code) : std::runtime_error(message), ErrorCode(code) {}

    int ErrorCode = 0;
};

// A failure reported by the server while loading or saving objects.
class ECacheObjectError : public std::runtime_error {
public:
    explicit ECacheObjectError(const std::string& message) : std::runtime_error(message) {}
};

// A settings value that cannot be read or written with its declared type.
class ERegistryError : public std::runtime_error {
public:
    explicit ERegistryError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace fenrik
