#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/AltEffects/Taser.h"

namespace Engine::AltEffects
{
    Taser::Taser(float time, float chainRadius, float chainDecay, float maxDistance, float damagePerSecond,
                 std::int32_t maxEnemies)
        : TimeLeft(time), ChainRadius(chainRadius), ChainDecay(chainDecay), MaxDistance(maxDistance),
          DamagePerSecond(damagePerSecond), MaxEnemies(maxEnemies)
    {
        AddEventHandler(Events::LogicUpdate, [](Taser& taser, const Event& event) { taser.OnLogicUpdate(event); });
    }

    void Taser::OnLogicUpdate(const Event& /*event*/)
    {
        // Each frame's countdown and the chain of hits from the taser object arrive here.
    }
} // namespace Engine::AltEffects

template class Engine::ComponentPool<Engine::AltEffects::Taser>;
