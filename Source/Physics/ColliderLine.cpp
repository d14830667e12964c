/*
 * Implements the one-sided line collider. The constructor derives the normal from the two points
 * before registering the debug-draw handler. Each pair test checks the groups and looks up both
 * placements. It then sweeps the other object's points from their previous to their current
 * position against the segment held at the line's previous placement. The other object's current
 * position is first shifted back by the line's own motion, so a moving line is treated as standing
 * still. The extents pick one of the two world end points per axis.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/ColliderLine.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/PairTests.h"
#include "Utility/Log.h"

#include <glm/geometric.hpp>

#include <array>

namespace Physics
{
    namespace
    {
        constexpr std::string_view IsCollidingName = "Physics::ColliderLine::IsColliding";

        void OnDebugDraw(ColliderLine& line, const Engine::Event&)
        {
            const Engine::Transform* transform =
                Engine::FindComponentOrReport<Engine::Transform>(line.GetOwner(), "Physics::ColliderLine::OnDebugDraw");
            if (!transform)
                return;
            // The line and, from its midpoint, an arrow to its solid side.
            const glm::vec2 p(transform->GetCombinedValues().Position);
            const glm::vec2 left = p + line.LeftPoint, right = p + line.RightPoint;
            const glm::vec2 middle = (left + right) * 0.5f;
            Graphics::DebugDraw::DrawLine(left, right, ColliderDebugColor, -1.0f);
            // The arrow runs 20 units along the normal from the segment's midpoint.
            Graphics::DebugDraw::DrawArrow(middle, middle + 20.0f * line.GetNormal(), 30.0f, ColliderDebugColor, -1.0f);
        }
    } // namespace

    ColliderLine::ColliderLine(glm::vec2 leftPoint, glm::vec2 rightPoint, bool isTriggerOnly, int colliderGroup)
        : Collider(isTriggerOnly, colliderGroup), LeftPoint(leftPoint), RightPoint(rightPoint)
    {
        // Computed before anything can test against the line, since a zero normal makes every test
        // return no hit.
        UpdateNormal();
        AddEventHandler(Engine::Events::DebugDraw, &OnDebugDraw);
    }

    void ColliderLine::UpdateNormal()
    {
        const glm::vec2 d = RightPoint - LeftPoint;
        const float length = glm::length(d);
        if (length == 0.0f)
        {
            Utility::LogWarn() << "Physics::ColliderLine::UpdateNormal(): The line's points coincide; it has no normal"
                               << std::endl;
            m_Normal = glm::vec2(0.0f);
            return;
        }
        // The left-hand perpendicular divided by the length: Left (0, 0) and Right (10, 0) give d
        // = (10, 0) and a normal of (0, 1), pointing up.
        m_Normal = glm::vec2(-d.y, d.x) / length;
    }

    CollisionInfo ColliderLine::IsColliding(const ColliderLine& line) const
    {
        CollisionInfo info{GetOwner(), line.GetOwner()};
        Placement a, b;
        if (!CanCollide(ColliderGroup, line.ColliderGroup) ||
            !FindPlacements(info, LookupOrder::TransformsFirst, IsCollidingName, a, b) || m_Normal == glm::vec2(0.0f))
            return info;
        // Subtracting the line's own motion makes the sweep relative: a line that rose from y 0 to
        // y 5 while B went from y 8 to y 3 leaves B's current y at -2, so B's path from 8 to -2
        // crosses the line held at y 0.
        const glm::vec2 current = b.Position + (a.Previous - a.Position);
        // No relative motion means nothing can cross the line this frame, so the sweep is skipped.
        if (current == b.Previous)
            return info;
        // The other line's two ends, relative to its owner, stand in for a polygon's point
        // offsets.
        const std::array<glm::vec2, 2> ends = {line.LeftPoint, line.RightPoint};
        SweepPointsVsLine(current, b.Previous, ends, LeftPoint + a.Previous, RightPoint + a.Previous, m_Normal, info);
        return info;
    }

    CollisionInfo ColliderLine::IsColliding(const ColliderPolygon& polygon) const
    {
        CollisionInfo info{GetOwner(), polygon.GetOwner()};
        Placement a, b;
        if (!CanCollide(ColliderGroup, polygon.ColliderGroup) ||
            !FindPlacements(info, LookupOrder::ObjectByObject, IsCollidingName, a, b))
            return info;
        return CollidingAt(polygon, a, b);
    }

    CollisionInfo ColliderLine::CollidingAt(const ColliderPolygon& polygon, const Placement& a,
                                            const Placement& b) const
    {
        CollisionInfo info{GetOwner(), polygon.GetOwner()};
        // The group and normal checks are repeated because CollidingAt can be called directly with
        // known placements.
        if (!CanCollide(ColliderGroup, polygon.ColliderGroup) || m_Normal == glm::vec2(0.0f))
            return info;
        // The polygon's position carried into the line's previous placement.
        const glm::vec2 current = b.Position + (a.Previous - a.Position);
        if (current == b.Previous)
            return info;
        SweepPointsVsLine(current, b.Previous, polygon.PointOffsets, LeftPoint + a.Previous, RightPoint + a.Previous,
                          m_Normal, info);
        return info;
    }

    CollisionInfo ColliderLine::IsColliding(const ColliderCircle& circle) const
    {
        CollisionInfo info{GetOwner(), circle.GetOwner()};
        Placement a, b;
        if (!CanCollide(ColliderGroup, circle.ColliderGroup) ||
            !FindPlacements(info, LookupOrder::ObjectByObject, IsCollidingName, a, b))
            return info;
        return CollidingAt(circle, a, b);
    }

    CollisionInfo ColliderLine::CollidingAt(const ColliderCircle& circle, const Placement& a, const Placement& b) const
    {
        CollisionInfo info{GetOwner(), circle.GetOwner()};
        if (!CanCollide(ColliderGroup, circle.ColliderGroup) || m_Normal == glm::vec2(0.0f))
            return info;
        // The circle's current centre carried into the line's previous placement.
        const glm::vec2 current = b.Position + circle.Offset + (a.Previous - a.Position);
        const glm::vec2 previous = b.Previous + circle.Offset;
        if (current == previous)
            return info;
        // The circle's foremost point towards the line.
        const glm::vec2 reach = circle.Radius * m_Normal;
        // Both positions move by the same amount, so the swept point travels exactly as the centre
        // does while staying one radius from it against the normal.
        SweepPointVsLine(current - reach, previous - reach, LeftPoint + a.Previous, RightPoint + a.Previous, m_Normal,
                         info);
        return info;
    }

    float ColliderLine::GetCompValue(bool xAxis, bool (*compare)(float, float)) const
    {
        const Engine::Transform* transform =
            Engine::FindComponentOrReport<Engine::Transform>(GetOwner(), "Physics::ColliderLine::GetCompValue");
        if (!transform)
            return 0.0f;
        const int axis = xAxis ? 0 : 1;
        const float p = transform->GetCombinedValues().Position[axis];
        const float a = RightPoint[axis] + p;
        const float b = LeftPoint[axis] + p;
        // Example: Left (-5, 2), Right (5, -2) and an owner at (100, 0): the minimum x compares
        // 105 with 95 and returns 95; the maximum y compares -2 with 2, Greater fails and 2 is
        // returned. Equal values return the left end's.
        return compare(a, b) ? a : b;
    }

    float ColliderLine::GetMinX() const { return GetCompValue(true, &Less); }
    float ColliderLine::GetMaxX() const { return GetCompValue(true, &Greater); }
    float ColliderLine::GetMinY() const { return GetCompValue(false, &Less); }
    float ColliderLine::GetMaxY() const { return GetCompValue(false, &Greater); }
} // namespace Physics

// Explicit instantiation matching the extern template declaration in the header.
template class Engine::ComponentPool<Physics::ColliderLine>;
