// Requests per second against the emulator on loopback: simple evaluates, and sets with and without
// the journal that makes them durable; and the start with the demo namespace.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "emulator/Emulator.h"
#include "emulator/WireClient.h"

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

BENCHMARK_MAIN();
