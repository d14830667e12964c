/*
 * Finds the Transform on a component's owner for read-only use, and writes the missing-sibling
 * error line itself, naming the calling function, when the owner has none.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/OwnerTransform.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Utility/Log.h"

namespace Physics
{
    const Engine::Transform* FindOwnerTransform(const Engine::Component& component, std::string_view function)
    {
        const Engine::GameObject& owner = Engine::GetGameObject(component.GetOwner());
        const Engine::Transform* transform = owner.GetComponent<Engine::Transform>();
        // Null is still returned after the error is logged, so callers must check it.
        if (!transform)
            Utility::LogError() << function << "(): Missing " << Engine::Transform::TypeName
                                << " component on GameObject \"" << owner.GetName() << "\"" << std::endl;
        return transform;
    }
} // namespace Physics
