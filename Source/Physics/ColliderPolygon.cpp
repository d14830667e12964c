/*
 * Implements the polygon collider. Construction copies the points through SetPoints, which also
 * recomputes the edge normals, and registers the debug-draw handler. The polygon and circle tests
 * check the groups, look up both placements and pass them to CollidingAt. CollidingAt builds world
 * points in file-scope scratch vectors and runs the separating-axis routines. Line tests run the
 * line's sweep and swap its result. The extents scan the world points with the comparison they are
 * given.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/ColliderPolygon.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/PairTests.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"

#include <glm/geometric.hpp>

namespace Physics
{
    namespace
    {
        constexpr std::string_view IsCollidingName = "Physics::ColliderPolygon::IsColliding";

        // World points of the polygons under test, reused from test to test (main thread only).
        std::vector<glm::vec2> s_PointsA;
        // Each test clears and refills these before use; s_PointsB is only needed when the other
        // collider is also a polygon.
        std::vector<glm::vec2> s_PointsB;

        void OnDebugDraw(ColliderPolygon& polygon, const Engine::Event&)
        {
            const Engine::Transform* transform = Engine::FindComponentOrReport<Engine::Transform>(
                polygon.GetOwner(), "Physics::ColliderPolygon::OnDebugDraw");
            if (!transform)
                return;
            // One shape: every edge in world coordinates, then each edge normal from the owner's
            // position.
            const glm::vec2 p(transform->GetCombinedValues().Position);
            const std::vector<glm::vec2>& points = polygon.PointOffsets;
            std::vector<Graphics::DebugDraw::Segment> segments;
            segments.reserve(points.size() + polygon.GetNormals().size());
            for (std::size_t i = 0; i < points.size(); ++i)
                segments.emplace_back(p + points[i], p + points[(i + 1) % points.size()]);
            for (const glm::vec2& normal : polygon.GetNormals())
                segments.emplace_back(p, p + 50.0f * normal);
            Graphics::DebugDraw::DrawLines(glm::vec2(0.0f), segments.data(), segments.data() + segments.size(),
                                           ColliderDebugColor, -1.0f);
        }
    } // namespace

    ColliderPolygon::ColliderPolygon(const glm::vec2* points, std::size_t count, bool isTriggerOnly, int colliderGroup)
        : Collider(isTriggerOnly, colliderGroup)
    {
        // When fewer than 3 points are given, SetPoints refuses them; PointOffsets and the normals
        // then stay empty.
        SetPoints(points, count);
        AddEventHandler(Engine::Events::DebugDraw, &OnDebugDraw);
    }

    ColliderPolygon::ColliderPolygon(const std::vector<glm::vec2>& points)
        : ColliderPolygon(points.data(), points.size(), false, ColliderGroup::DEFAULT_GROUP)
    {
    }

    bool ColliderPolygon::SetPoints(const glm::vec2* points, std::size_t count)
    {
        // The refusal comes before the copy, so the kept points and their normals still match each
        // other.
        RC_FAIL_COND_V_MSG(count < 3, false,
                           "Physics::ColliderPolygon::SetPoints(): A polygon needs at least 3 points, got "
                               << count << "; the points are refused");
        PointOffsets.assign(points, points + count);
        // Runs after every accepted change so that the normals keep one entry per point.
        UpdateNormals();
        return true;
    }

    CollisionInfo ColliderPolygon::IsColliding(const ColliderLine& line) const
    {
        // The line's test names the line as A; Swapped exchanges the ids and reverses the normal
        // so the result reads from this polygon.
        return Swapped(line.IsColliding(*this));
    }

    CollisionInfo ColliderPolygon::IsColliding(const ColliderPolygon& polygon) const
    {
        CollisionInfo info{GetOwner(), polygon.GetOwner()};
        Placement a, b;
        if (!CanCollide(ColliderGroup, polygon.ColliderGroup) ||
            !FindPlacements(info, LookupOrder::TransformsFirst, IsCollidingName, a, b))
            return info;
        return CollidingAt(polygon, a, b);
    }

    CollisionInfo ColliderPolygon::CollidingAt(const ColliderPolygon& polygon, const Placement& a,
                                               const Placement& b) const
    {
        CollisionInfo info{GetOwner(), polygon.GetOwner()};
        // The group check is repeated because CollidingAt can be called directly with known
        // placements.
        if (!CanCollide(ColliderGroup, polygon.ColliderGroup))
            return info;
        GetWorldPoints(a.Position, s_PointsA);
        polygon.GetWorldPoints(b.Position, s_PointsB);
        // Any non-zero depth counts as a hit, so a false result forces the depth back to 0,
        // whatever the routine left in info.
        if (!PolygonVsPolygon(a.Position, m_Normals, s_PointsA, b.Position, polygon.m_Normals, s_PointsB, &info))
            info.Depth = 0.0f;
        return info;
    }

    CollisionInfo ColliderPolygon::IsColliding(const ColliderCircle& circle) const
    {
        CollisionInfo info{GetOwner(), circle.GetOwner()};
        Placement a, b;
        if (!CanCollide(ColliderGroup, circle.ColliderGroup) ||
            !FindPlacements(info, LookupOrder::ObjectByObject, IsCollidingName, a, b))
            return info;
        return CollidingAt(circle, a, b);
    }

    CollisionInfo ColliderPolygon::CollidingAt(const ColliderCircle& circle, const Placement& a,
                                               const Placement& b) const
    {
        CollisionInfo info{GetOwner(), circle.GetOwner()};
        if (!CanCollide(ColliderGroup, circle.ColliderGroup))
            return info;
        GetWorldPoints(a.Position, s_PointsA);
        // The circle's centre is its owner's position plus its Offset.
        if (!PolygonVsCircle(a.Position, m_Normals, s_PointsA, b.Position + circle.Offset, circle.Radius, &info))
            info.Depth = 0.0f;
        return info;
    }

    void ColliderPolygon::GetWorldPoints(glm::vec2 position, std::vector<glm::vec2>& out) const
    {
        // Clearing first leaves exactly one world point per offset: offsets (0, 0) and (1, 0) at
        // position (10, 5) give (10, 5) and (11, 5).
        out.clear();
        for (const glm::vec2& point : PointOffsets)
            out.push_back(point + position);
    }

    void ColliderPolygon::UpdateNormals()
    {
        ComputeEdgeNormals(PointOffsets, m_Normals);
        // The next point's index wraps, so the last edge is reported as points n - 1 and 0; with
        // no normals the loop does not run.
        for (std::size_t i = 0; i < m_Normals.size(); ++i)
            if (m_Normals[i] == glm::vec2(0.0f))
                Utility::LogWarn() << "Physics::ColliderPolygon::UpdateNormals(): Points " << i << " and "
                                   << (i + 1) % m_Normals.size() << " coincide; that edge has no normal" << std::endl;
    }

    void ColliderPolygon::ComputeEdgeNormals(std::span<const glm::vec2> points, std::vector<glm::vec2>& normals)
    {
        const std::size_t count = points.size();
        // Filling with zero vectors first gives one normal per point and leaves (0, 0) for edges
        // whose ends coincide; an empty list gives no normals.
        normals.assign(count, glm::vec2(0.0f));
        for (std::size_t i = 0; i < count; ++i)
        {
            const glm::vec2 e = points[(i + 1) % count] - points[i];
            const float length = glm::length(e);
            if (length != 0.0f)
                normals[i] = glm::vec2(e.y, -e.x) * (1.0f / length);
        }
    }

    float ColliderPolygon::GetCompValue(bool xAxis, bool (*compare)(float, float)) const
    {
        const Engine::Transform* transform =
            Engine::FindComponentOrReport<Engine::Transform>(GetOwner(), "Physics::ColliderPolygon::GetCompValue");
        // The empty check also keeps front() from being called on an empty list.
        if (!transform || PointOffsets.empty())
            return -1.0f;
        const int axis = xAxis ? 0 : 1;
        const float p = transform->GetCombinedValues().Position[axis];
        float kept = PointOffsets.front()[axis] + p;
        for (const glm::vec2& point : PointOffsets)
        {
            const float v = point[axis] + p;
            // The comparison is strict, so on ties the earlier point's value stays. Example:
            // offsets with x 0, 4 and 2, the owner at x 10 and Greater keep 10, then 14, and
            // return 14.
            if (compare(v, kept))
                kept = v;
        }
        return kept;
    }

    float ColliderPolygon::GetMinX() const { return GetCompValue(true, &Less); }
    float ColliderPolygon::GetMaxX() const { return GetCompValue(true, &Greater); }
    float ColliderPolygon::GetMinY() const { return GetCompValue(false, &Less); }
    float ColliderPolygon::GetMaxY() const { return GetCompValue(false, &Greater); }
} // namespace Physics

// Explicit instantiation matching the extern template declaration in the header.
template class Engine::ComponentPool<Physics::ColliderPolygon>;
