// Requests per second against the emulator on loopback: simple evaluates, and sets with and without
// the journal that makes them durable; the start with the demo namespace; and the round trip of
// many clients at once against a server that only echoes.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RatioReporter.h"
#include "emulator/Emulator.h"
#include "emulator/WireClient.h"
#include "support/FakeServer.h"

namespace {

void BM_EvaluateRequest(benchmark::State& state) {
    fenrik::emu::Emulator emu;
    emu.Start();
    fenrik::test::WireClient c(emu.Port());
    c.Login();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.Eval("$H"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateRequest)->UseRealTime();

void BM_EvaluateExpression(benchmark::State& state) {
    fenrik::emu::Emulator emu;
    emu.Start();
    fenrik::test::WireClient c(emu.Port());
    c.Login();
    c.Exec("s ^B(1)=\"a~b~c\"");
    for (auto _ : state)
        benchmark::DoNotOptimize(c.Eval("$P($G(^B(1)),\"~\",2)_$L(^B(1))"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateExpression)->UseRealTime();

void BM_SetGlobal(benchmark::State& state) {
    bool durable = state.range(0) != 0;
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fenrik-bench-" + std::to_string(::getpid()) + ".journal");
    std::filesystem::remove(file);
    fenrik::emu::EmulatorOptions o;
    if (durable)
        o.dataFile = file.string();
    {
        fenrik::emu::Emulator emu(o);
        emu.Start();
        fenrik::test::WireClient c(emu.Port());
        c.Login();
        long i = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(c.Exec("s ^Bench(" + std::to_string(++i) + ")=\"value\""));
        state.SetItemsProcessed(state.iterations());
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_SetGlobal)->Arg(0)->Arg(1)->UseRealTime();

} // namespace

// Start with the demo namespace seeded until the first login is answered: the time a newcomer waits.
void BM_StartWithDemoSeed(benchmark::State& state) {
    for (auto _ : state) {
        fenrik::emu::EmulatorOptions o;
        o.seed = "demo";
        fenrik::emu::Emulator emu(o);
        emu.Start();
        fenrik::test::WireClient c(emu.Port());
        benchmark::DoNotOptimize(c.Login());
    }
}
BENCHMARK(BM_StartWithDemoSeed)->UseRealTime()->Unit(benchmark::kMillisecond);

namespace {

// The yardstick: a thread per connection, as the emulator has, that sends back what it receives.
class EchoServer {
public:
    EchoServer() {
        listenFd_ = fenrik::test::ListenOnLoopback(port_);
        // Room for every client of a run connecting at once, as the emulator has.
        ::listen(listenFd_, 128);
        acceptor_ = std::thread([this] {
            for (;;) {
                const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0)
                    return; // the listener was shut down
                int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                std::lock_guard lock(mutex_);
                fds_.push_back(fd);
                threads_.emplace_back([fd] {
                    char buf[65536];
                    for (;;) {
                        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                        if (n <= 0 || ::send(fd, buf, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n)
                            return;
                    }
                });
            }
        });
    }
    ~EchoServer() {
        ::shutdown(listenFd_, SHUT_RDWR);
        acceptor_.join();
        std::lock_guard lock(mutex_);
        for (int fd : fds_)
            ::shutdown(fd, SHUT_RDWR);
        for (std::thread& t : threads_)
            t.join();
        for (int fd : fds_)
            ::close(fd);
        ::close(listenFd_);
    }
    int Port() const { return port_; }

private:
    int listenFd_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::list<int> fds_;
    std::list<std::thread> threads_;
};

// Both servers live for the whole program; each benchmark thread opens its own connection.
std::unique_ptr<fenrik::emu::Emulator> gEmulator;
std::unique_ptr<EchoServer> gEcho;

// The program's keep-alive request, the smallest it sends.
const std::string& KeepAlive() {
    static const std::string r = [] {
        const std::string list = fenrik::test::ListOf({"$H"});
        return "r:" + std::to_string(list.size()) + std::string(1, '\0') + list;
    }();
    return r;
}

// One client connection that does the same few system calls against either server: the request in
// one send, then receives until the reply is whole.
class RawClient {
public:
    explicit RawClient(int port) : wire_(port) {}
    fenrik::test::WireClient& Wire() { return wire_; }
    int Fd() const { return wire_.Fd(); }

    // Until the reply's "<OK>" frame (the emulator) or until as many bytes came back as went out.
    bool Exchange(const std::string& request, bool echo) {
        static constexpr char kEnd[] = "<OK>";
        if (::send(Fd(), request.data(), request.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(request.size()))
            return false;
        std::size_t got = 0;
        for (;;) {
            const ssize_t n = ::recv(Fd(), buf_ + got, sizeof buf_ - got, 0);
            if (n <= 0)
                return false;
            got += static_cast<std::size_t>(n);
            if (echo ? got >= request.size()
                     : got > sizeof kEnd && std::string_view(buf_ + got - sizeof kEnd, sizeof kEnd) ==
                                                std::string_view(kEnd, sizeof kEnd))
                return true;
            if (got == sizeof buf_)
                return false;
        }
    }

private:
    fenrik::test::WireClient wire_;
    char buf_[4096];
};

double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

// Each benchmark thread is one client: the round trip is each client's wall time per request.
void RoundTrips(benchmark::State& state, bool echo) {
    RawClient client(echo ? gEcho->Port() : gEmulator->Port());
    if (!echo)
        client.Wire().Login();
    for (auto _ : state)
        if (!client.Exchange(KeepAlive(), echo)) {
            state.SkipWithError("the exchange failed");
            break;
        }
    if (state.thread_index() == 0) {
        state.counters["connections"] = state.threads();
        state.counters["load_1min"] = LoadAverage();
    }
}

void BM_EmulatorRoundTrip(benchmark::State& state) {
    RoundTrips(state, false);
}
void BM_EchoRoundTrip(benchmark::State& state) {
    RoundTrips(state, true);
}

// The same clients against both servers in turns: all of them at one server, then all at the
// other, each client timing its own block of requests; the counter is the median over clients and
// turns of a block's time at the emulator over the next one's at the echo. Run one after the
// other, the pair above meets a machine whose speed drifts with what else it runs (by half at
// times); in turns both meet the same.
std::map<int, std::unique_ptr<std::barrier<>>> gTurnBarriers;
std::mutex gTurnMutex;
std::vector<double> gTurnRatios;

void BM_RoundTripsInTurns(benchmark::State& state) {
    std::barrier<>& all = *gTurnBarriers.at(state.threads());
    RawClient emulator(gEmulator->Port());
    emulator.Wire().Login();
    RawClient echo(gEcho->Port());
    constexpr int kBlock = 20;
    bool failed = false;
    auto timed = [&](bool toEcho) {
        all.arrive_and_wait();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlock; ++i)
            failed |= !(toEcho ? echo : emulator).Exchange(KeepAlive(), toEcho);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    timed(false); // untimed: the first requests of each take their memory
    timed(true);
    std::vector<double> ratios;
    for (auto _ : state) {
        double emulatorTime = 0, echoTime = 0;
        if (ratios.size() % 2 == 0) {
            emulatorTime = timed(false);
            echoTime = timed(true);
        } else {
            echoTime = timed(true);
            emulatorTime = timed(false);
        }
        ratios.push_back(emulatorTime / echoTime);
    }
    if (failed)
        state.SkipWithError("an exchange failed");
    {
        std::lock_guard lock(gTurnMutex);
        gTurnRatios.insert(gTurnRatios.end(), ratios.begin(), ratios.end());
    }
    all.arrive_and_wait(); // every client's turns are in
    if (state.thread_index() != 0 || gTurnRatios.empty())
        return;
    auto middle = gTurnRatios.begin() + static_cast<std::ptrdiff_t>(gTurnRatios.size() / 2);
    std::nth_element(gTurnRatios.begin(), middle, gTurnRatios.end());
    state.counters["emulator_rtt_per_echo"] = *middle;
    state.counters["load_1min"] = LoadAverage();
    gTurnRatios.clear();
}

// One after the other for each count of connections, so the two meet the machine as alike as can be.
void RegisterRoundTrips() {
    for (int n : {1, 4, 16, 64}) {
        benchmark::RegisterBenchmark("BM_EmulatorRoundTrip", BM_EmulatorRoundTrip)
            ->Threads(n)
            ->UseRealTime()
            ->MinTime(2.0);
        benchmark::RegisterBenchmark("BM_EchoRoundTrip", BM_EchoRoundTrip)
            ->Threads(n)
            ->UseRealTime()
            ->MinTime(2.0);
    }
    for (int n : {1, 4, 16, 64}) {
        gTurnBarriers[n] = std::make_unique<std::barrier<>>(n);
        benchmark::RegisterBenchmark("BM_RoundTripsInTurns", BM_RoundTripsInTurns)
            ->Threads(n)
            ->UseRealTime()
            ->MinTime(3.0);
    }
}

std::string RoundTripName(const char* name, int threads) {
    return std::string(name) + "/min_time:2.000/real_time/threads:" + std::to_string(threads);
}

} // namespace

int main(int argc, char** argv) {
    gEmulator = std::make_unique<fenrik::emu::Emulator>();
    gEmulator->Start();
    gEcho = std::make_unique<EchoServer>();
    RegisterRoundTrips();
    static const char* const kLabels[] = {
        "emulator RTT / raw echo, 1 connection", "emulator RTT / raw echo, 4 connections",
        "emulator RTT / raw echo, 16 connections", "emulator RTT / raw echo, 64 connections"};
    fenrik::bench::TRatioList ratios;
    int i = 0;
    for (int n : {1, 4, 16, 64})
        ratios.push_back(
            {{RoundTripName("BM_EmulatorRoundTrip", n), RoundTripName("BM_EchoRoundTrip", n)}, kLabels[i++]});
    const int result = fenrik::bench::RunWithRatios(argc, argv, ratios);
    // The figures move with what else the machine runs.
    std::printf("load average at the end: %.2f\n", LoadAverage());
    gEcho.reset();
    gEmulator.reset();
    return result;
}
