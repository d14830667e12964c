// The character components' frame: 100, 200, 400 and 800 characters with input, movement
// controller, combat and health, standing on and jumping between a quarter as many platforms
// (rows of ten), for 1,000 frames of 60 frames per second. Scripted keys make every character run back and forth, jump
// and punch, so that ground tests, moves, jumps, combos, hitbox casts, damage and hit-stops all happen.
//
// Only the gameplay update is timed: the input, movement controller, combat, health and
// hit-stop handlers of the three logic events. Input's own frame, rigid-body integration, the
// collision pass and "CheckDestroy" run between the timed parts. Reported: the main thread's CPU
// microseconds per frame and, for 200 characters, the ratio to the 1 ms goal; after the runs a
// table of the sizes with the growth per doubling of the characters (GrowthTable.h).
#include "BenchRatio.h"
#include "Common/Input/FakeInputBackend.h"
#include "Engine/EngineEvents.h"
#include "Engine/EventDispatch.h"
#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/PlacementWatch.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Hitstop.h"
#include "Game/Install.h"
#include "GrowthTable.h"
#include "Input/Input.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/CollisionPass.h"
#include "Physics/RigidBody.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
    constexpr int GoalCharacters = 200;
    // Microseconds per frame by character count, for the table after the runs.
    GrowthTable::Results s_Results;
    constexpr int Frames = 1000;
    constexpr float FrameSeconds = 1.0f / 60.0f;
    constexpr double GoalMicroseconds = 1000.0;

    template <class T, class... Args> T& Attach(std::uint64_t id, Args&&... args)
    {
        using Pool = Engine::ComponentPool<T>;
        const std::uint64_t slot = Pool::Create(std::forward<Args>(args)...);
        Engine::GetGameObject(id).SetComponent(Pool::TypeId(), static_cast<std::int64_t>(slot));
        return *Pool::GetTyped(slot);
    }

    std::vector<glm::vec2> Box(float halfWidth, float halfHeight)
    {
        return {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
    }

    std::uint64_t MakeBody(glm::vec2 position, bool dynamic)
    {
        const std::uint64_t id = Engine::CreateGameObject();
        Attach<Engine::Transform>(id, glm::vec3(position, 0.0f), glm::vec2(100.0f));
        Attach<Physics::RigidBody>(id, dynamic, -1.0f, dynamic ? 1.0f : 0.0f, -1.0f, 0.0f, 100.0f, 1.0f);
        return id;
    }

    // Three punches, each a wind-up, a strike with a hitbox, and an actionable recovery.
    void AddPunches(Engine::Combat& combat)
    {
        using Engine::Combat;
        combat.AddCombo("Punches");
        for (int i = 0; i < 3; ++i)
        {
            Combat::Attack attack(1.0f, "punch", true, false, true);
            attack.AddKeyFrame(Combat::Attack::KeyFrame(0.05f, "", false, false, false, "None", nullptr, 0));
            Combat::Attack::KeyFrame strike(0.1f, "", false, false, false, "None", nullptr, 0);
            Combat::Attack::KeyFrame::Hitbox hitbox({60.0f, 60.0f}, {100.0f, 0.0f}, 1.0f, {300.0f, 100.0f}, 0, 0.03f);
            hitbox.InvulnerabilityTime = 0.05f;
            hitbox.StunTime = 0.05f;
            strike.AddHitbox(hitbox);
            attack.AddKeyFrame(strike);
            attack.AddKeyFrame(Combat::Attack::KeyFrame(0.1f, "", true, false, false, "None", nullptr, 0));
            combat.AddAttack("Punches", attack);
        }
    }

    void BuildScene(int characters)
    {
        const int platforms = characters / 4;
        std::mt19937 random(7);
        const auto uniform = [&random](float low, float high)
        { return std::uniform_real_distribution<float>(low, high)(random); };
        // Platforms in five rows of ten, each 600 wide; characters start above them.
        for (int i = 0; i < platforms; ++i)
        {
            const glm::vec2 centre{static_cast<float>(i % 10) * 800.0f, static_cast<float>(i / 10) * 600.0f};
            const std::uint64_t id = MakeBody(centre, false);
            const std::vector<glm::vec2> box = Box(300.0f, 25.0f);
            Attach<Physics::ColliderPolygon>(id, box.data(), box.size(), false, Physics::ColliderGroup::PLATFORM);
        }
        for (int i = 0; i < characters; ++i)
        {
            const int platform = i % platforms;
            const glm::vec2 start{static_cast<float>(platform % 10) * 800.0f + uniform(-250.0f, 250.0f),
                                  static_cast<float>(platform / 10) * 600.0f + 130.0f};
            const std::uint64_t id = MakeBody(start, true);
            const std::vector<glm::vec2> box = Box(50.0f, 100.0f);
            Attach<Physics::ColliderPolygon>(id, box.data(), box.size(), false, Physics::ColliderGroup::PLAYER);
            Attach<CharacterMovementController>(id);
            // Half the characters on each side, so that punches land.
            Attach<Engine::Health>(id, 1e6f, (i / platforms) % 2 ? Engine::Health::GOODGUYS : Engine::Health::BADGUYS);
            AddPunches(Attach<Engine::Combat>(id));
            Engine::GetGameObject(id).GetComponent<Engine::Combat>()->SetOwner(id);
            // The fighting controls of the first or second player's keys.
            Attach<Engine::CharacterInput>(id, i % 2 == 1).AnalogMappings.resize(1);
        }
    }

    bool NotPaused() { return false; }

    // The keys of frame f: runs right then left, jumps now and then, punches often.
    void Script(TestSupport::FakeInputBackend& keys, int frame)
    {
        using K = Input::ComputerKey;
        const auto set = [&keys](K key, bool down)
        {
            const std::int32_t scan = TestSupport::FakeInputBackend::ScancodeOf(Input::GetKeyCode(key));
            if (down)
                keys.KeysDown.insert(scan);
            else
                keys.KeysDown.erase(scan);
        };
        const bool right = (frame / 90) % 2 == 0;
        for (const auto& [left, rightKey] : {std::pair{K::A, K::D}, std::pair{K::J, K::L}})
        {
            set(rightKey, right);
            set(left, !right);
        }
        for (const K jump : {K::W, K::I})
            set(jump, frame % 70 == 0);
        for (const K punch : {K::Q, K::U})
            set(punch, frame % 12 == 0);
    }

    template <class T> double Timed(const Engine::Event& event)
    {
        const double begin = Bench::ThreadSeconds();
        {
            const Engine::PlacementWatch::Scope watch; // as the engine dispatches
            Engine::ComponentPool<T>::Dispatch(event);
        }
        return Bench::ThreadSeconds() - begin;
    }

    void GameplayUpdate(benchmark::State& state)
    {
        Game::Install();
        TestSupport::FakeInputBackend keys;
        Input::SetInputBackend(&keys);
        Input::Init();
        Engine::FrameTime = static_cast<std::int64_t>(FrameSeconds * 1e9);
        const int characters = static_cast<int>(state.range(0));

        const Engine::ValueEvent pre(Engine::Events::PreLogicUpdate, FrameSeconds);
        const Engine::ValueEvent logic(Engine::Events::LogicUpdate, FrameSeconds);
        const Engine::ValueEvent post(Engine::Events::PostLogicUpdate, FrameSeconds);
        double gameplaySeconds = 0.0;
        std::int64_t frames = 0;
        std::int64_t hits = 0;
        for (auto _ : state)
        {
            BuildScene(characters);
            double seconds = 0.0;
            for (int frame = 0; frame < Frames; ++frame)
            {
                Script(keys, frame);
                Input::Update(Engine::FrameTime, &NotPaused);
                // The component types in update order; only the gameplay ones are timed.
                seconds += Timed<Engine::CharacterInput>(pre);
                Engine::ComponentPool<Physics::RigidBody>::Dispatch(pre);
                seconds += Timed<CharacterMovementController>(logic);
                seconds += Timed<Engine::Combat>(logic);
                Engine::ComponentPool<Physics::RigidBody>::Dispatch(logic);
                seconds += Timed<Engine::Health>(logic);
                seconds += Timed<Engine::Hitstop>(logic);
                seconds += Timed<CharacterMovementController>(post);
                Engine::UpdateCollisions();
                Engine::BroadcastEvent(Engine::Events::CheckDestroy);
            }
            for (const std::uint64_t id : Engine::CollectObjectsWith<Engine::Health>())
                hits += static_cast<std::int64_t>(
                    1e6f - Engine::GetGameObject(id).GetComponent<Engine::Health>()->CurrentHealth);
            state.SetIterationTime(seconds);
            s_Results[characters].Add(seconds, Frames);
            gameplaySeconds += seconds;
            frames += Frames;
            Engine::ClearGameObjects();
            for (const Engine::ComponentTypeRecord& record : Engine::GetComponentRegistry())
                for (std::uint64_t i = 0, n = record.Count(); i < n; ++i)
                    record.Destroy(i);
        }
        Input::Shutdown();
        Input::SetInputBackend(nullptr);

        const double microseconds = 1e6 * gameplaySeconds / static_cast<double>(frames);
        state.counters["us_per_frame"] = microseconds;
        state.counters["ratio_to_1ms"] = microseconds / GoalMicroseconds;
        state.counters["damage_per_run"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    }
} // namespace

BENCHMARK(GameplayUpdate)
    ->ArgName("characters")
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

int main(int argc, char** argv)
{
    return BenchRatio::Main(argc, argv,
                            [](const BenchRatio::Recorder&)
                            {
                                GrowthTable::Print("", "characters", s_Results);
                                if (const auto goal = s_Results.find(GoalCharacters); goal != s_Results.end())
                                    std::printf("%d characters: %.3fx the 1 ms goal: %s\n", GoalCharacters,
                                                goal->second.Mean() / GoalMicroseconds,
                                                goal->second.Mean() <= GoalMicroseconds ? "within" : "OVER");
                            });
}
