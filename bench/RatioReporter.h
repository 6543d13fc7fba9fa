#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The console report, then each figure as a ratio to its floor of the same
// size from this run. `floorOf` names the floor family for a family, or ""
// for a figure without one (a floor itself, a memory figure).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::function<std::string(const std::string&)> floorOf)
        : floorOf_(std::move(floorOf)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string name = run.benchmark_name();
            const auto slash = name.find('/');
            times_[{name.substr(0, slash), name.substr(slash + 1)}] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        GetOutputStream() << "\nRatios to each figure's floor (same size, this run):\n";
        for (const auto& [key, time] : times_) {
            const auto& [family, size] = key;
            const std::string floorFamily = floorOf_(family);
            const auto floor = times_.find({floorFamily, size});
            if (floorFamily.empty() || floor == times_.end())
                continue;
            GetOutputStream() << "  " << family << "/" << size << ": " << time / floor->second
                              << "x the floor, " << time - floor->second << " above it\n";
        }
    }

private:
    std::function<std::string(const std::string&)> floorOf_;
    std::map<std::pair<std::string, std::string>, double> times_;
};
