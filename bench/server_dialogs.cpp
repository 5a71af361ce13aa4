// The Open dialog listing 2,000 routines of the emulator, against the 2,000 bare $O evaluations the
// walk is made of, in the same run: the ratio is what the dialog adds to the round trips.

#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "emulator/Emulator.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheDialogModel.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"

#include <memory>

namespace {

using namespace fenrik;

constexpr int kRoutines = 2000;

// One emulator with the routines, shared by both benchmarks.
struct Seeded {
    Seeded() {
        test::EnsureCoreApplication();
        emu.Start();
        cc.SetHost("127.0.0.1");
        cc.SetServerPort(emu.Port());
        cc.SetNameSpace("USER");
        cc.SetTimeOutMilliseconds(60000);
        cc.SetActive(true);
        cc.Execute("f i=1:1:" + std::to_string(kRoutines) + " s ^rMAC(\"R\"_(10000+i),0,0)=0");
    }
    emu::Emulator emu;
    TMConnect cc;
};

Seeded& Server() {
    static Seeded seeded;
    return seeded;
}

void BM_OpenDialogLists2000Routines(benchmark::State& state) {
    Seeded& s = Server();
    for (auto _ : state) {
        TCacheOpenDialog open;
        open.CacheConnect = &s.cc;
        open.Filter = "Macro routines (*.MAC)|*.MAC";
        open.FilterIndex = 1;
        TCacheDialogModel model(open);
        model.Fill();
        if (model.Items().size() != kRoutines)
            state.SkipWithError("the dialog did not list every routine");
        benchmark::DoNotOptimize(model.DisplayOrder());
    }
}
BENCHMARK(BM_OpenDialogLists2000Routines)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Bare2000OrderEvaluations(benchmark::State& state) {
    Seeded& s = Server();
    for (auto _ : state) {
        std::string name;
        for (int i = 0; i < kRoutines; ++i)
            name = s.cc.GetValue("$O(^rMAC(\"" + name + "\"))");
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(BM_Bare2000OrderEvaluations)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_OpenDialogLists2000Routines/real_time", "BM_Bare2000OrderEvaluations/real_time"},
          "Open dialog listing / bare $O walk"}});
}
