/*
 * Computes a component's drawing depth as the z of its owner's combined Transform position, or 0
 * when the owner has no Transform.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Component.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"

namespace Engine
{
    float Component::GetDepth() const
    {
        const Transform* transform = GetGameObject(m_Owner).GetComponent<Transform>();
        return transform ? transform->GetCombinedValues().Position.z : 0.0f;
    }
} // namespace Engine
