#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/VFXEmitter.h"

#include "Engine/EngineEvents.h"

namespace Engine
{
    VFXEmitter::VFXEmitter(std::int32_t type) : Type(type)
    {
        AddEventHandler(Events::LogicUpdate,
                        [](VFXEmitter& emitter, const Event& event) { emitter.OnLogicUpdate(event.Value); });
    }

    void VFXEmitter::OnLogicUpdate(float)
    {
        // RunningLogic, the jump life time, JumpDownLogic and the hit life time, for the kinds in
        // Type, with the movement controller, rigid body and Renderable.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::VFXEmitter>;
