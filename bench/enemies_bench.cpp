// The enemies' decisions: 300 enemies (200 walking, 100 flying; other counts for the table)
// tick their behaviour trees and walk or fly their paths over 64-node maps for 1,000 frames of 60
// frames per second. Ten band members stand on a long floor and jump to a new place every two
// seconds, so that the walkers keep planning new paths, and the flyers pick attack nodes, fly to
// them and drop bombs.
//
// Only the enemy AI's "LogicUpdate" is timed (trees, conditions, behaviours, path searches);
// movement, combat, health, rigid bodies and the collision pass run between the timed parts.
// Reported: microseconds per frame and, for 300 enemies, the ratio to the 2 ms goal; after the
// runs a table of 100, 200, 300, 400 and 800 enemies (two walkers to each flyer) with the growth
// per doubling.
#include "BenchRatio.h"
#include "Engine/EngineEvents.h"
#include "Engine/EventDispatch.h"
#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/PlacementWatch.h"
#include "Engine/Transform.h"
#include "Game/ComponentTypes.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/NodeMap.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/CollisionPass.h"
#include "Physics/RigidBody.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace
{
    constexpr int GoalEnemies = 300;
    // Microseconds per frame by enemy count, for the table after the runs.
    std::map<int, double> s_Results;
    constexpr int BandMembers = 10;
    constexpr int MapNodes = 64;
    constexpr float NodeSpacing = 100.0f;
    constexpr int Frames = 1000;
    constexpr float FrameSeconds = 1.0f / 60.0f;
    constexpr double GoalMicroseconds = 2000.0;

    template <class T, class... Args> T& Attach(std::uint64_t id, Args&&... args)
    {
        using Pool = Engine::ComponentPool<T>;
        const std::uint64_t slot = Pool::Create(std::forward<Args>(args)...);
        Engine::GetGameObject(id).SetComponent(Pool::TypeId(), static_cast<std::int64_t>(slot));
        Pool::GetTyped(slot)->SetOwner(id);
        return *Pool::GetTyped(slot);
    }

    std::vector<glm::vec2> Box(float halfWidth, float halfHeight)
    {
        return {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
    }

    std::uint64_t MakeBody(glm::vec2 position, bool dynamic, float gravity = 1.0f)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        Attach<Engine::Transform>(id, glm::vec3(position, 0.0f), glm::vec2(100.0f));
        Attach<Physics::RigidBody>(id, dynamic, -1.0f, dynamic ? 1.0f : 0.0f, -1.0f, 0.0f, 100.0f, gravity);
        return id;
    }

    // One attack with a strike that has a hitbox, under each of the names the enemies use.
    void AddCombos(Engine::Combat& combat)
    {
        using Engine::Combat;
        for (const char* name : {"Punches", "Pushes", "Bomb", "Rocket"})
        {
            combat.AddCombo(name);
            Combat::Attack attack(1.0f, "attack", true, false, true);
            Combat::Attack::KeyFrame strike(0.1f, "", false, false, false, "None", nullptr, 0);
            strike.AddHitbox(
                Combat::Attack::KeyFrame::Hitbox({60.0f, 60.0f}, {100.0f, 0.0f}, 1.0f, {300.0f, 100.0f}, 0, 0.0f));
            attack.AddKeyFrame(strike);
            attack.AddKeyFrame(Combat::Attack::KeyFrame(0.3f, "", true, false, false, "None", nullptr, 0));
            combat.AddAttack(name, attack);
        }
    }

    // 64 nodes in a row above the floor (walkers) or in two rows in the air (flyers), each linked
    // to its neighbours; every fourth flying node is an attack node.
    void MakeMap(std::int32_t type, float height)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        Engine::NodeMap& map = Attach<Engine::NodeMap>(id);
        map.Type = type;
        const int perRow = type == Engine::NodeMap::HIHAT ? MapNodes / 2 : MapNodes;
        for (int i = 0; i < MapNodes; ++i)
        {
            Engine::NodeMap::Node node;
            const int row = i / perRow;
            const int column = i % perRow;
            const float spacing = NodeSpacing * static_cast<float>(MapNodes) / static_cast<float>(perRow);
            node.Position = {static_cast<float>(column) * spacing, height + static_cast<float>(row) * 300.0f};
            node.HiHatAttack = type == Engine::NodeMap::HIHAT && i % 4 == 0;
            map.Nodes.push_back(node);
        }
        for (int i = 0; i < MapNodes; ++i)
        {
            const int column = i % perRow;
            std::vector<int> links;
            if (column > 0)
                links.push_back(i - 1);
            if (column + 1 < perRow)
                links.push_back(i + 1);
            if (i + perRow < MapNodes)
                links.push_back(i + perRow);
            if (i - perRow >= 0)
                links.push_back(i - perRow);
            for (const int j : links)
                map.Nodes[i].Connections.push_back({map.Nodes[i].Position, map.Nodes[j].Position, false});
        }
    }

    void BuildScene(int enemies, std::vector<std::uint64_t>& band)
    {
        const int walkers = enemies * 2 / 3;
        std::mt19937 random(11);
        const auto uniform = [&random](float low, float high)
        { return std::uniform_real_distribution<float>(low, high)(random); };
        const float width = NodeSpacing * static_cast<float>(MapNodes - 1);
        const std::uint64_t floor = MakeBody({width / 2.0f, -50.0f}, false);
        const std::vector<glm::vec2> floorBox = Box(width, 50.0f);
        Attach<Physics::ColliderPolygon>(floor, floorBox.data(), floorBox.size(), false,
                                         Physics::ColliderGroup::PLATFORM);
        MakeMap(Engine::NodeMap::MINICRASH, 40.0f);
        MakeMap(Engine::NodeMap::CRASH, 60.0f);
        MakeMap(Engine::NodeMap::HIHAT, 600.0f);
        band.clear();
        for (int i = 0; i < BandMembers; ++i)
        {
            const std::uint64_t id = MakeBody({uniform(0.0f, width), 150.0f}, false);
            Engine::GetGameObject(id).SetName("BandMember" + std::to_string(i));
            const std::vector<glm::vec2> box = Box(50.0f, 150.0f);
            Attach<Physics::ColliderPolygon>(id, box.data(), box.size(), false, Physics::ColliderGroup::BAND);
            Attach<Engine::Health>(id, 1e9f, Engine::Health::GOODGUYS);
            Attach<Engine::Combat>(id);
            band.push_back(id);
        }
        for (int i = 0; i < enemies; ++i)
        {
            const bool flying = i >= walkers;
            const glm::vec2 start{uniform(0.0f, width), flying ? uniform(400.0f, 900.0f) : 100.0f};
            const std::uint64_t id = MakeBody(start, true, flying ? 0.0f : 1.0f);
            const std::vector<glm::vec2> box = Box(40.0f, 100.0f);
            Attach<Physics::ColliderPolygon>(id, box.data(), box.size(), false, Physics::ColliderGroup::ENEMY);
            Attach<CharacterMovementController>(id, 300.0f, 6000.0f);
            Attach<Engine::Health>(id, 1e9f, Engine::Health::BADGUYS);
            AddCombos(Attach<Engine::Combat>(id));
            Engine::AI& ai = Attach<Engine::AI>(id, 100.0f, 60.0f, 40.0f, 5.0f, 2.0f, 5.0f, glm::vec2(0.0f),
                                                flying ? Engine::NodeMap::HIHAT : i % 2);
            ai.Cluster = 0.5f;
            ai.ActionTimer.Duration = 1.0f;
        }
    }

    void EnemyUpdate(benchmark::State& state)
    {
        Engine::RegisterComponentTypes();
        Engine::FrameTime = static_cast<std::int64_t>(FrameSeconds * 1e9);
        const int enemies = static_cast<int>(state.range(0));
        const Engine::ValueEvent pre(Engine::Events::PreLogicUpdate, FrameSeconds);
        const Engine::ValueEvent logic(Engine::Events::LogicUpdate, FrameSeconds);
        const Engine::ValueEvent post(Engine::Events::PostLogicUpdate, FrameSeconds);
        std::mt19937 random(5);
        double aiSeconds = 0.0;
        std::int64_t frames = 0;
        std::int64_t damage = 0;
        std::vector<std::uint64_t> band;
        for (auto _ : state)
        {
            BuildScene(enemies, band);
            double seconds = 0.0;
            for (int frame = 0; frame < Frames; ++frame)
            {
                if (frame % 120 == 0)
                    for (const std::uint64_t id : band)
                        Engine::GetGameObject(id).GetComponent<Engine::Transform>()->SetPosition(
                            {std::uniform_real_distribution<float>(0.0f, 6300.0f)(random), 150.0f, 0.0f});
                Engine::ComponentPool<Physics::RigidBody>::Dispatch(pre);
                const auto begin = std::chrono::steady_clock::now();
                {
                    const Engine::PlacementWatch::Scope watch; // as the engine dispatches
                    Engine::ComponentPool<Engine::AI>::Dispatch(logic);
                }
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                Engine::ComponentPool<CharacterMovementController>::Dispatch(logic);
                Engine::ComponentPool<Engine::Combat>::Dispatch(logic);
                Engine::ComponentPool<Physics::RigidBody>::Dispatch(logic);
                Engine::ComponentPool<Engine::Health>::Dispatch(logic);
                Engine::ComponentPool<CharacterMovementController>::Dispatch(post);
                Engine::UpdateCollisions();
                Engine::BroadcastEvent(Engine::Events::CheckDestroy);
            }
            for (const std::uint64_t id : band)
                damage += static_cast<std::int64_t>(
                    1e9f - Engine::GetGameObject(id).GetComponent<Engine::Health>()->CurrentHealth);
            state.SetIterationTime(seconds);
            aiSeconds += seconds;
            frames += Frames;
            Engine::ClearGameObjects();
            for (const Engine::ComponentTypeRecord& record : Engine::GetComponentRegistry())
                for (std::uint64_t i = 0, n = record.Count(); i < n; ++i)
                    record.Destroy(i);
        }
        const double microseconds = 1e6 * aiSeconds / static_cast<double>(frames);
        state.counters["us_per_frame"] = microseconds;
        state.counters["ratio_to_2ms"] = microseconds / GoalMicroseconds;
        state.counters["band_damage_per_run"] = static_cast<double>(damage) / static_cast<double>(state.iterations());
        s_Results[enemies] = microseconds;
    }
} // namespace

BENCHMARK(EnemyUpdate)
    ->ArgName("enemies")
    ->Arg(100)
    ->Arg(200)
    ->Arg(GoalEnemies)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

int main(int argc, char** argv)
{
    return BenchRatio::Main(
        argc, argv,
        [](const BenchRatio::Recorder&)
        {
            std::printf("%10s %12s %20s\n", "enemies", "us/frame", "growth per doubling");
            for (const auto& [enemies, microseconds] : s_Results)
            {
                char growth[32] = "";
                if (const auto half = s_Results.find(enemies / 2); half != s_Results.end() && enemies % 2 == 0)
                    std::snprintf(growth, sizeof growth, "%.2fx", microseconds / half->second);
                std::printf("%10d %12.1f %20s\n", enemies, microseconds, growth);
            }
            if (const auto goal = s_Results.find(GoalEnemies); goal != s_Results.end())
                std::printf("enemy AI update: %d enemies on %d-node maps, %.3fx the 2 ms goal: %s\n", GoalEnemies,
                            MapNodes, goal->second / GoalMicroseconds,
                            goal->second <= GoalMicroseconds ? "within" : "OVER");
        });
}
