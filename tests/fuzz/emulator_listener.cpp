// The emulator's listener fed arbitrary bytes after a normal login: it must neither crash nor hang,
// and it must close the connection once the client has stopped sending.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "emulator/Emulator.h"

namespace {

int Connect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        std::abort();
    return fd;
}

// Reads until the peer closes; false when it does not within the time.
bool Drain(int fd, int ms, std::string* first = nullptr) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char buf[4096];
    for (;;) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count());
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, left);
        if (r < 0 && errno == EINTR) // the fuzzer's own timer
            continue;
        if (r <= 0)
            return false;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        if (first) {
            first->append(buf, static_cast<std::size_t>(n));
            if (first->find('\0') != std::string::npos)
                return true;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One server per input, stopped before returning: no thread of it runs while the input is judged.
    fenrik::emu::Emulator server;
    server.Start();
    int fd = Connect(server.Port());
    std::string hello = std::string("QX:cr:USER") + '\0';
    ::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
    std::string reply;
    if (!Drain(fd, 2000, &reply) || reply.rfind("<OK>:", 0) != 0) {
        std::fprintf(stderr, "connect reply: [%s]\n", reply.c_str());
        std::abort();
    }
    std::string login = "lg:" + reply.substr(5, reply.find('\0') - 5) + '\0';
    ::send(fd, login.data(), login.size(), MSG_NOSIGNAL);
    reply.clear();
    if (!Drain(fd, 2000, &reply))
        std::abort();
    ::send(fd, data, size, MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    if (!Drain(fd, 5000))
        std::abort(); // the listener kept a finished client's connection open
    ::close(fd);
    server.Stop();
    return 0;
}
