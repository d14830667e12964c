#pragma once
// Physics::Collider: what the three collider components (circle, line, polygon) share: the
// trigger flag, the collision group and the world extents. Each collider derives from this
// first and from Engine::BaseComponent<T> second, so the component part does not begin the
// object; conversions between the two go through the language, never through raw addresses.
//
// Geometry is 2-D, y up. A collider has no placement of its own: it sits at its owner's
// combined Transform position (rotation and scale are ignored).
//
// No virtual destructor: colliders are always destroyed through their component part.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string_view>

namespace Engine
{
    class Transform;
} // namespace Engine

namespace Physics
{
    class RigidBody;

    // Every collider's debug shapes are green and last one frame.
    inline const glm::vec4 ColliderDebugColor(0.0f, 1.0f, 0.0f, 1.0f);

    class ColliderCircle;
    class ColliderLine;
    class ColliderPolygon;

    // One bit each; casts combine them into masks.
    namespace ColliderGroup
    {
        inline constexpr int DEFAULT_GROUP = 1;
        inline constexpr int PLAYER = 2;
        inline constexpr int ENEMY = 4;
        inline constexpr int PLATFORM = 8;
        inline constexpr int MOVING_PLATFORM = 16;
        inline constexpr int BAND = 32;
    } // namespace ColliderGroup

    // Result of a pair test. A depth of 0 means no collision; any other value (negative too)
    // is a hit. The normal points from A towards B and means nothing without a hit.
    struct CollisionInfo
    {
        std::uint64_t ObjectA = 0;
        std::uint64_t ObjectB = 0;
        float Depth = 0.0f;
        glm::vec2 Normal{0.0f};
    };

    class Collider
    {
    public:
        // The group-pair table, in either order. Values that are not exactly one of the six
        // groups (0, several bits) collide with nothing.
        static bool CanCollide(int groupA, int groupB);

        // The pair tests. A is this collider's owner, B the argument's. No hit (depth 0, both ids
        // set) when the groups do not collide or an owner lacks a Transform or a RigidBody (the
        // latter reported). Lines are one-sided: only a point that crosses a line from its front
        // during the frame hits it.
        virtual CollisionInfo IsColliding(const ColliderLine& line) const = 0;
        virtual CollisionInfo IsColliding(const ColliderPolygon& polygon) const = 0;
        virtual CollisionInfo IsColliding(const ColliderCircle& circle) const = 0;

        // World extents; without an owner Transform the error is logged and the collider's
        // fallback value returned (0 for circles and lines, -1 for polygons).
        virtual float GetMinX() const = 0;
        virtual float GetMaxX() const = 0;
        virtual float GetMinY() const = 0;
        virtual float GetMaxY() const = 0;

        // The response to a hit this collider's test found (info.Depth not 0): pushes A and B apart
        // along the normal, exchanges an impulse between their bodies and applies the horizontal
        // friction. Nothing happens when either collider is a trigger; a missing collider on B or
        // a missing RigidBody or Transform is reported and nothing moves.
        void Resolve(const CollisionInfo& info) const;
        // The same with B's collider (its circle, else its polygon, else its line) and both
        // objects' bodies and Transforms already found.
        void Resolve(const CollisionInfo& info, const Collider& other, RigidBody& bodyA, RigidBody& bodyB,
                     Engine::Transform& transformA, Engine::Transform& transformB) const;

        // Where a pair test's objects are: the combined Transform position and the RigidBody's
        // previous position (x and y).
        struct Placement
        {
            glm::vec2 Position;
            glm::vec2 Previous;
        };
        // The result of the reversed test: ids exchanged, normal reversed, depth kept.
        static CollisionInfo Swapped(CollisionInfo info);

        // Detected like any collider, but never pushed by the collision response.
        bool IsTriggerOnly;
        int ColliderGroup;

    protected:
        // The order in which a pair test looks up (and so reports) missing components: both
        // Transforms and then both RigidBodies, or A's two and then B's two.
        enum class LookupOrder
        {
            TransformsFirst,
            ObjectByObject,
        };
        // Fills both placements; false after reporting the first missing component under the
        // function's name.
        static bool FindPlacements(const CollisionInfo& info, LookupOrder order, std::string_view function,
                                   Placement& a, Placement& b);
        // The comparisons of the line and polygon extent routines.
        static bool Less(float a, float b) { return a < b; }
        static bool Greater(float a, float b) { return a > b; }

        Collider(bool isTriggerOnly, int colliderGroup) : IsTriggerOnly(isTriggerOnly), ColliderGroup(colliderGroup) {}
        Collider(const Collider&) = default;
        Collider& operator=(const Collider&) = default;
        ~Collider() = default;
    };
} // namespace Physics
