// The enemies' decisions: 300 enemies (200 walking, 100 flying; other counts for the table)
// tick their behaviour trees and walk or fly their paths over node maps for 1,000 frames of 60
// frames per second. Ten band members stand on a long floor, each in its own stretch of it, and
// jump to a new place in that stretch every two seconds, so that the walkers keep planning new
// paths, and the flyers pick attack nodes, fly to them and drop bombs.
//
// Only the enemy AI's "LogicUpdate" is timed (trees, conditions, behaviours, path searches);
// movement, combat, health, rigid bodies and the collision pass run between the timed parts.
// Reported: the main thread's CPU microseconds per frame (CPU time, because on a busy machine the
// wall clock also counts the time other processes held the core) and, for 300 enemies, the ratio to the 2 ms goal;
// after the runs a table of 100, 200, 300, 400 and 800 enemies (two walkers to each flyer) with the growth per
// doubling (GrowthTable.h), on two stages: the 300 enemies' stage for every count, so that the crowd grows
// denser, and a stage that grows with the enemies, as a larger level holds more of them: as wide per enemy as the 300
// enemies' one, with as many band members and map nodes per width (the nodes as far apart), so that only the count
// changes and not the crowding. Both are the same stage for 300 enemies.
#include "BenchRatio.h"
#include "Engine/EngineEvents.h"
#include "Engine/EventDispatch.h"
#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/PlacementWatch.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/NodeMap.h"
#include "Game/Install.h"
#include "GrowthTable.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/CollisionPass.h"
#include "Physics/RigidBody.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
    constexpr int GoalEnemies = 300;
    // Cost by stage (0: the same stage, 1: grown) and enemy count, for the table after the runs.
    GrowthTable::Results s_Results[2];
    // On the 300 enemies' stage: band members, and nodes of a walking map (in one row; a flying
    // map has two rows of half as many, twice as far apart).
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

    // The stage's width is the 300 enemies' times the stretch.
    float StageWidth(float stretch) { return stretch * NodeSpacing * static_cast<float>(MapNodes - 1); }

    // The stretch's share of the 300 enemies' count (at least 1), rounded.
    int Scaled(int count, float stretch) { return std::max(1, static_cast<int>(std::lround(count * stretch))); }

    // Nodes across the stage NodeSpacing apart in a row above the floor (walkers), or two rows
    // twice as far apart in the air (flyers), each linked to its neighbours; every fourth flying
    // node is an attack node. 64 nodes for the 300 enemies' stage.
    void MakeMap(std::int32_t type, float height, float stretch)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        Engine::NodeMap& map = Attach<Engine::NodeMap>(id);
        map.Type = type;
        const bool flying = type == Engine::NodeMap::HIHAT;
        const int rows = flying ? 2 : 1;
        const int perRow = Scaled(MapNodes / rows - 1, stretch) + 1;
        const int count = rows * perRow;
        const float spacing = NodeSpacing * static_cast<float>(rows);
        for (int i = 0; i < count; ++i)
        {
            Engine::NodeMap::Node node;
            const int row = i / perRow;
            const int column = i % perRow;
            node.Position = {static_cast<float>(column) * spacing, height + static_cast<float>(row) * 300.0f};
            node.HiHatAttack = flying && i % 4 == 0;
            map.Nodes.push_back(node);
        }
        for (int i = 0; i < count; ++i)
        {
            const int column = i % perRow;
            std::vector<int> links;
            if (column > 0)
                links.push_back(i - 1);
            if (column + 1 < perRow)
                links.push_back(i + 1);
            if (i + perRow < count)
                links.push_back(i + perRow);
            if (i - perRow >= 0)
                links.push_back(i - perRow);
            for (const int j : links)
                map.Nodes[i].Connections.push_back({map.Nodes[i].Position, map.Nodes[j].Position, false});
        }
    }

    // A place for band member i of count: somewhere in its own stretch of the floor.
    glm::vec2 BandPlace(int i, int count, float stretch, std::mt19937& random)
    {
        const float share = StageWidth(stretch) / static_cast<float>(count);
        return {std::uniform_real_distribution<float>(share * static_cast<float>(i),
                                                      share * static_cast<float>(i + 1))(random),
                150.0f};
    }

    void BuildScene(int enemies, float stretch, std::vector<std::uint64_t>& band)
    {
        const int walkers = enemies * 2 / 3;
        std::mt19937 random(11);
        const auto uniform = [&random](float low, float high)
        { return std::uniform_real_distribution<float>(low, high)(random); };
        const float width = StageWidth(stretch);
        const std::uint64_t floor = MakeBody({width / 2.0f, -50.0f}, false);
        const std::vector<glm::vec2> floorBox = Box(width, 50.0f);
        Attach<Physics::ColliderPolygon>(floor, floorBox.data(), floorBox.size(), false,
                                         Physics::ColliderGroup::PLATFORM);
        MakeMap(Engine::NodeMap::MINICRASH, 40.0f, stretch);
        MakeMap(Engine::NodeMap::CRASH, 60.0f, stretch);
        MakeMap(Engine::NodeMap::HIHAT, 600.0f, stretch);
        band.clear();
        const int members = Scaled(BandMembers, stretch);
        for (int i = 0; i < members; ++i)
        {
            const std::uint64_t id = MakeBody(BandPlace(i, members, stretch, random), false);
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
            Engine::Combat& combat = Attach<Engine::Combat>(id);
            AddCombos(combat);
            combat.SetOwner(id); // the attacks added since know their owner, as after loading a level
            Engine::AI& ai = Attach<Engine::AI>(id, 100.0f, 60.0f, 40.0f, 5.0f, 2.0f, 5.0f, glm::vec2(0.0f),
                                                flying ? Engine::NodeMap::HIHAT : i % 2);
            ai.Cluster = 0.5f;
            ai.ActionTimer.Duration = 1.0f;
        }
    }

    void EnemyUpdate(benchmark::State& state)
    {
        Game::Install();
        Engine::FrameTime = static_cast<std::int64_t>(FrameSeconds * 1e9);
        const int enemies = static_cast<int>(state.range(0));
        const int grown = static_cast<int>(state.range(1));
        const float stretch = grown ? static_cast<float>(enemies) / static_cast<float>(GoalEnemies) : 1.0f;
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
            BuildScene(enemies, stretch, band);
            double seconds = 0.0;
            for (int frame = 0; frame < Frames; ++frame)
            {
                if (frame % 120 == 0)
                    for (std::size_t i = 0; i < band.size(); ++i)
                        Engine::GetGameObject(band[i]).GetComponent<Engine::Transform>()->SetPosition(glm::vec3(
                            BandPlace(static_cast<int>(i), static_cast<int>(band.size()), stretch, random), 0.0f));
                Engine::ComponentPool<Physics::RigidBody>::Dispatch(pre);
                const double begin = Bench::ThreadSeconds();
                {
                    const Engine::PlacementWatch::Scope watch; // as the engine dispatches
                    Engine::ComponentPool<Engine::AI>::Dispatch(logic);
                }
                seconds += Bench::ThreadSeconds() - begin;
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
            s_Results[grown][enemies].Add(seconds, Frames);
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
    }
} // namespace

BENCHMARK(EnemyUpdate)
    ->ArgNames({"enemies", "stage_grows"})
    ->ArgsProduct({{100, 200, GoalEnemies, 400, 800}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

int main(int argc, char** argv)
{
    return BenchRatio::Main(argc, argv,
                            [](const BenchRatio::Recorder&)
                            {
                                const char* stages[2] = {"same stage", "stage grows"};
                                for (int grown = 0; grown < 2; ++grown)
                                    GrowthTable::Print(stages[grown], "enemies", s_Results[grown]);
                                const GrowthTable::Results& same = s_Results[0];
                                if (const auto goal = same.find(GoalEnemies); goal != same.end())
                                    std::printf(
                                        "enemy AI update: %d enemies on %d-node maps, %.3fx the 2 ms goal: %s\n",
                                        GoalEnemies, MapNodes, goal->second.Mean() / GoalMicroseconds,
                                        goal->second.Mean() <= GoalMicroseconds ? "within" : "OVER");
                            });
}
