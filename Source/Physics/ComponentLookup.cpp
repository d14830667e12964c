/*
 * Writes the missing-component error line and finds a component's owner Transform, passing the
 * lookup through FindComponent so a missing Transform is reported in the same format.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/ComponentLookup.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Utility/Log.h"

namespace Physics
{
    void ReportMissingComponent(const Engine::GameObject& object, std::string_view typeName, std::string_view function)
    {
        Utility::LogError() << function << "(): Missing " << typeName << " component on GameObject \""
                            << object.GetName() << "\"" << std::endl;
    }

    Engine::Transform* FindOwnerTransform(const Engine::Component& component, std::string_view function)
    {
        // The owner id goes straight to GetGameObject with no check here, hence the rule that the
        // owner must exist.
        return FindComponent<Engine::Transform>(Engine::GetGameObject(component.GetOwner()), function);
    }
} // namespace Physics
