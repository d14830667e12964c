/*
 * Decides which collider groups may collide, then resolves a contact between two objects. It
 * separates them, exchanges a normal impulse and applies horizontal friction. Resolve(info) finds
 * B's collider, skips trigger-only pairs, looks up both rigid bodies and transforms and hands them
 * to the full Resolve, which edits positions and velocities in place. FindPlacements gathers each
 * object's current and previous positions, and Swapped turns a CollisionInfo to the other object's
 * point of view. The correction pushes A back along the normal and B forward along it.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/Collider.h"

#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"
#include "Utility/ClampLength.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <bit>

namespace Physics
{
    namespace
    {
        using namespace ColliderGroup;

        // Must match the row and column counts of GroupPairs; it also bounds the bit indices
        // GroupIndex accepts.
        constexpr int GroupCount = 6;

        // Which groups collide, by group bit index (DEFAULT_GROUP 0 ... BAND 5); symmetric.
        // clang-format off
        constexpr std::array<std::array<bool, GroupCount>, GroupCount> GroupPairs = {{
            //  DEFAULT PLAYER ENEMY  PLATFORM MOVING BAND
            {{  true,   true,  true,  true,    true,  true  }}, // DEFAULT_GROUP
            {{  true,   false, true,  true,    true,  false }}, // PLAYER
            {{  true,   true,  false, true,    true,  false }}, // ENEMY
            {{  true,   true,  true,  false,   false, true  }}, // PLATFORM
            {{  true,   true,  true,  false,   false, true  }}, // MOVING_PLATFORM
            {{  true,   false, false, true,    true,  false }}, // BAND
        }};
        // clang-format on

        // The bit index of a single group value; -1 for 0, several bits or an unknown bit.
        int GroupIndex(int group)
        {
            // Working unsigned, a negative group such as -1 has many bits set, so it fails the
            // one-bit test.
            const auto bits = static_cast<unsigned>(group);
            if (bits == 0 || (bits & (bits - 1)) != 0) // not one bit (without a popcount call)
                return -1;
            // E.g. group 8 (bit 3) gives index 3, the PLATFORM row; group 64 gives 6, past the
            // table, so -1.
            const int index = std::countr_zero(bits);
            return index < GroupCount ? index : -1;
        }

        // Function and type names passed to the missing-component reports of Resolve.
        constexpr std::string_view ResolveName = "Physics::Collider::Resolve";
        constexpr std::string_view ColliderTypeName = "class Physics::Collider";
    } // namespace

    bool Collider::CanCollide(int groupA, int groupB)
    {
        // A group of 0 or one with several bits has no index, so it collides with nothing here,
        // even if one of its bits would pair.
        const int a = GroupIndex(groupA);
        const int b = GroupIndex(groupB);
        return a >= 0 && b >= 0 && GroupPairs[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
    }

    // Each placement holds the object's current x,y from the combined transform and its rigid
    // body's previous position. The lookups short-circuit, so the order only decides which missing
    // component is found and reported first. At most one is reported, and on false a and b are
    // left untouched.
    bool Collider::FindPlacements(const CollisionInfo& info, LookupOrder order, std::string_view function, Placement& a,
                                  Placement& b)
    {
        const Engine::GameObject& objectA = Engine::GetGameObject(info.ObjectA);
        const Engine::GameObject& objectB = Engine::GetGameObject(info.ObjectB);
        const Engine::Transform* transformA = nullptr;
        const Engine::Transform* transformB = nullptr;
        const RigidBody* bodyA = nullptr;
        const RigidBody* bodyB = nullptr;
        if (order == LookupOrder::TransformsFirst)
        {
            if (!(transformA = Engine::FindComponentOrReport<Engine::Transform>(objectA, function)) ||
                !(transformB = Engine::FindComponentOrReport<Engine::Transform>(objectB, function)) ||
                !(bodyA = Engine::FindComponentOrReport<RigidBody>(objectA, function)) ||
                !(bodyB = Engine::FindComponentOrReport<RigidBody>(objectB, function)))
                return false;
        }
        else if (!(transformA = Engine::FindComponentOrReport<Engine::Transform>(objectA, function)) ||
                 !(bodyA = Engine::FindComponentOrReport<RigidBody>(objectA, function)) ||
                 !(transformB = Engine::FindComponentOrReport<Engine::Transform>(objectB, function)) ||
                 !(bodyB = Engine::FindComponentOrReport<RigidBody>(objectB, function)))
            return false;
        a = {glm::vec2(transformA->GetCombinedValues().Position), glm::vec2(bodyA->PreviousPosition)};
        b = {glm::vec2(transformB->GetCombinedValues().Position), glm::vec2(bodyB->PreviousPosition)};
        return true;
    }

    CollisionInfo Collider::Swapped(CollisionInfo info)
    {
        // Negating the normal keeps the push direction consistent, so Resolve on the swapped info
        // still moves each object the same way.
        std::swap(info.ObjectA, info.ObjectB);
        info.Normal = -info.Normal;
        return info;
    }

    void Collider::Resolve(const CollisionInfo& info) const
    {
        const Engine::GameObject& objectA = Engine::GetGameObject(info.ObjectA);
        const Engine::GameObject& objectB = Engine::GetGameObject(info.ObjectB);

        // The first of circle, polygon and line found on B is used, and only its IsTriggerOnly
        // matters here.
        const Collider* other = objectB.GetComponent<ColliderCircle>();
        if (!other)
            other = objectB.GetComponent<ColliderPolygon>();
        if (!other)
            other = objectB.GetComponent<ColliderLine>();
        if (!other)
        {
            Engine::LogMissingComponent(ResolveName, ColliderTypeName, objectB);
            return;
        }
        if (IsTriggerOnly || other->IsTriggerOnly)
            return;

        // Each lookup runs only if the previous one succeeded, so a missing component gives one
        // report and no resolution.
        RigidBody* bodyA = Engine::FindComponentOrReport<RigidBody>(objectA, ResolveName);
        RigidBody* bodyB = bodyA ? Engine::FindComponentOrReport<RigidBody>(objectB, ResolveName) : nullptr;
        Engine::Transform* transformA =
            bodyB ? Engine::FindComponentOrReport<Engine::Transform>(objectA, ResolveName) : nullptr;
        Engine::Transform* transformB =
            transformA ? Engine::FindComponentOrReport<Engine::Transform>(objectB, ResolveName) : nullptr;
        if (transformB)
            Resolve(info, *other, *bodyA, *bodyB, *transformA, *transformB);
    }

    void Collider::Resolve(const CollisionInfo& info, const Collider& other, RigidBody& bodyA, RigidBody& bodyB,
                           Engine::Transform& transformA, Engine::Transform& transformB) const
    {
        if (IsTriggerOnly || other.IsTriggerOnly)
            return;
        const glm::vec2 n = info.Normal;
        // E.g. A moving +2 and B moving -2 along n gives w = -4.
        const float w = glm::dot(bodyB.Velocity - bodyA.Velocity, n); // negative while approaching
        const glm::vec2 c = info.Depth * n;

        // This is the normal turned a quarter turn. The tangential parts are taken before the
        // impulse, which acts only along n and so leaves them unchanged.
        const glm::vec2 t(n.y, -n.x);
        const glm::vec2 tangentialA = glm::dot(t, bodyA.Velocity) * t;
        const glm::vec2 tangentialB = glm::dot(t, bodyB.Velocity) * t;
        const float dt = Engine::FrameSeconds();
        // Friction scales with the normal's vertical part: a floor or ceiling contact (n.y = ±1)
        // gets full friction and a wall (n.y = 0) none. A negative k is absorbed by the sign flips
        // below.
        const float k = n.y * bodyA.FrictionCoefficient * bodyB.FrictionCoefficient * dt;

        // The positional correction and the friction shares. A body that is not dynamic stays
        // where it is and the other takes the whole correction; the impulse below still uses the
        // static body's own inverse mass.
        float iA = bodyA.InverseMass;
        float iB = bodyB.InverseMass;
        float shareA = 0.0f;
        float shareB = 0.0f;
        const auto moveA = [&](float share)
        {
            shareA = share;
            transformA.SetPosition(transformA.GetCombinedValues().Position - glm::vec3(share * c, 0.0f));
        };
        const auto moveB = [&](float share)
        {
            shareB = share;
            transformB.SetPosition(transformB.GetCombinedValues().Position + glm::vec3(share * c, 0.0f));
        };
        // Case order matters. A non-dynamic B is checked before a non-dynamic A, so when both are
        // non-dynamic only A moves. In the iA == 0 case iA stays 0 and A gets no impulse; in the
        // iB == 0 case iA becomes 1.
        if (iA == 0.0f && iB == 0.0f && bodyA.IsDynamic && bodyB.IsDynamic)
        {
            iA = iB = 1.0f;
            moveA(0.5f);
            moveB(0.5f);
        }
        else if (!bodyB.IsDynamic)
        {
            iA = 1.0f;
            moveA(1.0f);
        }
        else if (!bodyA.IsDynamic)
        {
            iB = 1.0f;
            moveB(1.0f);
        }
        else if (iA == 0.0f)
            moveB(1.0f);
        else if (iB == 0.0f)
        {
            iA = 1.0f;
            moveA(1.0f);
        }
        else
        {
            // Shares follow inverse mass: iA = 1 and iB = 3 move A a quarter of the depth and B
            // three quarters.
            moveA(iA / (iA + iB));
            moveB(iB / (iA + iB));
        }

        // Horizontal friction, each against its body's tangential motion.
        glm::vec2 frictionA(shareA * k, 0.0f);
        glm::vec2 frictionB(shareB * k, 0.0f);
        // The flip makes each friction vector point against its body's tangential velocity; only
        // the x part counts, since friction has no y.
        if (glm::dot(frictionA, tangentialA) > 0.0f)
            frictionA = -frictionA;
        if (glm::dot(frictionB, tangentialB) > 0.0f)
            frictionB = -frictionB;

        // Returning here also skips friction.
        if (w > 0.0f)
            return; // already separating: the correction is enough

        const float restitution = std::min(bodyA.Restitution, bodyB.Restitution);
        // E.g. iA = iB = 1, restitution 0.5, w = -4: j = 1.5·4/2 = 3. A loses 3n and B gains 3n,
        // so w becomes 2, which is -restitution·w.
        const float j = iA + iB == 0.0f ? 0.0f : -(restitution + 1.0f) * w / (iA + iB);
        const auto clamp = [](RigidBody& body)
        {
            // A TerminalVelocity of zero or less means no speed limit.
            if (body.TerminalVelocity > 0.0f)
                body.Velocity = Utility::ClampLength(body.Velocity, 0.0f, body.TerminalVelocity);
        };
        bodyA.Velocity -= iA * j * n;
        clamp(bodyA);
        bodyB.Velocity += iB * j * n;
        clamp(bodyB);

        // Friction acts only while the body's last force did not push along it.
        const auto applyFriction = [&clamp](RigidBody& body, glm::vec2 friction, glm::vec2 tangential)
        {
            // A previous force exactly perpendicular to the friction (dot 0) does not block it.
            if (glm::dot(friction, body.PreviousForce) < 0.0f)
                return;
            // Friction larger than the tangential speed only stops the sliding, so friction never
            // reverses it. With friction (-1,0), tangential (3,0) loses 1 in x, while tangential
            // (0.5,0) is removed entirely.
            if (glm::length(tangential) > glm::length(friction))
                body.Velocity += friction;
            else
                body.Velocity -= tangential;
            clamp(body);
        };
        applyFriction(bodyA, frictionA, tangentialA);
        applyFriction(bodyB, frictionB, tangentialB);
    }
} // namespace Physics
