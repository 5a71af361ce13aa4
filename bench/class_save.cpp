// The two saves of a class of 200 members and 20,000 code lines against the in-process emulator, in
// place: the form-class save (^oddDEF nodes, then the dictionary objects for the rest) and the full
// save (the dictionary objects alone), and as many bare "$H" requests as the form-class save sends.
// Prints the requests each save sends and two ratios: the form-class save to its bare requests,
// and the full save to the form-class save.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "emulator/Emulator.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"

namespace {

using namespace fenrik;

// Counts the requests that pass through to the connection.
class TCounting : public TServerRequests {
public:
    explicit TCounting(TServerRequests& server) : server_(server) {}
    long count = 0;
    std::string GetValue(const std::string& e) override { return ++count, server_.GetValue(e); }
    std::string SetValue(const std::string& n, const std::string& v) override {
        return ++count, server_.SetValue(n, v);
    }
    std::string Execute(const std::string& c) override { return ++count, server_.Execute(c); }
    std::string Kill(const std::string& n) override { return ++count, server_.Kill(n); }
    std::string ExecuteTerminal(const std::string& c) override { return ++count, server_.ExecuteTerminal(c); }

private:
    TServerRequests& server_;
};

constexpr int Methods = 100;
constexpr int Properties = 100;
constexpr int LinesPerMethod = 200;

struct TSetup {
    std::unique_ptr<emu::Emulator> server;
    TMConnect cc;
    std::unique_ptr<TCounting> counting;
    TCacheClass model;
    long formRequests = 0;
    long fullRequests = 0;

    // Every save goes through the counting connection.
    classmodel::TClassServer Server() { return classmodel::TClassServer(*counting, model); }

    TSetup() {
        test::EnsureCoreApplication();
        server = std::make_unique<emu::Emulator>();
        server->Start();
        cc.SetHost("127.0.0.1");
        cc.SetServerPort(server->Port());
        cc.SetNameSpace("USER");
        cc.SetTimeOutMilliseconds(600000);
        cc.SetActive(true);
        counting = std::make_unique<TCounting>(cc);

        model.SetClassName("User.Big");
        model.Description = "A class of many members";
        for (int m = 0; m < Methods; ++m) {
            TCacheMethod& method = model.AddMethod("Method" + std::to_string(m));
            method.FormalSpec = "a:%String";
            for (int l = 0; l < LinesPerMethod; ++l)
                method.Code.push_back(" s ^Big(" + std::to_string(m) + "," + std::to_string(l) +
                                      ")=\"line\"");
        }
        for (int p = 0; p < Properties; ++p) {
            TCacheProperty& property = model.AddProperty("Property" + std::to_string(p));
            property.Type = "%Library.String";
            property.Description = "Property number " + std::to_string(p);
        }
        model.AddStorage("Default").DataLocation = "^BigD";
        // On the server first, so that both saves write in place.
        Server().Save();
        model.FullyLoaded = true;

        counting->count = 0;
        Server().SaveForm();
        formRequests = counting->count;
        counting->count = 0;
        Server().Save();
        fullRequests = counting->count;
    }
};

TSetup& Setup() {
    static TSetup setup;
    return setup;
}

void BM_SaveFormClass(benchmark::State& state) {
    TSetup& s = Setup();
    for (auto _ : state) {
        s.model.Modified = true;
        benchmark::DoNotOptimize(s.Server().SaveForm());
    }
    state.counters["requests"] = static_cast<double>(s.formRequests);
}
BENCHMARK(BM_SaveFormClass)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareRequests(benchmark::State& state) {
    TSetup& s = Setup();
    for (auto _ : state)
        for (long i = 0; i < s.formRequests; ++i)
            benchmark::DoNotOptimize(s.cc.GetValue("$H"));
    state.counters["requests"] = static_cast<double>(s.formRequests);
}
BENCHMARK(BM_BareRequests)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SaveToServer(benchmark::State& state) {
    TSetup& s = Setup();
    for (auto _ : state) {
        s.model.Modified = true;
        benchmark::DoNotOptimize(s.Server().Save());
    }
    state.counters["requests"] = static_cast<double>(s.fullRequests);
}
BENCHMARK(BM_SaveToServer)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const int result = fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_SaveFormClass/real_time", "BM_BareRequests/real_time"},
          "SaveFormClass / as many bare $H requests"},
         {{"BM_SaveToServer/real_time", "BM_SaveFormClass/real_time"}, "SaveToServer / SaveFormClass"}});
    std::printf("requests: SaveFormClass %ld, SaveToServer %ld\n", Setup().formRequests,
                Setup().fullRequests);
    return result;
}
