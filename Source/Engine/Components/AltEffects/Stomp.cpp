#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/AltEffects/Stomp.h"

#include <utility>

namespace Engine::AltEffects
{
    Stomp::Stomp(std::int32_t facing, float topSpeed, float lifeTime, std::string easingName)
        : Facing(facing), TopSpeed(topSpeed), LifeTime(lifeTime), EasingName(std::move(easingName))
    {
        AddEventHandler(Events::LogicUpdate, [](Stomp& stomp, const Event& event) { stomp.OnLogicUpdate(event); });
    }

    void Stomp::OnLogicUpdate(const Event& /*event*/)
    {
        // Each frame's slide of the stomp box and its end after LifeTime arrive here.
    }
} // namespace Engine::AltEffects

template class Engine::ComponentPool<Engine::AltEffects::Stomp>;
