// A level of 5,000 game objects with a realistic mix of components written to its JSON text and
// read back into live objects, next to RapidJSON writing and parsing the same text alone (the
// limit a reader or writer on top of RapidJSON can reach). Objects per second are reported for
// each case and the ratios to the limit are printed after the table; the goal for reading is
// within 2x of the bare parse.
#include "BenchRatio.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Audio/Speaker.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Health.h"
#include "Game/Install.h"
#include "Game/Level/GameObjectJson.h"
#include "Game/World/Parallax.h"
#include "Game/World/Renderable.h"
#include "Game/World/ShadowCaster.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"
#include "Platform/Win32/Win32.h"
#include "Serialization/JsonWriter.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <string>
#include <vector>

namespace
{
    constexpr int ObjectCount = 5000;

    template <class T, class... Args> T& Attach(std::uint64_t id, Args&&... args)
    {
        const std::uint64_t slot = Engine::ComponentPool<T>::Create(std::forward<Args>(args)...);
        Engine::GetGameObject(id).SetComponent(Engine::ComponentPool<T>::TypeId(), std::int64_t(slot));
        return *Engine::ComponentPool<T>::GetTyped(slot);
    }

    // Scenery, platforms, props, a few characters and placed enemies, as a level holds them:
    // every object placed, most drawn, a third colliding.
    void MakeLevel()
    {
        for (int i = 0; i < ObjectCount; ++i)
        {
            const std::uint64_t id = Engine::CreateGameObject();
            Engine::GetGameObject(id).SetName("Object_" + std::to_string(i));
            Attach<Engine::Transform>(id, glm::vec3(i * 12.5f, (i % 40) * -7.25f, (i % 9) * 0.1f),
                                      glm::vec2(64.0f + i % 5, 32.0f), (i % 7) * 0.125f);
            if (i % 5 != 0)
                Attach<Engine::Renderable>(id).AnimationTimescale = float(i % 3);
            if (i % 3 == 0)
            {
                const glm::vec2 points[] = {{-32, -16}, {32, -16}, {32, 16}, {-32, 16}};
                Attach<Physics::ColliderPolygon>(id, points, 4, false, Physics::ColliderGroup::PLATFORM);
            }
            if (i % 11 == 0)
                Attach<Physics::ColliderLine>(id, glm::vec2(-50, 0), glm::vec2(50, 5), false,
                                              Physics::ColliderGroup::PLATFORM);
            if (i % 13 == 0)
                Attach<Engine::Parallax>(id).MovementAmount = glm::vec2(2.0f, 3.0f);
            if (i % 20 == 0)
            {
                // A character: body, circle, movement, health, combat with one attack.
                Attach<Physics::RigidBody>(id, true, 2000.0f, 1.0f, 0.1f, 0.0f, 0.5f, 1.0f);
                Attach<Physics::ColliderCircle>(id, 30.0f, glm::vec2(0.0f, 10.0f), false,
                                                Physics::ColliderGroup::ENEMY);
                Attach<::CharacterMovementController>(id);
                auto& health = Attach<Engine::Health>(id, 100.0f, Engine::Health::BADGUYS);
                health.HeavySFX = "hit_heavy";
                health.DeadBehaviors.push_back({"Destroy Object", "", false});
                Attach<Engine::ShadowCaster>(id);
                // Most enemies come from spawners during play; a few are placed. (An AI looks
                // for the band by name over every object when it is made.)
                if (i % 100 == 0)
                    Attach<Engine::AI>(id, 120.0f, 40.0f, 20.0f, 3.0f, 1.0f, 2.0f);
                auto& combat = Attach<Engine::Combat>(id);
                combat.AddCombo("Punches");
                Engine::Combat::Attack attack(0.5f, "punch", true, true, true);
                Engine::Combat::Attack::KeyFrame frame(0.2f, "whoosh", false, false, false, "None", nullptr, 0);
                frame.AddHitbox(Engine::Combat::Attack::KeyFrame::Hitbox(glm::vec2(20, 10), glm::vec2(30, 0), 10.0f,
                                                                         glm::vec2(200, 50), 0, 0.05f));
                attack.AddKeyFrame(frame);
                combat.AddAttack("Punches", attack);
            }
        }
    }

    void ClearLevel()
    {
        Engine::ClearGameObjects();
        for (const Engine::ComponentTypeRecord& record : Engine::GetComponentRegistry())
            for (std::uint64_t i = 0, n = record.Count(); i < n; ++i)
                record.Destroy(i);
    }

    const std::string& LevelText()
    {
        static const std::string text = []
        {
            MakeLevel();
            std::string written = Serialization::WriteGameObjectsToString(Engine::GetAllGameObjects());
            ClearLevel();
            return written;
        }();
        return text;
    }

    void ReportObjects(benchmark::State& state)
    {
        state.SetItemsProcessed(std::int64_t(state.iterations()) * ObjectCount);
        state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(LevelText().size()));
    }

    void BM_WriteLevel(benchmark::State& state)
    {
        LevelText();
        MakeLevel();
        std::vector<std::uint64_t> ids = Engine::GetAllGameObjects();
        for (auto _ : state)
        {
            std::string text = Serialization::WriteGameObjectsToString(ids);
            benchmark::DoNotOptimize(text.data());
        }
        ClearLevel();
        ReportObjects(state);
    }

    // The limit for writing: RapidJSON writing the same document with the same settings.
    void BM_RapidJsonWrite(benchmark::State& state)
    {
        rapidjson::Document document;
        document.Parse(LevelText().data(), LevelText().size());
        for (auto _ : state)
        {
            rapidjson::StringBuffer buffer;
            Serialization::MemoryJsonWriter writer(buffer);
            Serialization::ConfigureJsonWriter(writer);
            document.Accept(writer);
            benchmark::DoNotOptimize(buffer.GetString());
        }
        ReportObjects(state);
    }

    void BM_ReadLevel(benchmark::State& state)
    {
        for (auto _ : state)
        {
            const std::vector<std::uint64_t> ids = Serialization::ReadGameObjectsFromString(LevelText(), "level");
            if (ids.size() != ObjectCount)
                state.SkipWithError("the level did not read back");
            state.PauseTiming();
            ClearLevel();
            state.ResumeTiming();
        }
        ReportObjects(state);
    }

    // The limit for reading: RapidJSON's own parse of the text into its DOM.
    void BM_RapidJsonParse(benchmark::State& state)
    {
        for (auto _ : state)
        {
            rapidjson::Document document;
            document.Parse<rapidjson::kParseCommentsFlag>(LevelText().data(), LevelText().size());
            benchmark::DoNotOptimize(&document);
        }
        ReportObjects(state);
    }
} // namespace

BENCHMARK(BM_WriteLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The heap the game runs with (see SerializationBench.cpp).
    Win32::KeepHeapPages();
    Game::Install();
    return BenchRatio::Main(argc, argv,
                            [](const BenchRatio::Recorder& recorder)
                            {
                                recorder.PrintTimeRatio("BM_WriteLevel", "BM_RapidJsonWrite", 2.0);
                                recorder.PrintTimeRatio("BM_ReadLevel", "BM_RapidJsonParse", 2.0);
                            });
}
