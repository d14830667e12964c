/*
 * Every logic update sends the owner's combined Transform position to the audio engine as the
 * listener's attributes. Velocity comes from the owner's RigidBody only when VelocityOn is set and
 * a body exists; otherwise zero velocity is sent.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Audio/Listener.h"

#include "Audio/AudioEngine.h"
#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Physics/RigidBody.h"
#include "Utility/Assert.h"

#include <iostream>

namespace Engine
{
    Listener::Listener(bool velocityOn) : VelocityOn(velocityOn)
    {
        AddEventHandler(Events::LogicUpdate, &UpdatePosition);
    }

    void Listener::UpdatePosition(Listener& listener, const Event&)
    {
        const GameObject& owner = GetGameObject(listener.GetOwner());
        const Transform* transform = owner.GetComponent<Transform>();
        RC_FAIL_COND_MSG(!transform,
                         MissingComponent("Engine::Listener::UpdatePosition", Transform::TypeName, owner.GetName()));
        const glm::vec3 position = transform->GetCombinedValues().Position;
        if (listener.VelocityOn)
        {
            if (const auto* body = owner.GetComponent<Physics::RigidBody>())
            {
                AudioEngine::SetListenerAttributes(position, body->Velocity);
                return;
            }
            // Printed each frame while the body is missing; control then falls through to send
            // zero velocity.
            std::cout << "This Listener Object wants to use velocity but has no Rigidbody!" << std::endl;
        }
        AudioEngine::SetListenerAttributes(position, {0.0f, 0.0f});
    }
} // namespace Engine

// Explicitly instantiates the listener pool here, matching the header's extern declaration.
template class Engine::ComponentPool<Engine::Listener>;
