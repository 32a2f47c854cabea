// What every benchmark prints after its runs: each figure beside its anchor measured in the same
// run, as a ratio, with the goal it is held against. One line a figure, tab-separated, which
// scripts/bench gathers from all benchmarks into one table:
//
//   RESULT <stage> <figure> <goal> <met: yes, no or -> <load average over the last minute>
//
// Runs are collected by a reporter that passes them on to Google Benchmark's console output.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench {

class Collector : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as Google Benchmark's own console output.
    Collector() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    // A benchmark run in repetitions is known by its median under its own name.
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.error_occurred) continue;
            benchmark::BenchmarkName plain = run.run_name;
            plain.repetitions.clear();
            const std::string name = plain.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name != "median") continue;
                m_runs[name] = run;
                m_median.insert(name);
            } else if (!m_median.count(name)) {
                m_runs[name] = run;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The run of that name, or null when it did not run (filtered out, skipped or failed).
    const Run *Find(const std::string &name) const {
        auto it = m_runs.find(name);
        return it == m_runs.end() ? nullptr : &it->second;
    }

    // A counter of a run (rates already divided by the time), 0 when missing.
    double Counter(const std::string &name, const std::string &counter) const {
        const Run *run = Find(name);
        if (!run) return 0;
        auto it = run->counters.find(counter);
        return it == run->counters.end() ? 0 : double(it->second);
    }

    // Seconds of real time per iteration, 0 when missing.
    double Seconds(const std::string &name) const {
        const Run *run = Find(name);
        if (!run || run->iterations == 0) return 0;
        return run->GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run->time_unit);
    }

private:
    std::map<std::string, Run> m_runs;
    std::set<std::string> m_median;
};

// Google Benchmark's start, with the repetitions of the benchmarks that ask for them run in turns
// (a figure and its anchor then meet the same load of a shared machine, and each is its median);
// a command line flag still overrides it.
inline void Initialize(int *argc, char **argv) {
    static std::string interleave = "--benchmark_enable_random_interleaving=true";
    static std::vector<char *> args;
    args.assign(argv, argv + *argc);
    args.insert(args.begin() + (*argc > 0 ? 1 : 0), interleave.data());
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
}

inline double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : 0;
}

// Peak resident memory of the process so far, in MiB.
inline double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// met: 1 met, 0 not met, -1 no goal (a figure for information).
inline void Result(const std::string &stage, const std::string &figure, const std::string &goal,
                   int met) {
    std::printf("RESULT\t%s\t%s\t%s\t%s\t%.1f\n", stage.c_str(), figure.c_str(), goal.c_str(),
                met < 0 ? "-"
                : met   ? "yes"
                        : "no",
                LoadAverage());
    std::fflush(stdout);
}

inline std::string Format(const char *format, double a, double b = 0, double c = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// A ratio of two figures measured in the same run (0 when the anchor is missing).
inline double Ratio(double figure, double anchor) {
    return anchor > 0 ? figure / anchor : 0;
}

// The benchmarks the command line names, run over a fixture made beforehand (ready: it was made),
// then the report of their figures; the fixture's temporary folder (when named) goes afterwards.
// The exit status: 1 when the fixture could not be made.
template <typename ReportFigures>
int RunOverFixture(bool ready, ReportFigures report, const std::string &folder) {
    Collector runs;
    if (ready) {
        benchmark::RunSpecifiedBenchmarks(&runs);
        report(runs);
    }
    benchmark::Shutdown();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    return ready ? 0 : 1;
}

} // namespace bench
