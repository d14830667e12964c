#pragma once
// Line collider component: a segment from LeftPoint to RightPoint, both relative to the owner's
// position. Its unit normal is the left-hand perpendicular of the direction from the left point
// to the right point and marks the solid side in the collision pass. Whoever changes a point
// calls UpdateNormal afterwards; the normal is never stored in files.
#include "Engine/BaseComponent.h"
#include "Physics/Collider.h"

#include <glm/vec2.hpp>

#include <string_view>

namespace Physics
{
    class ColliderLine : public Collider, public Engine::BaseComponent<ColliderLine>
    {
    public:
        static constexpr std::string_view TypeName = "class Physics::ColliderLine";

        ColliderLine(glm::vec2 leftPoint, glm::vec2 rightPoint, bool isTriggerOnly = false,
                     int colliderGroup = ColliderGroup::DEFAULT_GROUP);
        ColliderLine(const ColliderLine&) = default;
        ColliderLine& operator=(const ColliderLine&) = default;
        ~ColliderLine() override = default;

        // Recomputes the normal from the two points. Coinciding points have no direction: the
        // normal becomes (0, 0) and a warning is logged.
        void UpdateNormal();
        glm::vec2 GetNormal() const { return m_Normal; }

        // The line's sweeps, measured in the line's previous placement (its RigidBody's previous
        // position) so that moving lines work. Against a line: the other line's two end points are
        // swept like a polygon's points. A line without a normal hits nothing.
        CollisionInfo IsColliding(const ColliderLine& line) const override;
        CollisionInfo IsColliding(const ColliderPolygon& polygon) const override;
        CollisionInfo IsColliding(const ColliderCircle& circle) const override;
        // The sweeps with both placements known (no lookups, nothing reported).
        CollisionInfo CollidingAt(const ColliderPolygon& polygon, const Placement& a, const Placement& b) const;
        CollisionInfo CollidingAt(const ColliderCircle& circle, const Placement& a, const Placement& b) const;

        // With a = the right end's world x (or y when xAxis is false) and b = the left end's:
        // a when compare(a, b), else b. 0 without an owner Transform (reported).
        float GetCompValue(bool xAxis, bool (*compare)(float, float)) const;
        float GetMinX() const override;
        float GetMaxX() const override;
        float GetMinY() const override;
        float GetMaxY() const override;

        glm::vec2 LeftPoint;
        glm::vec2 RightPoint;

    private:
        glm::vec2 m_Normal{0.0f};
    };
} // namespace Physics

extern template class Engine::ComponentPool<Physics::ColliderLine>;
