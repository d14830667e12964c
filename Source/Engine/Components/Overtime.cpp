#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Overtime.h"

#include "Engine/EngineEvents.h"

namespace Engine
{
    Overtime::Overtime()
    {
        AddEventHandler(Events::LogicUpdate, [](Overtime& overtime, const Event&) { overtime.OnLogicUpdate(); });
    }

    void Overtime::OnLogicUpdate()
    {
        // The enemy check and the Health set to 0 arrive here with Engine::AI and Engine::Health.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Overtime>;
