// The movement controller on real physics: ground probes, ground tests by mask, jumps, moves,
// landing and the flying move.
#include "Game/Gameplay/CharacterMovementController.h"

#include "Common/GameplayFixture.h"
#include "Common/LogCapture.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/World/SpineAnimator.h"
#include "Physics/ColliderCircle.h"

#include <gmock/gmock.h>

#include <optional>

namespace
{
    using Physics::RigidBody;
    using Physics::ColliderGroup::ENEMY;
    using CMC = CharacterMovementController;

    // Fixes the frame time at 1/60 s; the Move force values below depend on it.
    class MovementController : public TestSupport::GameplayFixture
    {
    protected:
        void SetUp() override
        {
            GameplayFixture::SetUp();
            SetFrameSeconds(1.0 / 60.0);
        }
        // A character standing on a platform whose top is at y = 0 (feet at 0).
        std::uint64_t Standing()
        {
            MakePlatform(0.0f, 0.0f);
            return MakeCharacter({0.0f, 100.0f});
        }
    };

    TEST_F(MovementController, GroundProbeFollowsTheCollidersBottom)
    {
        struct Case
        {
            const char* name;
            std::vector<glm::vec2> polygon;  // empty: none
            std::optional<glm::vec3> circle; // radius, offset x, offset y
            std::vector<glm::vec2> strip;    // expected strip points; empty: a circle probe
            // Expected offset of the circle probe; zero unless a case sets it.
            glm::vec2 circleOffset{0.0f};
        };
        // Box: the bottom edge at y = -100 gives a strip 10 units tall, from -95 to -105, across
        // the full width. Diamond: a single lowest vertex gives a radius 5 circle at (0, -60).
        // Circle of radius 40 with offset (0, 10): its lowest point is 10 - 40 = -30. The
        // triangle's bottom edge at -20 wins over the circle and gives a strip from -15 to -25.
        const Case cases[] = {
            {"box",
             {{-50, -100}, {50, -100}, {50, 100}, {-50, 100}},
             {},
             {{-50, -95}, {-50, -105}, {50, -105}, {50, -95}}},
            {"diamond", {{0, -60}, {40, 0}, {0, 60}, {-40, 0}}, {}, {}, {0, -60}},
            {"circle", {}, glm::vec3(40, 0, 10), {}, {0, -30}},
            {"polygon wins",
             {{-10, -20}, {10, -20}, {0, 20}},
             glm::vec3(40, 0, 10),
             {{-10, -15}, {-10, -25}, {10, -25}, {10, -15}}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // A fresh object at the origin for each case, so colliders from earlier cases do not
            // mix in.
            const std::uint64_t id = MakeObjectAt({0.0f, 0.0f, 0.0f});
            if (!c.polygon.empty())
                Attach<Physics::ColliderPolygon>(id, c.polygon);
            if (c.circle)
                Attach<Physics::ColliderCircle>(id, c.circle->x, glm::vec2(c.circle->y, c.circle->z));
            const CMC& movement = Attach<CMC>(id); // "Init" builds the probe
            ASSERT_NE(movement.GroundProbe, nullptr);
            if (!c.strip.empty())
            {
                const auto* strip = dynamic_cast<const CMC::ColliderPolygonCast*>(movement.GroundProbe.get());
                ASSERT_NE(strip, nullptr);
                EXPECT_EQ(strip->Points, c.strip);
                // The strip holds the shape relative to the object and has no separate offset.
                EXPECT_EQ(strip->Offset, glm::vec2(0.0f));
            }
            else
            {
                const auto* circle = dynamic_cast<const CMC::ColliderCircleCast*>(movement.GroundProbe.get());
                ASSERT_NE(circle, nullptr);
                // In every case here the circle probe has radius 5, whatever the size of the
                // collider.
                EXPECT_EQ(circle->Radius, 5.0f);
                EXPECT_EQ(circle->Offset, c.circleOffset);
            }
        }
    }

    TEST_F(MovementController, GroundTestsByMask)
    {
        MakePlatform(0.0f, 0.0f);
        // A platform 5000 units away whose collider is in the ENEMY group. Standing on it counts
        // for jumping but not for plain grounding.
        const std::uint64_t enemyBox = MakePlatform(5000.0f, 0.0f, {200.0f, 50.0f}, ENEMY);
        const std::uint64_t onPlatform = MakeCharacter({0.0f, 100.0f});
        const std::uint64_t onEnemy = MakeCharacter({5000.0f, 100.0f});
        // 300 units higher than the standing characters, well clear of the ground.
        const std::uint64_t inAir = MakeCharacter({0.0f, 400.0f});

        EXPECT_TRUE(Get<CMC>(onPlatform).IsGrounded(CMC::GroundMask));
        EXPECT_TRUE(Get<CMC>(onPlatform).IsGrounded(CMC::JumpGroundMask));
        // GroundMask leaves out enemies and JumpGroundMask includes them, so a character on an
        // enemy can jump off it without counting as grounded.
        EXPECT_FALSE(Get<CMC>(onEnemy).IsGrounded(CMC::GroundMask));
        EXPECT_TRUE(Get<CMC>(onEnemy).IsGrounded(CMC::JumpGroundMask));
        EXPECT_FALSE(Get<CMC>(inAir).IsGrounded(CMC::JumpGroundMask));
        // Against one collider the group does not matter.
        EXPECT_TRUE(Get<CMC>(onEnemy).IsGrounded(Get<Physics::ColliderPolygon>(enemyBox)));
        // The collider overload tests only that one collider, so the character on the plain
        // platform is not grounded on the enemy box.
        EXPECT_FALSE(Get<CMC>(onPlatform).IsGrounded(Get<Physics::ColliderPolygon>(enemyBox)));
    }

    TEST_F(MovementController, CharacterWithoutColliderIsAirborneWithOneWarning)
    {
        MakePlatform(0.0f, 0.0f);
        // A body with no collider, so no ground probe can be built from one.
        const std::uint64_t id = MakeBody({0.0f, 1.0f});
        CMC& movement = Attach<CMC>(id);
        TestSupport::LogCapture log;
        EXPECT_FALSE(movement.IsGrounded(CMC::GroundMask));
        EXPECT_FALSE(movement.IsGrounded(CMC::JumpGroundMask));
        // Two IsGrounded calls leave a single entry in log.Texts(1).
        EXPECT_EQ(log.Texts(1).size(), 1u);
        // So its jumps are limited like anyone's.
        for (int i = 0; i < 4; ++i)
            movement.Jump(1.0f, false);
        EXPECT_EQ(movement.JumpsUsed, 2);
    }

    TEST_F(MovementController, JumpsAreCountedUntilTheGroundIsFoundAgain)
    {
        const std::uint64_t id = Standing();
        CMC& movement = Get<CMC>(id);
        RigidBody& body = Body(id);
        // A fast fall before the jump. The jump sets the vertical speed outright and keeps x,
        // rather than adding to the fall.
        body.Velocity = {30.0f, -3000.0f};
        movement.Jump(0.5f, false);
        // 1000 is half of the full 2000 a strength of 1 gives below.
        EXPECT_EQ(body.Velocity, glm::vec2(30.0f, 1000.0f)) << "half of MaxJumpForce, whatever the fall";

        // Lifted into the air, so this jump uses the second of the two allowed.
        Place(id, {0.0f, 600.0f});
        movement.Jump(1.0f, false);
        EXPECT_EQ(body.Velocity.y, 2000.0f);
        body.Velocity.y = -300.0f;
        movement.Jump(1.0f, false);
        EXPECT_EQ(body.Velocity.y, -300.0f) << "a third jump in the air is ignored";
        EXPECT_EQ(movement.JumpsUsed, 2);

        // Back on the ground the count resets before the jump, so it ends at 1 instead of staying
        // at the limit.
        Place(id, {0.0f, 100.0f});
        movement.Jump(1.0f, false);
        EXPECT_EQ(body.Velocity.y, 2000.0f);
        EXPECT_EQ(movement.JumpsUsed, 1);
    }

    TEST_F(MovementController, JumpAndMoveDoNothingWhenDeadOrNotAllowed)
    {
        const std::uint64_t id = Standing();
        CMC& movement = Get<CMC>(id);
        for (const bool dead : {true, false})
        {
            SCOPED_TRACE(dead ? "dead" : "movement not allowed");
            Get<Engine::Health>(id).Dead = dead;
            // MovementAllowed is set equal to dead. One case is dead but allowed, the other alive
            // but not allowed, and either alone blocks both calls.
            movement.MovementAllowed = dead;
            movement.Jump(1.0f, false);
            movement.Move(1.0f, false);
            EXPECT_EQ(Body(id).Velocity, glm::vec2(0.0f));
            EXPECT_EQ(Body(id).Force, glm::vec2(0.0f));
            EXPECT_EQ(movement.JumpsUsed, 0);
        }
    }

    TEST_F(MovementController, MovePushesTowardTheInputWithinTheTopSpeed)
    {
        struct Case
        {
            const char* name;
            bool grounded;
            float airControl;
            float velocityX;
            float seconds;
            float x;
            float force;
            int facing;
            bool moving;
        };
        // At 1/60 s the full ground push is 10000. With a one-second frame it is cut to 1500, so
        // force times time never exceeds a top speed of 1500. In the air the push is scaled by
        // AirControlScalar (0.2 x 10000 = 2000), and 0 gives no push. Already moving at 2000 to
        // the left, a left input adds nothing and facing stays 1. The same speed to the right does
        // not block a push to the left.
        const Case cases[] = {
            {"ground push", true, 0.2f, 0.0f, 1.0f / 60, 1.0f, 10000.0f, 1, true},
            {"turn left", true, 0.2f, 0.0f, 1.0f / 60, -1.0f, -10000.0f, -1, true},
            {"one frame never adds more than the top speed", true, 0.2f, 0.0f, 1.0f, 1.0f, 1500.0f, 1, true},
            {"already faster that way", true, 0.2f, -2000.0f, 1.0f / 60, -1.0f, 0.0f, 1, false},
            {"faster the other way still pushes", true, 0.2f, 2000.0f, 1.0f / 60, -1.0f, -10000.0f, -1, true},
            {"air control", false, 0.2f, 0.0f, 1.0f / 60, 1.0f, 2000.0f, 1, true},
            {"no air control", false, 0.0f, 0.0f, 1.0f / 60, -1.0f, 0.0f, 1, false},
        };
        MakePlatform(0.0f, 0.0f);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Airborne cases start at y = 800, far above the platform.
            const std::uint64_t id = MakeCharacter({0.0f, c.grounded ? 100.0f : 800.0f});
            CMC& movement = Get<CMC>(id);
            movement.AirControlScalar = c.airControl;
            Body(id).Velocity.x = c.velocityX;
            SetFrameSeconds(c.seconds);
            movement.Move(c.x, false);
            EXPECT_FLOAT_EQ(Body(id).Force.x, c.force);
            EXPECT_EQ(Body(id).Force.y, 0.0f);
            EXPECT_EQ(movement.Facing, c.facing);
            EXPECT_EQ(movement.Moving, c.moving);
            // The sprite is mirrored with the facing.
            EXPECT_EQ(Get<Engine::Transform>(id).GetCombinedValues().Scale.x, c.facing * 100.0f);
        }
    }

    TEST_F(MovementController, RunningKeepsTheTopSpeedOfTheLastFrame)
    {
        const std::uint64_t id = Standing();
        CMC& movement = Get<CMC>(id);
        // WasMoving together with a previous velocity of 1500 makes Move restore that x speed
        // directly, keep y, and apply no force.
        movement.WasMoving = true;
        Body(id).PreviousVelocity = {1500.0f, 0.0f};
        // 1200 is below the 1500 of the last frame; the -10 in y shows that y is left alone.
        Body(id).Velocity = {1200.0f, -10.0f};
        movement.Move(1.0f, false);
        EXPECT_EQ(Body(id).Velocity, glm::vec2(1500.0f, -10.0f));
        EXPECT_EQ(Body(id).Force, glm::vec2(0.0f));
    }

    TEST_F(MovementController, LandingPlaysTheLandAnimationForPlayersAndShakesWhenBothAreSet)
    {
        MakePlatform(0.0f, 0.0f);
        const std::uint64_t player = MakeCharacter({0.0f, 400.0f});
        // An enemy on the BADGUYS team with no CharacterInput, placed beside the player.
        const std::uint64_t enemy = MakeCharacter({300.0f, 400.0f}, Engine::Health::BADGUYS);
        Attach<Engine::CharacterInput>(player);
        for (const std::uint64_t id : {player, enemy})
            Attach<Engine::SpineAnimator>(id).SetDefaultAnimation("stand");
        Get<CMC>(player).LandCameraShakeStrength = 5.0f;
        Get<CMC>(player).LandCameraShakeTime = 0.25f;
        Get<CMC>(enemy).LandCameraShakeStrength = 5.0f; // no time: no shake

        // One frame in the air first, so the next frame sees a change from airborne to grounded.
        RunFrame();
        // Both characters are placed directly on the platform, so the next frame is their landing
        // frame.
        Place(player, {0.0f, 100.0f});
        Place(enemy, {300.0f, 100.0f});
        RunFrame();
        // After its land animation a player idles; an enemy lands without a change.
        EXPECT_EQ(Get<Engine::SpineAnimator>(player).GetDefaultAnimation(), "idle");
        EXPECT_EQ(Get<Engine::SpineAnimator>(enemy).GetDefaultAnimation(), "stand");
        ASSERT_EQ(::Camera::GetState().Shakes.size(), 1u);
        EXPECT_EQ(::Camera::GetState().Shakes[0].Time, 0.25f);
        EXPECT_EQ(::Camera::GetState().Shakes[0].Strength, 5.0f);
        EXPECT_TRUE(Get<CMC>(player).Grounded);
        // WasGrounded still holds the state from before the landing frame.
        EXPECT_FALSE(Get<CMC>(player).WasGrounded);
    }

    TEST_F(MovementController, FlyingMoveComparesSpeedsAsVectorLengths)
    {
        // Velocity (1200, 1200) has length about 1697, above 1500, so it blocks the push even
        // though each component is below the top speed. With a top speed of 1: 0.5 is slower, so
        // the push is cut to 1 / (1/60) = 60. From rest, a (1, 1) input is cut to length 60, which
        // gives 60 / sqrt(2) = 42.426 on each axis. (0.8, 0.8) has length 1.13, so there is no
        // push.
        struct Case
        {
            const char* name;
            float speed;
            glm::vec2 velocity;
            glm::vec2 input;
            glm::vec2 force;
        };
        // At 60 frames per second one frame's push is limited to the top speed.
        const Case cases[] = {
            {"push", 1500.0f, {0, 0}, {1, 0}, {10000, 0}},
            {"diagonal push", 1500.0f, {0, 0}, {-1, 1}, {-10000, 10000}},
            {"faster than the top speed that way", 1500.0f, {1200, 1200}, {1, 0}, {0, 0}},
            {"tiny top speed, slower: pushes", 1.0f, {0.5f, 0}, {1, 0}, {60, 0}},
            {"tiny top speed, diagonal push has the top speed's length",
             1.0f,
             {0, 0},
             {1, 1},
             {42.426407f, 42.426407f}},
            {"tiny top speed, faster that way", 1.0f, {0.8f, 0.8f}, {1, 0}, {0, 0}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const std::uint64_t id = MakeCharacter({0.0f, 800.0f});
            CMC& movement = Get<CMC>(id);
            movement.MovementSpeed = c.speed;
            Body(id).GravityScalar = 0.0f;
            Body(id).Velocity = c.velocity;
            movement.Move(c.input.x, c.input.y);
            EXPECT_NEAR(Body(id).Force.x, c.force.x, 1e-3f);
            EXPECT_NEAR(Body(id).Force.y, c.force.y, 1e-3f);
        }
        // Without a Health a flyer does not move at all.
        const std::uint64_t noHealth = MakeBody({0.0f, 0.0f});
        Attach<CMC>(noHealth).Move(1.0f, 1.0f);
        EXPECT_EQ(Body(noHealth).Force, glm::vec2(0.0f));
    }
} // namespace
