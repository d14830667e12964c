// Follow: placement at an offset from a named target, or sharing the target's modifiers.
#include "Game/Gameplay/Follow.h"

#include "Common/ComponentFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

namespace
{
    using Engine::Follow;
    using Engine::Transform;

    // Stands in for a component that shakes or pulses the target through a modifier.
    struct Shaker
    {
    };

    class FollowObject : public TestSupport::ComponentFixture
    {
    protected:
        // Makes a positioned, named object to be followed; the name defaults to "Band".
        static std::uint64_t Target(glm::vec3 position, const char* name = "Band")
        {
            const std::uint64_t id = MakeObjectAt(position);
            Engine::GetGameObject(id).SetName(name);
            return id;
        }
        // Dereferences without checking, so this only works on objects made with MakeObjectAt.
        static Transform& Place(std::uint64_t id) { return *Engine::GetGameObject(id).GetComponent<Transform>(); }
        // One LogicUpdate broadcast at 1/60 s is one Follow step.
        static void Frame() { Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 1.0f / 60); }
    };

    TEST_F(FollowObject, OffsetKeepsItsPlaceFromTheTargetsCombinedPosition)
    {
        const std::uint64_t target = Target({10.0f, 20.0f, 1.0f});
        // The Shaker modifier moves the target's combined position by (5, -3, 0).
        Place(target).GetOrAddModifier(typeid(Shaker)).first.Position = {5.0f, -3.0f, 0.0f};
        const std::uint64_t follower = MakeObjectAt({0.0f, 0.0f, 2.0f});
        Follow& follow = Attach<Follow>(follower);
        follow.ObjectToFollow = "Band";
        follow.UseOffset = true;
        follow.FixedOffset = {0.0f, 100.0f, 0.0f};
        Frame();
        // (10, 20, 1) plus the shake gives (15, 17, 1), plus the offset (0, 100, 0) gives (15,
        // 117, 1); the follower's own z of 2 is replaced.
        EXPECT_EQ(Place(follower).GetCombinedValues().Position, glm::vec3(15.0f, 117.0f, 1.0f));
    }

    TEST_F(FollowObject, SharesTheTargetsModifiersWithoutMovingItsOwnPlace)
    {
        struct Case
        {
            const char* name;
            glm::vec2 baseScale;
            bool modified;
            glm::vec3 position;
            glm::vec2 scale;
            float rotation;
        };
        // Expected shared modifier per case. With no modifier it is neutral: zero offset, unit
        // scale, no rotation. Positions drop the shake's z of 7. With a zero base x scale, the x
        // factor comes out as 1 where the scaled case gives 2.
        const Case cases[] = {
            {"no modifier", {100.0f, 100.0f}, false, {0, 0, 0}, {1, 1}, 0.0f},
            {"shaken and pulsed", {100.0f, 50.0f}, true, {5, -3, 0}, {2, 2}, 0.5f},
            {"zero scale target", {0.0f, 50.0f}, true, {5, -3, 0}, {1, 2}, 0.5f},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Each case's target is named after the case, so earlier cases' targets are never
            // found.
            const std::uint64_t target = Target({10.0f, 20.0f, 0.0f}, c.name);
            Place(target).Scale = c.baseScale;
            if (c.modified)
            {
                Transform::Modifier& shake = Place(target).GetOrAddModifier(typeid(Shaker)).first;
                shake.Position = {5.0f, -3.0f, 7.0f};
                shake.Rotation = 0.5f;
                // The pulse is stored under Follow's type key on the target, beside the Shaker
                // entry.
                Transform::Modifier& pulse = Place(target).GetOrAddModifier(typeid(Follow)).first;
                pulse.Scale = {2.0f, 2.0f};
                pulse.ScaleMode = Transform::CombineMode::Multiply;
            }
            const std::uint64_t follower = MakeObjectAt({-40.0f, 0.0f, 0.0f});
            Attach<Follow>(follower).ObjectToFollow = c.name;
            Frame();
            // On the follower, the shared values sit in the modifier keyed by Follow's type.
            const Transform::Modifier& shared = Place(follower).FindModifier(typeid(Follow));
            EXPECT_EQ(shared.Position, c.position);
            EXPECT_EQ(shared.Scale, c.scale);
            // Multiply is expected even in the case with no modifier.
            EXPECT_EQ(shared.ScaleMode, Transform::CombineMode::Multiply);
            EXPECT_EQ(shared.Rotation, c.rotation);
            // Only the modifier changes; the follower's base position stays at (-40, 0, 0).
            EXPECT_EQ(Place(follower).Position, glm::vec3(-40.0f, 0.0f, 0.0f));
        }
    }

    TEST_F(FollowObject, FirstObjectOfTheNameIsFollowedAndAMissingOneIsIgnored)
    {
        const std::uint64_t follower = MakeObjectAt({1.0f, 2.0f, 0.0f});
        Follow& follow = Attach<Follow>(follower);
        follow.ObjectToFollow = "Band";
        follow.UseOffset = true;
        // No object named "Band" exists yet, and the step must leave the follower where it is.
        Frame();
        EXPECT_EQ(Place(follower).Position, glm::vec3(1.0f, 2.0f, 0.0f));

        const std::uint64_t a = Target({100.0f, 0.0f, 0.0f});
        const std::uint64_t b = Target({200.0f, 0.0f, 0.0f});
        // FixedOffset is left at its default, so with UseOffset the follower lands on the target's
        // position.
        Frame();
        const std::uint64_t first = Engine::FindGameObjectByName("Band");
        // Which of the two duplicates is found first is not pinned down; only that the follower
        // matches it.
        ASSERT_TRUE(first == a || first == b);
        EXPECT_EQ(Place(follower).Position, Place(first).Position);
    }
} // namespace
