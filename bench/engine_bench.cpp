// Engine core costs: one event dispatched to 10,000 components of four types (per component),
// and component create/destroy churn through the pools' free lists. Dispatch must not allocate:
// the allocation counter is reported per event.
#include "Engine/BaseComponent.h"
#include "Engine/ComponentPool.h"
#include "Engine/EngineEvents.h"
#include "Engine/EventDispatch.h"
#include "Engine/GameObjectStore.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    std::atomic<std::size_t> s_Allocations{0};
}

// Counting replacement of the global allocation functions (malloc/free underneath, so the
// compiler's new/free pairing check does not apply).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace
{
    template <int N> struct Worker : Engine::BaseComponent<Worker<N>>
    {
        static constexpr std::string_view TypeName = "struct Bench::Worker";
        Worker()
        {
            this->AddEventHandler(Engine::Events::LogicUpdate,
                                  [](Worker& w, const Engine::Event& e) { w.Accumulated += e.Value * N; });
        }
        float Accumulated = 0.0f;
        char Payload[48] = {};
    };

    constexpr int kComponents = 10000;

    void RegisterTypes()
    {
        static const bool done = []
        {
            Engine::ComponentPool<Worker<0>>::Register(0);
            Engine::ComponentPool<Worker<1>>::Register(10);
            Engine::ComponentPool<Worker<2>>::Register(5);
            Engine::ComponentPool<Worker<3>>::Register(10);
            return true;
        }();
        (void)done;
    }

    template <int N> void Fill(int count)
    {
        while (Engine::ComponentPool<Worker<N>>::Count() < static_cast<std::uint64_t>(count))
            Engine::ComponentPool<Worker<N>>::Create();
    }
} // namespace

static void BM_DispatchTo10000Components(benchmark::State& state)
{
    RegisterTypes();
    Fill<0>(kComponents / 4);
    Fill<1>(kComponents / 4);
    Fill<2>(kComponents / 4);
    Fill<3>(kComponents / 4);
    const std::size_t allocationsBefore = s_Allocations.load();
    for (auto _ : state)
        Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.016f);
    const double allocations = static_cast<double>(s_Allocations.load() - allocationsBefore);
    state.counters["allocs_per_event"] = allocations / static_cast<double>(state.iterations());
    state.counters["per_component"] =
        benchmark::Counter(kComponents, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_DispatchTo10000Components);

// Create then destroy one component: the freed slot is reused, nothing moves.
static void BM_CreateDestroyChurn(benchmark::State& state)
{
    RegisterTypes();
    using Pool = Engine::ComponentPool<Worker<1>>;
    Fill<1>(kComponents / 4);
    for (auto _ : state)
    {
        const std::uint64_t slot = Pool::Create();
        Pool::Destroy(slot);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateDestroyChurn);

// A game object with a component, attached ("Init") and removed at "CheckDestroy".
static void BM_ObjectLifecycle(benchmark::State& state)
{
    RegisterTypes();
    using Pool = Engine::ComponentPool<Worker<2>>;
    for (auto _ : state)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        Engine::GameObject& object = Engine::GetGameObject(id);
        object.SetComponent(Pool::TypeId(), static_cast<std::int64_t>(Pool::Create()));
        object.SetDestroyFlag(true);
        Engine::RemoveDestroyedGameObjects();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ObjectLifecycle);

BENCHMARK_MAIN();
