#pragma once
// Side-by-side figures for benchmarks that are held against a limit or peer in the same run: a
// console reporter that keeps every run, and a main that prints the ratios after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace BenchRatio
{
    class Recorder : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns(const std::vector<Run>& runs) override
        {
            // With repetitions the median (reported after the repetitions) stands for the name.
            for (const Run& run : runs)
                if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                    m_Runs[run.benchmark_name()] = run;
                else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
                    m_Runs[run.run_name.str()] = run;
            ConsoleReporter::ReportRuns(runs);
        }

        // The run of that name, or null when it was filtered out or failed.
        const Run* Find(const std::string& name) const
        {
            const auto it = m_Runs.find(name);
            return it == m_Runs.end() ? nullptr : &it->second;
        }

        // CPU time per iteration of name over that of peer ("2.41x"). CPU time, because on a busy
        // machine the wall clock also counts the time other processes held the core.
        void PrintTimeRatio(const std::string& name, const std::string& peer, double limit) const
        {
            const Run* a = Find(name);
            const Run* b = Find(peer);
            if (!a || !b)
                return;
            const double ratio = a->GetAdjustedCPUTime() / b->GetAdjustedCPUTime();
            std::printf("%-44s %6.2fx the CPU time of %s (limit %.1fx): %s\n", name.c_str(), ratio, peer.c_str(), limit,
                        ratio <= limit ? "within" : "OVER");
        }

        // The same ratio without a limit, shown for comparison.
        void PrintInformationRatio(const std::string& name, const std::string& peer) const
        {
            const Run* a = Find(name);
            const Run* b = Find(peer);
            if (a && b)
                std::printf("%-44s %6.2fx the CPU time of %s (for comparison)\n", name.c_str(),
                            a->GetAdjustedCPUTime() / b->GetAdjustedCPUTime(), peer.c_str());
        }

        // Bytes per second of name over those of peer ("0.83x").
        void PrintThroughputRatio(const std::string& name, const std::string& peer, double limit) const
        {
            const Run* a = Find(name);
            const Run* b = Find(peer);
            if (!a || !b || !a->counters.count("bytes_per_second") || !b->counters.count("bytes_per_second"))
                return;
            const double ratio =
                double(a->counters.at("bytes_per_second")) / double(b->counters.at("bytes_per_second"));
            std::printf("%-56s %5.2fx the throughput of %s (at least %.1fx): %s\n", name.c_str(), ratio, peer.c_str(),
                        limit, ratio >= limit ? "within" : "UNDER");
        }

    private:
        std::map<std::string, Run> m_Runs;
    };

    // Runs the selected benchmarks with a Recorder, then hands it to printRatios.
    template <class PrintRatios> int Main(int argc, char** argv, PrintRatios printRatios)
    {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        Recorder recorder;
        benchmark::RunSpecifiedBenchmarks(&recorder);
        std::printf("\n");
        printRatios(recorder);
        benchmark::Shutdown();
        return 0;
    }
} // namespace BenchRatio
