// The listener: accepts connections, creates jobs on connect and login, and answers the requests of
// each job on its own thread with the frames of the wire protocol.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "emulator/Emulator.h"
#include "emulator/Interpreter.h"
#include "emulator/ListCodec.h"
#include "emulator/ServerParts.h"
#include "emulator/Strings.h"

namespace fenrik::emu {

namespace {

// Runs a TCP server with one acceptor thread and one thread for each connection. A connect request
// creates a Session that waits in Impl::pending until a login, perhaps on another connection,
// claims it by id; after that Serve runs requests through the session's Interp and sends back
// frames. Events are pushed from other threads, so writes share the connection's writeMutex. Where
// locks nest, the order is Impl::mutex, sessionMutex, writeMutex, then the transcript's own. Start
// prepares everything before the acceptor runs, and Stop ends the threads before it closes the
// listening sockets.
std::string Escape(std::string_view bytes, bool quote = false) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\\' || (quote && c == '"')) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else if (c == 0) {
            out += "\\0";
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Ends a text with the NUL that closes a frame, so the text itself must not contain one.
std::string Frame(const std::string& text) {
    return text + '\0';
}

// Appends tag, colon, length, NUL and data, so data "hello" under tag T becomes T:5, a NUL and
// hello. The reader goes by the length, so the data may hold NULs. The buffer has room for the
// colon and the 20 digits of the largest 64-bit size.
void AppendCounted(std::string& out, std::string_view tag, std::string_view data) {
    char count[24];
    count[0] = ':';
    const char* end = std::to_chars(count + 1, count + sizeof count, data.size()).ptr;
    out.reserve(out.size() + tag.size() + static_cast<std::size_t>(end - count) + 1 + data.size());
    out.append(tag).append(count, static_cast<std::size_t>(end - count)).append(1, '\0').append(data);
}

std::string Counted(const std::string& tag, const std::string& data) {
    std::string out;
    AppendCounted(out, tag, data);
    return out;
}

std::string NowText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // The reentrant form is needed because connection threads write to the transcript at the same
    // time.
    localtime_r(&t, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &tm);
    return b;
}

// The error frame text: control bytes would break the frame, so they are shown as "?".
std::string ErrorText(const ServerError& e) {
    std::string t = e.Text();
    // The cast keeps bytes from 128 up, negative where char is signed, from being taken for
    // control bytes and replaced.
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 32)
            c = '?';
    return t;
}

class Transcript {
public:
    bool Open(const std::string& file) {
        out_.open(file, std::ios::app | std::ios::binary);
        on_ = out_.is_open();
        return static_cast<bool>(out_);
    }
    // Opened before the listener starts, so read without the lock; a line is only built when on.
    bool On() const { return on_; }
    // Does nothing when no transcript is open, so callers need On() just to save building the
    // text. The lock keeps lines from different threads whole and their times in order; the flush
    // puts each line in the file at once.
    void Line(int session, char dir, const std::string& text) {
        if (!out_.is_open())
            return;
        std::lock_guard lock(mutex_);
        out_ << NowText() << " #" << session << ' ' << dir << ' ' << text << '\n';
        out_.flush();
    }

private:
    std::mutex mutex_;
    std::ofstream out_;
    bool on_ = false;
};

} // namespace

struct Session {
    int id = 0;
    std::unique_ptr<Interp> interp;
};

struct Connection;

struct Emulator::Impl {
    explicit Impl(EmulatorOptions o)
        : options(std::move(o)), rt(options.namespaces.empty() ? std::vector<std::string>{kUserNamespace}
                                                               : Normalized(options.namespaces)) {}

    // Serve turns the requested namespace to upper case before it looks it up, so the configured
    // names must be in upper case too.
    static std::vector<std::string> Normalized(std::vector<std::string> v) {
        for (auto& s : v)
            s = Upper(s);
        return v;
    }

    // Must stay declared before rt: members are initialised in this order, and rt's initialiser
    // reads options.namespaces.
    EmulatorOptions options;
    Runtime rt;
    Transcript transcript;
    int listenFd = -1, redirectFd = -1;
    int port = 0, redirectPort = 0;
    // Stop writes a byte to the second end; the acceptor polls the first, so it wakes even when no
    // client connects.
    int wake[2] = {-1, -1};
    std::thread acceptor;
    std::atomic<bool> stopping{false};
    bool started = false;

    mutable std::mutex mutex; // guards the members below
    std::list<std::shared_ptr<Connection>> connections;
    std::map<int, std::unique_ptr<Session>> pending; // connected, not yet logged in
    // Raised before use, so ids start at 1 and 0 can mean that there is no session.
    int nextSession = 0;

    void AcceptLoop();
    void Serve(std::shared_ptr<Connection> c);
    std::unique_ptr<Session> NewSession(const std::string& ns);
    void InstallListenerLabels();
};

// Shared by the connection list, its own thread and any push in progress. The socket is closed in
// the destructor and elsewhere merely shut down, so its number cannot be given to a new socket
// while a holder may still use it.
struct Connection : ClientChannel {
    Connection(Emulator::Impl& s, int f) : server(s), fd(f) {}
    ~Connection() override {
        if (fd >= 0)
            ::close(fd);
    }

    Emulator::Impl& server;
    int fd;
    // Has to be joined before the last reference goes, since destroying a joinable std::thread
    // ends the process.
    std::thread thread;
    std::atomic<bool> done{false};
    std::mutex writeMutex;
    // Bytes received and not yet consumed. A receive may bring part of a message or several at
    // once, so what is left over stays for the next read.
    std::string in;
    // Where a receive lands before it joins in: the connection's own, not the stack's.
    static constexpr std::size_t kReceiveSize = 65536;
    std::unique_ptr<char[]> received;
    std::unique_ptr<Session> session; // after login
    std::mutex sessionMutex;          // guards reading session from the push side
    // Shared by pushes and callbacks, so no two of them on a connection carry the same id. Atomic
    // because they are numbered on different threads.
    std::atomic<int> nextCallbackId{0};
    bool groups = false; // the running request is a group fetch
    bool terminal = false;
    std::vector<int> created; // sessions this connection asked for
    bool holdPushes = false;  // guarded by writeMutex
    std::vector<std::string> heldPushes;

    int SessionId() const { return session ? session->id : 0; }

    bool SendRaw(const std::string& bytes) {
        std::lock_guard lock(writeMutex);
        return SendLocked(bytes);
    }

    // Pushes wait while terminal output is being collected: the client takes everything up to the
    // output's NUL for output, so a push sent then would be shown as text and lost.
    void SendPush(const std::string& frame) {
        std::lock_guard lock(writeMutex);
        if (holdPushes)
            heldPushes.push_back(frame);
        else
            SendLocked(frame);
    }

    // Releasing sends the waiting frames in the order they came, under the same lock, so a new
    // push cannot overtake them.
    void HoldPushes(bool hold) {
        std::lock_guard lock(writeMutex);
        holdPushes = hold;
        if (hold)
            return;
        for (const std::string& f : heldPushes)
            SendLocked(f);
        heldPushes.clear();
    }

    // The caller must hold writeMutex, or frames from two threads could mix. The loop goes on
    // after a partial send, and MSG_NOSIGNAL makes a closed peer an error result instead of a
    // signal that ends the process.
    bool SendLocked(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        if (server.transcript.On())
            server.transcript.Line(SessionId(), '<', Escape(bytes));
        return true;
    }

    // Reads until n bytes are buffered; false when the peer closed or the server stops (Stop shuts
    // the socket down, which ends a receive that waits).
    bool Need(std::size_t n) {
        while (in.size() < n) {
            if (server.stopping)
                return false;
            if (!received)
                received = std::make_unique<char[]>(kReceiveSize);
            ssize_t got = ::recv(fd, received.get(), kReceiveSize, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            in.append(received.get(), static_cast<std::size_t>(got));
        }
        return true;
    }

    // One message: its header (bytes before the NUL) and its counted data. "qt" has neither.
    bool ReadMessage(std::string& header, std::string& data) {
        header.clear();
        data.clear();
        if (!Need(2))
            return false;
        // Tested before the search for a NUL, because this message has none and the search would
        // wait for bytes that never come.
        if (in.compare(0, 2, "qt") == 0) {
            header = "qt";
            in.erase(0, 2);
            return true;
        }
        std::size_t nul;
        while ((nul = in.find('\0')) == std::string::npos) {
            if (in.size() > 1024)
                return false; // no request header is that long: not our protocol
            // Asks for one byte more than is buffered, which forces another receive.
            if (!Need(in.size() + 1))
                return false;
        }
        header = in.substr(0, nul);
        in.erase(0, nul + 1);
        // Counted requests carry ":" L before the NUL.
        std::size_t colon = header.rfind(':');
        // Decides whether the last colon starts a length. A connect request has two colons of its
        // own, so QX:cr:USER has no data and QX:cr:USER:12 has 12 bytes. In a login the colon
        // stands before the session id, which must not be read as a length.
        bool counted = false;
        if (header.rfind("QX:cr:", 0) == 0)
            counted = std::count(header.begin(), header.end(), ':') >= 3;
        else if (header.rfind("lg:", 0) != 0)
            counted = colon != std::string::npos;
        if (counted) {
            std::string count = header.substr(colon + 1);
            // At most six digits, so the conversion cannot overflow and a message's data stays
            // below 1,000,000 bytes.
            if (count.empty() || count.size() > 6 ||
                count.find_first_not_of("0123456789") != std::string::npos)
                return false;
            std::size_t n = std::stoul(count);
            if (!Need(n))
                return false;
            data = in.substr(0, n);
            in.erase(0, n);
            // Leaves the bare request type: r:5 becomes r, which is what Serve compares.
            header.erase(colon);
        }
        return true;
    }

    // Asks without waiting and reads nothing, so unread requests stay where they are. A peer that
    // has closed its sending side counts as gone.
    bool Alive() override {
        pollfd p{fd, POLLRDHUP, 0};
        return !(::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)));
    }

    void SendGroup(const std::string& data) override {
        if (!groups)
            return; // rows only travel in a group fetch
        if (data.size() > kMaxString + 1)
            Throw(kErrMaxString);
        FlushTerminal();
        SendRaw(Counted(kFrameGoOn, data));
    }

    // Ends the terminal output early so that another frame can follow it. Clearing the flag keeps
    // Serve from sending a second closing NUL, and held pushes go out once the NUL has ended the
    // text.
    void FlushTerminal() {
        if (!terminal)
            return;
        terminal = false;
        Interp& in = *session->interp;
        std::string out = in.Output();
        in.Output().clear();
        // A NUL inside the output would end it early on the client; it cannot be carried.
        std::erase(out, '\0');
        SendRaw(out + '\0');
        HoldPushes(false);
    }

    // Sends a command to the client and blocks the connection's thread until the answer with the
    // same id arrives. Answers with other ids are passed over; any other request, or a lost
    // connection, raises kErrNoCallback.
    std::string Callback(const std::string& command) override {
        FlushTerminal();
        int id = ++nextCallbackId;
        if (!SendRaw(Counted(kFrameCallback + std::to_string(id), command)))
            Throw(kErrNoCallback);
        for (;;) {
            std::string header, data;
            if (!ReadMessage(header, data))
                Throw(kErrNoCallback);
            std::string tag = kFrameCallback;
            if (header.rfind(tag, 0) == 0 && header.substr(tag.size()) == std::to_string(id)) {
                server.transcript.Line(SessionId(), '>', header + " " + Escape(data));
                return data;
            }
            // Answers to pushes may come first; anything else cannot be answered here.
            if (header.rfind(tag, 0) != 0)
                Throw(kErrNoCallback);
        }
    }
};

std::unique_ptr<Session> Emulator::Impl::NewSession(const std::string& ns) {
    auto s = std::make_unique<Session>();
    std::lock_guard lock(mutex);
    s->id = ++nextSession;
    // Job numbers follow the session ids: session 1 runs as job 4242. The login reply reports this
    // number, not the id.
    s->interp = std::make_unique<Interp>(rt, 4241 + s->id, ns);
    return s;
}

// The listener's own labels; labels added through GetRuntime() before Start take precedence.
void Emulator::Impl::InstallListenerLabels() {
    auto add = [this](const char* routine, const char* label, NativeLabel fn) {
        // A label that is already there is kept, which also makes a second Start after Stop
        // harmless.
        if (!rt.natives[routine].count(label))
            rt.AddNative(routine, label, std::move(fn));
    };
    add(kEventRoutine, "SubsMsgs", [](Interp& in, CallArgs& args) {
        if (args.empty() || !args[0].Present())
            Throw(kErrParameter);
        // A missing second argument means on, so the name alone subscribes and a 0 after it ends
        // the subscription.
        bool on = args.size() < 2 || !args[1].Present() || IsTrue(args[1].Get());
        in.Subscribe(args[0].Get().s, on);
        return Value{};
    });
    add(kEventRoutine, "OnMsgCallBack", [](Interp&, CallArgs&) { return Value{}; });
    if (options.testHooks)
        add(kListenerRoutine, "Callback", [](Interp& in, CallArgs& args) {
            if (!in.Channel())
                Throw(kErrNoCallback);
            return Value(in.Channel()->Callback(args.empty() ? std::string{} : args[0].Get().s));
        });
}

namespace {

// Returns the listening socket or -1. Port 0 lets the system choose, so the port really bound is
// read back into actual. The address must be a dotted IPv4 number; a host name fails in inet_pton.
int Listen(const std::string& bind, int port, int& actual) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, bind.c_str(), &a.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    actual = ntohs(a.sin_port);
    return fd;
}

} // namespace

void Emulator::Impl::AcceptLoop() {
    for (;;) {
        pollfd fds[3] = {{wake[0], POLLIN, 0}, {listenFd, POLLIN, 0}, {redirectFd, POLLIN, 0}};
        int n = ::poll(fds, redirectFd >= 0 ? 3 : 2, -1);
        // Checked before the results of the poll, because Stop sets the flag and then writes the
        // byte that wakes this loop.
        if (stopping)
            return;
        if (n < 0)
            continue;
        for (int i = 1; i < 3; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & POLLIN))
                continue;
            int fd = ::accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            // Replies are often small; without this the system may hold one back to join it with
            // later data.
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_shared<Connection>(*this, fd);
            std::lock_guard lock(mutex);
            // Finished connections are dropped here, their threads joined.
            for (auto it = connections.begin(); it != connections.end();) {
                // Joining with the mutex held does not block for long: Serve sets done as its last
                // step, after its own last use of this mutex.
                if ((*it)->done) {
                    if ((*it)->thread.joinable())
                        (*it)->thread.join();
                    it = connections.erase(it);
                } else {
                    ++it;
                }
            }
            connections.push_back(c);
            // The thread's copy of the pointer keeps the connection alive until Serve returns.
            c->thread = std::thread([this, c] { Serve(c); });
        }
    }
}

// Handles one message at a time until the client quits, the connection or the server ends, or the
// session halts. Connect, login and si work without a session; the other requests are refused
// until a login has succeeded.
void Emulator::Impl::Serve(std::shared_ptr<Connection> c) {
    std::string header, data;
    auto reply = [&](const std::string& bytes) { c->SendRaw(bytes); };
    while (!stopping && c->ReadMessage(header, data)) {
        if (header == "qt") {
            transcript.Line(c->SessionId(), '>', "qt");
            break;
        }
        if (header.rfind("QX:cr:", 0) == 0) {
            std::string ns = Upper(header.substr(6));
            std::vector<ListItem> cred;
            bool hasCred = !data.empty() && ListDecode(data, cred);
            transcript.Line(0, '>', "connect " + ns + (hasCred ? " with credentials" : ""));
            if (!options.refuseConnect.empty()) {
                reply(Frame(options.refuseConnect));
                continue;
            }
            std::string user = hasCred && !cred.empty() && cred[0] ? cred[0]->s : std::string{};
            std::string password = hasCred && cred.size() > 1 && cred[1] ? cred[1]->s : std::string{};
            // Wrong credentials and unknown namespaces get no session.
            bool allowed =
                options.user.empty() || (hasCred && user == options.user && password == options.password);
            if (!allowed || !rt.store.HasNamespace(ns)) {
                reply(Frame(kRefuseNoSession));
                continue;
            }
            auto s = NewSession(ns);
            s->interp->SetUserName(user);
            int id = s->id;
            {
                std::lock_guard lock(mutex);
                pending[id] = std::move(s);
            }
            // Remembered so that the end of this connection can remove the session if nobody has
            // logged in to it.
            c->created.push_back(id);
            if (options.redirect)
                reply(Frame(std::string(kFrameConnect) + ":" + std::to_string(redirectPort) + ":" +
                            std::to_string(id)));
            else
                reply(Frame(std::string(kFrameOk) + ":" + std::to_string(id)));
            continue;
        }
        if (header.rfind("lg:", 0) == 0) {
            transcript.Line(0, '>', header);
            if (!options.refuseLogin.empty()) {
                reply(Frame(options.refuseLogin));
                continue;
            }
            // Text that is not a number gives 0, which no session has, so the login is refused.
            int id = std::atoi(header.c_str() + 3);
            std::unique_ptr<Session> s;
            {
                // Finding and removing happen under one lock, so two logins with the same id
                // cannot both get the session.
                std::lock_guard lock(mutex);
                auto it = pending.find(id);
                if (it != pending.end()) {
                    s = std::move(it->second);
                    pending.erase(it);
                }
            }
            // A connection takes one login. A second is refused, and the session it named goes
            // with it, as it has already left pending.
            if (!s || c->session) {
                reply(Frame(kRefuseNoSession));
                continue;
            }
            int job = s->interp->Job();
            {
                // The session pointer is also read by pushes, by SessionCount and by Stop on other
                // threads.
                std::lock_guard lock(c->sessionMutex);
                c->session = std::move(s);
            }
            reply(Frame(std::string(kFrameOk) + ":" + std::to_string(job)));
            continue;
        }
        if (header.rfind(kFrameCallback, 0) == 0)
            continue; // the client's answer to a push: nothing waits for it
        std::vector<ListItem> args;
        // A malformed list is not refused here but inside the try below, so that it is answered
        // with an error frame like any other failed request.
        bool wellFormed = ListDecode(data, args);
        auto arg = [&](std::size_t i) { return i < args.size() && args[i] ? *args[i] : Value{}; };
        if (transcript.On()) {
            std::string logged = header;
            for (auto& a : args)
                logged += " \"" + Escape(a ? a->s : std::string{}, true) + "\"";
            transcript.Line(c->SessionId(), '>', logged);
        }
        if (header == "si") {
            reply(Frame(kFrameOk));
            continue;
        }
        if (!c->session) {
            reply(Frame(kRefuseNoSession));
            continue;
        }
        Interp& in = *c->session->interp;
        bool terminal = header == "t";
        c->terminal = terminal;
        if (terminal)
            c->HoldPushes(true);
        // SendGroup sends rows for this request type and ignores them for the rest.
        c->groups = header == "fl";
        in.Output().clear();
        in.SetChannel(c.get());
        std::string frames;
        try {
            if (!wellFormed || args.empty())
                Throw(kErrSyntax);
            if (header == "r" || header == "fl") {
                Value v = in.Evaluate(arg(0).s);
                AppendCounted(frames, kFrameGoOn, v.s);
            } else if (header == "w") {
                in.SetVariable(arg(0).s, arg(1));
            } else if (header == "x" || header == "t") {
                in.Execute(arg(0).s);
            } else if (header == "k") {
                in.KillVariable(arg(0).s);
            } else {
                c->terminal = false;
                in.SetChannel(nullptr);
                reply(Frame(kRefuseInvalidType));
                continue;
            }
            // Follows the value of r or fl, or stands alone for w, x and k.
            frames.append(kFrameOk).append(1, '\0');
        } catch (const ServerError& e) {
            // Replaces what was collected, so the client gets the error and no part of a result.
            frames = Frame(ErrorText(e));
        } catch (const std::exception& e) {
            frames = Frame(std::string(kErrInternal) + " *" + e.what());
        }
        in.SetChannel(nullptr);
        // Acknowledged changes are on disk before the reply leaves; also those that labels written in
        // C++ made through the store directly. Without a journal there is nothing to wait for, and
        // the store's lock is left to the requests that need it.
        if (!options.dataFile.empty() && !rt.store.Sync())
            frames = Frame(std::string(kErrDatabase) + " journal not written");
        std::string out;
        // False when a callback has already sent the output. For a t request still open, the NUL
        // is added even if nothing was written, so an empty out below means that there is no
        // output part to send.
        if (c->terminal) {
            out = in.Output();
            std::erase(out, '\0');
            out += '\0';
            c->terminal = false;
        }
        in.Output().clear();
        c->groups = false;
        if (out.empty())
            reply(frames);
        else
            reply(out + frames);
        // Uses the local copy, since c->terminal has been cleared by now. Releasing twice does
        // nothing, as the queue is then empty.
        if (terminal)
            c->HoldPushes(false);
        if (in.Halted())
            break;
    }
    {
        std::unique_ptr<Session> s;
        {
            // The session is moved out under the lock and destroyed after it, so pushes do not
            // wait for the interpreter's destruction.
            std::lock_guard lock(c->sessionMutex);
            s = std::move(c->session);
        }
    }
    if (!options.redirect) {
        // Sessions asked for here and never logged in die with the connection; a redirected
        // client logs in over another one.
        std::lock_guard lock(mutex);
        for (int id : c->created)
            pending.erase(id);
    }
    ::shutdown(c->fd, SHUT_RDWR);
    // Must stay the last step. The acceptor joins finished threads while it holds the mutex, and a
    // thread that still needed the mutex after this would never end.
    c->done = true;
}

Emulator::Emulator(EmulatorOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Emulator::~Emulator() {
    Stop();
}

Runtime& Emulator::GetRuntime() {
    return impl_->rt;
}

// Does nothing if already started, and throws when a step fails. The acceptor starts last, so no
// client is served before the journal, the labels and the sockets are ready.
void Emulator::Start() {
    Impl& s = *impl_;
    if (s.started)
        return;
    if (!s.options.dataFile.empty()) {
        std::string error;
        if (!s.rt.store.OpenJournal(s.options.dataFile, &error))
            throw std::runtime_error(error);
    }
    if (!s.options.transcriptFile.empty() && !s.transcript.Open(s.options.transcriptFile))
        throw std::runtime_error("cannot write the transcript " + s.options.transcriptFile);
    s.InstallListenerLabels();
    InstallServerParts(s.rt, s.options);
    s.listenFd = Listen(s.options.bind, s.options.port, s.port);
    if (s.listenFd < 0)
        throw std::runtime_error("cannot listen on " + s.options.bind + ":" + std::to_string(s.options.port) +
                                 ": " + std::strerror(errno));
    if (s.options.redirect) {
        s.redirectFd = Listen(s.options.bind, 0, s.redirectPort);
        if (s.redirectFd < 0)
            throw std::runtime_error("cannot listen for redirected sessions");
    }
    if (::pipe2(s.wake, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot create a pipe");
    s.stopping = false;
    s.started = true;
    s.acceptor = std::thread([&s] { s.AcceptLoop(); });
}

// The order counts: the acceptor is joined first so that no connection is added afterwards, then
// the connections are told to end, then joined, and the sockets and the pipe are closed when no
// thread uses them.
void Emulator::Stop() {
    Impl& s = *impl_;
    if (!s.started)
        return;
    s.stopping = true;
    if (::write(s.wake[1], "x", 1) < 0) {
    }
    if (s.acceptor.joinable())
        s.acceptor.join();
    std::list<std::shared_ptr<Connection>> conns;
    {
        // The list is taken over so that the joins below run without the mutex, which Serve may
        // need on its way out.
        std::lock_guard lock(s.mutex);
        conns.swap(s.connections);
        s.pending.clear();
    }
    // Cancelling reaches code that is running, and the shutdown ends a receive that waits. All
    // connections are told before the first is joined, so they finish side by side.
    for (auto& c : conns) {
        {
            std::lock_guard lock(c->sessionMutex);
            if (c->session)
                c->session->interp->Cancelled() = true;
        }
        ::shutdown(c->fd, SHUT_RDWR);
    }
    for (auto& c : conns)
        if (c->thread.joinable())
            c->thread.join();
    conns.clear();
    for (int* fd : {&s.listenFd, &s.redirectFd, &s.wake[0], &s.wake[1]})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    s.started = false;
}

int Emulator::Port() const {
    return impl_->port;
}
int Emulator::RedirectPort() const {
    return impl_->redirectPort;
}

// Counts logged-in sessions; those still pending are left out.
int Emulator::SessionCount() const {
    std::lock_guard lock(impl_->mutex);
    int n = 0;
    for (auto& c : impl_->connections) {
        std::lock_guard session(c->sessionMutex);
        if (!c->done && c->session)
            ++n;
    }
    return n;
}

void Emulator::PushEvent(const std::string& name, const std::string& params) {
    std::string payload;
    ListAppendString(payload, name);
    ListAppendString(payload, params);
    std::list<std::shared_ptr<Connection>> conns;
    {
        std::lock_guard lock(impl_->mutex);
        // Works on a copy, so a slow client does not hold up the acceptor or logins through the
        // mutex.
        conns = impl_->connections;
    }
    for (auto& c : conns) {
        if (c->done)
            continue;
        // Held through the send, so the session cannot be destroyed between the subscription check
        // and the push.
        std::lock_guard lock(c->sessionMutex);
        if (!c->session || !c->session->interp->Subscribed(name))
            continue;
        int id = ++c->nextCallbackId;
        c->SendPush(Counted(kFrameMsgCallback + std::to_string(id), payload));
    }
}

// Packs time, application and message into a list, which PushEvent then carries as the second item
// of its own list. It reaches the sessions subscribed to kDebugEvent.
void Emulator::PushDebugEvent(const std::string& application, const std::string& message) {
    std::string params;
    ListAppendString(params, NowText());
    ListAppendString(params, application);
    ListAppendString(params, message);
    PushEvent(kDebugEvent, params);
}

} // namespace fenrik::emu
