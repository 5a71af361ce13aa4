// Requests per second against the scripted fake server on loopback, and what one request costs
// the client thread itself (user and kernel CPU), next to the round trip it waits for. The raw
// socket runs give the floor: the system calls alone, so the difference is the connection's work.
#include "serverlink/Connection.h"
#include "RatioReporter.h"
#include "support/FakeServer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace fenrik;
using namespace fenrik::test;

struct ThreadCpu {
    double user = 0, system = 0; // seconds
    static ThreadCpu Now() {
        rusage ru{};
        getrusage(RUSAGE_THREAD, &ru);
        return {ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6,
                ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6};
    }
};

void Report(benchmark::State& state, ThreadCpu cpu0, std::chrono::steady_clock::time_point wall0,
            std::size_t bytes) {
    ThreadCpu cpu1 = ThreadCpu::Now();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    double n = static_cast<double>(state.iterations());
    double user = (cpu1.user - cpu0.user) / n, sys = (cpu1.system - cpu0.system) / n;
    state.counters["requests_per_s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["round_trip_us"] = wall / n * 1e6;
    state.counters["client_user_us"] = user * 1e6;
    state.counters["client_sys_us"] = sys * 1e6;
    state.counters["client_user_pct"] = 100 * user / (wall / n);
    state.counters["client_cpu_pct"] = 100 * (user + sys) / (wall / n);
    state.SetBytesProcessed(static_cast<int64_t>(n * bytes));
}

// keep: the caller keeps its value between requests, as the raw socket keeps its buffer; or
// every reply is a new string, as most callers take it.
void RunRequests(benchmark::State& state, const std::string& answer, bool keep = true) {
    EnsureCoreApplication();
    FakeServer server;
    server.AcceptLogin();
    server.On(request::Get("$H"), reply::Value(answer));
    TMConnect cc;
    Connect(cc, server, 5000);

    auto wall0 = std::chrono::steady_clock::now();
    ThreadCpu cpu0 = ThreadCpu::Now();
    std::string v;
    for (auto _ : state) {
        if (keep)
            cc.GetValueInto("$H", v);
        else
            v = cc.GetValue("$H");
        benchmark::DoNotOptimize(v);
    }
    Report(state, cpu0, wall0, answer.size());
}

// One exchange on a socket with the fewest system calls: one send, then wait and receive until
// the reply's end, and none of the connection's own work.
void RawExchange(int fd, const std::string& req, std::size_t replySize, std::string& buf) {
    ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
    std::size_t got = 0;
    while (got < replySize) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 5000);
        long n = ::recv(fd, buf.data() + got, buf.size() - got, 0);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
}

// The floor under the figures above: the same exchange on a socket of its own.
void RunRawSocket(benchmark::State& state, const std::string& answer) {
    FakeServer server;
    const std::string req = request::Get("$H");
    const std::string expected = reply::Value(answer);
    server.On(req, expected);
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(server.Port()));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        state.SkipWithError("no connection");
        return;
    }
    std::string buf(65536, '\0');
    auto wall0 = std::chrono::steady_clock::now();
    ThreadCpu cpu0 = ThreadCpu::Now();
    for (auto _ : state)
        RawExchange(fd, req, expected.size(), buf);
    Report(state, cpu0, wall0, answer.size());
    ::close(fd);
}

void BM_SmallAnswer(benchmark::State& state) {
    RunRequests(state, "66000,43200");
}
void BM_LargeAnswer(benchmark::State& state) {
    RunRequests(state, std::string(30000, 'x'));
}

void BM_LargeAnswerNewString(benchmark::State& state) {
    RunRequests(state, std::string(30000, 'x'), false);
}

void BM_SmallAnswerRawSocket(benchmark::State& state) {
    RunRawSocket(state, "66000,43200");
}
void BM_LargeAnswerRawSocket(benchmark::State& state) {
    RunRawSocket(state, std::string(30000, 'x'));
}

BENCHMARK(BM_SmallAnswer)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SmallAnswerRawSocket)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LargeAnswer)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LargeAnswerRawSocket)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LargeAnswerNewString)->UseRealTime()->MinTime(2.0);

// The busy count's mode switch around every request: socket flags and the read notification.
void BM_BusyToggle(benchmark::State& state) {
    EnsureCoreApplication();
    FakeServer server;
    server.AcceptLogin();
    TMConnect cc;
    Connect(cc, server, 5000);
    for (auto _ : state) {
        cc.SetBusy(true);
        cc.SetBusy(false);
    }
}
BENCHMARK(BM_BusyToggle);

// The client's own share without the network: cutting frames out of a buffered reply.
void BM_FrameExtraction(benchmark::State& state) {
    const std::string reply = reply::Callback(0, "w 1") + reply::GoOn("66000,43200") + reply::Ok();
    TFrameReader reader;
    std::string frame;
    for (auto _ : state) {
        reader.Append(reply);
        while (reader.Extract(frame))
            benchmark::DoNotOptimize(frame);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_FrameExtraction);

// The client CPU figures above each meet a server thread of their own, wherever the system put
// it, and here a request's CPU time depends on that placement several times over (5 µs or 35 µs
// for the same loop). So the figure read is this one: the connection and the raw exchange share
// one socket, one server thread and the client thread, and take turns by blocks of requests, each
// block timed by the thread's CPU clock. Argument 1: every reply is a new string.
void BM_InTurns(benchmark::State& state) {
    EnsureCoreApplication();
    const std::string answer(30000, 'x');
    FakeServer server;
    server.AcceptLogin();
    const std::string req = request::Get("$H");
    const std::string expected = reply::Value(answer);
    server.On(req, expected);
    TMConnect cc;
    Connect(cc, server, 5000);
    const int fd = cc.Socket().Handle();
    const bool keep = state.range(0) == 0;
    constexpr int kBlock = 20;
    std::string buf(65536, '\0');
    std::string v;
    auto ours = [&] {
        for (int i = 0; i < kBlock; ++i) {
            if (keep)
                cc.GetValueInto("$H", v);
            else
                v = cc.GetValue("$H");
            benchmark::DoNotOptimize(v);
        }
    };
    auto raw = [&] {
        for (int i = 0; i < kBlock; ++i)
            RawExchange(fd, req, expected.size(), buf);
    };
    auto threadCpu = [] {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    };
    fenrik::bench::RunInTurnsBy(state, threadCpu, ours, raw, "client_cpu_30KB_per_raw");
}
BENCHMARK(BM_InTurns)->DenseRange(0, 1)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    const int result = fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_LargeAnswer/min_time:2.000/real_time", "BM_LargeAnswerRawSocket/min_time:2.000/real_time"},
          "round trip, 30 KB reply / raw socket"}},
        {{{"BM_LargeAnswer/min_time:2.000/real_time", "BM_LargeAnswerRawSocket/min_time:2.000/real_time"},
          "client CPU, 30 KB reply / raw socket"},
         {{"BM_LargeAnswerNewString/min_time:2.000/real_time",
           "BM_LargeAnswerRawSocket/min_time:2.000/real_time"},
          "client CPU, 30 KB reply as a new string / raw socket"},
         {{"BM_SmallAnswer/min_time:2.000/real_time", "BM_SmallAnswerRawSocket/min_time:2.000/real_time"},
          "client CPU, small reply / raw socket"}});
    // The figures move with what else the machine runs.
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    std::printf("load average at the end: %.2f\n", load);
    return result;
}
