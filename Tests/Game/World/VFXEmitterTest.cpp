// Effect sprites of a character (one live object per kind) and UtiliMove's shake and sizing.
#include "Game/World/VFXEmitter.h"
#include "Common/GameplayFixture.h"
#include "Game/Gameplay/Health.h"
#include "Game/World/Renderable.h"
#include "Game/World/UtiliMove.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using Engine::Transform;
    using Engine::VFXEmitter;

    // Builds each scene from a platform and a character, so that emitter placement and lifetimes
    // can be compared against exact numbers. The helpers read the global object store, so counts
    // cover every live object, not only one emitter's.
    class VFXEmitterTest : public TestSupport::GameplayFixture
    {
    protected:
        // The numbers set here drive the expectations below. A hit of damage 10 is expected at
        // scale 120, which is HitScale 100 plus 10 × HitDamageScale 2. The 0.2 s HitLifeTime is
        // used up by two 0.1 s updates.
        std::uint64_t MakeEmitter(std::int32_t type)
        {
            MakePlatform(0.0f, 0.0f);
            const std::uint64_t id = MakeCharacter({0.0f, 100.0f});
            Get<CharacterMovementController>(id).BuildGroundProbe();
            VFXEmitter& emitter = Attach<VFXEmitter>(id, type);
            emitter.RunOffset = {40.0f, -50.0f, 0.0f};
            emitter.RunScale = {64.0f, 64.0f};
            emitter.JumpLifeTime = 0.5f;
            emitter.HitLifeTime = 0.2f;
            emitter.HitScale = {100.0f, 100.0f};
            emitter.HitDamageScale = 2.0f;
            return id;
        }
        static std::size_t CountNamed(const char* name)
        {
            std::size_t n = 0;
            // Adds the bool for each entry, so an object flagged for destruction but still in the
            // store is not counted.
            for (const auto& entry : Engine::GetGameObjectStore())
                n += entry.second.GetName() == name && !entry.second.GetDestroyFlag();
            return n;
        }
        static const Engine::TransformValues Values(std::uint64_t id) { return Get<Transform>(id).GetCombinedValues(); }
    };

    TEST_F(VFXEmitterTest, OneLiveObjectPerKindWithItsPlacement)
    {
        const std::uint64_t id = MakeEmitter(VFXEmitter::Run | VFXEmitter::Jump | VFXEmitter::Hit);
        VFXEmitter& emitter = Get<VFXEmitter>(id);
        emitter.CreateGenericHitObject({10.0f, 20.0f, 9.0f}, 10.0f);
        // The second hit comes while the first still lives. It adds no object and neither moves
        // nor resizes the first one, which keeps (10, 20, 9) and the scale from damage 10.
        emitter.CreateGenericHitObject({99.0f, 99.0f, 9.0f}, 50.0f);
        ASSERT_EQ(CountNamed("HitObject"), 1u);
        EXPECT_EQ(Values(emitter.HitObject.Id).Scale, glm::vec2(120.0f, 120.0f));
        EXPECT_EQ(Values(emitter.HitObject.Id).Position, glm::vec3(10.0f, 20.0f, 9.0f));
        EXPECT_NE(Engine::GetGameObject(emitter.HitObject.Id).GetComponent<Engine::Renderable>(), nullptr);

        emitter.CreateJumpUpObject();
        const std::uint64_t firstJump = emitter.JumpObject.Id;
        // Unlike a hit, a second jump burst takes the place of the first: it gets a new id, and
        // there is still one live JumpUpObject.
        emitter.CreateJumpUpObject();
        EXPECT_NE(emitter.JumpObject.Id, firstJump) << "each jump replaces the burst";
        EXPECT_EQ(CountNamed("JumpUpObject"), 1u);

        // Running right: the dust goes 40 units behind, mirrored.
        Get<CharacterMovementController>(id).Moving = true;
        // Positive x velocity is running right. The expected dust position (-40, 50, 0) is the
        // start (0, 100) plus the run offset (40, -50) with its x flipped, and the negative x
        // scale mirrors the sprite.
        Body(id).Velocity = {500.0f, 0.0f};
        // Two updates of 0.1 s add up to the hit sprite's 0.2 s lifetime, after which its handle
        // Id reads 0.
        emitter.Update(0.1f);
        emitter.Update(0.1f);
        ASSERT_EQ(CountNamed("RunObject"), 1u);
        EXPECT_EQ(Values(emitter.RunObject.Id).Position, glm::vec3(-40.0f, 50.0f, 0.0f));
        EXPECT_EQ(Values(emitter.RunObject.Id).Scale, glm::vec2(-64.0f, 64.0f));
        EXPECT_EQ(emitter.HitObject.Id, 0u) << "the hit sprite lived its 0.2 s";
    }

    TEST_F(VFXEmitterTest, NothingWithoutItsKindOrWithAFrameTimeOf0)
    {
        // Kind bits of 0 enable nothing, so jump, hit and run requests all leave the store at two
        // objects: the platform and the character.
        const std::uint64_t id = MakeEmitter(0);
        VFXEmitter& emitter = Get<VFXEmitter>(id);
        emitter.CreateJumpUpObject();
        emitter.CreateGenericHitObject({0.0f, 0.0f, 0.0f}, 1.0f);
        Get<CharacterMovementController>(id).Moving = true;
        Body(id).Velocity = {500.0f, 0.0f};
        emitter.Update(0.1f);
        EXPECT_EQ(Engine::GetAllGameObjects().size(), 2u);

        emitter.Type = VFXEmitter::Run | VFXEmitter::Jump;
        // The run bit is now set and the character is still moving, yet an update with dt 0 adds
        // no dust.
        emitter.Update(0.0f);
        EXPECT_EQ(Engine::GetAllGameObjects().size(), 2u) << "dt 0 does nothing";
        emitter.CreateJumpUpObject();
        // A jump object now exists, and an update of 0 s leaves its elapsed Time at 0.
        emitter.Update(0.0f);
        EXPECT_EQ(emitter.JumpObject.Time, 0.0f);
    }

    TEST_F(VFXEmitterTest, DustGoesWhenItsCharacterDiesAndEffectsGoWithTheirEmitter)
    {
        const std::uint64_t id = MakeEmitter(VFXEmitter::Run | VFXEmitter::Hit);
        Get<CharacterMovementController>(id).Moving = true;
        Body(id).Velocity = {500.0f, 0.0f};
        Get<VFXEmitter>(id).Update(0.01f);
        Get<VFXEmitter>(id).CreateGenericHitObject({0.0f, 0.0f, 0.0f}, 1.0f);
        ASSERT_EQ(CountNamed("RunObject"), 1u);
        // Both flags change before the update, so this checks that a dead, stopped character loses
        // its dust. The hit sprite, which still has time left, stays.
        Get<CharacterMovementController>(id).Moving = false;
        Get<Engine::Health>(id).Dead = true;
        Get<VFXEmitter>(id).Update(0.01f);
        EXPECT_EQ(CountNamed("RunObject"), 0u);
        ASSERT_EQ(CountNamed("HitObject"), 1u);
        // The character goes first: its effect objects are not left behind.
        Engine::GetGameObject(id).SetDestroyFlag(true);
        // Two destruction passes run, and only the state after both is checked.
        Engine::BroadcastEvent(Engine::Events::CheckDestroy);
        Engine::BroadcastEvent(Engine::Events::CheckDestroy);
        EXPECT_EQ(CountNamed("HitObject"), 0u);
        EXPECT_EQ(Engine::GetAllGameObjects().size(), 1u) << "only the platform is left";
    }

    class UtiliMoveTest : public TestSupport::GameplayFixture
    {
    protected:
        // Starts a UtiliMove sizing toward maxSize, growing when up is true and shrinking
        // otherwise. The speed is stored as SizingSpeed, which acts as a time.
        static Engine::UtiliMove& Make(glm::vec2 scale, glm::vec2 maxSize, float speed, bool up)
        {
            const std::uint64_t id = MakeObjectAt({5.0f, 6.0f, 7.0f});
            Get<Transform>(id).Scale = scale;
            Engine::UtiliMove& move = Attach<Engine::UtiliMove>(id);
            move.MaxSize = maxSize;
            move.SizingSpeed = speed;
            move.Sizing = true;
            move.Up = up;
            return move;
        }
        static glm::vec2 Scale(const Engine::UtiliMove& move) { return Get<Transform>(move.GetOwner()).Scale; }
        // Dispatches to the whole UtiliMove pool, so every UtiliMove made in the test advances,
        // not only the one passed in. Earlier ones must already have stopped sizing, or they would
        // change during later steps.
        static void Step(Engine::UtiliMove& move, float dt)
        {
            Engine::Event event(Engine::Events::LogicUpdate);
            event.Value = dt;
            Engine::ComponentPool<Engine::UtiliMove>::Dispatch(event);
            (void)move;
        }
    };

    TEST_F(UtiliMoveTest, GrowsToTheLengthOfMaxSizeAndShrinksToZero)
    {
        Engine::UtiliMove& grow = Make({1.0f, 1.0f}, {3.0f, 4.0f}, 2.0f, true);
        // Each step adds MaxSize × dt / SizingSpeed: (3, 4) × 1 / 2 = (1.5, 2), taking (1, 1) to
        // (2.5, 3).
        Step(grow, 1.0f);
        EXPECT_EQ(Scale(grow), glm::vec2(2.5f, 3.0f));
        EXPECT_TRUE(grow.Sizing);
        Step(grow, 1.0f); // (4, 5) is longer than 5: cut back to length 5 along its direction
        EXPECT_NEAR(glm::length(Scale(grow)), 5.0f, 1e-5f);
        EXPECT_NEAR(Scale(grow).x / Scale(grow).y, 0.8f, 1e-5f);
        EXPECT_FALSE(grow.Sizing);
        grow.Sizing = false;

        Engine::UtiliMove& shrink = Make({2.0f, 2.0f}, {4.0f, 4.0f}, 1.0f, false);
        // Subtracts (4, 4) × 0.25 / 1 = (1, 1) from (2, 2). The next 0.5 s would subtract (2, 2);
        // the result is clamped at 0 and the sizing ends.
        Step(shrink, 0.25f);
        EXPECT_EQ(Scale(shrink), glm::vec2(1.0f, 1.0f));
        Step(shrink, 0.5f);
        EXPECT_EQ(Scale(shrink), glm::vec2(0.0f, 0.0f));
        EXPECT_FALSE(shrink.Sizing);

        // Without a positive sizing time the sizing ends at once, at its target.
        Engine::UtiliMove& instant = Make({1.0f, 1.0f}, {3.0f, 4.0f}, 0.0f, true);
        Step(instant, 0.1f);
        EXPECT_NEAR(glm::length(Scale(instant)), 5.0f, 1e-5f);
        EXPECT_FALSE(instant.Sizing);
    }

    // A pass in which no time passes (the editor's, after opening a level or stopping play) leaves
    // the object where it is; as time passes it shakes around its origin.
    TEST_F(UtiliMoveTest, ShakeMovesTheObjectOnlyAsTimePasses)
    {
        Engine::UtiliMove& move = Make({1.0f, 1.0f}, {0.0f, 0.0f}, 0.0f, false);
        move.Sizing = false;
        move.ShouldShake = true;
        move.ShakeStrength = 10.0f;
        // Init records the origin the shake centres on; the last test shows that origin is kept
        // even if the position changes later.
        Engine::BroadcastEvent(Engine::Events::Init);
        // A reference, so each check sees the position after the latest step.
        const glm::vec3& position = Get<Transform>(move.GetOwner()).Position;
        Step(move, 0.0f);
        EXPECT_EQ(position, glm::vec3(5.0f, 6.0f, 7.0f));
        bool moved = false;
        // Each frame must stay within the strength of 10 on x and y with z untouched, and at least
        // one of the eight frames must leave the origin.
        for (int frame = 0; frame < 8; ++frame)
        {
            Step(move, 0.016f);
            EXPECT_LE(std::fabs(position.x - 5.0f), 10.0f);
            EXPECT_LE(std::fabs(position.y - 6.0f), 10.0f);
            EXPECT_EQ(position.z, 7.0f);
            moved = moved || position != glm::vec3(5.0f, 6.0f, 7.0f);
        }
        EXPECT_TRUE(moved);
    }

    TEST_F(UtiliMoveTest, ShakeOfStrength0StaysAtTheOrigin)
    {
        Engine::UtiliMove& move = Make({1.0f, 1.0f}, {0.0f, 0.0f}, 0.0f, false);
        move.Sizing = false;
        move.ShouldShake = true;
        Engine::BroadcastEvent(Engine::Events::Init);
        // The position is moved after Init. With strength 0, each step puts it back at the origin
        // recorded at Init, including z.
        Get<Transform>(move.GetOwner()).Position = {100.0f, 100.0f, 0.0f};
        for (int frame = 0; frame < 3; ++frame)
        {
            Step(move, 0.016f);
            EXPECT_EQ(Get<Transform>(move.GetOwner()).Position, glm::vec3(5.0f, 6.0f, 7.0f));
        }
    }
} // namespace
