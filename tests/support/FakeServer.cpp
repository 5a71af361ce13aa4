/*
 * Plays back scripted replies to one loopback client at a time, on a thread that the constructor
 * starts and the destructor joins. Run polls a wake pipe, the listening socket and the client.
 * Bytes read collect in inbuf_, NextRequest cuts them into requests, Record stores each one, and
 * Answer picks the rule whose steps RunReply then carries out. Test threads work only on the state
 * guarded by mutex_; Push and Disconnect then write to the pipe so that the poll ends early. The
 * mutex is released before replies and responders run, so a test can read the record while a reply
 * is still pausing.
 */
#include "support/FakeServer.h"

#include "serverlink/Connection.h"
#include "serverlink/ListCodec.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace fenrik::test {

namespace {

// The count covers the payload alone, not the head or the NUL: head "r" with a 5-byte payload
// gives "r:5", NUL and the 5 bytes, 9 in all. RequestLength does the same sum backwards.
std::string Counted(std::string_view head, std::string_view payload) {
    std::string r(head);
    r += ':';
    r += std::to_string(payload.size());
    // Appended as a char, because the literal "\0" would count as an empty C string and add
    // nothing.
    r += '\0';
    r += payload;
    return r;
}

// Encodes with TCacheList, the class NextRequest decodes with. Rules made with On compare whole
// requests, so the bytes built here must equal what the client sends.
std::string List(std::initializer_list<std::string_view> items) {
    std::vector<TListValue> values;
    for (auto i : items)
        values.emplace_back(std::string(i));
    TCacheList list;
    list.Build(values);
    return list.Text();
}

bool AllDigits(std::string_view s) {
    // An empty count must fail here, since std::stoul throws on an empty string.
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

namespace reply {
std::string Ok() {
    return std::string("<OK>", 4) + '\0';
}
std::string GoOn(std::string_view data) {
    return Counted("<GO ON>", data);
}
std::string Value(std::string_view data) {
    // The value "abc" becomes "<GO ON>:3", NUL, "abc", "<OK>", NUL. The closing frame marks the
    // end of the answer.
    return GoOn(data) + Ok();
}
std::string Plain(std::string_view text) {
    return std::string(text) + '\0';
}
// The id stands before the count, so id 5 with a 12-byte command starts "<CALLBACK>5:12".
// CallbackAnswer builds the same frame for the other direction.
std::string Callback(int id, std::string_view command) {
    return Counted("<CALLBACK>" + std::to_string(id), command);
}
std::string Event(int id, std::string_view name, std::string_view params) {
    return Counted("<ONMSGCALLBACK>" + std::to_string(id), List({name, params}));
}
} // namespace reply

namespace request {
std::string Get(std::string_view e) {
    return Counted("r", List({e}));
}
std::string Set(std::string_view n, std::string_view v) {
    return Counted("w", List({n, v}));
}
std::string Exec(std::string_view c) {
    return Counted("x", List({c}));
}
std::string Kill(std::string_view n) {
    return Counted("k", List({n}));
}
std::string Terminal(std::string_view c) {
    return Counted("t", List({c}));
}
std::string Fetch(std::string_view e) {
    return Counted("fl", List({e}));
}
std::string ClientInfo(std::string_view a) {
    return Counted("si", List({a}));
}
// This head has two colons, which RequestLength takes as the form without a payload. A further
// colon inside ns would make it read as the counted form.
std::string Connect(std::string_view ns) {
    return "QX:cr:" + std::string(ns) + '\0';
}
std::string Login(std::string_view s) {
    return "lg:" + std::string(s) + '\0';
}
std::string CallbackAnswer(int id, std::string_view a) {
    return Counted("<CALLBACK>" + std::to_string(id), a);
}
// The one request without a NUL, which is why RequestLength and NextRequest both test for it
// separately.
std::string Quit() {
    return "qt";
}
} // namespace request

// Only adds a step. Nothing is sent until RunReply goes through the steps on the server's thread.
Reply& Reply::Send(std::string bytes) {
    steps.push_back({Step::Send, std::move(bytes), 0});
    return *this;
}
Reply& Reply::Pause(int ms) {
    steps.push_back({Step::Pause, {}, ms});
    return *this;
}
Reply& Reply::AwaitAnswer() {
    steps.push_back({Step::AwaitAnswer, {}, 0});
    return *this;
}
Reply& Reply::Close() {
    steps.push_back({Step::Close, {}, 0});
    return *this;
}
Reply& Reply::Reset() {
    steps.push_back({Step::Reset, {}, 0});
    return *this;
}
// Ten bytes in pieces of 4 become 4, pause, 4, pause, 2, with no pause before the first or after
// the last. Empty input gives a reply without steps. The piece must be at least 1, as the loop
// advances by it.
Reply Reply::Split(std::string_view bytes, std::size_t piece, int ms) {
    Reply r;
    for (std::size_t i = 0; i < bytes.size(); i += piece) {
        if (i > 0)
            r.Pause(ms);
        r.Send(std::string(bytes.substr(i, piece)));
    }
    return r;
}

std::size_t RequestLength(std::string_view b) {
    // Tested before the search for a NUL: a quit has none and would otherwise count as incomplete
    // for good.
    if (b.substr(0, 2) == "qt")
        return 2;
    auto nul = b.find('\0');
    if (nul == std::string_view::npos)
        return 0;
    std::string_view head = b.substr(0, nul);
    std::string_view cmd = head.substr(0, head.find(':'));
    bool counted = false;
    if (head.substr(0, 10) == "<CALLBACK>")
        counted = true;
    else if (cmd == "r" || cmd == "w" || cmd == "x" || cmd == "k" || cmd == "t" || cmd == "fl" || cmd == "si")
        counted = true;
    else if (cmd == "QX") // "QX:cr:ns" plain, "QX:cr:ns:L" counted
        counted = std::count(head.begin(), head.end(), ':') >= 3;
    // A request without a payload, such as a login, ends with its NUL.
    if (!counted)
        return nul + 1;
    // Taken after the last colon, because a head such as "QX:cr:ns:L" has several.
    std::string_view count = head.substr(head.rfind(':') + 1);
    // At most 8 digits are converted, so std::stoul cannot go out of range and the sum below
    // cannot overflow. A count that is not a number is taken as 0, and the request then ends at
    // its NUL.
    std::size_t n = AllDigits(count) && count.size() < 9 ? std::stoul(std::string(count)) : 0;
    // For "r:5" the NUL is at index 3, so the request is 3 + 1 + 5 = 9 bytes. With only 8 of them
    // in the buffer the result is 0 and the caller has to read more.
    return b.size() >= nul + 1 + n ? nul + 1 + n : 0;
}

int ListenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Lets a port be bound again while closed connections on it still linger, as when a listener
    // returns to the port it had before.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(static_cast<std::uint16_t>(port));
    // A failed socket call is caught here too, before bind is tried. The port is left unchanged on
    // failure.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) < 0 || ::listen(fd, 8) < 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // With port 0 the system chose the number, and only the bound socket can tell which.
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    port = ntohs(sa.sin_port);
    return fd;
}

// The thread starts last, when the socket and the pipe exist. The socket already listens when the
// constructor returns, so a client can connect at once and waits in the backlog until Run accepts
// it.
FakeServer::FakeServer() {
    listenFd_ = ListenOnLoopback(port_);
    if (listenFd_ < 0)
        throw std::runtime_error("fake server: cannot listen");
    // Non-blocking at both ends: Run drains the pipe until a read fails, and Wake must not hang on
    // a full one.
    if (::pipe2(wakeFd_, O_CLOEXEC | O_NONBLOCK) < 0)
        throw std::runtime_error("fake server: no pipe");
    thread_ = std::thread([this] { Run(); });
}

// The flag is set before the wake-up so that Run finds it when poll returns. Descriptors are
// closed only after the join, since the thread uses them without a lock until then.
FakeServer::~FakeServer() {
    stop_ = true;
    Wake();
    thread_.join();
    if (clientFd_ >= 0)
        ::close(clientFd_);
    ::close(listenFd_);
    ::close(wakeFd_[0]);
    ::close(wakeFd_[1]);
}

void FakeServer::Wake() {
    char c = 1;
    // The result can be ignored: if the pipe is full, poll finds it readable anyway.
    [[maybe_unused]] auto n = ::write(wakeFd_[1], &c, 1);
}

FakeServer& FakeServer::On(std::string request, Reply reply, int times) {
    std::lock_guard lock(mutex_);
    rules_.push_back({std::move(request), std::nullopt, nullptr, std::move(reply), times});
    return *this;
}

FakeServer& FakeServer::OnPattern(const std::string& pattern, Reply reply, int times) {
    std::lock_guard lock(mutex_);
    // A malformed pattern throws std::regex_error here, in the test's own thread, and no rule is
    // added.
    rules_.push_back({std::nullopt, std::regex(pattern), nullptr, std::move(reply), times});
    return *this;
}

// The responder runs on the server's thread without mutex_ held. It may call the public methods
// that lock it, but state it shares with the test needs its own guard.
FakeServer& FakeServer::OnRequest(std::function<std::optional<Reply>(const Received&)> responder) {
    std::lock_guard lock(mutex_);
    rules_.push_back({std::nullopt, std::nullopt, std::move(responder), {}, -1});
    return *this;
}

// With session "17" the connect is answered "<OK>:17" and the login expected next is exactly
// "lg:17" and a NUL; another session number does not match. The first matching rule wins, so a
// test that wants its own answer to one of these requests must add that rule before this call.
FakeServer& FakeServer::AcceptLogin(std::string session, std::string job) {
    OnRequest([session](const Received& r) -> std::optional<Reply> {
        if (r.command == "QX")
            return Reply(reply::Plain("<OK>:" + session));
        return std::nullopt;
    });
    On(request::Login(session), reply::Plain("<OK>:" + job));
    OnRequest([](const Received& r) -> std::optional<Reply> {
        if (r.command == "si")
            return Reply(reply::Ok());
        if (r.command == "qt")
            return Reply().Close();
        return std::nullopt;
    });
    return *this;
}

// Returns before the reply has run; WaitPushed tells when it has.
void FakeServer::Push(Reply reply) {
    {
        std::lock_guard lock(mutex_);
        pushes_.push_back(std::move(reply));
    }
    Wake();
}

// Takes effect in Run after the requests that poll reported are served and before queued pushes.
// Without a client the flag is cleared and nothing happens.
void FakeServer::Disconnect() {
    {
        std::lock_guard lock(mutex_);
        disconnectWanted_ = true;
    }
    Wake();
}

std::vector<std::string> FakeServer::Requests() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& r : received_)
        out.push_back(r.raw);
    return out;
}

std::vector<Received> FakeServer::ReceivedRequests() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::string FakeServer::Bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

std::vector<std::string> FakeServer::Unmatched() const {
    std::lock_guard lock(mutex_);
    return unmatched_;
}

int FakeServer::Connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

// Counts what received_ holds, so after ClearRecord n starts from zero again. A request counts as
// soon as it is recorded, which is before its answer goes out.
bool FakeServer::WaitForRequests(std::size_t n, int ms) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return received_.size() >= n; });
}

bool FakeServer::WaitPushed(int ms) const {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last reply has left it while its steps are still running,
    // and pushing_ covers that time.
    return changed_.wait_for(lock, std::chrono::milliseconds(ms),
                             [&] { return pushes_.empty() && !pushing_; });
}

// Rules, queued pushes and the connection count stay as they are.
void FakeServer::ClearRecord() {
    std::lock_guard lock(mutex_);
    received_.clear();
    bytes_.clear();
    unmatched_.clear();
}

void FakeServer::CloseClient() {
    if (clientFd_ >= 0)
        ::close(clientFd_);
    // The value -1 is what ends the loops in SendAll, AwaitAnswer and Run after a close in the
    // middle of a reply.
    clientFd_ = -1;
    // Half a request left by this client must not be joined to the first bytes of the next one.
    inbuf_.clear();
}

void FakeServer::SendAll(std::string_view bytes) {
    std::size_t sent = 0;
    while (clientFd_ >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the test program. One call may take only part of the bytes, hence the loop.
        long n = ::send(clientFd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            CloseClient();
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

// True only when new bytes arrived. False can mean a time-out or a closed connection, which
// callers tell apart by clientFd_.
bool FakeServer::ReadMore(int ms) {
    if (clientFd_ < 0)
        return false;
    pollfd p{clientFd_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0)
        return false;
    char buf[65536];
    long n = ::recv(clientFd_, buf, sizeof buf, 0);
    if (n <= 0) {
        CloseClient();
        return false;
    }
    inbuf_.append(buf, static_cast<std::size_t>(n));
    {
        // Tests read bytes_ through Bytes, so it needs the lock. inbuf_ belongs to the server's
        // thread alone.
        std::lock_guard lock(mutex_);
        bytes_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

std::optional<Received> FakeServer::NextRequest() {
    std::size_t len = RequestLength(inbuf_);
    if (len == 0)
        return std::nullopt;
    Received r;
    r.raw = inbuf_.substr(0, len);
    inbuf_.erase(0, len);
    std::string_view raw = r.raw;
    auto nul = raw.find('\0');
    std::string_view head = raw.substr(0, nul);
    // Must return before the code below, which counts from nul: a quit has none, so nul is npos
    // here.
    if (raw == "qt") {
        r.command = "qt";
        return r;
    }
    if (head.substr(0, 10) == "<CALLBACK>")
        r.command = std::string(head.substr(0, head.rfind(':')));
    else
        r.command = std::string(head.substr(0, head.find(':')));
    // The session is everything after "lg:", and a login has no payload to decode.
    if (r.command == "lg") {
        r.args.emplace_back(head.substr(3));
    } else if (r.command == "QX") {
        // "QX:cr:ns" and, with credentials, ":L" NUL $LIST(user, password, application)
        std::string_view rest = head.substr(std::min<std::size_t>(6, head.size()));
        // For "QX:cr:ns:L" the rest is "ns:L", and cutting at the colon leaves "ns". Credentials
        // from the payload are appended after it.
        r.args.emplace_back(rest.substr(0, rest.find(':')));
    }
    if (RequestLength(raw) && nul + 1 < raw.size() && r.command != "lg") {
        TCacheList list;
        list.SetText(std::string(raw.substr(nul + 1)));
        // A callback answer is plain text and not a list, so it becomes a single argument as it
        // stands.
        if (r.command.rfind("<CALLBACK>", 0) == 0)
            r.args.emplace_back(raw.substr(nul + 1));
        else
            for (int i = 1; i <= list.Count(); ++i)
                r.args.push_back(list.GetItem(i));
    }
    return r;
}

// Called before Answer, so once the client has its reply the request is already visible in
// Requests.
void FakeServer::Record(const Received& r) {
    std::lock_guard lock(mutex_);
    received_.push_back(r);
    changed_.notify_all();
}

// Chooses a reply under the lock but runs it after release, so pauses in the script do not block
// the test. The reply is copied out of its rule, which can therefore be used again.
void FakeServer::Answer(const Received& r) {
    Reply chosen;
    bool found = false;
    {
        std::unique_lock lock(mutex_);
        // By index: the test may add rules while a responder runs unlocked, which can move them.
        for (std::size_t i = 0; i < rules_.size(); ++i) {
            // Used-up rules stay in the vector instead of being erased, so i still means the same
            // rule after the lock was given up.
            if (rules_[i].times == 0)
                continue;
            std::optional<Reply> got;
            if (rules_[i].exact && *rules_[i].exact == r.raw)
                got = rules_[i].reply;
            else if (rules_[i].pattern && std::regex_search(r.raw, *rules_[i].pattern))
                got = rules_[i].reply;
            else if (rules_[i].responder) {
                // Copied because the rule itself can move in memory while the lock is open.
                auto responder = rules_[i].responder;
                lock.unlock();
                got = responder(r);
                lock.lock();
            }
            if (got) {
                // A rule added with 2 goes to 1, then 0, and is skipped from then on. Negative
                // values are never counted down.
                if (rules_[i].times > 0)
                    --rules_[i].times;
                chosen = std::move(*got);
                found = true;
                break;
            }
        }
        if (!found)
            unmatched_.push_back(r.raw);
    }
    // The client gets an error frame at once instead of running into its time-out, and Unmatched
    // shows which request it was.
    if (!found)
        chosen = Reply(reply::Plain("<UNSCRIPTED>"));
    RunReply(chosen);
}

void FakeServer::RunReply(const Reply& reply) {
    for (const Reply::Step& step : reply.steps) {
        if (stop_)
            return;
        switch (step.kind) {
        case Reply::Step::Send:
            SendAll(step.bytes);
            break;
        case Reply::Step::Pause: {
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(step.ms);
            // Sleeps at most 5 ms at a time so that the destructor does not have to wait for a
            // long pause to end.
            while (!stop_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(step.ms, 5)));
            break;
        }
        case Reply::Step::AwaitAnswer: {
            // When the 5 seconds run out the script simply goes on with its next step.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!stop_ && clientFd_ >= 0 && std::chrono::steady_clock::now() < until) {
                std::optional<Received> r = NextRequest();
                if (!r) {
                    // A short wait, so that stop_ and the deadline are looked at again soon.
                    ReadMore(20);
                    continue;
                }
                Record(*r);
                // The callback answer is recorded but not put to the rules, so it does not show up
                // in Unmatched.
                if (r->command.rfind("<CALLBACK>", 0) == 0)
                    break;
                // This can nest: the chosen reply runs to its end, even one with its own
                // AwaitAnswer, before this wait continues.
                Answer(*r);
            }
            break;
        }
        case Reply::Step::Close:
            CloseClient();
            break;
        case Reply::Step::Reset:
            if (clientFd_ >= 0) {
                linger hard{1, 0}; // close with a reset, not an orderly end
                ::setsockopt(clientFd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            }
            CloseClient();
            break;
        }
    }
}

void FakeServer::ServeWaiting() {
    while (ReadMore(0)) {
        // Requests are cut out after each read, because the read that finds the connection closed
        // also empties inbuf_.
        while (auto r = NextRequest()) {
            Record(*r);
            Answer(*r);
        }
    }
}

void FakeServer::Run() {
    while (!stop_) {
        pollfd fds[3] = {{wakeFd_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}, {clientFd_, POLLIN, 0}};
        // The client's entry is left out while there is none. The 200 ms limit makes the loop look
        // at stop_ even if no wake-up arrives.
        int n = ::poll(fds, clientFd_ >= 0 ? 3 : 2, 200);
        if (stop_)
            break;
        if (n < 0)
            continue;
        if (fds[0].revents) {
            char buf[64];
            // Reads until the pipe is empty; a byte left behind would make the next poll return at
            // once.
            while (::read(wakeFd_[0], buf, sizeof buf) > 0) {
            }
        }
        if (clientFd_ >= 0 && n > 0 && fds[2].fd == clientFd_ &&
            (fds[2].revents & (POLLIN | POLLHUP | POLLERR)))
            ServeWaiting();
        // One client at a time: a new connection takes the place of the current one.
        if (fds[1].revents & POLLIN) {
            int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                // What the previous client sent before it went is still its request: a quit has no
                // answer, and the client may already be on its next connection.
                ServeWaiting();
                CloseClient();
                clientFd_ = fd;
                int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                std::lock_guard lock(mutex_);
                ++connections_;
                changed_.notify_all();
            }
        }
        // The flag is taken and cleared in one step under the lock, and the close follows outside
        // it.
        bool disconnect;
        {
            std::lock_guard lock(mutex_);
            disconnect = disconnectWanted_;
            disconnectWanted_ = false;
        }
        if (disconnect)
            CloseClient();
        // Without a client the pushes stay queued. If one of them closes the connection, the rest
        // wait for the next client.
        while (clientFd_ >= 0) {
            Reply push;
            {
                std::lock_guard lock(mutex_);
                if (pushes_.empty())
                    break;
                push = std::move(pushes_.front());
                pushes_.pop_front();
                // Set under the same lock as the pop, so WaitPushed cannot find the queue empty
                // and nothing running in between.
                pushing_ = true;
            }
            RunReply(push);
            std::lock_guard lock(mutex_);
            pushing_ = false;
            changed_.notify_all();
        }
    }
}

void Connect(TMConnect& cc, const FakeServer& server, int timeOutMs) {
    cc.SetHost("127.0.0.1");
    cc.SetServerPort(server.Port());
    cc.SetTimeOutMilliseconds(timeOutMs);
    // Comes last so that host, port and time-out are already set when the connection is activated.
    cc.SetActive(true);
}

int RefusingPort() {
    // A port the system handed out and took back: free, and nobody listens on it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which makes bind pick a free one.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

void EnsureCoreApplication() {
    // QCoreApplication keeps referring to argc and argv for as long as it lives, so they must be
    // static. An application that already exists is used as it is.
    static int argc = 1;
    static char name[] = "fenrik-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// The condition is called several times a round and once more after the deadline, so it must bear
// repeated calls. A result that arrives in the last round still counts.
bool ProcessEventsUntil(const std::function<bool()>& done, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents returns when nothing is pending, and without this sleep the loop would
        // keep a processor busy.
        if (!done())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

} // namespace fenrik::test
