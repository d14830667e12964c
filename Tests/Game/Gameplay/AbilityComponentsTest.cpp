// The lasting parts of the abilities: the taser's chained hits, the buff's countdown and the
// stomp box's slide.
#include "Common/GameplayFixture.h"
#include "Common/LogCapture.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/AltEffects/Buff.h"
#include "Game/Gameplay/AltEffects/Stomp.h"
#include "Game/Gameplay/AltEffects/Taser.h"
#include "Physics/ColliderCircle.h"

#include <gtest/gtest.h>

namespace
{
    namespace FX = Engine::AltEffects;

    // Builds enemies and tasers from scratch and drives each taser by calling its Update directly,
    // so one call shows one chain step with no frame loop in between.
    class TaserChain : public TestSupport::GameplayFixture
    {
    protected:
        // An enemy with a circle collider of radius 10, an AI and a Health of 100.
        static std::uint64_t MakeEnemy(glm::vec2 at)
        {
            const std::uint64_t id = MakeBody(at);
            Attach<Physics::ColliderCircle>(id, 10.0f, glm::vec2(0.0f), false, Physics::ColliderGroup::ENEMY);
            Attach<Engine::AI>(id, 100.0f, 50.0f, 25.0f, 5.0f, 2.0f, 1.0f);
            Attach<Engine::Health>(id, 100.0f, Engine::Health::BADGUYS);
            return id;
        }
        static std::uint64_t MakeTaser(glm::vec2 at, float radius, float decay, float maxDistance, std::int32_t max,
                                       float time = 1.0f)
        {
            const std::uint64_t id = MakeObjectAt({at, 0.0f});
            // The arguments are time, chain radius, decay, max distance, damage per second (60
            // here) and the most enemies to hit, where -1 means no limit.
            Attach<FX::Taser>(id, time, radius, decay, maxDistance, 60.0f, max);
            return id;
        }
        static bool Stunned(std::uint64_t id) { return Get<Engine::AI>(id).Stunned; }
    };

    TEST_F(TaserChain, RadiusDecaysBySquaringPerLevel)
    {
        const FX::Taser taser(1.0f, 500.0f, 0.5f, 1000.0f, 1.0f, -1);
        std::vector<float> radii;
        for (std::int32_t level = 0; level <= 4; ++level)
            radii.push_back(taser.DecayFactor(level) * taser.ChainRadius);
        // With decay 0.5 the factor is 1 at level 0, then 0.5, 0.25, 0.0625 and 0.00390625: each
        // level squares the one before, so 500 shrinks to 250, 125, 31.25 and 1.953125.
        EXPECT_EQ(radii, (std::vector<float>{500.0f, 250.0f, 125.0f, 31.25f, 1.953125f}));
    }

    // From the taser at 0 with radius 160, a at 150 is hit. b is 90 from a, inside 160 × 0.6 = 96.
    // c is 30 from b, inside 160 × 0.36 = 57.6. far is 20 from c, inside about 20.7, so only the
    // 280 limit keeps it out.
    TEST_F(TaserChain, HitsChainFromEachEnemyUpToTheMaximum)
    {
        // A row: the first enemy is in the taser's circle, each next one only in the previous
        // enemy's (shrinking) circle; the last is beyond the max distance.
        const std::uint64_t a = MakeEnemy({150.0f, 0.0f});
        const std::uint64_t b = MakeEnemy({240.0f, 0.0f});
        const std::uint64_t c = MakeEnemy({270.0f, 0.0f});
        const std::uint64_t far = MakeEnemy({290.0f, 0.0f});
        SetFrameSeconds(0.5);
        struct Case
        {
            std::int32_t max;
            std::vector<std::uint64_t> hit;
        };
        // A max of 0 hits nobody, 2 stops after a and b, and -1 runs the whole chain.
        for (const Case& test : {Case{0, {}}, Case{2, {a, b}}, Case{-1, {a, b, c}}})
        {
            // Each case gets a new taser, so its HitList starts empty.
            const std::uint64_t id = MakeTaser({0.0f, 0.0f}, 160.0f, 0.6f, 280.0f, test.max);
            for (const std::uint64_t enemy : {a, b, c, far})
            {
                // The previous case's stun, damage and invulnerability are cleared, so each hit in
                // this case must land afresh.
                Get<Engine::AI>(enemy).Stunned = false;
                Get<Engine::Health>(enemy).CurrentHealth = 100.0f;
                Get<Engine::Health>(enemy).InvulnerabilityTimer = 0.0f;
            }
            Get<FX::Taser>(id).Update(0.5f);
            EXPECT_EQ(Get<FX::Taser>(id).HitList, test.hit) << "max " << test.max;
            for (const std::uint64_t enemy : {a, b, c, far})
            {
                const bool hit = std::find(test.hit.begin(), test.hit.end(), enemy) != test.hit.end();
                EXPECT_EQ(Stunned(enemy), hit) << "max " << test.max;
                // 100 minus 60 per second × 0.5 s leaves 70.
                EXPECT_EQ(Get<Engine::Health>(enemy).CurrentHealth, hit ? 70.0f : 100.0f) << "60 per second x 0.5 s";
            }
            // The taser is flagged and CheckDestroy is broadcast, so this case's taser is gone
            // before the next one is made.
            Engine::GetGameObject(id).SetDestroyFlag(true);
            Engine::BroadcastEvent(Engine::Events::CheckDestroy);
        }
    }

    TEST_F(TaserChain, NeighboursAreHitOnceAndTheTaserEndsWhenItsTimeIsUp)
    {
        const std::uint64_t a = MakeEnemy({50.0f, 0.0f});
        const std::uint64_t b = MakeEnemy({80.0f, 0.0f});
        // Decay 1 keeps the radius at 200, so both enemies are reachable. The 0.02 s time runs out
        // during the second update.
        const std::uint64_t id = MakeTaser({0.0f, 0.0f}, 200.0f, 1.0f, 500.0f, -1, 0.02f);
        Get<FX::Taser>(id).Update(0.016f);
        // Both sides are put in store order, so the check ignores the order of the hits and needs
        // each enemy exactly once.
        EXPECT_EQ(InStoreOrder(Get<FX::Taser>(id).HitList), InStoreOrder({a, b}));
        Get<FX::Taser>(id).Update(0.016f); // the time goes below 0, the chain still runs
        EXPECT_FALSE(Engine::GetGameObject(id).GetDestroyFlag());
        // The time is already below 0 (0.02 − 0.032), so this update sets the destroy flag.
        Get<FX::Taser>(id).Update(0.016f);
        EXPECT_TRUE(Engine::GetGameObject(id).GetDestroyFlag());
        // A taser made with time 0 destroys its object at once and hits nobody.
        const std::uint64_t zero = MakeTaser({0.0f, 0.0f}, 200.0f, 1.0f, 500.0f, -1, 0.0f);
        Get<FX::Taser>(zero).Update(0.016f);
        EXPECT_TRUE(Engine::GetGameObject(zero).GetDestroyFlag());
        EXPECT_TRUE(Get<FX::Taser>(zero).HitList.empty());
    }

    TEST_F(TaserChain, BuffRemovesItselfAtTheEndOfItsLastFrame)
    {
        const std::uint64_t id = MakeObjectAt({0.0f, 0.0f, 0.0f});
        // A 0.01 s duration is shorter than one 0.016 s frame, so a single LogicUpdate uses it up.
        Attach<FX::Buff>(id, 0.01f, 2.0f, 1.0f, 1.0f, 0.0f);
        Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.016f);
        ASSERT_NE(Engine::GetGameObject(id).GetComponent<FX::Buff>(), nullptr) << "still serves this frame";
        EXPECT_TRUE(Get<FX::Buff>(id).GetRemoveFlag());
        // Only CheckDestroy takes away a component whose remove flag is set.
        Engine::BroadcastEvent(Engine::Events::CheckDestroy);
        EXPECT_EQ(Engine::GetGameObject(id).GetComponent<FX::Buff>(), nullptr);
    }

    // A Stomp needs a Combat on its own object with an "Attack" combo. Its single key frame lasts
    // the box's lifetime.
    class StompBox : public TestSupport::GameplayFixture
    {
    protected:
        static std::uint64_t MakeBox(const char* easing, float topSpeed = 5000.0f, float lifeTime = 10.0f)
        {
            const std::uint64_t id = MakeObjectAt({0.0f, 0.0f, 0.0f});
            Attach<FX::Stomp>(id, 1, topSpeed, lifeTime, easing);
            Engine::Combat& combat = Attach<Engine::Combat>(id);
            Engine::Combat::Attack attack(0.0f, "None", true, true, true, id);
            attack.AddKeyFrame({lifeTime, "", false, false, false, "None", nullptr, id});
            combat.AddCombo("Attack");
            combat.AddAttack("Attack", attack);
            return id;
        }
    };

    TEST_F(StompBox, SlidesWithEasedSpeedAndEndsAtItsLifetime)
    {
        const std::uint64_t id = MakeBox("LinIn");
        FX::Stomp& stomp = Get<FX::Stomp>(id);
        // A zero step starts the combat attack and moves nothing.
        stomp.Update(0.0f);
        EXPECT_TRUE(Get<Engine::Combat>(id).Attacking);
        EXPECT_EQ(stomp.Elapsed, 0.0f) << "a frame time of 0 leaves the box at its start";
        stomp.Update(5.0f);
        // The speed is taken at the new elapsed time: after 5 of 10 s, LinIn gives 5000 × 0.5 =
        // 2500, which covers 2500 × 5 over the step.
        EXPECT_FLOAT_EQ(Position(id).x, 2500.0f * 5.0f) << "at elapsed 5 the speed is half the top speed";
        stomp.Update(4.0f);
        // Elapsed is 9 of 10, so the box lives on. The next second reaches the lifetime and flags
        // it for destruction.
        EXPECT_FALSE(Engine::GetGameObject(id).GetDestroyFlag());
        stomp.Update(1.0f);
        EXPECT_TRUE(Engine::GetGameObject(id).GetDestroyFlag());

        const std::uint64_t flat = MakeBox("NotAnEasing");
        Get<FX::Stomp>(flat).Update(5.0f);
        // An unknown easing name gives 5000 × 5 = 25000.
        EXPECT_FLOAT_EQ(Position(flat).x, 25000.0f) << "no easing keeps the top speed";
    }

    TEST_F(StompBox, WaitsWithoutItsSiblings)
    {
        const std::uint64_t id = MakeObjectAt({0.0f, 0.0f, 0.0f});
        // The name is set so that the logged message can be matched exactly.
        Engine::GetGameObject(id).SetName("Lonely");
        Attach<FX::Stomp>(id, 1, 100.0f, 1.0f, "LinIn");
        TestSupport::LogCapture log;
        Get<FX::Stomp>(id).Update(0.5f);
        // Without a Combat the update returns before advancing Elapsed. It logs one level-2 line
        // naming the missing component and the object.
        EXPECT_EQ(Get<FX::Stomp>(id).Elapsed, 0.0f);
        EXPECT_EQ(log.Texts(2), (std::vector<std::string>{"Engine::AltEffects::Stomp::Update(): Missing class "
                                                          "Engine::Combat component on GameObject \"Lonely\""}));
    }
} // namespace
