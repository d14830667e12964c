// The collision pass over N dynamic circles and boxes dropped onto 100 static box platforms and
// 100 static platform lines, at N = 500, 2,000 and 8,000, through the broad phase and, at 500, by
// testing every pair (the reference). Reported per frame: the pass's milliseconds, its ratio to
// the 16.67 ms frame of 60 frames per second, and the pairs an all-pairs pass would test per
// second (shape pairs S * (S - 1) / 2 plus lines * S for S shapes). Integration runs between the
// timed passes, which are timed in processor time (the run is single-threaded), so that other
// processes on a busy machine do not count. After the runs a table shows each size against its goal (2,000 shapes: 4
// ms, 8,000: 20 ms), the growth per doubling of the shape count, and the broad phase's speed-up over every pair at 500.
#include "BenchRatio.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Install.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/CollisionPass.h"
#include "Physics/RigidBody.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
    constexpr int Platforms = 100;
    constexpr int Lines = 100;
    constexpr float FrameSeconds = 1.0f / 60.0f;

    template <class T, class... Args> void Attach(std::uint64_t id, Args&&... args)
    {
        using Pool = Engine::ComponentPool<T>;
        Engine::GetGameObject(id).SetComponent(Pool::TypeId(),
                                               static_cast<std::int64_t>(Pool::Create(std::forward<Args>(args)...)));
    }

    std::uint64_t MakeObject(glm::vec2 position, bool dynamic)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        Attach<Engine::Transform>(id, glm::vec3(position, 0.0f), glm::vec2(1.0f));
        Attach<Physics::RigidBody>(id, dynamic, 3000.0f, dynamic ? 1.0f : 0.0f, -1.0f, 0.2f, 0.5f, 1.0f);
        return id;
    }

    std::vector<glm::vec2> Box(float halfWidth, float halfHeight)
    {
        return {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
    }

    // The world widens with the body count so the density of contacts stays alike.
    void BuildScene(int bodies)
    {
        std::mt19937 random(42);
        const float width = 20.0f * static_cast<float>(bodies);
        const auto uniform = [&random](float low, float high)
        { return std::uniform_real_distribution<float>(low, high)(random); };
        for (int i = 0; i < Platforms; ++i)
        {
            const std::uint64_t id = MakeObject({uniform(0, width), uniform(0, 2000)}, false);
            const std::vector<glm::vec2> points = Box(uniform(100, 400), 20);
            Attach<Physics::ColliderPolygon>(id, points.data(), points.size(), false, Physics::ColliderGroup::PLATFORM);
        }
        for (int i = 0; i < Lines; ++i)
        {
            const std::uint64_t id = MakeObject({uniform(0, width), uniform(0, 2000)}, false);
            const float half = uniform(100, 400);
            Attach<Physics::ColliderLine>(id, glm::vec2(-half, 0), glm::vec2(half, 0), false,
                                          Physics::ColliderGroup::PLATFORM);
        }
        for (int i = 0; i < bodies; ++i)
        {
            const std::uint64_t id = MakeObject({uniform(0, width), uniform(0, 3000)}, true);
            if (i % 2 == 0)
                Attach<Physics::ColliderCircle>(id, uniform(8, 20));
            else
            {
                const std::vector<glm::vec2> points = Box(uniform(8, 20), uniform(8, 20));
                Attach<Physics::ColliderPolygon>(id, points.data(), points.size(), false,
                                                 Physics::ColliderGroup::DEFAULT_GROUP);
            }
        }
    }

    void Integrate()
    {
        Engine::DispatchToComponentTypes(Engine::Event(Engine::Events::PreLogicUpdate));
        Engine::DispatchToComponentTypes(Engine::ValueEvent(Engine::Events::LogicUpdate, FrameSeconds));
    }

    void CollisionPass(benchmark::State& state)
    {
        Game::Install();
        Engine::FrameTime = static_cast<std::int64_t>(FrameSeconds * 1e9);
        const int bodies = static_cast<int>(state.range(0));
        const auto pairs = state.range(1) ? Engine::CollisionPairs::All : Engine::CollisionPairs::BroadPhase;
        BuildScene(bodies);
        for (int i = 0; i < 5; ++i) // let the first contacts happen
        {
            Integrate();
            Engine::UpdateCollisions(pairs, {});
        }

        // Only the pass is timed; integration runs between passes.
        double passSeconds = 0.0;
        for (auto _ : state)
        {
            Integrate();
            const std::clock_t begin = std::clock();
            Engine::UpdateCollisions(pairs, {});
            const double seconds = static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
            state.SetIterationTime(seconds);
            passSeconds += seconds;
        }

        const double frames = static_cast<double>(state.iterations());
        const double shapes = bodies + Platforms;
        const double pairTests = shapes * (shapes - 1.0) / 2.0 + Lines * shapes;
        const double msPerFrame = 1e3 * passSeconds / frames;
        state.counters["pair_tests_per_frame"] = pairTests;
        state.counters["pair_tests_per_s"] = pairTests * frames / passSeconds;
        state.counters["ms_per_frame"] = msPerFrame;
        // Above 1 the pass alone misses the 60 fps frame.
        state.counters["ratio_to_16.67ms"] = msPerFrame / (1e3 / 60.0);
        Engine::ClearGameObjects();
        for (const Engine::ComponentTypeRecord& record : Engine::GetComponentRegistry())
            for (std::uint64_t i = 0, n = record.Count(); i < n; ++i)
                record.Destroy(i);
    }
} // namespace

BENCHMARK(CollisionPass)
    ->ArgNames({"shapes", "all_pairs"})
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({8000, 0})
    ->Args({500, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

namespace
{
    double Milliseconds(const BenchRatio::Recorder& recorder, int shapes, int allPairs)
    {
        const std::string name = "CollisionPass/shapes:" + std::to_string(shapes) +
                                 "/all_pairs:" + std::to_string(allPairs) + "/min_time:2.000/manual_time";
        const auto* run = recorder.Find(name);
        return run && run->counters.count("ms_per_frame") ? double(run->counters.at("ms_per_frame")) : -1.0;
    }
} // namespace

int main(int argc, char** argv)
{
    return BenchRatio::Main(argc, argv,
                            [](const BenchRatio::Recorder& recorder)
                            {
                                std::printf("%8s %12s %8s %20s\n", "shapes", "ms/frame", "goal", "growth per doubling");
                                double previous = -1.0;
                                int previousShapes = 0;
                                for (const auto& [shapes, goal] : {std::pair{500, 0.0}, {2000, 4.0}, {8000, 20.0}})
                                {
                                    const double ms = Milliseconds(recorder, shapes, 0);
                                    if (ms < 0.0)
                                        continue;
                                    char growth[32] = "";
                                    if (previous > 0.0)
                                        std::snprintf(
                                            growth, sizeof growth, "%.2fx",
                                            std::pow(ms / previous, 1.0 / std::log2(double(shapes) / previousShapes)));
                                    char limit[16] = "-";
                                    if (goal > 0.0)
                                        std::snprintf(limit, sizeof limit, "%.0f ms", goal);
                                    std::printf("%8d %12.3f %8s %20s %s\n", shapes, ms, limit, growth,
                                                goal > 0.0 ? (ms <= goal ? "within" : "OVER") : "");
                                    previous = ms;
                                    previousShapes = shapes;
                                }
                                const double broad = Milliseconds(recorder, 500, 0);
                                const double all = Milliseconds(recorder, 500, 1);
                                if (broad > 0.0 && all > 0.0)
                                    std::printf("500 shapes: every pair %.3f ms, broad phase %.3f ms: %.1fx faster\n",
                                                all, broad, all / broad);
                            });
}
