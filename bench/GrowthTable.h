#pragma once
// Cost per frame by size, kept across every run of a benchmark, and the table of its growth per
// doubling: from the mean of all runs and from the fastest run. A run plays its frames once; on a
// busy machine other processes slow some runs down (they share the caches and the cores), so with
// --benchmark_repetitions and --benchmark_enable_random_interleaving the fastest run of each size
// shows the cost of the code, and the mean what the machine gave it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

namespace GrowthTable
{
    struct Result
    {
        double Seconds = 0.0;
        std::int64_t Frames = 0;
        std::int64_t Runs = 0;
        double Fastest = 0.0; // microseconds per frame

        double Mean() const { return 1e6 * Seconds / static_cast<double>(Frames); }

        void Add(double seconds, std::int64_t frames)
        {
            const double perFrame = 1e6 * seconds / static_cast<double>(frames);
            Fastest = Runs == 0 ? perFrame : std::min(Fastest, perFrame);
            Seconds += seconds;
            Frames += frames;
            ++Runs;
        }
    };

    // Result by size (the count that doubles).
    using Results = std::map<int, Result>;

    inline void Print(const char* title, const char* size, const Results& results)
    {
        std::printf("%-12s %10s %6s %12s %12s %14s %17s\n", title, size, "runs", "us/frame", "fastest", "growth (mean)",
                    "growth (fastest)");
        for (const auto& [count, result] : results)
        {
            char growth[32] = "";
            char fastestGrowth[32] = "";
            if (const auto half = results.find(count / 2); half != results.end() && count % 2 == 0)
            {
                std::snprintf(growth, sizeof growth, "%.2fx", result.Mean() / half->second.Mean());
                std::snprintf(fastestGrowth, sizeof fastestGrowth, "%.2fx", result.Fastest / half->second.Fastest);
            }
            std::printf("%-12s %10d %6lld %12.1f %12.1f %14s %17s\n", "", count, static_cast<long long>(result.Runs),
                        result.Mean(), result.Fastest, growth, fastestGrowth);
        }
    }
} // namespace GrowthTable
