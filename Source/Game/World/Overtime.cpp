/*
 * Each logic update, once no object with an AI component remains, sets the owner's Health to 0. A
 * missing owner, or an owner without Health, is left alone.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/Overtime.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/Health.h"

namespace Engine
{
    Overtime::Overtime()
    {
        AddEventHandler(Events::LogicUpdate, [](Overtime& overtime, const Event&) { overtime.OnLogicUpdate(); });
    }

    void Overtime::OnLogicUpdate()
    {
        // This is checked on every update, so Health is set to 0 again on each later frame while
        // no AI exists.
        if (!CollectObjectsWith<AI>().empty() || !GameObjectExists(GetOwner()))
            return;
        if (Health* health = GetGameObject(GetOwner()).GetComponent<Health>())
            health->SetHealth(0.0f);
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Overtime>;
