#pragma once
// The stand-in server, started in-process: a listener on a loopback port that speaks the server's
// wire protocol and runs the ObjectScript it is sent.
//
//   fenrik::emu::Emulator emu;            // 127.0.0.1, a free port, namespace USER
//   emu.Start();                          // throws std::runtime_error when it cannot listen
//   int port = emu.Port();
//   emu.PushDebugEvent("App", "text");    // to sessions subscribed to DEBUGEVENT
//   emu.Stop();                           // also done by the destructor

#include <memory>
#include <string>
#include <vector>

namespace fenrik::emu {

struct Runtime;

struct EmulatorOptions {
    std::string bind = "127.0.0.1";
    int port = 0;                        // 0: a free port
    std::vector<std::string> namespaces; // user namespaces; empty: "USER" ("%SYS" always exists)
    std::string dataFile;                // empty: memory only
    std::string transcriptFile;          // empty: no transcript
    // When set, a connect without these credentials is refused with "<NO SESSION>" (the client reports
    // "Can't create session."); a connect to a namespace that does not exist is refused the same way.
    std::string user, password;
    std::string filesRoot;      // %File reaches only files under this folder; empty: none
    std::string seed;           // "demo": User.DemoForm and User.Person in every user namespace
    bool compressBlobs = false; // new BLOBs are kept zlib-compressed
    bool projectClass = true;   // false: the server has no project class (projects live in the global)
    // Switches for protocol tests:
    std::string refuseConnect; // every connect is answered with this refusal ("<NO JOB>" ...)
    std::string refuseLogin;   // every login is answered with this refusal
    bool redirect = false;     // connects are redirected to a second port ("<CONNECT>:port:session")
    bool testHooks = false;    // the listener label $$Callback(command) sends "<CALLBACK>" frames
};

class Emulator {
public:
    explicit Emulator(EmulatorOptions options = {});
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Opens the store (and its journal) and starts listening.
    void Start();
    // Closes every session and the listener; waits for their threads.
    void Stop();
    int Port() const;
    int RedirectPort() const;

    // Shared state, for adding labels written in C++ and the object host before Start.
    Runtime& GetRuntime();

    // Pushes a "DEBUGEVENT" (time, application, message) to every session subscribed to it.
    void PushDebugEvent(const std::string& application, const std::string& message);
    // Pushes any event with its parameters text to the sessions subscribed to that event name.
    void PushEvent(const std::string& name, const std::string& params);
    int SessionCount() const;

    struct Impl; // opaque

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace fenrik::emu
