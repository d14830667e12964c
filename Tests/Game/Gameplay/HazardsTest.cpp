// Laser beams, bombs and explosions: their timelines, hits and pushes.
#include "Common/GameplayFixture.h"
#include "Common/LogCapture.h"
#include "Game/Gameplay/Bomb.h"
#include "Game/Gameplay/Explosion.h"
#include "Game/Gameplay/Laser.h"
#include "Game/World/Renderable.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
    using Engine::Transform;

    class LaserBeam : public TestSupport::GameplayFixture
    {
    protected:
        // Arguments are passed in the order from, to, speed, damage, lifeTime; the trailing (300,
        // 100) shows up as the ±300 x velocity in the push test.
        static std::uint64_t MakeLaser(glm::vec2 from, glm::vec2 to, float speed, float lifeTime, float damage = 0.0f)
        {
            const std::uint64_t id = MakeObjectAt({0.0f, 0.0f, 0.0f});
            Attach<Engine::Laser>(id, from, to, speed, damage, lifeTime, glm::vec2(300.0f, 100.0f));
            return id;
        }
        // Frames of dt until the object is marked for destruction; -1 when it never is.
        static int FramesToEnd(std::uint64_t id, float dt, int limit)
        {
            // Counting starts at 1, so a laser flagged on its first update returns 1.
            for (int frame = 1; frame <= limit; ++frame)
            {
                Get<Engine::Laser>(id).Update(dt);
                if (Engine::GetGameObject(id).GetDestroyFlag())
                    return frame;
            }
            return -1;
        }
    };

    TEST_F(LaserBeam, GrowsHoldsRetractsAndEnds)
    {
        // A 100-unit beam growing at 50 per second takes 2 s to reach full length.
        const std::uint64_t id = MakeLaser({0.0f, 0.0f}, {100.0f, 0.0f}, 50.0f, 2.0f);
        Engine::Laser& laser = Get<Engine::Laser>(id);
        laser.Update(0.5f);
        EXPECT_EQ(laser.TipPos, glm::vec2(0.0f)) << "off until switched on";
        laser.SetOn();
        // A beam pointing along +x gets a rotation of about π/2 radians.
        EXPECT_NEAR(Get<Transform>(id).GetCombinedValues().Rotation, 1.5708f, 1e-6f);
        laser.Update(0.0f);
        EXPECT_EQ(laser.TipPos, glm::vec2(0.0f)) << "a frame time of 0 changes nothing";
        // After 1 s the tip is at 50: the transform sits at the midpoint 25, and its y scale is
        // the length 50.
        laser.Update(1.0f);
        const auto values = Get<Transform>(id).GetCombinedValues();
        EXPECT_EQ(values.Position, glm::vec3(25.0f, 0.0f, 0.0f)) << "at the beam's midpoint";
        EXPECT_FLOAT_EQ(values.Scale.y, 50.0f) << "as long as the beam";
        laser.Update(1.0f);
        EXPECT_EQ(laser.TipPos, glm::vec2(100.0f, 0.0f));
        EXPECT_FALSE(laser.Retracting);
        // Holding at full length for the lifetime, then retracting for 2 s.
        EXPECT_EQ(FramesToEnd(id, 0.5f, 20), 9);
        EXPECT_TRUE(laser.Retracting);
    }

    TEST_F(LaserBeam, BeamsThatCannotGrowEndAfterTheirLifetime)
    {
        struct Case
        {
            const char* what;
            float speed;
            glm::vec2 end;
            bool transform;
            int frames;
        };
        TestSupport::LogCapture log;
        // Cases: a speed of 0 ends after 4 frames (2 s, the lifetime), a zero-length beam after 5,
        // and an object with no Transform after 4.
        for (const Case& c :
             {Case{"speed 0", 0.0f, {100.0f, 0.0f}, true, 4}, Case{"no length", 50.0f, {0.0f, 0.0f}, true, 5},
              Case{"no transform", 50.0f, {100.0f, 0.0f}, false, 4}})
        {
            const std::uint64_t id = c.transform ? MakeObjectAt({0.0f, 0.0f, 0.0f}) : Engine::CreateGameObject();
            Attach<Engine::Laser>(id, glm::vec2(0.0f), c.end, c.speed, 1.0f, 2.0f, glm::vec2(0.0f));
            Get<Engine::Laser>(id).SetOn();
            EXPECT_EQ(FramesToEnd(id, 0.5f, 100), c.frames) << c.what;
            const glm::vec2 tip = Get<Engine::Laser>(id).TipPos;
            // Zero speed or zero length must not leave a NaN or an infinity in the tip.
            EXPECT_TRUE(std::isfinite(tip.x) && std::isfinite(tip.y)) << c.what;
        }
    }

    TEST_F(LaserBeam, HurtsAndPushesByTheSideOfTheBeam)
    {
        const std::uint64_t above = MakeCharacter({50.0f, 90.0f});
        const std::uint64_t below = MakeCharacter({300.0f, -90.0f});
        // At 4000 per second the beam grows 1000 units in the single 0.25 s update, enough to
        // cross both characters.
        const std::uint64_t id = MakeLaser({-500.0f, 0.0f}, {1000.0f, 0.0f}, 4000.0f, 1.0f, 10.0f);
        Get<Engine::Laser>(id).SetOn();
        Get<Engine::Laser>(id).Update(0.25f);
        for (const std::uint64_t player : {above, below})
            EXPECT_EQ(Get<Engine::Health>(player).CurrentHealth, 90.0f);
        EXPECT_EQ(Body(above).Velocity.x, -300.0f) << "above a beam pointing +x: x negated";
        EXPECT_EQ(Body(below).Velocity.x, 300.0f);
        EXPECT_EQ(Get<Engine::Health>(above).InvulnerabilityTimer, 4.0f) << "1 s, scaled by the victim";
    }

    class BombFuse : public TestSupport::GameplayFixture
    {
    protected:
        // MaxHealth is 10 on the OBJECT team; CurrentHealth is then overwritten to set the fuse's
        // drain.
        static std::uint64_t MakeBomb(float bulgeSize, float bulgeSpeed, float health, float regain)
        {
            const std::uint64_t id = MakeBody({0.0f, 0.0f});
            Attach<Engine::Health>(id, 10.0f, Engine::Health::OBJECT, 1.0f, 1.0f, regain).CurrentHealth = health;
            Attach<Engine::Bomb>(id, bulgeSize, bulgeSpeed);
            return id;
        }
        // The bulge lives in the Transform modifier keyed by Bomb's type.
        static glm::vec2 Pulse(std::uint64_t id) { return Get<Transform>(id).FindModifier(typeid(Engine::Bomb)).Scale; }
    };

    TEST_F(BombFuse, PulsesFasterAsItsHealthDrains)
    {
        const std::uint64_t full = MakeBomb(0.5f, 4.0f, 10.0f, 0.0f);
        for (int frame = 0; frame < 3; ++frame)
        {
            Get<Engine::Bomb>(full).Update(0.1f);
            // 0.75 is 0.5 * (0.5 + cos 0), the half-health formula below with an angle of 0.
            EXPECT_EQ(Pulse(full), glm::vec2(0.75f)) << "full health: constant extra scale";
        }
        const std::uint64_t half = MakeBomb(0.5f, 4.0f, 5.0f, 0.0f);
        Get<Engine::Bomb>(half).Update(0.25f);
        EXPECT_FLOAT_EQ(Pulse(half).x, 0.5f * (0.5f + std::cos(0.5f)));
        // A bomb that has no health to lose keeps the full-health pulse instead of dividing by 0.
        const std::uint64_t empty = MakeBomb(0.5f, 4.0f, 0.0f, 0.0f);
        // MaxHealth 0 is set after construction, so the health fraction's denominator is zero.
        Get<Engine::Health>(empty).MaxHealth = 0.0f;
        Get<Engine::Bomb>(empty).Update(0.25f);
        EXPECT_EQ(Pulse(empty), glm::vec2(0.75f));
    }

    TEST_F(BombFuse, StopsSlidingOnceItRestsButNotWhilePausedOrFalling)
    {
        struct Case
        {
            float dt;
            float vy;
            float friction;
        };
        // Cases: resting (small upward vy, nonzero dt) gets friction 100; falling at -400 or a dt
        // of 0 leaves friction at 0.
        for (const Case& c : {Case{0.016f, 0.2f, 100.0f}, Case{0.016f, -400.0f, 0.0f}, Case{0.0f, 0.0f, 0.0f}})
        {
            const std::uint64_t id = MakeBomb(0.5f, 4.0f, 10.0f, 0.0f);
            Body(id).FrictionCoefficient = 0.0f;
            Body(id).Velocity = {50.0f, c.vy};
            Get<Engine::Bomb>(id).Update(c.dt);
            EXPECT_EQ(Body(id).FrictionCoefficient, c.friction) << "dt " << c.dt << " vy " << c.vy;
        }
    }

    class ExplosionBlast : public TestSupport::GameplayFixture
    {
    protected:
        static std::uint64_t MakeBlast(glm::vec2 at, float speed, float maxRadius, float damage = 5.0f)
        {
            const std::uint64_t id = MakeObjectAt({at, 0.0f});
            // A Renderable is attached alongside every blast.
            Attach<Engine::Renderable>(id);
            Engine::Explosion& blast = Attach<Engine::Explosion>(id);
            blast.ExpandSpeed = speed;
            blast.MaxRadius = maxRadius;
            blast.Damage = damage;
            // The knock-back (100, 50) is what the hit test expects as force, with x mirrored by
            // side.
            blast.KnockBack = {100.0f, 50.0f};
            return id;
        }
        static int FramesToEnd(std::uint64_t id, float dt, int limit)
        {
            for (int frame = 1; frame <= limit; ++frame)
            {
                Get<Engine::Explosion>(id).Update(dt);
                if (Engine::GetGameObject(id).GetDestroyFlag())
                    return frame;
            }
            return -1;
        }
    };

    TEST_F(ExplosionBlast, EndsAtItsMaxRadiusOrAfterAShortLifeWhenItCannotGrow)
    {
        // 100 per second up to radius 50 takes 0.5 s, which is 5 frames of 0.1 s.
        EXPECT_EQ(FramesToEnd(MakeBlast({0.0f, 0.0f}, 100.0f, 50.0f), 0.1f, 100), 5) << "radius 50 after 0.5 s";
        // With no speed and no radius, the blast ends on its first update.
        EXPECT_EQ(FramesToEnd(MakeBlast({0.0f, 0.0f}, 0.0f, 0.0f), 0.1f, 100), 1);
        EXPECT_EQ(FramesToEnd(MakeBlast({0.0f, 0.0f}, 0.0f, 50.0f), 0.1f, 100),
                  static_cast<int>(std::ceil(Engine::Explosion::k_StalledLifetime / 0.1f - 1e-4f)));
    }

    TEST_F(ExplosionBlast, HurtsEveryFrameAndPushesAwayOnEachAxis)
    {
        const std::uint64_t right = MakeCharacter({150.0f, 0.0f});
        const std::uint64_t left = MakeCharacter({-150.0f, 0.0f});
        // This one is 300 units up and level in x, out of reach until the radius grows.
        const std::uint64_t level = MakeCharacter({0.0f, 300.0f});
        Get<Engine::Health>(level).StunTime = 0.0f;
        const std::uint64_t id = MakeBlast({0.0f, 0.0f}, 1000.0f, 1000.0f);
        Get<Engine::Explosion>(id).Update(0.11f); // radius 110: reaches the two side colliders only
        EXPECT_EQ(Get<Engine::Health>(right).CurrentHealth, 95.0f);
        EXPECT_EQ(Get<Engine::Health>(left).CurrentHealth, 95.0f);
        EXPECT_EQ(Get<Engine::Health>(level).CurrentHealth, 100.0f);
        // Force is pushed away from the blast in x, and the y part stays +50 on both sides.
        EXPECT_EQ(Body(right).Force, glm::vec2(100.0f, 50.0f));
        EXPECT_EQ(Body(left).Force, glm::vec2(-100.0f, 50.0f));
        // The radius is now 220, which reaches the character above.
        Get<Engine::Explosion>(id).Update(0.11f);
        EXPECT_EQ(Get<Engine::Health>(level).CurrentHealth, 95.0f) << "x level with the blast keeps +x";
        // A character with the same x as the blast is pushed toward +x.
        EXPECT_EQ(Body(level).Force, glm::vec2(100.0f, 50.0f));
        Get<Engine::Explosion>(id).Update(0.11f);
        EXPECT_EQ(Get<Engine::Health>(level).CurrentHealth, 90.0f) << "hurt again every frame inside";
    }
} // namespace
