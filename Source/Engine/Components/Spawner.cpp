#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Spawner.h"

#include <algorithm>
#include <utility>

namespace Engine
{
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

    void Spawner::OnLogicUpdate(const Event& /*event*/)
    {
        // Each frame's clock and the sessions that are due (within the maximums) arrive here.
    }

    void Spawner::OnDebugDraw(const Event& /*event*/)
    {
        // The spawner's position is drawn here.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Spawner>;
