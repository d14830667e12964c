#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/ReviveEffect.h"

#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::ReviveEffect, "Engine::ReviveEffect", "class Engine::ReviveEffect")
{
    UTILITY_REFLECT_MEMBER("Timer", Timer);
    UTILITY_REFLECT_MEMBER("Turn Off Time", TurnOffTime);
}

namespace Engine
{
    ReviveEffect::ReviveEffect()
    {
        AddEventHandler(Events::LogicUpdate,
                        [](ReviveEffect& effect, const Event& event) { effect.OnLogicUpdate(event); });
    }

    void ReviveEffect::OnLogicUpdate(const Event& /*event*/)
    {
        // Each frame's countdown, the palette switch-off and the owner's destruction arrive here.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::ReviveEffect>;
