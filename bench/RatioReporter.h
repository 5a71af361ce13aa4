#pragma once
// Runs the registered benchmarks and then prints, for each pair asked for, how many times slower
// the first is than the second (real time per iteration, or the benchmark thread's CPU time per
// iteration where that is what is compared), so a figure is read off one run.
//
// Unless told otherwise on the command line, every benchmark runs five times in a random order
// interleaved with the others and a figure is taken from each one's median: on a shared machine the
// load moves within a minute, and a pair measured one after the other would carry that into the ratio.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fenrik::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // A median, once there is one, stands for the benchmark; a single run stands until then.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const std::string name = r.run_name.str();
            if (median)
                medians_.insert(name);
            else if (r.run_type != Run::RT_Iteration || r.iterations <= 0 || medians_.count(name))
                continue;
            seconds_[name] = r.GetAdjustedRealTime();
            cpuSeconds_[name] = r.GetAdjustedCPUTime();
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
        std::printf("%-44s %10.3f\n", label, a->second / b->second);
    }

    std::map<std::string, double> seconds_;
    std::map<std::string, double> cpuSeconds_;
    std::set<std::string> medians_;
};

using TRatioList = std::vector<std::pair<std::pair<std::string, std::string>, const char*>>;

// Call from main: runs everything, then prints the ratios of real time and those of CPU time.
inline int RunWithRatios(int argc, char** argv, const TRatioList& ratios, const TRatioList& cpuRatios = {}) {
    std::vector<char*> args(argv, argv + argc);
    auto given = [&](std::string_view flag) {
        for (int i = 1; i < argc; ++i)
            if (std::string_view(argv[i]).starts_with(flag))
                return true;
        return false;
    };
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    static char minTime[] = "--benchmark_min_time=0.2";
    if (!given("--benchmark_repetitions")) {
        args.push_back(repetitions);
        args.push_back(interleaving);
        if (!given("--benchmark_display_aggregates_only") && !given("--benchmark_report_aggregates_only"))
            args.push_back(aggregates);
        if (!given("--benchmark_min_time"))
            args.push_back(minTime);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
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
