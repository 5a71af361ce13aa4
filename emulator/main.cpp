// fenrik-emulator: the stand-in server as a program of its own.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "emulator/Emulator.h"

namespace {

// Printed to stdout with exit code 0 for --help, and to stderr with exit code 2 after a missing
// value or an unknown switch. The switches are matched by the chain of comparisons in main, so a
// new one has to be added in both places.
const char kUsage[] = "usage: fenrik-emulator [--port N] [--bind ADDR] [--namespace NAME]... [--data FILE]\n"
                      "                       [--transcript FILE] [--user U --password P] [--files DIR]\n"
                      "                       [--seed demo] [--compress-blobs] [--debug-events N]\n"
                      "                       [--no-project-class]\n"
                      "  --port N         listening port (default 7000; 0 picks a free port and prints it)\n"
                      "  --bind ADDR      address to listen on (default 127.0.0.1)\n"
                      "  --namespace NAME a user namespace (default USER; %SYS always exists)\n"
                      "  --data FILE      keep the namespaces in FILE (an append-only journal)\n"
                      "  --transcript F   record every request and reply in F\n"
                      "  --user, --password  refuse connects with other credentials\n"
                      "  --files DIR      the folder %File works in; no path outside it is reached\n"
                      "  --seed demo      start with the demo classes User.DemoForm and User.Person\n"
                      "  --compress-blobs keep new BLOBs zlib-compressed\n"
                      "  --debug-events N push a DEBUGEVENT to subscribed sessions every N seconds\n"
                      "  --no-project-class  run without the project class (projects live in the global)\n";

} // namespace

int main(int argc, char** argv) {
    fenrik::emu::EmulatorOptions o;
    o.port = 7000;
    int eventSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the switch's value. It advances the loop's own i, captured by
        // reference, so the value is not read as a switch afterwards: in "--port 80" i goes from 1
        // to 2 here, and the loop continues at 3. A missing value ends the program with code 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "fenrik-emulator: %s needs a value\n%s", a.c_str(), kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--port") {
            std::string v = value();
            char* end = nullptr;
            long p = std::strtol(v.c_str(), &end, 10);
            // strtol returns 0 for an empty string with *end at the terminator, which would pass
            // as port 0, hence the separate empty test. "80x" stops at the x and fails on *end; a
            // number too large for long is clamped and fails the upper bound.
            if (v.empty() || *end || p < 0 || p > 65535) {
                std::fprintf(stderr, "fenrik-emulator: bad port %s\n", v.c_str());
                return 2;
            }
            o.port = static_cast<int>(p);
        } else if (a == "--bind") {
            o.bind = value();
        } else if (a == "--namespace") {
            o.namespaces.push_back(value());
        } else if (a == "--data") {
            o.dataFile = value();
        } else if (a == "--transcript") {
            o.transcriptFile = value();
        } else if (a == "--user") {
            o.user = value();
        } else if (a == "--password") {
            o.password = value();
        } else if (a == "--files") {
            o.filesRoot = value();
        } else if (a == "--seed") {
            o.seed = value();
            if (o.seed != "demo") {
                std::fprintf(stderr, "fenrik-emulator: unknown seed %s\n", o.seed.c_str());
                return 2;
            }
        } else if (a == "--compress-blobs") {
            o.compressBlobs = true;
        } else if (a == "--no-project-class") {
            o.projectClass = false;
        } else if (a == "--debug-events") {
            eventSeconds = std::atoi(value().c_str());
            // atoi gives 0 for text without a leading number, so "abc" is refused here together
            // with 0 and negative numbers. Zero stays free to mean that the switch was not given.
            if (eventSeconds <= 0) {
                std::fprintf(stderr, "fenrik-emulator: --debug-events needs a number of seconds\n");
                return 2;
            }
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "fenrik-emulator: unknown switch %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    // True when exactly one of the two is set. An empty value counts as not given.
    if (o.user.empty() != o.password.empty()) {
        std::fprintf(stderr, "fenrik-emulator: --user and --password go together\n");
        return 2;
    }
    // Signals are taken by sigwait below; the server's threads inherit the blocked mask.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A write to a connection whose client has gone then fails with EPIPE instead of ending the
    // whole process.
    std::signal(SIGPIPE, SIG_IGN);
    fenrik::emu::Emulator emulator(o);
    try {
        emulator.Start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fenrik-emulator: %s\n", e.what());
        return 1;
    }
    // The port is asked from the running emulator because with --port 0 the options still hold 0.
    std::printf("fenrik-emulator listening on %s:%d\n", o.bind.c_str(), emulator.Port());
    // Stdout is fully buffered when it goes to a pipe or a file, so without the flush a program
    // waiting for this line would not see it while main sleeps below.
    std::fflush(stdout);
    int sig = 0;
    if (eventSeconds <= 0) {
        sigwait(&set, &sig);
    } else {
        // A debug-event source for trying the program's event log.
        for (int n = 1;; ++n) {
            timespec wait{eventSeconds, 0};
            // Returns the signal number once SIGINT or SIGTERM arrives, and -1 when the wait times
            // out. The first event is therefore pushed after one full interval, not at once.
            if (sigtimedwait(&set, nullptr, &wait) >= 0)
                break;
            emulator.PushDebugEvent("Emulator", "Debug event " + std::to_string(n));
        }
    }
    emulator.Stop();
    return 0;
}
