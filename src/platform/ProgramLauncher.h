#pragma once
// Starting programs outside this one (the form player, the event-log viewer). The program is named
// by its path and gets its arguments as a list, never as one shell string, so no value can change
// what is started. A secret (a password) goes to the child's standard input, never onto its command
// line or into its environment, where every user of the machine could read it. The start is
// detached: nothing waits for the child, nothing keeps a record of it, closing this program leaves
// it running and no zombie stays behind.

#include <optional>
#include <string>
#include <vector>

namespace fenrik {

class TProgramLauncher {
public:
    virtual ~TProgramLauncher() = default;
    // Starts program with arguments (argv[0] is the program itself); the secret, when given, is the
    // first line of the child's standard input. False when the program could not be started.
    virtual bool RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::optional<std::string>& secret) = 0;
};

// fork and exec, the child's child running the program so that the direct child is reaped at once.
class TDetachedLauncher : public TProgramLauncher {
public:
    bool RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::optional<std::string>& secret) override;
};

// Whether path names a regular file this user may execute.
bool IsExecutableFile(const std::string& path);

} // namespace fenrik
