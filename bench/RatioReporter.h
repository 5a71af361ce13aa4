#pragma once
// Runs the registered benchmarks and then prints, for each pair asked for, how many times slower
// the first is than the second (real time per iteration), so a figure is read off one run.

#include <benchmark/benchmark.h>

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
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                seconds_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(const std::string& slow, const std::string& fast, const char* label) const {
        auto a = seconds_.find(slow), b = seconds_.find(fast);
        if (a == seconds_.end() || b == seconds_.end() || b->second <= 0)
            return;
        std::printf("%-44s %10.2f\n", label, a->second / b->second);
    }

private:
    std::map<std::string, double> seconds_;
};

// Call from main: runs everything, then prints the ratios.
inline int
RunWithRatios(int argc, char** argv,
              const std::vector<std::pair<std::pair<std::string, std::string>, const char*>>& ratios) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio (time per iteration)\n");
    for (const auto& [pair, label] : ratios)
        reporter.PrintRatio(pair.first, pair.second, label);
    benchmark::Shutdown();
    return 0;
}

} // namespace fenrik::bench
