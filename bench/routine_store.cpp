// Reading and saving a 10,000-line routine against the emulator, each beside as many bare requests
// made in the same run: the ratios say what a routine costs in request units.

#include "RatioReporter.h"
#include "emulator/Emulator.h"
#include "serverlink/Connection.h"
#include "serverlink/RoutineStore.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace fenrik;

namespace {

// Both the length of the test routine and the number of requests in BM_BareRequests, so a ratio of
// 0.5 means a line costs half a request. The labels in main spell out 10,000 and have to change
// with it.
constexpr int kLines = 10000;

// Each benchmark function builds its own, outside the timed loop, so start-up and connecting are
// not measured. The emulator is declared before the connection, so the connection is destroyed
// first, while the emulator still exists.
struct Server {
    Server() {
        emu::EmulatorOptions o;
        o.seed = "demo";
        emulator = std::make_unique<emu::Emulator>(o);
        emulator->Start();
        cc.SetHost("127.0.0.1");
        cc.SetServerPort(emulator->Port());
        cc.SetNameSpace("USER");
        cc.SetTimeOut(10);
        cc.SetActive(true);
    }
    std::unique_ptr<emu::Emulator> emulator;
    TMConnect cc;
};

std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i)
        lines.push_back(" s x(" + std::to_string(i) + ")=\"a line of ordinary length for a routine\" ; note");
    return lines;
}

void BM_SaveRoutine(benchmark::State& state) {
    Server s;
    TRoutineStore store(s.cc, 5);
    const std::vector<std::string> lines = Lines();
    // Every pass saves under the same name, so only the first one in a run can meet a server
    // without the routine.
    for (auto _ : state)
        store.Write("BenchBig.MAC", lines);
}
BENCHMARK(BM_SaveRoutine)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReadRoutine(benchmark::State& state) {
    Server s;
    TRoutineStore store(s.cc, 5);
    // This function's emulator is a new one, without what BM_SaveRoutine wrote, so the routine is
    // stored here first, untimed.
    store.Write("BenchBig.MAC", Lines());
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Read("BenchBig.MAC"));
}
BENCHMARK(BM_ReadRoutine)->UseRealTime()->Unit(benchmark::kMillisecond);

// As many bare requests as the routine has lines.
void BM_BareRequests(benchmark::State& state) {
    Server s;
    for (auto _ : state)
        for (int i = 0; i < kLines; ++i)
            benchmark::DoNotOptimize(s.cc.GetValue("1"));
}
// UseRealTime adds "/real_time" to the benchmark's name, and the pairs in main must carry that
// suffix to match.
BENCHMARK(BM_BareRequests)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{{"BM_SaveRoutine/real_time", "BM_BareRequests/real_time"},
                                  "save of 10,000 lines / 10,000 bare requests"},
                                 {{"BM_ReadRoutine/real_time", "BM_BareRequests/real_time"},
                                  "read of 10,000 lines / 10,000 bare requests"}});
}
