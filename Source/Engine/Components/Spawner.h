#pragma once
// Engine::Spawner: brings enemies into the match over time. When the elapsed game time reaches a
// session's Time, the session's enemies are loaded from their kinds' prefab files at the
// spawner's position; per-kind maximums bound the living enemies while SpawnEnemies is set.
#include "Engine/BaseComponent.h"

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

    private:
        // "LogicUpdate" with the frame time: the clock and the sessions that are due.
        void OnLogicUpdate(const Event& event);
        // "DebugDraw": the spawner's position.
        void OnDebugDraw(const Event& event);
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::Spawner>;
