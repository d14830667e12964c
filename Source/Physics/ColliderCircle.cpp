#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/ColliderCircle.h"

#include "Engine/EngineEvents.h"
#include "Engine/Transform.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/ComponentLookup.h"
#include "Physics/PairTests.h"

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
    } // namespace

    ColliderCircle::ColliderCircle(float radius, glm::vec2 offset, bool isTriggerOnly, int colliderGroup)
        : Collider(isTriggerOnly, colliderGroup), Radius(radius), Offset(offset)
    {
        AddEventHandler(Engine::Events::DebugDraw, &OnDebugDraw);
    }

    CollisionInfo ColliderCircle::IsColliding(const ColliderLine& line) const
    {
        return Swapped(line.IsColliding(*this));
    }

    CollisionInfo ColliderCircle::IsColliding(const ColliderPolygon& polygon) const
    {
        return Swapped(polygon.IsColliding(*this));
    }

    CollisionInfo ColliderCircle::IsColliding(const ColliderCircle& circle) const
    {
        CollisionInfo info{GetOwner(), circle.GetOwner()};
        Placement a, b;
        if (!CanCollide(ColliderGroup, circle.ColliderGroup) ||
            !FindPlacements(info, LookupOrder::TransformsFirst, "Physics::ColliderCircle::IsColliding", a, b))
            return info;
        CircleVsCircle(a.Position + Offset, Radius, b.Position + circle.Offset, circle.Radius, &info);
        return info;
    }

    float ColliderCircle::Extent(int axis, float side, std::string_view function) const
    {
        const Engine::Transform* transform = FindOwnerTransform(*this, function);
        return transform ? Offset[axis] + side * Radius + transform->GetCombinedValues().Position[axis] : 0.0f;
    }

    float ColliderCircle::GetMinX() const { return Extent(0, -1.0f, "Physics::ColliderCircle::GetMinX"); }
    float ColliderCircle::GetMaxX() const { return Extent(0, 1.0f, "Physics::ColliderCircle::GetMaxX"); }
    float ColliderCircle::GetMinY() const { return Extent(1, -1.0f, "Physics::ColliderCircle::GetMinY"); }
    float ColliderCircle::GetMaxY() const { return Extent(1, 1.0f, "Physics::ColliderCircle::GetMaxY"); }
} // namespace Physics

template class Engine::ComponentPool<Physics::ColliderCircle>;
