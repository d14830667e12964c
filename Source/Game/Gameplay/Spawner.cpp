/*
 * Runs timed enemy spawn sessions from the owning object's position. The constructor sorts the
 * sessions by Time and hooks LogicUpdate to Update, which advances Elapsed and runs the session at
 * Next once Elapsed reaches its Time. Spawn counts the living AI objects per Type, then spawns
 * each kind's enemies through SpawnPrefab. SpawnPrefab resolves the prefab, adds its objects and
 * places each one under a name "Enemy" plus a counter shared by all spawners. DebugDraw marks the
 * spawner with a circle.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/Spawner.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/PrefabSpawning.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

namespace Engine
{
    namespace
    {
        // Shared by every spawner and only ever incremented, so each spawned object gets a
        // different number.
        std::int32_t g_EnemyNameCounter = 0;
    } // namespace

    std::int32_t Spawner::EnemyNameCounter() { return g_EnemyNameCounter; }

    Spawner::Spawner(std::int32_t maxMiniCrash, std::int32_t maxCrash, std::int32_t maxHiHat,
                     std::vector<SpawnSession> spawnSessions)
        : MaxMiniCrash(maxMiniCrash), MaxCrash(maxCrash), MaxHiHat(maxHiHat), SpawnSessions(std::move(spawnSessions))
    {
        std::sort(SpawnSessions.begin(), SpawnSessions.end(),
                  [](const SpawnSession& a, const SpawnSession& b) { return a.Time < b.Time; });
        AddEventHandler(Events::LogicUpdate,
                        [](Spawner& spawner, const Event& event) { spawner.OnLogicUpdate(event); });
        AddEventHandler(Events::DebugDraw, [](Spawner& spawner, const Event& event) { spawner.OnDebugDraw(event); });
    }

    void Spawner::OnLogicUpdate(const Event& event) { Update(event.Value); }

    void Spawner::Update(float dt)
    {
        // A zero frame neither advances Elapsed nor runs a session, even one that is already due.
        if (dt == 0.0f)
            return;
        Elapsed += dt;
        // When Next is past the end, every session has run; a negative Next also stops all
        // spawning.
        if (Next < 0 || static_cast<std::size_t>(Next) >= SpawnSessions.size())
            return;
        // At most one session runs per frame; for example, with Times 1 and 2 and Elapsed jumping
        // to 3, the second session runs on the next nonzero frame.
        if (Elapsed >= SpawnSessions[static_cast<std::size_t>(Next)].Time)
        {
            // The session is copied and Next advanced before Spawn, so it runs only once even if
            // loading its prefabs touches this spawner.
            const SpawnSession session = SpawnSessions[static_cast<std::size_t>(Next)];
            ++Next;
            Spawn(session);
        }
    }

    void Spawner::Spawn(const SpawnSession& session)
    {
        const Transform* transform =
            Engine::FindComponentOrReport<Engine::Transform>(GetOwner(), "Engine::Spawner::Spawn");
        if (!transform)
            return;
        // Living enemies are counted per Type 0 to 2; AI objects of any other Type are not
        // counted.
        std::array<std::int32_t, 3> alive{0, 0, 0};
        for (const std::uint64_t id : CollectObjectsWith<AI>())
        {
            const AI* ai = GetGameObject(id).GetComponent<AI>();
            if (ai && ai->Type >= 0 && ai->Type <= 2)
                ++alive[static_cast<std::size_t>(ai->Type)];
        }
        struct Kind
        {
            std::int32_t Number;
            const std::string& Prefab;
            std::int32_t Type;
            std::int32_t Maximum;
        };
        // Kinds spawn in the order MiniCrash, HiHat, Crash, and each kind's Maximum is checked
        // against its own Type's count.
        const std::array<Kind, 3> kinds{Kind{session.NumMiniCrash, PMiniCrash, NodeMap::MINICRASH, MaxMiniCrash},
                                        Kind{session.NumHiHat, PHiHat, NodeMap::HIHAT, MaxHiHat},
                                        Kind{session.NumBigCrash, PCrash, NodeMap::CRASH, MaxCrash}};
        for (const Kind& kind : kinds)
            for (std::int32_t i = 0; i < kind.Number; ++i)
            {
                std::int32_t& count = alive[static_cast<std::size_t>(kind.Type)];
                // The maximum binds only while SpawnEnemies is set. For example, MaxCrash 3 with 2
                // alive and NumBigCrash 4 spawns one enemy, after which that kind's loop stops.
                if (count >= kind.Maximum && SpawnEnemies)
                    break;
                // The spawner may have moved, or been destroyed by what the prefab did.
                const Transform* own = GetGameObject(GetOwner()).GetComponent<Transform>();
                if (!own)
                    return;
                SpawnPrefab(kind.Prefab, own->GetCombinedValues().Position);
                // The count rises whether or not SpawnPrefab succeeded, so a missing file still
                // uses up the kind's room in this session.
                ++count;
            }
    }

    bool Spawner::SpawnPrefab(const std::string& prefab, const glm::vec3& position)
    {
        const Utility::DataPath file = PrefabSpawning::ResolvePrefab(prefab);
        // A refused name is reported through the failure macro and gives false; nothing is loaded.
        RC_FAIL_COND_V_MSG(file.Refused(), false,
                           "Engine::Spawner::Spawn(): prefab \"" << prefab << "\" refused: " << file.error);
        // A missing path or a directory is only logged as info and gives false.
        if (!file.Found() || !std::filesystem::is_regular_file(file.path))
        {
            Utility::LogInfo() << "File couldn't be opened! - " << prefab << std::endl;
            return false;
        }
        for (const std::uint64_t id : PrefabSpawning::AddPrefabObjects(file))
            if (GameObjectExists(id))
                PrefabSpawning::PlaceSpawnedObject(id, "Enemy" + std::to_string(g_EnemyNameCounter++), position);
        return true;
    }

    void Spawner::OnDebugDraw(const Event& /*event*/)
    {
        const Transform* transform =
            Engine::FindComponentOrReport<Engine::Transform>(GetOwner(), "Engine::Spawner::OnDebugDraw");
        if (!transform)
            return;
        Graphics::DebugDraw::DrawCircle(glm::vec2(transform->GetCombinedValues().Position), 100.0f,
                                        {0.0f, 1.0f, 0.0f, 1.0f}, -1.0f);
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Spawner>;
