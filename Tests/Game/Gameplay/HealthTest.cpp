// Health: damage by team, immunity, cheats and forwarding; knock-back; the per-frame update with
// death and the dead behaviours; the "win" and "lose" commands.
#include "Game/Gameplay/Health.h"

#include "Common/GameplayFixture.h"
#include "Common/LogCapture.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"

#include <gmock/gmock.h>

#include <iostream>
#include <sstream>

namespace
{
    using Engine::Combat;
    using Engine::Health;
    using testing::ElementsAre;

    class HealthDamage : public TestSupport::GameplayFixture
    {
    protected:
        // The tests here set these variables, and they are put back to their defaults so no value
        // leaks into a later test.
        void TearDown() override
        {
            for (const char* name : {"one_hit_kill", "invulnerable", "band_invulnerable", "damage_scale",
                                     "knockback_scale", "health_regain_players"})
                Utility::FindConVar(name)->Set(Utility::FindConVar(name)->GetDefault());
            GameplayFixture::TearDown();
        }
        // A character whose Combat runs one key frame with the flags.
        std::uint64_t Attacking(bool invulnerable, bool superArmor)
        {
            const std::uint64_t id = MakeCharacter({0.0f, 0.0f});
            Combat::Attack attack(1.0f, "Attack", true, true, true);
            attack.AddKeyFrame(Combat::Attack::KeyFrame(1.0f, "", false, invulnerable, superArmor, "None", nullptr, 0));
            Combat& combat = Get<Combat>(id);
            combat.AddCombo("Punches");
            combat.AddAttack("Punches", attack);
            combat.StartAttack("Punches", false);
            return id;
        }
        static std::uint64_t Named(std::uint64_t id, const char* name)
        {
            Engine::GetGameObject(id).SetName(name);
            return id;
        }
    };

    TEST_F(HealthDamage, HitsByTeamImmunityAndScale)
    {
        struct Case
        {
            const char* name;
            std::int32_t team;
            float damageScale;
            float invulnerability; // before the hit
            float health;          // after a hit of 30 with stun 0.5 and immunity 0.75
            float stun;
            float immunity;
        };
        // scaled takes 30 × 0.5 = 15, leaving 85. object takes nothing. immune has 0.2 left, so
        // the hit is refused and the timer is untouched. no team takes the full 30. Wherever a hit
        // lands, the timers end at 2 and 3 rather than the 0.5 and 0.75 passed.
        const Case cases[] = {
            {"scaled", Health::GOODGUYS, 0.5f, 0.0f, 85.0f, 2.0f, 3.0f},
            {"object", Health::OBJECT, 1.0f, 0.0f, 100.0f, 0.0f, 0.0f},
            {"immune", Health::BADGUYS, 1.0f, 0.2f, 100.0f, 0.0f, 0.2f},
            {"no team", Health::NoTeam, 1.0f, 0.0f, 70.0f, 2.0f, 3.0f},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const std::uint64_t id = MakeCharacter({0.0f, 0.0f}, c.team);
            Health& health = Get<Health>(id);
            health.DamageScale = c.damageScale;
            health.InvulnerabilityTimer = c.invulnerability;
            health.TakeDamage(30.0f, 0, 0.5f, 0.75f, false);
            EXPECT_EQ(health.CurrentHealth, c.health);
            EXPECT_EQ(health.StunTimer, c.stun);
            EXPECT_EQ(health.InvulnerabilityTimer, c.immunity);
            // A second hit while immune changes nothing.
            health.TakeDamage(30.0f, 0, 0.5f, 0.75f, false);
            EXPECT_EQ(health.CurrentHealth, c.health);
        }
    }

    TEST_F(HealthDamage, ForwardDamageGoesToTheNamedObjectOnly)
    {
        const std::uint64_t band = Named(MakeCharacter({0.0f, 0.0f}), "Band");
        const std::uint64_t prop = Named(MakeBody({0.0f, 0.0f}), "Prop");
        const std::uint64_t red = MakeCharacter({0.0f, 0.0f});
        Health& forwarding = Get<Health>(red);
        // The forwarding character keeps its health and charges its own capacitor by the full 30,
        // while the named object loses it.
        forwarding.SetForwardDamage("Band");
        forwarding.TakeDamage(30.0f, 0, 0.5f, 0.75f, false);
        EXPECT_EQ(forwarding.CurrentHealth, 100.0f);
        EXPECT_EQ(Get<Health>(band).CurrentHealth, 70.0f);
        EXPECT_EQ(Get<Health>(band).InvulnerabilityTimer, 0.0f) << "forwarded hits give no immunity";
        EXPECT_EQ(forwarding.CapacitorCharge, 30.0f);

        // Towards an object without a Health, or round a ring back to itself: swallowed.
        for (const char* target : {"Prop", "Ring"})
        {
            SCOPED_TRACE(target);
            // The ring forwards to itself by name. It is renamed at the end of each pass, so the
            // next pass's lookup of "Ring" finds only the newly made one.
            const std::uint64_t ring = Named(MakeCharacter({0.0f, 0.0f}), "Ring");
            Get<Health>(ring).SetForwardDamage("Ring");
            Health& health = Get<Health>(MakeCharacter({0.0f, 0.0f}));
            // The Prop has a body but no Health, and the Ring loops back to itself. In both cases
            // the 30 reaches nobody.
            health.SetForwardDamage(target);
            health.TakeDamage(30.0f, 0, 0.0f, 0.0f, false);
            EXPECT_EQ(health.CurrentHealth, 100.0f);
            EXPECT_EQ(Get<Health>(ring).CurrentHealth, 100.0f);
            Engine::GetGameObject(ring).SetName("Old ring");
        }
        (void)prop;
    }

    TEST_F(HealthDamage, CheatVariablesDecideWhoIsHurt)
    {
        struct Case
        {
            const char* name;
            const char* variable;
            bool enemy;
            const char* objectName;
            float health;
        };
        const Case cases[] = {
            {"invulnerable protects players", "invulnerable", false, "Player", 100.0f},
            {"invulnerable leaves the band", "invulnerable", false, "Band", 70.0f},
            {"invulnerable leaves enemies", "invulnerable", true, "Enemy0", 70.0f},
            {"band_invulnerable protects the band", "band_invulnerable", false, "Band", 100.0f},
            {"band_invulnerable leaves players", "band_invulnerable", false, "Player", 70.0f},
            {"one_hit_kill kills enemies", "one_hit_kill", true, "Enemy0", 0.0f},
            {"one_hit_kill leaves players", "one_hit_kill", false, "Player", 70.0f},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Utility::FindConVar(c.variable)->Set("1");
            // Even a running invulnerable key frame does not save an enemy from one_hit_kill.
            const std::uint64_t id = Named(c.enemy ? Attacking(true, false) : MakeCharacter({0, 0}), c.objectName);
            if (c.enemy)
                Attach<Engine::AI>(id, 100.0f, 10.0f, 10.0f, 2.0f, 1.0f, 1.0f);
            if (c.enemy && std::string(c.variable) != "one_hit_kill")
                Get<Combat>(id).Attacking = false;
            Get<Health>(id).TakeDamage(30.0f, 0, 0.5f, 0.75f, false);
            EXPECT_EQ(Get<Health>(id).CurrentHealth, c.health);
            EXPECT_EQ(Get<Health>(id).Dead, c.health == 0.0f);
            Utility::FindConVar(c.variable)->Set("0");
            // The object is renamed afterwards, so the next case's Player, Band or Enemy0 is the
            // only object with that name.
            Engine::GetGameObject(id).SetName("Done");
        }
        // god_mode acts on real health: players are spared until it is switched off again.
        const std::uint64_t player = MakeCharacter({0.0f, 0.0f});
        // The capture catches the console output of god_mode. Running the command twice switches
        // it on, then off.
        TestSupport::LogCapture quiet;
        Console::Execute("god_mode");
        Get<Health>(player).TakeDamage(30.0f, 0, 0.0f, 0.0f, false);
        EXPECT_EQ(Get<Health>(player).CurrentHealth, 100.0f);
        Console::Execute("god_mode");
        Get<Health>(player).TakeDamage(30.0f, 0, 0.0f, 0.0f, false);
        EXPECT_EQ(Get<Health>(player).CurrentHealth, 70.0f);
    }

    TEST_F(HealthDamage, RunningKeyFrameFlagsGuardAgainstHitsAndKnockBack)
    {
        struct Case
        {
            const char* name;
            bool invulnerable;
            bool superArmor;
            float health;
            bool keepsAttack;
            glm::vec2 velocity;
        };
        // In the plain case the hit lands, the attack is cut off and the knock-back replaces the
        // velocity. Super armour takes the damage but keeps both the attack and the old velocity.
        // Invulnerable takes neither damage nor push.
        const Case cases[] = {
            {"plain", false, false, 70.0f, false, {300.0f, 100.0f}},
            {"super armour", false, true, 70.0f, true, {50.0f, -100.0f}},
            {"invulnerable", true, false, 100.0f, true, {50.0f, -100.0f}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const std::uint64_t id = Attacking(c.invulnerable, c.superArmor);
            Body(id).Velocity = {50.0f, -100.0f};
            Health& health = Get<Health>(id);
            health.TakeDamage(30.0f, 0, 0.5f, 0.75f, false);
            health.KnockBack({300.0f, 200.0f});
            EXPECT_EQ(health.CurrentHealth, c.health);
            EXPECT_EQ(Get<Combat>(id).Attacking, c.keepsAttack);
            EXPECT_EQ(Body(id).Velocity, c.velocity);
            EXPECT_EQ(health.InvulnerabilityTimer, 3.0f) << "the timers are set before the flags are asked";
        }
    }

    TEST_F(HealthDamage, KnockBackIsScaledAndLimitedAndNeedsABody)
    {
        const std::uint64_t id = MakeCharacter({0.0f, 0.0f});
        Health& health = Get<Health>(id);
        health.KnockbackScale = 2.0f;
        Body(id).Velocity = {50.0f, -100.0f};
        Body(id).TerminalVelocity = 500.0f;
        // With scale 2 the push would exceed TerminalVelocity 500. It is cut to length 500 while
        // keeping the direction whose x to y ratio is 600 to 300.
        health.KnockBack({300.0f, 200.0f});
        EXPECT_FLOAT_EQ(glm::length(Body(id).Velocity), 500.0f);
        EXPECT_FLOAT_EQ(Body(id).Velocity.x / Body(id).Velocity.y, 600.0f / 300.0f);

        const std::uint64_t prop = MakeObjectAt({0.0f, 0.0f, 0.0f});
        Health& bodiless = Attach<Health>(prop, 10.0f, Health::NoTeam);
        std::ostringstream out;
        // std::cout is redirected into a string and put back before the check, so a failure still
        // prints normally.
        std::streambuf* previous = std::cout.rdbuf(out.rdbuf());
        bodiless.KnockBack({1.0f, 1.0f});
        std::cout.rdbuf(previous);
        EXPECT_EQ(out.str(), "The object being knocked back has no RigidBody!\n");
    }

    // The dead behaviours run; "Clear" empties the dying object's list while it runs.
    std::vector<std::string> g_Actions;
    // Each run is recorded as "name:data". Clear empties the dying object's own behaviour list
    // partway through the run.
    class RecordActions final : public Engine::IDeathActions
    {
    public:
        void Run(const std::string& name, const std::string& data, std::uint64_t object) override
        {
            g_Actions.push_back(name + ":" + data);
            if (name == "Clear")
                Engine::GetGameObject(object).GetComponent<Health>()->DeadBehaviors.clear();
        }
    };
    // A global keeps the handler alive for as long as SetDeathActions holds its address.
    RecordActions g_Record;

    TEST_F(HealthDamage, DeathRunsEveryActionOnceAndTheEveryFrameOnesWhileDead)
    {
        Engine::SetDeathActions(&g_Record);
        g_Actions.clear();
        const std::uint64_t id = MakeCharacter({0.0f, 0.0f});
        Health& health = Get<Health>(id);
        health.DeadBehaviors = {{"Load Level", "next.json", false}, {"Stun", "", true}};
        // 150 against 100 health stops at 0, not below. The behaviours run during Update: Load
        // Level appears once, and Stun, the every-frame one, appears in each of the three updates
        // of 0.5 s, giving 1.5 s since death.
        health.TakeDamage(150.0f, 0, 0.0f, 0.0f, false);
        EXPECT_TRUE(health.Dead);
        EXPECT_EQ(health.CurrentHealth, 0.0f);
        for (int i = 0; i < 3; ++i)
            health.Update(0.5f);
        EXPECT_THAT(g_Actions, ElementsAre("Load Level:next.json", "Stun:", "Stun:", "Stun:"));
        EXPECT_EQ(health.TimeSinceDeath, 1.5f);

        // An action that changes the list being run does not upset the run.
        g_Actions.clear();
        Health& other = Get<Health>(MakeCharacter({0.0f, 0.0f}));
        other.DeadBehaviors = {{"Clear", "", false}, {"After", "", false}};
        // SetHealth to 0 alone does not run the behaviours; the Update after it does. After still
        // runs, although Clear emptied the list first.
        other.SetHealth(0.0f);
        other.Update(0.1f);
        EXPECT_THAT(g_Actions, ElementsAre("Clear:", "After:"));
        EXPECT_TRUE(other.DeadBehaviors.empty());
    }

    TEST_F(HealthDamage, UpdateCountsDownRegeneratesAndAppliesTheTuningVariables)
    {
        const std::uint64_t player = MakeCharacter({0.0f, 0.0f});
        Attach<Engine::CharacterInput>(player);
        const std::uint64_t prop = MakeCharacter({0.0f, 0.0f});
        Health& health = Get<Health>(player);
        health.StunTimer = 0.25f;
        health.InvulnerabilityTimer = 1.0f;
        health.HealthRegain = -50.0f;
        // Stun 0.25 − 0.5 stops at 0, and immunity 1 − 0.5 = 0.5. Health 100 − 50 × 0.5 = 75, and
        // the flash restarts at its full length.
        health.Update(0.5f);
        EXPECT_EQ(health.StunTimer, 0.0f);
        EXPECT_EQ(health.InvulnerabilityTimer, 0.5f);
        EXPECT_EQ(health.FlashTimer, health.FlashDuration);
        EXPECT_EQ(health.CurrentHealth, 75.0f);
        // −50 × 10 would go to −400. It stops at 0, and death is only marked by the following
        // update.
        health.Update(10.0f);
        EXPECT_EQ(health.CurrentHealth, 0.0f) << "regeneration is clamped";
        health.Update(0.1f);
        EXPECT_TRUE(health.Dead);

        Utility::FindConVar("damage_scale")->Set("2");
        Utility::FindConVar("knockback_scale")->Set("3");
        // The prop has no CharacterInput, so the player regain does not reach it, while the damage
        // and knock-back scales do.
        Utility::FindConVar("health_regain_players")->Set("7");
        Health& propHealth = Get<Health>(prop);
        propHealth.Update(0.1f);
        EXPECT_EQ(propHealth.DamageScale, 2.0f);
        EXPECT_EQ(propHealth.KnockbackScale, 3.0f);
        EXPECT_EQ(propHealth.HealthRegain, 0.0f) << "props are not players";
        // A damage_scale of −1 leaves the object's own DamageScale of 0.5 as it is.
        Utility::FindConVar("damage_scale")->Set("-1");
        propHealth.DamageScale = 0.5f;
        propHealth.Update(0.1f);
        EXPECT_EQ(propHealth.DamageScale, 0.5f);
    }

    TEST_F(HealthDamage, WinKillsTheTimerAndLoseRunsTheBandsActions)
    {
        Engine::SetDeathActions(&g_Record);
        g_Actions.clear();
        const std::uint64_t timer = Named(MakeCharacter({0.0f, 0.0f}), "SongTimer");
        const std::uint64_t band = Named(MakeCharacter({0.0f, 0.0f}), "Band");
        Get<Health>(band).DeadBehaviors = {{"Lose Game", "a", false}, {"Shake", "b", true}};
        // win only zeroes the SongTimer's health, and death follows at its next update.
        Console::Execute("win");
        EXPECT_EQ(Get<Health>(timer).CurrentHealth, 0.0f);
        EXPECT_FALSE(Get<Health>(timer).Dead) << "it dies at its next update";
        Get<Health>(timer).Update(0.1f);
        EXPECT_TRUE(Get<Health>(timer).Dead);

        // lose runs all the band's dead behaviours, both the once-only one and the every-frame
        // one, and sets the band's DamageScale to 0.
        Console::Execute("lose");
        EXPECT_THAT(g_Actions, ElementsAre("Lose Game:a", "Shake:b"));
        EXPECT_EQ(Get<Health>(band).DamageScale, 0.0f);
    }
} // namespace
