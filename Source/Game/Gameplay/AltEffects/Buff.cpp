/*
 * Builds the Buff component and drives its lifetime. The constructor registers a "LogicUpdate"
 * handler that subtracts each frame's time from TimeLeft and sets the remove flag once TimeLeft
 * reaches zero or less.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/AltEffects/Buff.h"

namespace Engine::AltEffects
{
    Buff::Buff(float time, float damageMultiplier, float knockbackMultiplier, float speedMultiplier, float healthRegain)
        : TimeLeft(time), DamageMultiplier(damageMultiplier), KnockbackMultiplier(knockbackMultiplier),
          SpeedMultiplier(speedMultiplier), HealthRegain(healthRegain)
    {
        AddEventHandler(Events::LogicUpdate, [](Buff& buff, const Event& event) { buff.OnLogicUpdate(event); });
    }

    void Buff::OnLogicUpdate(const Event& event)
    {
        // The multipliers still serve the rest of this frame; the component goes at "CheckDestroy".
        TimeLeft -= event.Value;
        // A buff made with a time of 0 or less is flagged on its first update.
        if (TimeLeft <= 0.0f)
            SetRemoveFlag(true);
    }
} // namespace Engine::AltEffects

template class Engine::ComponentPool<Engine::AltEffects::Buff>;
