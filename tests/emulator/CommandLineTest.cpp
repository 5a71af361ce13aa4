// The program's command line: refused switches, and a run with namespaces, credentials and a
// transcript as the README's try-it command uses them.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "emulator/WireClient.h"

namespace fs = std::filesystem;
using fenrik::test::WireClient;

namespace {

// The path is fixed at build time by the FENRIK_BINARY_DIR macro, so these tests run the program
// as a separate process and see only its output and exit code.
const std::string kProgram = std::string(FENRIK_BINARY_DIR) + "/emulator/fenrik-emulator";

// Runs the program; returns its pid and the first line it printed.
pid_t Spawn(const std::vector<std::string>& args, std::string& line) {
    // out[0] is the end the parent reads, out[1] the one the child writes. Both stdout and stderr
    // of the child go into it, so a refusal lands in line whichever stream carries it.
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        // execv wants mutable pointers and a closing null. The pointers refer to the strings in
        // args, which live until exec replaces the process.
        std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(kProgram.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // Reading one byte at a time stops exactly at the newline. With the parent's write end closed,
    // a child that exits silently gives end of file here and not an endless wait.
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(out[0]);
    // The child may still be running, so the caller has to reap it with ExitCode.
    return pid;
}

// Blocks until the child ends. Death by a signal gives -1, so a 0 after SIGTERM means the program
// caught the signal and exited by itself.
int ExitCode(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(EmulatorCommandLine, RefusesSwitchesItDoesNotKnowOrThatDoNotFit) {
    // In order: not a number, above the highest port 65535, an unknown switch, a user without a
    // password, a switch without its value.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "abc"}, {"--port", "70000"}, {"--frobnicate"}, {"--user", "u"}, {"--data"},
    };
    for (const auto& args : bad) {
        std::string line;
        pid_t pid = Spawn(args, line);
        ASSERT_GT(pid, 0);
        // A failed exec would give 127, so 2 can't be mistaken for a missing program.
        EXPECT_EQ(ExitCode(pid), 2) << args[0] << " " << (args.size() > 1 ? args[1] : "") << ": " << line;
    }
}

TEST(EmulatorCommandLine, RunsWithNamespacesCredentialsAndATranscript) {
    // The process id keeps parallel runs apart.
    fs::path transcript = fs::temp_directory_path() / ("fenrik-cli-" + std::to_string(::getpid()) + ".txt");
    fs::remove(transcript);
    std::string line;
    // Port 0 lets the system pick a free port, which the test then reads from the first printed
    // line.
    pid_t pid = Spawn({"--port", "0", "--namespace", "app", "--user", "dev", "--password", "pw",
                       "--transcript", transcript.string()},
                      line);
    ASSERT_GT(pid, 0);
    // The port follows the last colon: a line ending in ":51773" gives 51773.
    std::size_t colon = line.rfind(':');
    ASSERT_NE(colon, std::string::npos) << line;
    int port = std::atoi(line.c_str() + colon + 1);
    ASSERT_GT(port, 0) << line;
    {
        std::vector<std::string> cred{"dev", "pw", "Developer"};
        WireClient c(port);
        // The switch said "app" but the login says "APP", so this also checks that case does not
        // matter.
        c.Login("APP", &cred);
        EXPECT_EQ(c.Eval("$ZNSPACE"), "APP");
        WireClient other(port);
        EXPECT_THROW(other.Login("USER"), std::runtime_error); // only the namespaces given
    }
    ::kill(pid, SIGTERM);
    // Waiting for the exit comes before opening the transcript, so the file is complete when read.
    EXPECT_EQ(ExitCode(pid), 0);
    std::ifstream in(transcript);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("r \"$ZNSPACE\""), std::string::npos) << ss.str();
    EXPECT_EQ(ss.str().find("\"pw\""), std::string::npos);
    fs::remove(transcript);
}

} // namespace
