#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Listener.h"

#include "Engine/EngineEvents.h"

namespace Engine
{
    Listener::Listener(bool velocityOn) : VelocityOn(velocityOn)
    {
        AddEventHandler(Events::LogicUpdate, &UpdatePosition);
    }

    void Listener::UpdatePosition(Listener&, const Event&)
    {
        // With the audio engine: AudioEngine::SetListenerAttributes with the owner's combined
        // position and, when VelocityOn, its Physics::RigidBody's velocity (else (0, 0)); a
        // missing Transform and VelocityOn without a rigid body are reported.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Listener>;
