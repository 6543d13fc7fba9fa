#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The spread of a figure over its repetitions, for ComputeStatistics.
namespace Spread {
inline double quantile(std::vector<double> v, double q) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const auto low = static_cast<std::size_t>(at);
    const std::size_t high = std::min(low + 1, v.size() - 1);
    return v[low] + (v[high] - v[low]) * (at - double(low));
}
inline double min(const std::vector<double>& v) {
    return quantile(v, 0.0);
}
inline double q1(const std::vector<double>& v) {
    return quantile(v, 0.25);
}
inline double q3(const std::vector<double>& v) {
    return quantile(v, 0.75);
}
inline double max(const std::vector<double>& v) {
    return quantile(v, 1.0);
}

// Adds min, first and third quartile and max to the mean, median and
// deviation that every repeated benchmark reports.
inline void add(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("min", &Spread::min)
        ->ComputeStatistics("q1", &Spread::q1)
        ->ComputeStatistics("q3", &Spread::q3)
        ->ComputeStatistics("max", &Spread::max);
}
} // namespace Spread

// The console report, then each figure beside its floor from this run. With
// repetitions (and --benchmark_enable_random_interleaving) repetition i of a
// figure and of its floor ran in the same round, so the ratio is taken per
// round and its median, quartiles and range are printed; the console shows
// only the aggregates then. `floorOf` names the floor of a figure, as
// {function name, arguments}, or an empty name for a figure without one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using Name = std::pair<std::string, std::string>; // function name, arguments
    using FloorOf = std::function<Name(const Name&)>;

    explicit RatioReporter(FloorOf floorOf) : floorOf_(std::move(floorOf)) {}
    // The floor is a family of its own with the same arguments.
    explicit RatioReporter(std::function<std::string(const std::string&)> floorFamilyOf)
        : floorOf_([floorFamilyOf = std::move(floorFamilyOf)](const Name& name) {
              return Name{floorFamilyOf(name.first), name.second};
          }) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            // A repeated figure shows as its aggregates; a failed round shows.
            const bool round = run.run_type == Run::RT_Iteration && run.repetitions > 1;
            if (!round || run.error_occurred)
                shown.push_back(run);
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const Name name{run.run_name.function_name, run.run_name.args};
            times_[name][run.repetition_index < 0 ? 0 : run.repetition_index] =
                run.GetAdjustedRealTime();
            units_[name] = benchmark::GetTimeUnitString(run.time_unit);
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        auto& out = GetOutputStream();
        out << "\nEach figure beside its floor: median [min .. max] over the rounds; the\n"
               "ratio is taken per round (figure and floor of the same round), then its\n"
               "median [first quartile .. third quartile] (min .. max):\n";
        char buffer[512];
        for (const auto& [name, rounds] : times_) {
            const Name floor = floorOf_(name);
            const auto found = times_.find(floor);
            if (floor.first.empty() || found == times_.end())
                continue;
            std::vector<double> figure, base, ratios;
            for (const auto& [round, time] : rounds) {
                figure.push_back(time);
                if (const auto f = found->second.find(round); f != found->second.end()) {
                    base.push_back(f->second);
                    ratios.push_back(time / f->second);
                }
            }
            if (ratios.empty())
                continue;
            const std::string unit = units_[name];
            std::snprintf(buffer, sizeof buffer,
                          "  %s/%s: %.4g %s [%.4g .. %.4g]; floor %s/%s: %.4g %s [%.4g .. "
                          "%.4g]; ratio %.3gx [%.3g .. %.3g] (%.3g .. %.3g), %zu rounds\n",
                          name.first.c_str(), name.second.c_str(), Spread::quantile(figure, 0.5),
                          unit.c_str(), Spread::min(figure), Spread::max(figure),
                          floor.first.c_str(), floor.second.c_str(), Spread::quantile(base, 0.5),
                          units_[floor].c_str(), Spread::min(base), Spread::max(base),
                          Spread::quantile(ratios, 0.5), Spread::q1(ratios), Spread::q3(ratios),
                          Spread::min(ratios), Spread::max(ratios), ratios.size());
            out << buffer;
        }
    }

private:
    FloorOf floorOf_;
    std::map<Name, std::map<long long, double>> times_; // by round
    std::map<Name, std::string> units_;
};
