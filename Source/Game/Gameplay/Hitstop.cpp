/*
 * Counts a Hitstop's TimeLeft down by each LogicUpdate's frame time and flags the component for
 * removal once it reaches zero or below.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/Hitstop.h"

namespace Engine
{
    Hitstop::Hitstop(float timeLeft) : TimeLeft(timeLeft)
    {
        AddEventHandler(Events::LogicUpdate,
                        [](Hitstop& hitstop, const Event& event) { hitstop.OnLogicUpdate(event); });
    }

    void Hitstop::OnLogicUpdate(const Event& event)
    {
        TimeLeft -= event.Value;
        if (TimeLeft <= 0.0f)
            SetRemoveFlag(true);
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Hitstop>;
