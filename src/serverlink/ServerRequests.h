#pragma once
// The requests a server connection answers. The connection implements them; helpers that only
// need to ask the server something take this interface so they can be tried against a fake.

#include <string>

namespace fenrik {

class TServerRequests {
public:
    virtual ~TServerRequests() = default;
    // Evaluates an ObjectScript expression and returns its value.
    virtual std::string GetValue(const std::string& expression) = 0;
    // Sets a local variable or global node to the value.
    virtual std::string SetValue(const std::string& name, const std::string& value) = 0;
    // Executes a command line; the result is usually empty.
    virtual std::string Execute(const std::string& commandLine) = 0;
    // Kills a local variable or global node.
    virtual std::string Kill(const std::string& name) = 0;
    // Executes a command line whose output comes back as terminal output.
    virtual std::string ExecuteTerminal(const std::string& commandLine) = 0;
    // The server's version text. A connection asks it once per session: the version of the server
    // it talks to does not change under it.
    virtual std::string ServerVersionText() { return GetValue("$$GetVersion^%apiOBJ()"); }
};

} // namespace fenrik
