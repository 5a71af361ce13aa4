#pragma once
// The program's one link to the server's listener: connect and log in to a namespace, then send
// ObjectScript text to be evaluated or executed, one synchronous request at a time. Between
// requests the server may push callbacks and events; they are read through the socket's read
// notification and handled on the event loop.

#include "platform/Errors.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/Socket.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QObject;

namespace fenrik {

// Cuts reply frames out of the received bytes. A frame is the bytes up to and including a NUL;
// the frames tagged "<GO ON>", "<CALLBACK>" and "<ONMSGCALLBACK>" carry a byte count after their
// ":" and that many data bytes after the NUL. In terminal state the bytes up to the next NUL are
// raw output. The buffer is allocated once; a frame in progress survives between reads.
class TFrameReader {
public:
    static constexpr std::size_t Capacity = 32768;
    // Counted data from this size on is received into its own string rather than copied there.
    static constexpr std::size_t DirectSize = 4096;
    // The most storage set aside ahead of data that has yet to arrive.
    static constexpr std::size_t KeepLimit = 1 << 20;
    enum TState { rsNormal = 0, rsCounted = 1, rsTerminal = 2 };

    TFrameReader();

    // Where one receive may write, in stream order. While counted data is awaited that is the
    // data's own storage, then the buffer. With the buffer empty after a large counted frame, the
    // next frame is expected to have the same header: its header goes to the buffer and its data
    // straight to a string of the same length; a guess that fails costs one copy.
    struct TSpans {
        std::array<std::span<char>, 3> part;
        std::size_t count = 0;
    };
    TSpans ReceiveSpans();
    // n bytes were written across the spans of the last ReceiveSpans, in order.
    void Received(std::size_t n);

    // Storage a caller is done with, for the data of a large counted frame to come: kept in place
    // of a smaller one, so its bytes are written by the receive alone, with no allocation.
    void Recycle(std::string storage);

    std::size_t FreeSize() const { return Capacity - end_ + start_; }
    // Copies in as much as fits; returns the count taken.
    std::size_t Append(std::string_view bytes);

    // Cuts the next complete frame into `frame`; false when more bytes are needed. In terminal
    // state each call with bytes buffered gives one "<TERMINAL>" NUL <output> frame. With data
    // given, a counted frame comes apart: `frame` gets its header and NUL, `data` its bytes, so a
    // large reply reaches the caller without a copy.
    bool Extract(std::string& frame, std::string* data = nullptr);

    TState State() const { return state_; }
    // Terminal state begins at once, or right after the frame in progress when one is half read
    // (a push the server had begun before the request); leaving it is at once.
    void SetTerminal(bool on);
    bool Terminal() const { return state_ == rsTerminal || terminalWanted_; }
    // Bytes wait in the buffer, or a frame is half read.
    bool Pending() const { return start_ != end_ || state_ == rsCounted; }
    // The buffer is full and holds no frame end: nothing more can be read into it.
    bool Stuck() const;
    void Clear();

private:
    void Compact();
    // Starts the counted frame whose header, with its NUL, is the len bytes at start_.
    void BeginCounted(std::size_t len, std::size_t count);
    // Adds data bytes to the counted frame in progress.
    void TakeData(const char* p, std::size_t n);
    // Takes a receive into guessed spans as the guessed frame; false when it is another one.
    bool TakeGuess(std::size_t n);

    std::unique_ptr<char[]> buf_;
    std::size_t start_ = 0, end_ = 0;
    TState state_ = rsNormal;
    bool terminalWanted_ = false;
    std::size_t pending_ = 0; // data bytes still missing from the counted frame in progress
    std::string partial_;     // the header and NUL of the counted frame in progress
    // Its data: the first filled_ bytes are read; the rest is room a receive may write into.
    std::string partialData_;
    std::size_t filled_ = 0;
    // The header length and count of the last large counted frame: the guess for the next one.
    std::size_t guessHeader_ = 0, guessCount_ = 0;
    // Where a guessed frame's data is received. Its size is kept between frames: growing a string
    // clears the new bytes, and the receive overwrites them anyway.
    std::string guessData_;
    // What the last ReceiveSpans handed out: the length of its data span, and whether it guessed.
    std::size_t dataSpan_ = 0;
    bool guessed_ = false;
};

// The tag of a frame: from its first "<" to its first ">", empty when there is none.
std::string_view FrameTag(std::string_view frame);

// Credentials sent with the connect request when Active.
struct TMAuthorization {
    bool Active = false;
    std::string UserName;
    std::string Password;
    std::string Application;
};

enum class TErrorHandler { htException = 0, htEvent = 1 };

// What the thread does while a request waits for its reply, called after each kReplyWaitSliceMs
// without one (the program lets its window repaint there). One for the process; empty: none.
inline constexpr int kReplyWaitSliceMs = 20;
void SetReplyWaitHandler(std::function<void()> handler);

class TMConnect : public TServerRequests {
public:
    TMConnect();
    ~TMConnect() override;
    TMConnect(const TMConnect&) = delete;
    TMConnect& operator=(const TMConnect&) = delete;

    // Properties. The connection ones refuse writes while Active (ceCannotChangeProperty).
    bool RaiseBreakFlowError() const { return raiseBreakFlowError_; }
    void SetRaiseBreakFlowError(bool v) { raiseBreakFlowError_ = v; }
    bool StoreSession() const { return storeSession_; }
    void SetStoreSession(bool v) { storeSession_ = v; }
    bool ActiveSession() const { return !jobName_.empty(); }
    TErrorHandler ErrorHandler() const { return errorHandler_; }
    void SetErrorHandler(TErrorHandler h) { errorHandler_ = h; }
    const std::string& ServerAddress() const { return serverAddress_; }
    void SetServerAddress(const std::string& v);
    const std::string& NameSpace() const { return nameSpace_; }
    void SetNameSpace(const std::string& v);
    const std::string& Host() const { return host_; }
    void SetHost(const std::string& v);
    int ServerPort() const { return serverPort_; }
    void SetServerPort(int v);
    bool Active() const { return active_; }
    void SetActive(bool v);
    // The session ended by a failure (a time-out, a broken reply, a closed or reset socket), not by
    // SetActive(false), and no login has succeeded since. Requests then fail until it is reopened.
    bool LinkLost() const;
    const std::string& CacheError() const { return cacheError_; }
    // Read in milliseconds; written in minutes (above 0; at most 100).
    int TimeOut() const { return timeOut_; }
    void SetTimeOut(int minutes);
    // For tools and tests that need a wait shorter than a minute.
    void SetTimeOutMilliseconds(int ms) { timeOut_ = ms > 0 ? ms : timeOut_; }
    TMAuthorization& Authorization() { return authorization_; }
    std::vector<std::string> Query;
    const std::vector<std::string>& QueryResult() const { return queryResult_; }

    const std::string& SessionId() const { return sessionId_; }
    const std::string& JobName() const { return jobName_; }
    int SessionPort() const { return sessionPort_; }
    const std::string& LastRequest() const { return lastRequest_; }
    TTcpClient& Socket() { return *socket_; }

    // Requests. Each returns the data of the reply's last "<GO ON>" frame, or empty.
    std::string GetValue(const std::string& expression) override;
    // The same, with the value received into value's own storage, so a caller that asks again
    // and again keeps one buffer. On a failure value is empty.
    void GetValueInto(const std::string& expression, std::string& value);
    std::string SetValue(const std::string& name, const std::string& value) override;
    std::string Execute(const std::string& commandLine) override;
    std::string Kill(const std::string& name) override;
    // Each piece of output fires OnTerminalOutput.
    std::string ExecuteTerminal(const std::string& commandLine) override;
    // Every group but the last fires OnGroupRead; returns the last group.
    std::string FetchGroups(const std::string& expression);
    // The server's major version; 4 when it cannot be read.
    int GetServerVersion();
    // Asked once per session.
    std::string ServerVersionText() override;

    // The busy count: while above 0 the socket blocks and idle pushes are not read.
    void SetBusy(bool busy);
    bool IsBusy() const { return busy_ > 0; }
    // A request of this connection waits for its reply and the wait handler runs: whatever that
    // handler reaches cannot send another (its reply would be taken for the first one's).
    bool Waiting() const { return waiting_ > 0; }
    // Keeps the socket blocking across the requests of one operation.
    class BusyGuard {
    public:
        explicit BusyGuard(TMConnect& connection) : c_(connection) { c_.SetBusy(true); }
        ~BusyGuard() { c_.SetBusy(false); }
        BusyGuard(const BusyGuard&) = delete;
        BusyGuard& operator=(const BusyGuard&) = delete;

    private:
        TMConnect& c_;
    };

    // Events.
    std::function<void(TMConnect&, const std::string& eventName, const std::string& eventParams)>
        OnServerEvent;
    std::function<void(TMConnect&)> OnBeginConnect;
    std::function<void(TMConnect&, bool connected)> OnEndConnect;
    std::function<void(TMConnect&, const std::string& value, bool& cont)> OnGroupRead;
    std::function<void(TMConnect&, const std::string& value)> OnTerminalOutput;
    std::function<void(TMConnect&, TConnectError error)> OnConnectError;
    std::function<void(TMConnect&, int socketError)> OnSocketError; // never fired
    std::function<void(TMConnect&, const std::string& command, std::string& callbackResult)> OnCallback;

private:
    void Connect();
    void Login();
    void SendClientInfo();
    void Disconnect();
    void OpenSocket();
    void SendBuffer(std::string_view bytes);
    void SendRequest(std::string request);
    // A counted frame's data goes into data when given (TFrameReader::Extract).
    std::string ReceiveFrame(std::string* data = nullptr);
    // Sends lastRequest_ and reads its reply to the end.
    std::string Transact();
    std::string Request(const char* command, std::initializer_list<std::string_view> args);
    void CheckActive();
    // Refuses a request, connect or disconnect from inside the wait handler.
    void CheckNotWaiting();
    void RunWaitHandler();
    void PropertyLocked();
    void RaiseConnectError(TConnectError code);
    void SocketError(int code);
    // Drops the connection after a time-out or a broken reply and raises the one error for it.
    [[noreturn]] void LoseLink();
    void SocketDataAvailable();
    void HandleIdleData();
    void ScheduleIdleData();
    void AnswerCallback(const std::string& id, const std::string& answer);
    // Runs the handler of a callback or event frame and answers it; a handler's failure is kept in
    // handlerFailed (the first one wins) so the reply can still be read to its end.
    void HandlePush(const std::string& frame, std::string* lastPayload, std::exception_ptr& handlerFailed);
    void Drop();

    int busy_ = 0;
    int waiting_ = 0;
    std::unique_ptr<TTcpClient> socket_;
    std::string sessionId_;
    std::string jobName_;
    std::optional<std::string> versionText_; // of this session's server
    TFrameReader reader_;
    int sessionPort_ = 0;
    std::string lastRequest_;
    std::vector<std::string> queryResult_;

    bool raiseBreakFlowError_ = true;
    bool storeSession_ = false;
    TErrorHandler errorHandler_ = TErrorHandler::htException;
    std::string serverAddress_;
    std::string nameSpace_;
    std::string host_;
    int serverPort_ = 0;
    bool active_ = false;
    bool lost_ = false;
    std::string cacheError_;
    int timeOut_ = 10000;
    TMAuthorization authorization_;
    bool idleScheduled_ = false;
    std::unique_ptr<QObject> idleContext_;
};

} // namespace fenrik
