/*
 * Forwards loopback connections to a server port and disturbs one chosen request or its reply.
 * Run, on its own thread, polls both sockets of each Pair: FromClient cuts the input into whole
 * requests with RequestLength and hands them to PassOn, while FromServer copies reply bytes back
 * as the fault of that pair allows. Tests arm a single fault under mutex_; it disarms when it
 * strikes, but a stall or cut then stays with that connection. Drop and Restore block until Run
 * has carried them out.
 */
#include "support/FaultProxy.h"

#include "support/FakeServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace fenrik::test {

namespace {

// True means that everything was sent, which includes a size of 0; FromServer relies on that when
// a cut lets nothing through.
bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int ConnectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
        // Small requests go out at once instead of being gathered by the Nagle algorithm, which
        // would blur the timing of tests.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return fd;
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

} // namespace

FaultProxy::FaultProxy(int serverPort) : serverPort_(serverPort) {
    Listen();
    if (listenFd_ < 0)
        throw std::runtime_error("fault proxy: cannot listen");
    if (::pipe2(wakeFd_, O_CLOEXEC | O_NONBLOCK) < 0)
        throw std::runtime_error("fault proxy: no pipe");
    thread_ = std::thread([this] { Run(); });
}

FaultProxy::~FaultProxy() {
    {
        std::lock_guard lock(mutex_);
        // Run reads the flag under the same mutex. The pairs are closed only after the join,
        // because the thread works on them without a lock.
        stop_ = true;
    }
    Wake();
    thread_.join();
    CloseAll();
    if (listenFd_ >= 0)
        ::close(listenFd_);
    ::close(wakeFd_[0]);
    ::close(wakeFd_[1]);
}

void FaultProxy::Listen() {
    // The same port again after a drop: the program reconnects to where it was.
    listenFd_ = ListenOnLoopback(port_);
}

void FaultProxy::Wake() {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_[1], &c, 1);
}

// Hands Run a command, 1 to close everything and 2 to listen again, and waits until it is done. It
// must not be called on the proxy's own thread, which would then wait for itself.
void FaultProxy::Command(int wanted) {
    std::unique_lock lock(mutex_);
    wanted_ = wanted;
    // A ticket: the first command gets 1 and waits until served_ reaches 1. The wait gives up the
    // mutex, so Run can take the command.
    const int mine = ++commands_;
    Wake();
    done_.wait(lock, [&] { return served_ >= mine; });
}

void FaultProxy::Drop() {
    Command(1);
}

void FaultProxy::Restore() {
    Command(2);
}

// Replaces a fault that is armed but has not struck, and counts matching requests from now on. A
// connection already stalled or being cut stays so.
void FaultProxy::Arm(Fault fault, const std::string& piece, int nth, std::size_t cutAfter) {
    std::lock_guard lock(mutex_);
    armed_ = fault;
    piece_ = piece;
    nth_ = nth;
    cutAfter_ = cutAfter;
    struck_ = false;
}

void FaultProxy::StallReply(const std::string& piece, int nth) {
    Arm(Fault::Stall, piece, nth);
}

void FaultProxy::CutReply(std::size_t bytes, const std::string& piece, int nth) {
    Arm(Fault::Cut, piece, nth, bytes);
}

void FaultProxy::DropRequest(const std::string& piece, int nth) {
    Arm(Fault::Drop, piece, nth);
}

void FaultProxy::RefuseRequest(const std::string& piece, int nth) {
    Arm(Fault::Refuse, piece, nth);
}

// Holds for requests read from now on; those already held keep the time they were given.
void FaultProxy::Delay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

bool FaultProxy::Struck() const {
    std::lock_guard lock(mutex_);
    return struck_;
}

int FaultProxy::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void FaultProxy::CloseAll() {
    for (Pair& p : pairs_) {
        ::close(p.client);
        ::close(p.server);
    }
    pairs_.clear();
}

void FaultProxy::Accept() {
    const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    int one = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A pair always has both ends. If the server cannot be reached the client is closed, and it
    // sees a connection that ends at once.
    const int server = ConnectLoopback(serverPort_);
    if (server < 0) {
        ::close(client);
        return;
    }
    Pair pair;
    pair.client = client;
    pair.server = server;
    pairs_.push_back(std::move(pair));
}

// False tells Run to close both sockets of the pair. PassOn, PassHeld and FromServer use the same
// convention.
bool FaultProxy::FromClient(Pair& pair) {
    char buf[65536];
    const ssize_t n = ::recv(pair.client, buf, sizeof buf, 0);
    if (n <= 0)
        return n < 0 && errno == EINTR;
    pair.pending.append(buf, static_cast<std::size_t>(n));
    // Whole requests are passed on one by one, each after it is known whether it is the chosen one.
    while (const std::size_t length = RequestLength(pair.pending)) {
        std::string request = pair.pending.substr(0, length);
        pair.pending.erase(0, length);
        Fault fault = Fault::None;
        std::size_t cutAfter = 0;
        std::chrono::milliseconds delay{0};
        {
            std::lock_guard lock(mutex_);
            // With nth 2 the first match lowers nth_ to 1 and passes, and the second lowers it to
            // 0 and is struck. The order of the tests matters: only matches seen while a fault is
            // armed are counted.
            if (armed_ != Fault::None && request.find(piece_) != std::string::npos && --nth_ <= 0) {
                fault = armed_;
                cutAfter = cutAfter_;
                armed_ = Fault::None;
                struck_ = true;
            }
            // Requests kept from the server are not counted. A delayed one counts when it is read,
            // not when it is sent.
            if (fault != Fault::Drop && fault != Fault::Refuse)
                ++requests_;
            delay = delay_;
        }
        // Requests keep their order: one behind a held one waits for it.
        if (delay.count() > 0 || !pair.held.empty()) {
            // The fault travels with the request and takes hold when that is sent, so replies to
            // earlier requests still get through.
            pair.held.push_back({Clock::now() + delay, std::move(request), fault, cutAfter});
            continue;
        }
        if (!PassOn(pair, request, fault, cutAfter))
            return false;
    }
    // A cut after 0 bytes must end the connection here, as FromServer would close it only once the
    // server sent something.
    return !(pair.fault == Fault::Cut && pair.left == 0);
}

bool FaultProxy::PassOn(Pair& pair, const std::string& request, Fault fault, std::size_t cutAfter) {
    if (fault == Fault::Drop)
        return false;
    if (fault == Fault::Refuse) {
        const std::string error = reply::Plain("<PROTECT>");
        // The client gets an error frame made here and the connection stays open, while the server
        // learns nothing of the request.
        return SendAll(pair.client, error.data(), error.size());
    }
    // For a stall or a cut the server still gets the whole request and can carry it out; only the
    // reply is disturbed.
    if (!SendAll(pair.server, request.data(), request.size()))
        return false;
    if (fault != Fault::None) {
        // Later requests without a fault do not reset this, so the replies to them are affected as
        // well.
        pair.fault = fault;
        pair.left = cutAfter;
    }
    return true;
}

// Only the front is looked at, so a request with a shorter delay still waits for the one before
// it.
bool FaultProxy::PassHeld(Pair& pair, Clock::time_point now) {
    while (!pair.held.empty() && pair.held.front().due <= now) {
        const Held h = std::move(pair.held.front());
        pair.held.pop_front();
        if (!PassOn(pair, h.request, h.fault, h.cutAfter))
            return false;
    }
    return !(pair.fault == Fault::Cut && pair.left == 0);
}

bool FaultProxy::FromServer(Pair& pair) {
    char buf[65536];
    const ssize_t n = ::recv(pair.server, buf, sizeof buf, 0);
    if (n <= 0)
        return n < 0 && errno == EINTR;
    switch (pair.fault) {
    case Fault::None:
        return SendAll(pair.client, buf, static_cast<std::size_t>(n));
    case Fault::Stall:
        return true; // the reply is swallowed; the client waits
    case Fault::Cut: {
        // With 10 bytes left and 25 read, 10 are passed and the pair is closed. With 4 read, 4 are
        // passed, 6 remain and the connection goes on.
        const std::size_t passed = std::min(pair.left, static_cast<std::size_t>(n));
        pair.left -= passed;
        return SendAll(pair.client, buf, passed) && pair.left > 0;
    }
    case Fault::Drop:
    case Fault::Refuse:
        break; // never the fault of a pair: the request was not passed on
    }
    return false;
}

void FaultProxy::Run() {
    for (;;) {
        int wanted = 0;
        {
            std::lock_guard lock(mutex_);
            if (stop_)
                return;
            wanted = wanted_;
            wanted_ = 0;
        }
        if (wanted == 1) {
            CloseAll();
            if (listenFd_ >= 0)
                ::close(listenFd_);
            // Marks the listener as gone: a later Restore opens it again, and poll ignores a
            // negative descriptor.
            listenFd_ = -1;
        } else if (wanted == 2 && listenFd_ < 0) {
            Listen();
        }
        if (wanted != 0) {
            // Reported only after the sockets were closed or opened, so the test finds the new
            // state when Drop or Restore returns.
            std::lock_guard lock(mutex_);
            served_ = commands_;
            done_.notify_all();
        }

        // The listener keeps its slot even at -1, so that the sockets of the pairs begin at index
        // 2.
        std::vector<pollfd> fds{{wakeFd_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
        // The wait ends when the next held request is due.
        Clock::time_point wakeAt = Clock::now() + std::chrono::milliseconds(200);
        for (const Pair& p : pairs_) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
            if (!p.held.empty())
                wakeAt = std::min(wakeAt, p.held.front().due);
        }
        // Rounded up, because a remaining half millisecond would become 0 and poll would spin
        // until the request is due. Overdue times are raised to zero, since a negative time-out
        // makes poll wait without limit.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
            std::max(wakeAt - Clock::now(), Clock::duration::zero()));
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
        if (ready < 0)
            continue;
        if (fds[0].revents) {
            char drain[64];
            while (::read(wakeFd_[0], drain, sizeof drain) > 0) {
            }
        }
        // Survivors are moved to a new vector instead of erasing the others, since pairs_[i] must
        // keep matching its entries in fds: pair 1 has 4 and 5.
        std::vector<Pair> kept;
        for (std::size_t i = 0; i < pairs_.size(); ++i) {
            Pair& p = pairs_[i];
            const short fromClient = fds[2 + 2 * i].revents, fromServer = fds[3 + 2 * i].revents;
            // Held requests go first, before newer input from the same client is read.
            bool alive = PassHeld(p, Clock::now());
            if (alive && (fromClient & (POLLIN | POLLHUP | POLLERR)))
                alive = FromClient(p);
            if (alive && (fromServer & (POLLIN | POLLHUP | POLLERR)))
                alive = FromServer(p);
            if (alive) {
                kept.push_back(std::move(p));
            } else {
                ::close(p.client);
                ::close(p.server);
            }
        }
        pairs_ = std::move(kept);
        // Done after the pairs are replaced: a pair accepted earlier would have no entry in fds
        // and would be lost in the assignment.
        if (listenFd_ >= 0 && (fds[1].revents & POLLIN))
            Accept();
    }
}

} // namespace fenrik::test
