#pragma once
// Runs the registered benchmarks and then prints, for each pair asked for, how many times slower
// the first is than the second (real time per iteration, or the benchmark thread's CPU time per
// iteration where that is what is compared), so a figure is read off one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fenrik::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                seconds_[r.benchmark_name()] = r.GetAdjustedRealTime();
                cpuSeconds_[r.benchmark_name()] = r.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(const std::string& slow, const std::string& fast, const char* label) const {
        Print(seconds_, slow, fast, label);
    }
    void PrintCpuRatio(const std::string& slow, const std::string& fast, const char* label) const {
        Print(cpuSeconds_, slow, fast, label);
    }

private:
    static void Print(const std::map<std::string, double>& times, const std::string& slow,
                      const std::string& fast, const char* label) {
        auto a = times.find(slow), b = times.find(fast);
        if (a == times.end() || b == times.end() || b->second <= 0)
            return;
        // Four figures whatever the size: a ratio far below one still reads as more than zero.
        std::printf("%-44s %10.4g\n", label, a->second / b->second);
    }

    std::map<std::string, double> seconds_;
    std::map<std::string, double> cpuSeconds_;
};

// Runs a and b in turns, each timed on its own by clock (seconds as a double) and the order
// swapped every turn, and sets the counter to the median of a's time over b's. The speed of a
// shared machine drifts, by half within seconds at times: two benchmarks run one after the other
// can meet it at different speeds, two run in turns meet it at the same.
template <class Clock, class A, class B>
void RunInTurnsBy(benchmark::State& state, Clock&& clock, A&& a, B&& b, const char* counter) {
    auto timed = [&clock](auto& work) {
        const double start = clock();
        work();
        return clock() - start;
    };
    a(); // untimed: the first run of each takes its memory from the system
    b();
    std::vector<double> ratios;
    for (auto _ : state) {
        double ta = 0, tb = 0;
        if (ratios.size() % 2 == 0) {
            ta = timed(a);
            tb = timed(b);
        } else {
            tb = timed(b);
            ta = timed(a);
        }
        ratios.push_back(ta / tb);
    }
    if (ratios.empty())
        return;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2),
                     ratios.end());
    state.counters[counter] = ratios[ratios.size() / 2];
}

// In turns by the wall clock.
template <class A, class B> void RunInTurns(benchmark::State& state, A&& a, B&& b, const char* counter) {
    RunInTurnsBy(
        state,
        [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        },
        a, b, counter);
}

using TRatioList = std::vector<std::pair<std::pair<std::string, std::string>, const char*>>;

// Call from main: runs everything, then prints the ratios of real time and those of CPU time.
inline int RunWithRatios(int argc, char** argv, const TRatioList& ratios, const TRatioList& cpuRatios = {}) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!ratios.empty())
        std::printf("\nratio (time per iteration)\n");
    for (const auto& [pair, label] : ratios)
        reporter.PrintRatio(pair.first, pair.second, label);
    if (!cpuRatios.empty())
        std::printf("\nratio (the benchmark thread's CPU time per iteration)\n");
    for (const auto& [pair, label] : cpuRatios)
        reporter.PrintCpuRatio(pair.first, pair.second, label);
    benchmark::Shutdown();
    return 0;
}

} // namespace fenrik::bench
