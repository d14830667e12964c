#pragma once
// Polygon collider component: a closed polygon (the last point joins the first) of points
// relative to the owner's position, with one unit edge normal per point (normal i belongs to the
// edge from point i to point i + 1). Points listed counter-clockwise give outward normals, which
// the pair tests expect, as they expect a convex polygon. The normals are never stored in files;
// whoever changes the points calls UpdateNormals afterwards.
#include "Engine/BaseComponent.h"
#include "Physics/Collider.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace Physics
{
    class ColliderPolygon : public Collider, public Engine::BaseComponent<ColliderPolygon>
    {
    public:
        static constexpr std::string_view TypeName = "class Physics::ColliderPolygon";

        // Copies count points from points (null only with count 0); fewer than 3 points are
        // refused (see SetPoints) and the polygon starts without points.
        ColliderPolygon(const glm::vec2* points, std::size_t count, bool isTriggerOnly, int colliderGroup);
        // Not a trigger, group DEFAULT_GROUP.
        explicit ColliderPolygon(const std::vector<glm::vec2>& points);
        ColliderPolygon(const ColliderPolygon&) = default;
        ColliderPolygon& operator=(const ColliderPolygon&) = default;
        ~ColliderPolygon() override = default;

        // Replaces the points and recomputes the normals. Fewer than 3 points make no polygon:
        // they are refused with an error line and false, and the polygon keeps its points.
        bool SetPoints(const glm::vec2* points, std::size_t count);
        bool SetPoints(const std::vector<glm::vec2>& points) { return SetPoints(points.data(), points.size()); }

        // Separating axes against polygons and circles on the current positions; lines run their
        // own test, swapped. A polygon without points hits nothing.
        CollisionInfo IsColliding(const ColliderLine& line) const override;
        CollisionInfo IsColliding(const ColliderPolygon& polygon) const override;
        CollisionInfo IsColliding(const ColliderCircle& circle) const override;
        // The same tests with both placements known (no lookups, nothing reported).
        CollisionInfo CollidingAt(const ColliderPolygon& polygon, const Placement& a, const Placement& b) const;
        CollisionInfo CollidingAt(const ColliderCircle& circle, const Placement& a, const Placement& b) const;

        // The points placed at the position (appended to out after clearing it).
        void GetWorldPoints(glm::vec2 position, std::vector<glm::vec2>& out) const;

        // One normal per point, (e.y, -e.x) / |e| for the edge e to the next point. An edge whose
        // ends coincide gets the normal (0, 0) and a warning.
        void UpdateNormals();
        // The same rule for any point list (the casts' polygons); coinciding ends give (0, 0).
        static void ComputeEdgeNormals(std::span<const glm::vec2> points, std::vector<glm::vec2>& normals);
        const std::vector<glm::vec2>& GetNormals() const { return m_Normals; }

        // Walks the world points in order keeping the first value and replacing it by each value
        // v with compare(v, kept). -1 for a polygon without points or without an owner Transform
        // (reported).
        float GetCompValue(bool xAxis, bool (*compare)(float, float)) const;
        float GetMinX() const override;
        float GetMaxX() const override;
        float GetMinY() const override;
        float GetMaxY() const override;

        std::vector<glm::vec2> PointOffsets;

    private:
        std::vector<glm::vec2> m_Normals;
    };
} // namespace Physics

extern template class Engine::ComponentPool<Physics::ColliderPolygon>;
