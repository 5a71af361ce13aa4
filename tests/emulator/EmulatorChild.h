#pragma once
// The emulator program itself as a child process on a free loopback port, for tests that need to
// see the process as a whole: that it starts, stays up and ends as a server should.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fenrik::test {

class EmulatorChild {
public:
    // Starts the program with the switches given after "--port 0", and the environment variables
    // ("NAME=value") set for it; Port() is 0 when it did not say where it listens.
    explicit EmulatorChild(const std::vector<std::string>& switches = {},
                           const std::vector<std::string>& environment = {}) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            for (const std::string& variable : environment)
                ::putenv(::strdup(variable.c_str()));
            ::dup2(out[1], 1);
            ::close(out[0]);
            std::string bin = std::string(FENRIK_BINARY_DIR) + "/emulator/fenrik-emulator";
            std::vector<std::string> args = {bin, "--port", "0"};
            args.insert(args.end(), switches.begin(), switches.end());
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(bin.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The first line the program prints ends with its port; the read ends when it exits.
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        std::size_t colon = line.rfind(':');
        port_ = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    }
    ~EmulatorChild() { Stop(); }
    EmulatorChild(const EmulatorChild&) = delete;
    EmulatorChild& operator=(const EmulatorChild&) = delete;

    int Port() const { return port_; }

    // Whether the process is still there (it has not exited or been killed).
    bool Running() {
        if (pid_ <= 0 || exited_)
            return false;
        if (::waitpid(pid_, &status_, WNOHANG) == pid_)
            exited_ = true;
        return !exited_;
    }
    // How it ended, as waitpid tells it: signal or exit code.
    int Status() const { return status_; }

    // Processor time the process has used so far, user and system, in clock ticks.
    long long CpuTicks() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The fields after the command name, which may hold blanks and parentheses itself.
        std::istringstream rest(stat.substr(stat.rfind(')') + 1));
        std::string field;
        long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14)
                utime = std::atoll(field.c_str());
            if (i == 15)
                stime = std::atoll(field.c_str());
        }
        return utime + stime;
    }

    // Asks the program to end and waits at most the time for it; true when it ended cleanly by
    // itself within it (after the time it is killed).
    bool StopWithin(std::chrono::milliseconds limit) {
        if (pid_ <= 0)
            return false;
        if (!exited_) {
            ::kill(pid_, SIGTERM);
            const auto end = std::chrono::steady_clock::now() + limit;
            while (::waitpid(pid_, &status_, WNOHANG) != pid_) {
                if (std::chrono::steady_clock::now() > end) {
                    ::kill(pid_, SIGKILL);
                    ::waitpid(pid_, &status_, 0);
                    exited_ = true;
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            exited_ = true;
        }
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }

    // Asks the program to end and waits for it; true when it ended cleanly by itself.
    bool Stop() {
        if (pid_ <= 0)
            return false;
        if (!exited_) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, &status_, 0);
            exited_ = true;
        }
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    int status_ = 0;
    bool exited_ = false;
};

} // namespace fenrik::test
