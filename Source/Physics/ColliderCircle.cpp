#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/ColliderCircle.h"

#include "Engine/EngineEvents.h"
#include "Engine/Transform.h"
#include "Physics/OwnerTransform.h"

namespace Physics
{
    namespace
    {
        void OnDebugDraw(ColliderCircle& circle, const Engine::Event&)
        {
            if (!FindOwnerTransform(circle, "Physics::ColliderCircle::OnDebugDraw"))
                return;
            // With the debug-draw system: a green (0, 1, 0, 1) circle of Radius around the world
            // centre (position + Offset) and a line from the centre to centre + (Radius, 0), both
            // for one frame (duration -1).
        }
    }

    ColliderCircle::ColliderCircle(float radius, glm::vec2 offset, bool isTriggerOnly, int colliderGroup)
        : Collider(isTriggerOnly, colliderGroup), Radius(radius), Offset(offset)
    {
        AddEventHandler(Engine::Events::DebugDraw, &OnDebugDraw);
    }

    bool ColliderCircle::WorldCentre(int axis, std::string_view function, float& centre) const
    {
        const Engine::Transform* transform = FindOwnerTransform(*this, function);
        if (!transform)
            return false;
        centre = Offset[axis] + transform->GetCombinedValues().Position[axis];
        return true;
    }

    float ColliderCircle::GetMinX() const
    {
        float centre = 0.0f;
        return WorldCentre(0, "Physics::ColliderCircle::GetMinX", centre) ? centre - Radius : 0.0f;
    }

    float ColliderCircle::GetMaxX() const
    {
        float centre = 0.0f;
        return WorldCentre(0, "Physics::ColliderCircle::GetMaxX", centre) ? centre + Radius : 0.0f;
    }

    float ColliderCircle::GetMinY() const
    {
        float centre = 0.0f;
        return WorldCentre(1, "Physics::ColliderCircle::GetMinY", centre) ? centre - Radius : 0.0f;
    }

    float ColliderCircle::GetMaxY() const
    {
        float centre = 0.0f;
        return WorldCentre(1, "Physics::ColliderCircle::GetMaxY", centre) ? centre + Radius : 0.0f;
    }
}
