#pragma once
// A scripted stand-in for the server's listener, for tests of anything that talks to the server.
//
// It listens on a loopback port in its own thread, cuts what the client sends into requests,
// answers each with the reply of the first rule that matches it (exact bytes, a regular
// expression, or a function), and records every byte and every request it got. Replies are
// scripts: bytes to send, pauses between pieces, waiting for the client's next request (a callback
// answer), closing the connection. Pushes can be sent at any time between requests.
//
//     FakeServer server;
//     server.AcceptLogin();
//     server.On(request::Get("$H"), reply::Value("66000,100"));
//     TMConnect cc;
//     Connect(cc, server);
//     EXPECT_EQ(cc.GetValue("$H"), "66000,100");
//     EXPECT_EQ(server.Requests().back(), request::Get("$H"));

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fenrik {
class TMConnect;
}

namespace fenrik::test {

// Frames the listener sends.
namespace reply {
std::string Ok();                         // "<OK>" NUL
std::string GoOn(std::string_view data);  // "<GO ON>:n" NUL data
std::string Value(std::string_view data); // GoOn(data) + Ok(): a request's answer
std::string Plain(std::string_view text); // text NUL (an error frame, a connect reply)
std::string Callback(int id, std::string_view command);
// A server event: "<ONMSGCALLBACK>id:n" NUL $LIST(name, params).
std::string Event(int id, std::string_view name, std::string_view params);
} // namespace reply

// Requests the client sends, byte for byte.
// Fixed commands the program sends, spelled out so tests assert them letter for letter.
namespace sent {
inline constexpr char kSubscribeDebugEvents[] =
    "d SubsMsgs^%ZQORLS(\"DEBUGEVENT\",1,0,\"OnMsgCallBack^%ZQORLS\")";
inline constexpr char kGetVersion[] = "$$GetVersion^%apiOBJ()";
} // namespace sent

namespace request {
std::string Get(std::string_view expression);
std::string Set(std::string_view name, std::string_view value);
std::string Exec(std::string_view commandLine);
std::string Kill(std::string_view name);
std::string Terminal(std::string_view commandLine);
std::string Fetch(std::string_view expression);
std::string ClientInfo(std::string_view address);
std::string Connect(std::string_view nameSpace);
std::string Login(std::string_view session);
std::string CallbackAnswer(int id, std::string_view answer);
std::string Quit();
} // namespace request

// One scripted answer: steps run in order on the server's thread.
class Reply {
public:
    struct Step {
        enum Kind { Send, Pause, AwaitAnswer, Close, Reset } kind;
        std::string bytes;
        int ms = 0;
    };

    Reply() = default;
    Reply(std::string bytes) { Send(std::move(bytes)); } // NOLINT: a plain byte string is a reply
    Reply(const char* bytes) { Send(bytes); }            // NOLINT

    Reply& Send(std::string bytes);
    Reply& Pause(int ms);
    // Waits (up to 5 s) for the client's callback answer, then goes on. Other requests that come
    // first (a callback handler asking the server something) are answered by the rules meanwhile.
    Reply& AwaitAnswer();
    Reply& Close();
    // Aborts the connection: the client sees "connection reset".
    Reply& Reset();

    // The bytes sent in pieces of `piece` bytes with `ms` between them.
    static Reply Split(std::string_view bytes, std::size_t piece, int ms);

    std::vector<Step> steps;
};

// One request as received.
struct Received {
    std::string raw;               // the whole request, byte for byte
    std::string command;           // "r", "w", "lg", "QX", "<CALLBACK>5", "qt" ...
    std::vector<std::string> args; // the $LIST elements of a counted request as texts
};

class FakeServer {
public:
    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    int Port() const { return port_; }

    // Rules are tried in the order they were added; `times` limits how often one answers
    // (negative: always). A request no rule matches gets the error frame "<UNSCRIPTED>" NUL.
    FakeServer& On(std::string request, Reply reply, int times = -1);
    // ECMAScript regular expression searched in the raw request bytes.
    FakeServer& OnPattern(const std::string& pattern, Reply reply, int times = -1);
    // A responder; no value means "not mine", the next rule is tried.
    FakeServer& OnRequest(std::function<std::optional<Reply>(const Received&)> responder);

    // Accepts connect (with or without credentials), login and client information, and closes
    // the connection on quit.
    FakeServer& AcceptLogin(std::string session = "17", std::string job = "4242");

    // Runs a reply now, between requests (waits for a client when none is connected yet).
    void Push(Reply reply);
    // Closes the client's connection.
    void Disconnect();

    std::vector<std::string> Requests() const;
    std::vector<Received> ReceivedRequests() const;
    std::string Bytes() const;
    std::vector<std::string> Unmatched() const;
    int Connections() const;
    // Waits until at least n requests in all were received; false on time-out.
    bool WaitForRequests(std::size_t n, int ms = 10000) const;
    // Waits until every pushed reply has been run.
    bool WaitPushed(int ms = 10000) const;
    void ClearRecord();

private:
    struct Rule {
        std::optional<std::string> exact;
        std::optional<std::regex> pattern;
        std::function<std::optional<Reply>(const Received&)> responder;
        Reply reply;
        int times = -1;
    };

    void Run();
    void Wake();
    void Answer(const Received& r);
    void RunReply(const Reply& reply);
    bool ReadMore(int ms);
    // Reads what the client has sent so far and answers every complete request in it.
    void ServeWaiting();
    std::optional<Received> NextRequest();
    void Record(const Received& r);
    void SendAll(std::string_view bytes);
    void CloseClient();

    int listenFd_ = -1;
    int wakeFd_[2] = {-1, -1};
    int clientFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::string inbuf_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Rule> rules_;
    std::deque<Reply> pushes_;
    bool pushing_ = false;
    std::vector<Received> received_;
    std::string bytes_;
    std::vector<std::string> unmatched_;
    int connections_ = 0;
    bool disconnectWanted_ = false;

    std::thread thread_;
};

// A socket listening on the loopback port (0: a free one, written back); -1 when it cannot listen.
int ListenOnLoopback(int& port);

// A loopback port where nobody listens: every connect to it is refused at once.
int RefusingPort();

// Splits the client's bytes into requests: the size of the first complete one, or 0.
std::size_t RequestLength(std::string_view bytes);

// Connects cc to the server on loopback (the server must accept the login), with a request time-out
// that only a fault reaches, even on a busy machine.
void Connect(TMConnect& cc, const FakeServer& server, int timeOutMs = 10000);

// A QCoreApplication for the test program, created once (read notification needs an event loop).
void EnsureCoreApplication();
// Runs the event loop until done() holds or ms pass; returns done().
bool ProcessEventsUntil(const std::function<bool()>& done, int ms = 10000);

} // namespace fenrik::test
