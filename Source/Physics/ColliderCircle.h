#pragma once
// Circle collider component: a circle of Radius around the owner's position plus Offset.
#include "Engine/BaseComponent.h"
#include "Physics/Collider.h"

#include <glm/vec2.hpp>

#include <string_view>

namespace Physics
{
    class ColliderCircle : public Collider, public Engine::BaseComponent<ColliderCircle>
    {
    public:
        static constexpr std::string_view TypeName = "class Physics::ColliderCircle";

        explicit ColliderCircle(float radius, glm::vec2 offset = glm::vec2(0.0f), bool isTriggerOnly = false,
                                int colliderGroup = ColliderGroup::DEFAULT_GROUP);
        ColliderCircle(const ColliderCircle&) = default;
        ColliderCircle& operator=(const ColliderCircle&) = default;
        ~ColliderCircle() override = default;

        // Circle against circle by distance; lines and polygons run their own test, swapped.
        CollisionInfo IsColliding(const ColliderLine& line) const override;
        CollisionInfo IsColliding(const ColliderPolygon& polygon) const override;
        CollisionInfo IsColliding(const ColliderCircle& circle) const override;
        // The circle test with both placements known (no lookups, nothing reported).
        CollisionInfo CollidingAt(const ColliderCircle& circle, const Placement& a, const Placement& b) const;

        // Offset +/- Radius + the owner's combined position.
        float GetMinX() const override;
        float GetMaxX() const override;
        float GetMinY() const override;
        float GetMaxY() const override;

        float Radius;
        glm::vec2 Offset;

    private:
        // Offset + side * Radius + the owner's position on one axis (0 x, 1 y); 0 without an owner
        // Transform (reported as missing in function).
        float Extent(int axis, float side, std::string_view function) const;
    };
} // namespace Physics

extern template class Engine::ComponentPool<Physics::ColliderCircle>;
