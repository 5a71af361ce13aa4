#pragma once
// A TCP proxy on a loopback port between the program and a server (the emulator) that fails on
// request, for tests of what a lost link leaves behind:
//   - Drop: the server goes away: every connection is closed and new ones are refused, until
//     Restore brings it back (the server behind kept everything it acknowledged);
//   - StallReply: the reply to a chosen request never comes (the server hangs);
//   - CutReply: the reply to a chosen request breaks off after some bytes and the connection
//     closes;
//   - DropRequest: the chosen request never reaches the server and the connection closes;
//   - RefuseRequest: the chosen request never reaches the server, which seems to answer it with
//     an error; the connection stays;
//   - Delay: every request reaches the server that much later, as over a slow link.
// A request is chosen by a piece of its bytes (empty: any request) and by count: the nth such
// request from now on. Except for the last two, the request itself reaches the server.
//
//     FaultProxy proxy(emulator.Port());
//     cc.SetServerPort(proxy.Port());
//     proxy.CutReply(20, "%OpenId(");
//     ...
//     ASSERT_TRUE(proxy.Struck());

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fenrik::test {

class FaultProxy {
public:
    explicit FaultProxy(int serverPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    int Port() const { return port_; }

    // Both wait until the proxy has done it.
    void Drop();
    void Restore();

    // Arms one fault for the nth request from now whose bytes contain the piece; arming another
    // replaces it.
    void StallReply(const std::string& piece = {}, int nth = 1);
    void CutReply(std::size_t bytes, const std::string& piece = {}, int nth = 1);
    void DropRequest(const std::string& piece = {}, int nth = 1);
    void RefuseRequest(const std::string& piece = {}, int nth = 1);
    // From now on each request is passed on this long after it came (zero: at once). Faults still
    // strike; a request already held keeps its time.
    void Delay(std::chrono::milliseconds delay);
    // The armed fault has struck (the chosen request went through).
    bool Struck() const;
    // Requests passed on to the server so far.
    int Requests() const;

private:
    enum class Fault { None, Stall, Cut, Drop, Refuse };
    using Clock = std::chrono::steady_clock;
    struct Held {
        Clock::time_point due;
        std::string request;
        Fault fault = Fault::None;
        std::size_t cutAfter = 0;
    };
    struct Pair {
        int client = -1;
        int server = -1;
        std::string pending; // the client's bytes not yet cut into requests
        Fault fault = Fault::None;
        std::size_t left = 0;  // bytes of the cut reply still passed on
        std::deque<Held> held; // delayed requests, in order
    };

    void Run();
    void Listen();
    void Accept();
    void CloseAll();
    // Forwards what is waiting on the pair's side; false when the pair is done.
    bool FromClient(Pair& pair);
    bool FromServer(Pair& pair);
    // Passes on the pair's held requests that are due; false when the pair is done.
    bool PassHeld(Pair& pair, Clock::time_point now);
    bool PassOn(Pair& pair, const std::string& request, Fault fault, std::size_t cutAfter);
    void Command(int wanted);
    void Arm(Fault fault, const std::string& piece, int nth, std::size_t cutAfter = 0);
    void Wake();

    int serverPort_;
    int port_ = 0;
    int listenFd_ = -1;
    int wakeFd_[2] = {-1, -1};
    std::vector<Pair> pairs_;

    mutable std::mutex mutex_;
    std::condition_variable done_;
    bool stop_ = false;
    int wanted_ = 0; // 1 drop, 2 restore
    int commands_ = 0, served_ = 0;
    Fault armed_ = Fault::None;
    std::string piece_;
    int nth_ = 0;
    std::size_t cutAfter_ = 0;
    bool struck_ = false;
    int requests_ = 0;
    std::chrono::milliseconds delay_{0};

    std::thread thread_;
};

} // namespace fenrik::test
