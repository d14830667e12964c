#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Hitstop.h"

namespace Engine
{
    Hitstop::Hitstop(float timeLeft) : TimeLeft(timeLeft)
    {
        AddEventHandler(Events::LogicUpdate,
                        [](Hitstop& hitstop, const Event& event) { hitstop.OnLogicUpdate(event); });
    }

    void Hitstop::OnLogicUpdate(const Event& /*event*/)
    {
        // Each frame's countdown and the remove flag at its end arrive here.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Hitstop>;
