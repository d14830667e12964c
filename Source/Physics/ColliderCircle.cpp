/*
 * Implements the circle collider. The constructor registers a debug-draw handler. The
 * circle-against-circle test checks the groups, looks up both owners' placements and hands them to
 * CollidingAt, which measures the two offset centres with CircleVsCircle. Tests against lines and
 * polygons run the other collider's own test and swap its result, so this circle stays object A.
 * The extents add Offset and plus or minus Radius to the owner's combined position, one axis at a
 * time.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/ColliderCircle.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/PairTests.h"

namespace Physics
{
    namespace
    {
        // Runs for the DebugDraw event; an owner without a Transform is reported and nothing is
        // drawn.
        void OnDebugDraw(ColliderCircle& circle, const Engine::Event&)
        {
            const Engine::Transform* transform = Engine::FindComponentOrReport<Engine::Transform>(
                circle.GetOwner(), "Physics::ColliderCircle::OnDebugDraw");
            if (!transform)
                return;
            // The circle around its world centre and a radius along x, so a turn would show.
            const glm::vec2 centre = glm::vec2(transform->GetCombinedValues().Position) + circle.Offset;
            Graphics::DebugDraw::DrawCircle(centre, circle.Radius, ColliderDebugColor, -1.0f);
            Graphics::DebugDraw::DrawLine(centre, centre + glm::vec2(circle.Radius, 0.0f), ColliderDebugColor, -1.0f);
        }
    } // namespace

    ColliderCircle::ColliderCircle(float radius, glm::vec2 offset, bool isTriggerOnly, int colliderGroup)
        : Collider(isTriggerOnly, colliderGroup), Radius(radius), Offset(offset)
    {
        AddEventHandler(Engine::Events::DebugDraw, &OnDebugDraw);
    }

    CollisionInfo ColliderCircle::IsColliding(const ColliderLine& line) const
    {
        // The line's test names the line as A; Swapped exchanges the ids and reverses the normal
        // so the result reads from this circle.
        return Swapped(line.IsColliding(*this));
    }

    CollisionInfo ColliderCircle::IsColliding(const ColliderPolygon& polygon) const
    {
        return Swapped(polygon.IsColliding(*this));
    }

    CollisionInfo ColliderCircle::IsColliding(const ColliderCircle& circle) const
    {
        // Both ids are filled first so that even the early no-hit return carries them.
        CollisionInfo info{GetOwner(), circle.GetOwner()};
        Placement a, b;
        if (!CanCollide(ColliderGroup, circle.ColliderGroup) ||
            !FindPlacements(info, LookupOrder::TransformsFirst, "Physics::ColliderCircle::IsColliding", a, b))
            return info;
        return CollidingAt(circle, a, b);
    }

    CollisionInfo ColliderCircle::CollidingAt(const ColliderCircle& circle, const Placement& a,
                                              const Placement& b) const
    {
        CollisionInfo info{GetOwner(), circle.GetOwner()};
        // The group check is repeated because CollidingAt can be called directly with known
        // placements.
        if (CanCollide(ColliderGroup, circle.ColliderGroup))
            CircleVsCircle(a.Position + Offset, Radius, b.Position + circle.Offset, circle.Radius, &info);
        return info;
    }

    float ColliderCircle::Extent(int axis, float side, std::string_view function) const
    {
        const Engine::Transform* transform = Engine::FindComponentOrReport<Engine::Transform>(GetOwner(), function);
        // Example: Offset (2, 0), Radius 3 and an owner at x 10 give a minimum x of 2 - 3 + 10 = 9
        // and a maximum of 15.
        return transform ? Offset[axis] + side * Radius + transform->GetCombinedValues().Position[axis] : 0.0f;
    }

    float ColliderCircle::GetMinX() const { return Extent(0, -1.0f, "Physics::ColliderCircle::GetMinX"); }
    float ColliderCircle::GetMaxX() const { return Extent(0, 1.0f, "Physics::ColliderCircle::GetMaxX"); }
    float ColliderCircle::GetMinY() const { return Extent(1, -1.0f, "Physics::ColliderCircle::GetMinY"); }
    float ColliderCircle::GetMaxY() const { return Extent(1, 1.0f, "Physics::ColliderCircle::GetMaxY"); }
} // namespace Physics

// Explicit instantiation matching the extern template declaration in the header.
template class Engine::ComponentPool<Physics::ColliderCircle>;
