// Foundation costs: interning an existing pooled string and tokenizing a console line.
#include "Utility/CmdString.h"
#include "Utility/PooledString.h"

#include <benchmark/benchmark.h>

static void BM_PooledStringLookup(benchmark::State& state)
{
    Utility::PooledString("LogicUpdate");
    for (auto _ : state)
        benchmark::DoNotOptimize(Utility::PooledString("LogicUpdate"));
}
BENCHMARK(BM_PooledStringLookup);

static void BM_CmdStringTokenize(benchmark::State& state)
{
    for (auto _ : state)
    {
        Utility::CmdString line(std::string("load -r \"levels/main menu.json\";echo done"));
        benchmark::DoNotOptimize(line.size());
    }
}
BENCHMARK(BM_CmdStringTokenize);

BENCHMARK_MAIN();
