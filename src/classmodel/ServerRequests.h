#pragma once
// The requests the class model sends to the server. The program binds this to its connection;
// tests give a scripted one. Failures raise the connection's own exceptions.

#include <string>

namespace fenrik {

class TServerRequests {
public:
    virtual ~TServerRequests() = default;

    // Evaluates an expression and returns its value.
    virtual std::string GetValue(const std::string& expression) = 0;
    // Sets a local variable or global node to a value; the value never becomes code.
    virtual void SetValue(const std::string& name, const std::string& value) = 0;
    // Executes a command line; the answer is usually empty.
    virtual std::string Execute(const std::string& command) = 0;
    // Kills a variable or global node.
    virtual void Kill(const std::string& name) = 0;

    // The server's major version: the fourth blank-separated word of the version text, up to its
    // first "."; 4 when that is not a number.
    virtual int GetServerVersion();
};

} // namespace fenrik
