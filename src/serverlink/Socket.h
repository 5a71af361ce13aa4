#pragma once
// The TCP client socket under the server connection: blocking sends and receives with a
// poll-based wait, and a non-blocking mode in which arriving data is reported through a
// QSocketNotifier, so that server pushes can be handled on the event loop between requests.
// Failures are reported with the socket error codes the connection's messages are keyed by.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

class QSocketNotifier;

namespace fenrik {

enum TSocketBlockMode { bmBlocking = 0, bmNonBlocking = 1 };

// The socket error codes the messages are keyed by, and a few of them by name.
namespace wsa {
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSATRY_AGAIN = 11002;
} // namespace wsa

// Maps a POSIX errno value to its socket error code (unknown values map to themselves).
int SocketErrorFromErrno(int err);
// The text of a socket error code; "Unknown error code." for codes outside the table.
const char* SocketErrorText(int code);
// "Windows socket error. Code %d: <text>", the message of a socket failure.
std::string SocketErrorMessage(int code);

class TTcpClient {
public:
    TTcpClient();
    ~TTcpClient();
    TTcpClient(const TTcpClient&) = delete;
    TTcpClient& operator=(const TTcpClient&) = delete;

    bool Active() const { return fd_ >= 0; }
    void SetActive(bool value);
    bool Connected() const { return connected_; }
    // The descriptor, -1 when closed.
    int Handle() const { return fd_; }

    TSocketBlockMode BlockMode() const { return blockMode_; }
    // Stores the mode; on an open socket it also switches the read notification (on only for
    // non-blocking) and the socket's non-blocking flag (at its next send or receive).
    bool SetBlockMode(TSocketBlockMode mode);

    const std::string& RemoteHost() const { return remoteHost_; }
    void SetRemoteHost(const std::string& host);
    const std::string& RemotePort() const { return remotePort_; }
    void SetRemotePort(const std::string& port);

    long long BytesReceived() const { return bytesReceived_; }
    long long BytesSent() const { return bytesSent_; }

    // Creates the socket and connects it to RemoteHost:RemotePort.
    void Open();
    // Shuts the connection down (when connected) and closes the socket.
    void Close();

    // One send; the count sent or -1 (OnError has then fired).
    long SendBuf(const void* data, std::size_t length);
    // One receive; the count received (0 when the peer closed) or -1.
    long ReceiveBuf(void* buffer, std::size_t size);
    // One receive that fills the parts in order; the count received (0 when the peer closed) or -1.
    long ReceiveBufs(std::span<const std::span<char>> parts);
    // The same, waiting up to ms for data: a blocking socket waits in the receive itself, one
    // system call where a wait and a receive would be two. -1 with timedOut set when nothing came;
    // blocking receives after it keep that limit.
    long ReceiveBufsWithin(std::span<const std::span<char>> parts, int ms, bool& timedOut);
    // One receive that leaves the data queued.
    long PeekBuf(void* buffer, std::size_t size);
    // Receives, without waiting, at most `limit` of the bytes that are available now.
    std::string ReceiveAll(std::size_t limit = static_cast<std::size_t>(-1));
    // How many bytes can be received without waiting (0 on failure).
    std::size_t BytesAvailable() const;

    // Waits up to ms milliseconds (negative: no limit) for the wanted conditions. On return the
    // flags say which hold; the result is whether any did, so false after a wait of the whole
    // time (or a failed wait, reported through OnError). False at once when not active. A pending
    // socket error counts as readable (the receive then reports it); the exception condition is
    // urgent data.
    bool Select(bool* readReady, bool* writeReady, bool* exceptFlag, int ms);
    // True when data arrives within ms and one byte can be peeked. A peer that closed gives false
    // at once; a pending failure (a reset) goes to OnError.
    bool WaitForData(int ms);

    // The dotted local address this socket is bound to; empty when not connected.
    std::string LocalAddress() const;

    // "0.0.0.0" for an empty name; a dotted address as it is; any other name (also one that
    // begins with a digit) through the resolver, its first IPv4 address; empty when it fails.
    static std::string LookupHostAddr(const std::string& name);
    // The port of a known TCP service, else the text as a number; raises ETarvelUserError when
    // the text is neither.
    static int LookupPort(const std::string& text);
    static std::string LocalHostName();
    static std::string LocalHostAddr();

    // Events. OnError may raise; the raising call is then left with the socket as it stands.
    std::function<void(TTcpClient&, int socketError)> OnError;
    std::function<void(TTcpClient&)> OnCreateHandle;
    std::function<void(TTcpClient&)> OnDestroyHandle;
    std::function<void(TTcpClient&)> OnConnect;
    std::function<void(TTcpClient&)> OnDisconnect;
    std::function<void(TTcpClient&, const char* buf, long& len)> OnReceive;
    std::function<void(TTcpClient&, const char* buf, long& len)> OnSend;
    // The read notification: data arrived while the socket is in non-blocking mode. A peer that
    // closed the connection closes the socket instead.
    std::function<void(TTcpClient&)> OnReadNotify;

private:
    long CheckResult(long result);
    // recvmsg into the parts, retried when interrupted; the raw result, errno kept.
    long ReceiveParts(std::span<const std::span<char>> parts);
    // Counts and reports n bytes received into the parts.
    void Received(std::span<const std::span<char>> parts, long n);
    // One checked receive with the given flags, in the socket's current mode.
    long Receive(void* buffer, std::size_t size, int flags);
    void ReportError(int code);
    bool ApplyBlockMode();
    bool ApplyDescriptorMode();
    void ConnectSocket();
    void ReadNotified();

    int fd_ = -1;
    bool connected_ = false;
    TSocketBlockMode blockMode_ = bmBlocking;
    std::string remoteHost_;
    std::string remotePort_;
    long long bytesReceived_ = 0;
    long long bytesSent_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool inNotify_ = false;
    bool nonBlockingSet_ = false; // the descriptor's O_NONBLOCK as last set
    int receiveLimitMs_ = 0;      // the descriptor's receive time-out as last set; 0: none
};

} // namespace fenrik
