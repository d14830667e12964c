#pragma once
// Engine::Spawner: brings enemies into the match over time. When the elapsed game time reaches a
// session's Time, the session's enemies are loaded from their kinds' prefab files at the
// spawner's position; per-kind maximums bound the living enemies while SpawnEnemies is set.
#include "Engine/BaseComponent.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
    class Spawner : public BaseComponent<Spawner>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Spawner";

        struct SpawnSession
        {
            float Time = 0.0f; // seconds of elapsed time at which the session runs
            std::int32_t NumMiniCrash = 0;
            std::int32_t NumHiHat = 0;
            std::int32_t NumBigCrash = 0;
        };

        // Takes the sessions (a moved-in list leaves the caller's empty) and sorts them by Time,
        // earliest first.
        Spawner(std::int32_t maxMiniCrash, std::int32_t maxCrash, std::int32_t maxHiHat,
                std::vector<SpawnSession> spawnSessions);

        std::int32_t MaxMiniCrash;
        std::int32_t MaxCrash;
        std::int32_t MaxHiHat;
        // Prefab files, relative to the folder "Prefab/".
        std::string PMiniCrash = "Prefab_EnemyMiniCrash.json";
        std::string PCrash = "Prefab_EnemyCrash.json";
        std::string PHiHat = "Prefab_EnemyHiHat.json";
        bool SpawnEnemies = true;
        float Elapsed = 0.0f; // scaled game seconds since creation
        std::vector<SpawnSession> SpawnSessions;
        std::int32_t Next = 0; // index of the next session to run

        // One frame as on "LogicUpdate": the clock advances by dt (a frame of exactly 0 is
        // skipped) and at most one due session runs.
        void Update(float dt);
        // Runs the session now: each kind's enemies from its prefab at the spawner's position,
        // within the kind's maximum while SpawnEnemies is set.
        void Spawn(const SpawnSession& session);

        // The process-wide counter behind the names "Enemy0", "Enemy1", ...; never reset.
        static std::int32_t EnemyNameCounter();

    private:
        // Loads one prefab (a name under "Prefab/") and places its objects; false when the name
        // was refused or names no file.
        bool SpawnPrefab(const std::string& prefab, const glm::vec3& position);

        // "LogicUpdate" with the frame time: the clock and the sessions that are due.
        void OnLogicUpdate(const Event& event);
        // "DebugDraw": the spawner's position.
        void OnDebugDraw(const Event& event);
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::Spawner>;
