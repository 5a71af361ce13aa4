#include "platform/ProgramLauncher.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fenrik {

namespace {

void CloseIfOpen(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Writes all of text; a child that has already gone (EPIPE) must not end this program by SIGPIPE,
// so the signal is held back for this thread and dropped again if it came.
void WriteSecret(int fd, const std::string& text) {
    sigset_t pipeOnly, old;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
    bool broken = false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            broken = errno == EPIPE;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (broken) {
        const timespec now{0, 0};
        sigtimedwait(&pipeOnly, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

} // namespace

bool TDetachedLauncher::RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                                   const std::optional<std::string>& secret) {
    // Everything the children use is made before the fork: between fork and exec only
    // async-signal-safe calls are allowed.
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    int input[2] = {-1, -1};
    if (secret && ::pipe2(input, O_CLOEXEC) != 0)
        return false;
    // Closed by a successful exec; a failed one writes its errno here.
    int status[2] = {-1, -1};
    if (::pipe2(status, O_CLOEXEC) != 0) {
        CloseIfOpen(input[0]);
        CloseIfOpen(input[1]);
        return false;
    }
    sigset_t none;
    sigemptyset(&none);

    const pid_t child = ::fork();
    if (child < 0) {
        for (int* fd : {&input[0], &input[1], &status[0], &status[1]})
            CloseIfOpen(*fd);
        return false;
    }
    if (child == 0) {
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                const int e = errno;
                (void)!::write(status[1], &e, sizeof e);
            }
            ::_exit(0);
        }
        ::setsid();
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (input[0] >= 0) {
            if (input[0] == STDIN_FILENO)
                ::fcntl(STDIN_FILENO, F_SETFD, 0);
            else
                ::dup2(input[0], STDIN_FILENO);
        }
        // Nothing of ours (the server connection above all) stays open in the started program.
        ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
        ::execve(argv[0], argv.data(), environ);
        const int e = errno;
        (void)!::write(status[1], &e, sizeof e);
        ::_exit(127);
    }

    CloseIfOpen(status[1]);
    CloseIfOpen(input[0]);
    int childStatus = 0;
    while (::waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n = 0;
    do
        n = ::read(status[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    CloseIfOpen(status[0]);
    const bool started = n == 0;
    if (input[1] >= 0) {
        if (started)
            WriteSecret(input[1], *secret + "\n");
        CloseIfOpen(input[1]);
    }
    return started;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace fenrik
