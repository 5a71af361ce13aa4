// Opening a class end to end: the program's class loader reads a class of 200 and one of 2,000
// members (half properties, half methods of three lines) from the emulator on loopback. The loader
// asks some seven requests a member, so the requests grow tenfold; what each costs the emulator
// must not grow with the class, so 2,000 members take at most 11 times 200.

#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "emulator/Emulator.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"

#include <chrono>
#include <map>
#include <string>

namespace {

using namespace fenrik;

constexpr int kSizes[] = {200, 2000};

std::string ClassName(int members) {
    return "Bench.Open" + std::to_string(members);
}

struct Seeded {
    Seeded() {
        test::EnsureCoreApplication();
        emu.Start();
        cc.SetHost("127.0.0.1");
        cc.SetServerPort(emu.Port());
        cc.SetNameSpace("USER");
        cc.SetTimeOutMilliseconds(120000);
        cc.SetActive(true);
        for (int n : kSizes) {
            const std::string half = std::to_string(n / 2 - 1);
            cc.Execute("s c=##class(%Dictionary.ClassDefinition).%New(\"" + ClassName(n) +
                       "\"),c.Super=\"%Persistent\"");
            cc.Execute("f i=0:1:" + half +
                       " s p=##class(%Dictionary.PropertyDefinition).%New(),p.Name=\"Prop\"_i,"
                       "p.Type=\"%Library.String\",p.Description=\"Property \"_i d c.Properties.Insert(p)");
            cc.Execute("f i=0:1:" + half +
                       " s m=##class(%Dictionary.MethodDefinition).%New(),m.Name=\"Method\"_i,"
                       "m.FormalSpec=\"a:%String,b:%Integer\",m.ReturnType=\"%Library.Status\" "
                       "d m.Implementation.Write(\" s x=a_b\"_$c(13,10)_\" w x\"_$c(13,10)_\" q $$$OK\"),"
                       "c.Methods.Insert(m)");
            cc.Execute("s sc=c.%Save() k c,p,m");
        }
    }
    emu::Emulator emu;
    TMConnect cc;
};

Seeded& Server() {
    static Seeded seeded;
    return seeded;
}

// One open, end to end: the seconds it took; negative when a member is missing.
double Open(Seeded& s, int members) {
    const auto t0 = std::chrono::steady_clock::now();
    TCacheClass cls;
    cls.SetClassName(ClassName(members));
    classmodel::TClassServer(s.cc, cls).Load(false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return cls.Properties.Count() + cls.Methods.Count() == members ? seconds : -1;
}

// The two sizes are opened in turn, ten of 200 to one of 2,000, so that the changing load of a
// shared machine falls on both alike; each benchmark then reports its size's mean open.
struct Opened {
    double seconds = 0;
    int opens = 0;
    bool complete = true;
};

const std::map<int, Opened>& Measured() {
    static const std::map<int, Opened> measured = [] {
        constexpr int kRounds = 10;
        std::map<int, Opened> out;
        Seeded& s = Server();
        for (int n : kSizes) // the first open of each parses its request texts: both are measured warm
            Open(s, n);
        for (int round = 0; round < kRounds; ++round)
            for (int n : kSizes)
                for (int i = 0; i < kSizes[1] / n; ++i) {
                    const double seconds = Open(s, n);
                    out[n].complete = out[n].complete && seconds >= 0;
                    out[n].seconds += seconds;
                    ++out[n].opens;
                }
        return out;
    }();
    return measured;
}

void BM_OpenClass(benchmark::State& state) {
    const Opened& o = Measured().at(static_cast<int>(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(o.seconds / o.opens);
    if (!o.complete)
        state.SkipWithError("the class did not load every member");
    state.counters["opens"] = o.opens;
}
BENCHMARK(BM_OpenClass)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_OpenClass/2000/iterations:1/manual_time", "BM_OpenClass/200/iterations:1/manual_time"},
          "open a class, 2,000 / 200 members"}});
}
