// Loading a project of 1,000 and of 2,000 classes in folders from the emulator, in each storage
// mode, against plain $G round trips in the same run: the ratio to 1,000 round trips is how many
// round trips' worth each class costs, and 2,000 classes should take at most 2.2 times 1,000.
// The tree is not built here, only the model is read.

#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "emulator/Emulator.h"
#include "projects/Project.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"

#include <memory>

namespace {

using namespace fenrik;

struct Seeded {
    Seeded() {
        test::EnsureCoreApplication();
        emu.Start();
        cc.SetHost("127.0.0.1");
        cc.SetServerPort(emu.Port());
        cc.SetNameSpace("USER");
        cc.SetTimeOutMilliseconds(120000);
        cc.SetActive(true);
        for (int n : {1000, 2000}) {
            TTarvelProject p("P" + std::to_string(n), TProjectStorageMode::Global);
            p.SetConnection(&cc);
            for (int i = 0; i < n; ++i) {
                TFormItem& item = p.Classes.Add();
                // Names of a usual length: the class lists pass one server string and go in pieces.
                item.Name = "Sales.Forms.Customer" + std::to_string(i);
                item.Folder = "Sales\\Orders\\F" + std::to_string(i % 10);
            }
            p.Save(true);
        }
    }
    emu::Emulator emu;
    TMConnect cc;
};

Seeded& Server() {
    static Seeded seeded;
    return seeded;
}

void Load(benchmark::State& state, TProjectStorageMode mode) {
    Seeded& s = Server();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TTarvelProject p("P" + std::to_string(n), mode);
        p.SetConnection(&s.cc);
        p.SetServerVersion(5);
        p.Load();
        if (p.Classes.Count() != n)
            state.SkipWithError("the project did not load every class");
    }
}

void BM_LoadGlobalMode(benchmark::State& state) {
    Load(state, TProjectStorageMode::Global);
}
BENCHMARK(BM_LoadGlobalMode)->Arg(1000)->Arg(2000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LoadClassMode(benchmark::State& state) {
    Load(state, TProjectStorageMode::ServerClass);
}
BENCHMARK(BM_LoadClassMode)->Arg(1000)->Arg(2000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Bare1000Gets(benchmark::State& state) {
    Seeded& s = Server();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(s.cc.GetValue("$g(^TarvProject(\"P1000\",\"AppTitle\"),\"\")"));
}
BENCHMARK(BM_Bare1000Gets)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_LoadGlobalMode/1000/real_time", "BM_Bare1000Gets/real_time"},
          "global mode, 1,000 classes / 1,000 $G"},
         {{"BM_LoadClassMode/1000/real_time", "BM_Bare1000Gets/real_time"},
          "class mode, 1,000 classes / 1,000 $G"},
         {{"BM_LoadGlobalMode/2000/real_time", "BM_LoadGlobalMode/1000/real_time"},
          "global mode, 2,000 / 1,000 classes"},
         {{"BM_LoadClassMode/2000/real_time", "BM_LoadClassMode/1000/real_time"},
          "class mode, 2,000 / 1,000 classes"}});
}
