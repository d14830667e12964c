// Foundation costs: interning an existing pooled string, tokenizing a console line, small
// allocations through the heaps, and a task's round trip through the thread pool.
#include "Utility/Buffer.h"
#include "Utility/CmdString.h"
#include "Utility/MemoryHeap.h"
#include "Utility/PooledString.h"
#include "Utility/ThreadLocalHeap.h"
#include "Utility/ThreadPool.h"

#include <atomic>
#include <thread>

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

// Image decoding allocates on every worker at once: the thread-local heap takes no lock.
static void BM_HeapAllocateFree(benchmark::State& state, Utility::IAllocator& (*allocator)())
{
    for (auto _ : state)
    {
        void* block = allocator().Allocate(256);
        benchmark::DoNotOptimize(block);
        allocator().Free(block);
    }
}
BENCHMARK_CAPTURE(BM_HeapAllocateFree, Default, &Utility::GetDefaultAllocator)->Threads(1)->Threads(4);
BENCHMARK_CAPTURE(
    BM_HeapAllocateFree, ThreadLocal, +[]() -> Utility::IAllocator& { return Utility::ThreadLocalHeap::Current(); })
    ->Threads(1)
    ->Threads(4);
BENCHMARK_CAPTURE(
    BM_HeapAllocateFree, SharedSerialised,
    +[]() -> Utility::IAllocator&
    {
        static Utility::MemoryHeap heap(true);
        return heap;
    })
    ->Threads(1)
    ->Threads(4);

static void BM_BufferGrowByDoubling(benchmark::State& state)
{
    for (auto _ : state)
    {
        Utility::Buffer buffer;
        for (std::uint64_t size = 64; size <= 1 << 20; size *= 2)
            buffer.Resize(size);
        benchmark::DoNotOptimize(buffer.Data());
    }
}
BENCHMARK(BM_BufferGrowByDoubling);

// A waiting caller runs a still-queued task itself: the cost of one add and inline wait.
static void BM_ThreadPoolAddAndWaitInline(benchmark::State& state)
{
    Utility::ThreadPool pool("Bench", false, 1);
    // The only worker stays busy, so every measured task is still queued when waited for.
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    pool.AddTask(
        [&]
        {
            started = true;
            while (!release)
                std::this_thread::yield();
            return Utility::ThreadPoolTaskResult::Success;
        });
    while (!started)
        std::this_thread::yield();
    for (auto _ : state)
    {
        const auto id = pool.AddTask([] { return Utility::ThreadPoolTaskResult::Success; });
        benchmark::DoNotOptimize(pool.WaitForTask(id));
    }
    release = true;
}
BENCHMARK(BM_ThreadPoolAddAndWaitInline);

BENCHMARK_MAIN();
