// A console reporter that also keeps each benchmark's real time per iteration, so that a
// benchmark program can end with ratios between benchmarks of the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace benchsupport {

class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (!r.error_occurred) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // `a` over `b` (both by benchmark name); nullopt when either did not run.
    std::optional<double> ratio(const std::string& a, const std::string& b) const {
        auto x = times_.find(a), y = times_.find(b);
        if (x == times_.end() || y == times_.end() || !(y->second > 0)) return std::nullopt;
        return x->second / y->second;
    }
    std::optional<double> time(const std::string& name) const {
        auto x = times_.find(name);
        if (x == times_.end()) return std::nullopt;
        return x->second;
    }

    // Every benchmark's time, by name.
    const std::map<std::string, double>& times() const { return times_; }

private:
    std::map<std::string, double> times_;
};

// Runs the program's benchmarks as Google Benchmark's own main does, reporting through
// `reporter`, so that the program can then close with its goals.
inline void runBenchmarks(int* argc, char** argv, TimesReporter& reporter) {
    benchmark::Initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

}  // namespace benchsupport
