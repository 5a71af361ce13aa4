/*
 * Runs a TCP client over an IPv4 socket and reports failures as Winsock-style codes through
 * OnError. Open creates the descriptor and connects; Close undoes both and raises the matching
 * events. Requests are read in blocking mode, while in non-blocking mode a Qt notifier announces
 * data that arrives unasked. Changes of mode are applied lazily, so the send and receive methods
 * call ApplyDescriptorMode before they touch the socket. Most system call results pass through
 * CheckResult, which reads errno and therefore has to come directly after the call.
 */
#include "serverlink/Socket.h"

#include "platform/Errors.h"
#include "platform/TextConvert.h"
#include "platform/UserDialogs.h"
#include "serverlink/ConnectionStrings.h"
#include "serverlink/Strings.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

namespace fenrik {

// Callers compare and show these numbers, not errno values.
int SocketErrorFromErrno(int err) {
    switch (err) {
    case EINTR:
        return 10004;
    case EACCES:
        return 10013;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EMFILE:
        return 10024;
    // EWOULDBLOCK has the same value as EAGAIN on Linux, so a second case for it would not
    // compile.
    case EAGAIN:
        return 10035;
    case EINPROGRESS:
        return 10036;
    case EALREADY:
        return 10037;
    case ENOTSOCK:
        return 10038;
    case EDESTADDRREQ:
        return 10039;
    case EMSGSIZE:
        return 10040;
    case EPROTOTYPE:
        return 10041;
    case ENOPROTOOPT:
        return 10042;
    case EPROTONOSUPPORT:
        return 10043;
    case ESOCKTNOSUPPORT:
        return 10044;
    case EOPNOTSUPP:
        return 10045;
    case EPFNOSUPPORT:
        return 10046;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
        return 10054;
    case EPIPE:
        return 10054; // the peer went away while we were sending
    case ENOBUFS:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ESHUTDOWN:
        return 10058;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case EHOSTDOWN:
        return 10064;
    case EHOSTUNREACH:
        return 10065;
    case EUSERS:
        return 10067;
    // An errno without a counterpart is passed on unchanged. Linux errno values are far below
    // 10000, so they cannot be mistaken for a mapped code.
    default:
        return err;
    }
}

const char* SocketErrorText(int code) {
    for (const auto& entry : text::kSocketErrorTexts)
        if (entry.code == code)
            return entry.text;
    return text::kSocketErrorUnknown;
}

std::string SocketErrorMessage(int code) {
    char head[64];
    std::snprintf(head, sizeof head, text::kSocketErrorCode, code);
    const char* body = SocketErrorText(code);
    // The 2 is the room for what the format puts around the two texts. A format that adds more
    // would be cut off, and one that adds less would leave zero bytes at the end.
    std::string message(std::strlen(head) + std::strlen(body) + 2, '\0');
    // The size is one more than the string's length because snprintf also writes a terminator,
    // which lands on the string's own.
    std::snprintf(message.data(), message.size() + 1, text::kSocketErrorFormat, head, body);
    return message;
}

TTcpClient::TTcpClient() = default;

TTcpClient::~TTcpClient() {
    // Events must not reach an owner that is being destroyed with us.
    OnError = nullptr;
    OnDisconnect = nullptr;
    OnDestroyHandle = nullptr;
    Close();
}

void TTcpClient::SetActive(bool value) {
    if (value == Active())
        return;
    if (value)
        Open();
    else
        Close();
}

void TTcpClient::SetRemoteHost(const std::string& host) {
    if (host == remoteHost_)
        return;
    // The old connection belongs to the old host, so it ends here. Nothing reconnects by itself;
    // the next Open uses the new name.
    Close();
    remoteHost_ = host;
}

void TTcpClient::SetRemotePort(const std::string& port) {
    if (port == remotePort_)
        return;
    Close();
    remotePort_ = port;
}

long TTcpClient::CheckResult(long result) {
    // The result is passed through so that calls can be wrapped in place. Without an OnError
    // handler, the negative result is the only sign of a failure.
    if (result < 0)
        ReportError(SocketErrorFromErrno(errno));
    return result;
}

void TTcpClient::ReportError(int code) {
    if (OnError)
        OnError(*this, code);
}

void TTcpClient::Open() {
    if (!Active()) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (CheckResult(fd) < 0)
            return;
        // A fresh descriptor is blocking and has no receive limit, so the remembered states are
        // reset to match. Stale values would make ApplyDescriptorMode or ReceiveBufsWithin skip a
        // needed system call.
        fd_ = fd;
        nonBlockingSet_ = false;
        receiveLimitMs_ = 0;
        // TCP_NODELAY sends small requests at once instead of holding them back to be merged with
        // later data.
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        bytesReceived_ = 0;
        bytesSent_ = 0;
        if (OnCreateHandle)
            OnCreateHandle(*this);
    }
    // Tested afresh because the OnCreateHandle handler may have closed the socket. A descriptor
    // left over from a failed connect also gets here, and Open then tries to connect again.
    if (Active() && !connected_)
        ConnectSocket();
    // The connect itself always blocks; the non-blocking flag follows at the first use.
}

void TTcpClient::ConnectSocket() {
    // The lookup can block while the resolver works. Only IPv4 addresses come back, which fits the
    // AF_INET socket.
    std::string addr = LookupHostAddr(remoteHost_);
    if (addr.empty()) {
        ReportError(wsa::WSAHOST_NOT_FOUND);
        return;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // LookupPort raises ETarvelUserError for a port it cannot use, and that passes out through
    // Open. htons puts the number in network byte order.
    sa.sin_port = htons(static_cast<uint16_t>(LookupPort(remotePort_)));
    ::inet_pton(AF_INET, addr.c_str(), &sa.sin_addr);
    if (CheckResult(::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa)) == 0) {
        connected_ = true;
        if (OnConnect)
            OnConnect(*this);
    }
}

void TTcpClient::Close() {
    if (connected_) {
        // Cleared before the event, so a handler that calls Close again does not raise
        // OnDisconnect a second time.
        connected_ = false;
        if (fd_ >= 0)
            ::shutdown(fd_, SHUT_RDWR);
        if (OnDisconnect)
            OnDisconnect(*this);
    }
    // Checked again here, since the OnDisconnect handler may already have closed the descriptor.
    if (Active()) {
        // The notifier goes before the descriptor: the system may give the same number to another
        // file, which would then be watched by mistake.
        if (notifier_) {
            notifier_->setEnabled(false);
            // Never delete the notifier inside its own signal.
            if (inNotify_)
                notifier_.release()->deleteLater();
            else
                notifier_.reset();
        }
        ::close(fd_);
        // Reset before OnDestroyHandle, so the handler finds the client closed and may open it
        // again.
        fd_ = -1;
        if (OnDestroyHandle)
            OnDestroyHandle(*this);
    }
}

bool TTcpClient::SetBlockMode(TSocketBlockMode mode) {
    if (mode == blockMode_)
        return true;
    // The mode is remembered without a socket too; ApplyDescriptorMode compares the descriptor
    // with it later.
    blockMode_ = mode;
    if (!Active())
        return true;
    return ApplyBlockMode();
}

bool TTcpClient::ApplyBlockMode() {
    // Read notification exists only with an event loop; without one, pushes wait for the next request.
    if (blockMode_ == bmNonBlocking && !notifier_ && QAbstractEventDispatcher::instance()) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        // The notifier is also the context object of the connection, so the lambda cannot run once
        // the notifier is deleted.
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                         [this] { ReadNotified(); });
    }
    // Switching blocks around every request, so both changes are lazy: the notifier is only
    // switched off when it fires while blocking (the event loop does not run during a request
    // unless a handler opens a dialog), and the descriptor's flag is set at its next use.
    if (blockMode_ == bmNonBlocking && notifier_ && !notifier_->isEnabled())
        notifier_->setEnabled(true);
    return true;
}

bool TTcpClient::ApplyDescriptorMode() {
    bool wanted = blockMode_ == bmNonBlocking;
    if (fd_ < 0 || nonBlockingSet_ == wanted)
        return true;
    // The current flags are read first so that only O_NONBLOCK changes and the others stay set.
    int flags = ::fcntl(fd_, F_GETFL);
    if (CheckResult(flags) < 0)
        return false;
    if (CheckResult(::fcntl(fd_, F_SETFL, wanted ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK))) < 0)
        return false;
    // Recorded only after success, so a failed change is tried again at the next use.
    nonBlockingSet_ = wanted;
    return true;
}

void TTcpClient::ReadNotified() {
    if (!Active())
        return;
    // Restores the earlier value instead of false, so a nested notification does not clear the
    // flag while the outer one is still running. Close relies on it to choose between deleteLater
    // and direct deletion.
    struct Flag {
        bool& f;
        bool old;
        explicit Flag(bool& x) : f(x), old(x) { f = true; }
        ~Flag() { f = old; }
    } inNotify(inNotify_);
    // Unread data keeps the notifier firing, so it has to be switched off here. ApplyBlockMode
    // enables it again when the mode returns to non-blocking.
    if (blockMode_ == bmBlocking) {
        // A request is running (in a nested event loop): its reader takes the data.
        notifier_->setEnabled(false);
        return;
    }
    // Nothing raised here may cross the event loop: a failure is shown where it happens.
    try {
        // Peeking leaves the byte for the real reader. MSG_DONTWAIT is needed because the
        // descriptor's own flag may still say blocking.
        char c;
        long n = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0) {
            // The peer closed the connection: stop watching a socket that stays readable forever.
            Close();
            return;
        }
        if (n < 0) {
            // A wake-up without data is no failure; the notifier will fire again.
            if (errno == EAGAIN || errno == EINTR)
                return;
            // The code is taken before Close, whose own system calls may overwrite errno.
            int code = SocketErrorFromErrno(errno);
            Close(); // a failed socket stays readable forever too
            ReportError(code);
            return;
        }
        // The handler has to read the waiting data, or the notifier fires again for the same
        // bytes.
        if (OnReadNotify)
            OnReadNotify(*this);
    } catch (const std::exception& e) {
        ShowErrorMsg(e.what());
    }
}

// May send fewer bytes than asked, so the caller has to send the rest.
long TTcpClient::SendBuf(const void* data, std::size_t length) {
    long len = static_cast<long>(length);
    // OnSend sees the whole buffer before the attempt, even if the send then fails or is partial.
    if (OnSend)
        OnSend(*this, static_cast<const char*>(data), len);
    if (!Active()) {
        ReportError(wsa::WSAENOTCONN);
        return -1;
    }
    if (!ApplyDescriptorMode())
        return -1;
    long n;
    do {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE
        // and by default end the program. With it, the call fails with EPIPE, reported as 10054.
        n = ::send(fd_, data, static_cast<std::size_t>(len), MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    n = CheckResult(n);
    if (n > 0)
        bytesSent_ += n;
    return n;
}

// Common part of ReceiveBuf and PeekBuf. It neither counts bytes nor raises OnReceive, because
// peeked data will be read again. A result of 0 means the peer has closed its side.
long TTcpClient::Receive(void* buffer, std::size_t size, int flags) {
    if (!Active()) {
        ReportError(wsa::WSAENOTCONN);
        return -1;
    }
    if (!ApplyDescriptorMode())
        return -1;
    long n;
    do {
        n = ::recv(fd_, buffer, size, flags);
    } while (n < 0 && errno == EINTR);
    return CheckResult(n);
}

long TTcpClient::ReceiveBuf(void* buffer, std::size_t size) {
    long n = Receive(buffer, size, 0);
    if (n >= 0) {
        if (OnReceive)
            OnReceive(*this, static_cast<const char*>(buffer), n);
        bytesReceived_ += n;
    }
    return n;
}

// Fills the parts in order with a single system call. The raw result is returned with errno
// intact, so ReceiveBufsWithin can tell an expired limit from a failure before anything is
// reported.
long TTcpClient::ReceiveParts(std::span<const std::span<char>> parts) {
    std::array<iovec, 4> iov{};
    // At most four parts are used; further ones stay unfilled.
    const std::size_t count = std::min(parts.size(), iov.size());
    for (std::size_t i = 0; i < count; ++i)
        iov[i] = {parts[i].data(), parts[i].size()};
    msghdr m{};
    m.msg_iov = iov.data();
    m.msg_iovlen = count;
    long n;
    do {
        n = ::recvmsg(fd_, &m, 0);
    } while (n < 0 && errno == EINTR);
    return n;
}

// Splits the count over the parts in the order they were filled. With parts of 8 and 100 bytes and
// n = 50, OnReceive gets 8 bytes and then 42.
void TTcpClient::Received(std::span<const std::span<char>> parts, long n) {
    if (n <= 0)
        return;
    bytesReceived_ += n;
    if (OnReceive) {
        long left = n;
        for (std::size_t i = 0; i < parts.size() && left > 0; ++i) {
            long len = std::min(left, static_cast<long>(parts[i].size()));
            left -= len;
            OnReceive(*this, parts[i].data(), len);
        }
    }
}

long TTcpClient::ReceiveBufs(std::span<const std::span<char>> parts) {
    if (parts.size() == 1)
        return ReceiveBuf(parts[0].data(), parts[0].size());
    if (!Active()) {
        ReportError(wsa::WSAENOTCONN);
        return -1;
    }
    if (!ApplyDescriptorMode())
        return -1;
    long n = CheckResult(ReceiveParts(parts));
    Received(parts, n);
    return n;
}

// In non-blocking mode the wait is a poll before the receive; in blocking mode the kernel limits
// the receive itself, which saves a system call per read. An expired wait gives -1 with timedOut
// set and does not go to OnError.
long TTcpClient::ReceiveBufsWithin(std::span<const std::span<char>> parts, int ms, bool& timedOut) {
    timedOut = false;
    if (!Active()) {
        ReportError(wsa::WSAENOTCONN);
        return -1;
    }
    if (blockMode_ == bmNonBlocking) {
        bool readable = false;
        if (!Select(&readable, nullptr, nullptr, ms) || !readable) {
            timedOut = Active();
            return -1;
        }
        return ReceiveBufs(parts);
    }
    if (!ApplyDescriptorMode())
        return -1;
    // The limit stays on the descriptor, so it is set only when it changes, and it also holds for
    // later blocking receives. For example, 2500 ms becomes 2 seconds and 500000 microseconds. A
    // limit of 0 means waiting without end.
    if (ms != receiveLimitMs_) {
        timeval limit{ms / 1000, (ms % 1000) * 1000};
        if (CheckResult(::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit)) < 0)
            return -1;
        receiveLimitMs_ = ms;
    }
    long n = ReceiveParts(parts);
    // An expired SO_RCVTIMEO shows as EAGAIN. It is tested before CheckResult, which would report
    // it as an error.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        timedOut = true;
        return -1;
    }
    n = CheckResult(n);
    Received(parts, n);
    return n;
}

long TTcpClient::PeekBuf(void* buffer, std::size_t size) {
    return Receive(buffer, size, MSG_PEEK);
}

// A 0 can mean no data, a closed peer or a failed query; WaitForData tells more.
std::size_t TTcpClient::BytesAvailable() const {
    int n = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &n) < 0 || n < 0)
        return 0;
    return static_cast<std::size_t>(n);
}

std::string TTcpClient::ReceiveAll(std::size_t limit) {
    std::string data;
    // With 5000 bytes waiting and a limit of 4096, this call takes 4096 and leaves 904 for the
    // next.
    std::size_t n = std::min(BytesAvailable(), limit);
    if (n == 0)
        return data;
    data.resize(n);
    long got;
    do {
        // MSG_DONTWAIT keeps the call from blocking if another reader took the data after it was
        // counted. The bytes are added to the total, but OnReceive is not raised.
        got = ::recv(fd_, data.data(), n, MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    // A failed receive hands over nothing; the failure shows at the next checked call.
    data.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    bytesReceived_ += static_cast<long long>(data.size());
    return data;
}

// Only conditions whose pointer is given are asked for and reported. The flags are cleared first,
// so they are defined on every return. False means that the time ran out, the poll failed or no
// requested condition holds.
bool TTcpClient::Select(bool* readReady, bool* writeReady, bool* exceptFlag, int ms) {
    if (readReady)
        *readReady = false;
    if (writeReady)
        *writeReady = false;
    if (exceptFlag)
        *exceptFlag = false;
    if (!Active())
        return false;
    pollfd p{fd_, 0, 0};
    if (readReady)
        p.events |= POLLIN;
    if (writeReady)
        p.events |= POLLOUT;
    if (exceptFlag)
        p.events |= POLLPRI;
    int rc;
    do {
        // A negative time waits without end.
        rc = ::poll(&p, 1, ms < 0 ? -1 : ms); // an interrupted wait starts over
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        CheckResult(rc);
        return false;
    }
    if (rc == 0)
        return false;
    bool any = false;
    // A pending error (a reset) makes the socket readable, and the receive then reports it; the
    // error condition is urgent data, as the socket's users expect.
    if (readReady && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
        *readReady = true;
        any = true;
    }
    if (writeReady && (p.revents & POLLOUT)) {
        *writeReady = true;
        any = true;
    }
    if (exceptFlag && (p.revents & (POLLPRI | POLLNVAL))) {
        *exceptFlag = true;
        any = true;
    }
    return any;
}

bool TTcpClient::WaitForData(int ms) {
    bool readable = false, failed = false;
    if (!Select(&readable, nullptr, &failed, ms) || !readable || failed)
        return false;
    char c;
    // A closed peer also makes the socket readable, but the peek then returns 0. So true means
    // that at least one byte can really be read.
    return PeekBuf(&c, 1) == 1;
}

std::string TTcpClient::LocalAddress() const {
    if (fd_ < 0)
        return {};
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // Also gives empty text if the socket has no IPv4 address.
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) < 0 || sa.sin_family != AF_INET)
        return {};
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &sa.sin_addr, buf, sizeof buf);
    return buf;
}

std::string TTcpClient::LookupHostAddr(const std::string& name) {
    // On Linux, connecting to this address reaches the local machine.
    if (name.empty())
        return "0.0.0.0";
    in_addr a{};
    // A dotted address is returned as it is, without asking the resolver.
    if (::inet_pton(AF_INET, name.c_str(), &a) == 1)
        return name;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    // Empty text tells ConnectSocket that the host was not found. Of several addresses only the
    // first is used.
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &res) != 0 || !res)
        return {};
    char buf[INET_ADDRSTRLEN] = {};
    const auto* sa = reinterpret_cast<const sockaddr_in*>(res->ai_addr);
    ::inet_ntop(AF_INET, &sa->sin_addr, buf, sizeof buf);
    ::freeaddrinfo(res);
    return buf;
}

// A service name is tried before a number: "telnet" gives 23 where the system's service table
// lists it.
int TTcpClient::LookupPort(const std::string& text) {
    if (!text.empty()) {
        servent buf{};
        servent* se = nullptr;
        char scratch[1024];
        if (::getservbyname_r(text.c_str(), "tcp", &buf, scratch, sizeof scratch, &se) == 0 && se)
            return ntohs(static_cast<uint16_t>(se->s_port));
    }
    const auto number = ServerTextToInteger(text);
    if (!number) {
        char message[512];
        // The text is cut to 400 characters to leave room in the buffer for the words around it.
        std::snprintf(message, sizeof message, text::kInvalidInteger, text.substr(0, 400).c_str());
        throw ETarvelUserError(message);
    }
    // A port outside the 16-bit range would wrap to another port instead of failing.
    const std::int64_t port = *number;
    // For example, 65616 would become 80 in 16 bits. 0 is refused as well.
    if (port < 1 || port > 65535) {
        char message[512];
        std::snprintf(message, sizeof message, text::kPortOutOfRange, text.c_str());
        throw ETarvelUserError(message);
    }
    return static_cast<int>(port);
}

std::string TTcpClient::LocalHostName() {
    // The buffer is zeroed and one byte longer than the size passed on, so the name is terminated
    // even when it fills all 256 bytes.
    char buf[257] = {};
    if (::gethostname(buf, 256) != 0)
        return {};
    return buf;
}

std::string TTcpClient::LocalHostAddr() {
    return LookupHostAddr(LocalHostName());
}

} // namespace fenrik
