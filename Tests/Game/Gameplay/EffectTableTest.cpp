// The special-ability effects, called the way a running key frame calls them: by name, with the
// owner and the key frame's settings record.
#include "Game/Gameplay/AltEffects/EffectTable.h"
#include "Common/GameplayFixture.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/AltEffects/Buff.h"
#include "Game/Gameplay/AltEffects/Stomp.h"
#include "Game/Gameplay/AltEffects/Taser.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/Laser.h"
#include "Game/World/Renderable.h"
#include "Graphics/Rendering/DebugDrawQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
    namespace FX = Engine::AltEffects;
    using Engine::Transform;

    class AltEffect : public TestSupport::GameplayFixture
    {
    protected:
        // Run looks the effect up by name on every call and invokes it with a fixed step of one
        // sixtieth of a second. The settings pointer is passed through unchanged, so tests can
        // hand it null or settings of another kind.
        static void Run(std::string name, std::uint64_t owner, FX::AltEffectSettings* settings)
        {
            FX::GetEffect(std::move(name))(owner, 1.0f / 60.0f, settings);
        }
        // A Band object: a 200 x 200 static box whose bottom edge is at bottom.
        static std::uint64_t MakeBand(glm::vec2 centre, const char* name = "Band")
        {
            const std::uint64_t id = MakeBody(centre, centre, false, 0.0f);
            Engine::GetGameObject(id).SetName(name);
            // The box spans -100 to 100 around the body's centre, so a band centred at y 200 has
            // its bottom edge at y 100, which the lob test relies on.
            const std::vector<glm::vec2> box{
                {-100.0f, -100.0f}, {100.0f, -100.0f}, {100.0f, 100.0f}, {-100.0f, 100.0f}};
            Attach<Physics::ColliderPolygon>(id, box.data(), box.size(), false, Physics::ColliderGroup::BAND);
            return id;
        }
        static std::size_t CountNamed(const std::string& name)
        {
            std::size_t n = 0;
            // Names must match exactly; the bool adds 0 or 1. Counting, unlike a single lookup by
            // name, also catches duplicates.
            for (const auto& entry : Engine::GetGameObjectStore())
                n += entry.second.GetName() == name;
            return n;
        }
    };

    TEST_F(AltEffect, NamesResolveExactlyAndUnknownNamesRunNothing)
    {
        // The "None" function is the baseline: lookup is exact in case and whitespace, so every
        // near-miss name returns this same function.
        const FX::EffectFunction none = FX::GetEffect("None");
        for (const char* name : {"forcedmove", "", "UrbanTaser ", "NONE", "Explode"})
            EXPECT_EQ(FX::GetEffect(name), none) << name;
        // Each known name must resolve to something other than "None".
        for (const char* name : {"ForcedMove", "ForcedJump", "SpawnObject", "AdvanceCombo", "UrbanTaser",
                                 "UrbanQuickAttack", "UrbanElectrify", "BoomboxStomp", "BoomboxLure"})
            EXPECT_NE(FX::GetEffect(name), none) << name;
        // Settings of another kind, or none at all, are not read.
        const std::uint64_t owner = MakeCharacter({0.0f, 100.0f});
        // ForcedJump settings are the wrong kind for every effect in the loop below, which is why
        // ForcedJump itself is left out of it.
        FX::ForcedJumpSettings wrongKind;
        // The capture starts before the runs, so any message caused by null or mismatched settings
        // would show up in it.
        TestSupport::LogCapture log;
        for (const char* name : {"ForcedMove", "SpawnObject", "UrbanTaser", "UrbanQuickAttack", "UrbanElectrify",
                                 "BoomboxStomp", "BoomboxLure"})
        {
            Run(name, owner, nullptr);
            Run(name, owner, &wrongKind);
        }
        // Only the owner exists afterwards, so SpawnObject, UrbanTaser and BoomboxStomp created
        // nothing from missing or mismatched settings.
        EXPECT_EQ(Engine::GetAllGameObjects().size(), 1u);
        EXPECT_EQ(Body(owner).Velocity, glm::vec2(0.0f));
        EXPECT_TRUE(log.Lines().empty()) << log.All();
    }

    TEST_F(AltEffect, QuickAttackDashesByFacingAndEasesToRest)
    {
        const std::uint64_t owner = MakeCharacter({0.0f, 100.0f});
        Engine::Combat& combat = Get<Engine::Combat>(owner);
        Engine::Combat::Attack attack(0.5f, "dash", true, true, true, owner);
        // Two key frames of 0.5 each give the attack a total length of 1.0.
        attack.AddKeyFrame({0.5f, "", false, false, false, "None", nullptr, owner});
        attack.AddKeyFrame({0.5f, "", false, false, false, "None", nullptr, owner});
        combat.AddCombo("Dash");
        combat.AddAttack("Dash", attack);
        combat.CurrentCombo = "Dash";
        combat.AttackIndex = 0;
        Engine::Combat::Attack& running = *combat.FindCurrentAttack();
        // With frame 0 finished (0.5) and 0.25 into frame 1, elapsed time is 0.75 of 1.0.
        running.CurrentKeyFrame = 1;
        running.KeyFrames[1].Elapsed = 0.25f; // three quarters through the attack

        FX::UrbanQuickAttackSettings settings;
        settings.TopSpeed = 1000.0f;
        struct Case
        {
            const char* easing;
            std::int32_t facing;
            glm::vec2 velocity;
        };
        // No easing keeps the full 1000. "LinIn" at three quarters through gives 250, a quarter of
        // top speed, and facing -1 mirrors it. An unknown easing name with a facing of 7 is
        // expected to give -1000.
        for (const Case& c : {Case{"", 1, {1000.0f, 0.0f}}, Case{"LinIn", 1, {250.0f, 0.0f}},
                              Case{"LinIn", -1, {-250.0f, 0.0f}}, Case{"Nope", 7, {-1000.0f, 0.0f}}})
        {
            settings.EasingFunction = c.easing;
            Get<CharacterMovementController>(owner).Facing = c.facing;
            // The start velocity has a vertical part, so each case also shows that y is set to 0
            // rather than kept.
            Body(owner).Velocity = {5.0f, -300.0f};
            Run("UrbanQuickAttack", owner, &settings);
            EXPECT_EQ(Body(owner).Velocity, c.velocity) << c.easing << " facing " << c.facing;
        }
        // An attack of no duration keeps the top speed instead of dividing by zero.
        for (auto& frame : running.KeyFrames)
            frame.Duration = frame.Elapsed = 0.0f;
        // With LinIn at full progress the speed would be eased down; getting the full 1000 shows
        // the zero-length attack skips the easing.
        settings.EasingFunction = "LinIn";
        Get<CharacterMovementController>(owner).Facing = 1;
        Run("UrbanQuickAttack", owner, &settings);
        EXPECT_EQ(Body(owner).Velocity, glm::vec2(1000.0f, 0.0f));
    }

    // Builds a temporary folder holding Prefab/Thing.json and makes it the working directory.
    // SpawnObject's prefab names are then looked up under that Prefab folder.
    class SpawnObjectEffect : public AltEffect
    {
    protected:
        void SetUp() override
        {
            AltEffect::SetUp();
            // The old working directory is saved so TearDown can return to it; otherwise later
            // tests would run inside the removed temp folder.
            m_Previous = std::filesystem::current_path();
            std::filesystem::create_directories(m_Root.Path() / "Prefab");
            // The prefab holds two objects. A has a dynamic rigid body with GravityScalar 2; B has
            // only a transform. One spawn therefore yields two objects.
            std::ofstream(m_Root.Path() / "Prefab" / "Thing.json") << R"({"GameObjects": [
                {"Name": "A", "Transform": {"Position": [5.0, 5.0, 0.0], "Scale": [10.0, 10.0], "Rotation": 0.0, "CenterPoint": [0.5, 0.5]},
                 "RigidBody": {"IsDynamic": true, "TerminalVelocity": -1.0, "InverseMass": 1.0, "DragCoefficient": -1.0,
                               "Restitution": 0.0, "FrictionCoefficient": 0.0, "GravityScalar": 2.0}},
                {"Name": "B", "Transform": {"Position": [0.0, 0.0, 0.0], "Scale": [10.0, 10.0], "Rotation": 0.0, "CenterPoint": [0.5, 0.5]}}]})";
            // The directory changes only after the file is written through the absolute root path.
            std::filesystem::current_path(m_Root.Path());
        }
        void TearDown() override
        {
            // The working directory is restored before the base fixture tears down, reversing the
            // SetUp order.
            std::filesystem::current_path(m_Previous);
            AltEffect::TearDown();
        }
        TestSupport::TempFolder m_Root;
        std::filesystem::path m_Previous;
    };

    TEST_F(SpawnObjectEffect, LaunchesMirroredButSpawnsAtTheUnmirroredOffset)
    {
        // The owner is at (100, 200) facing -1, with offset (30, 40, 1). The expected spawn point
        // is (130, 240, 1), while the launch x is mirrored to -500.
        const std::uint64_t owner = MakeCharacter({100.0f, 200.0f});
        Get<CharacterMovementController>(owner).Facing = -1;
        FX::SpawnObjectSettings settings;
        settings.Name = "Thrown";
        settings.Prefab = "Thing.json";
        settings.Offset = {30.0f, 40.0f, 1.0f};
        settings.Velocity = {500.0f, 250.0f};
        Run("SpawnObject", owner, &settings);
        // Both prefab objects take the settings' name exactly, so the count is 2.
        ASSERT_EQ(CountNamed("Thrown"), 2u);
        for (const std::uint64_t id : Engine::FindGameObjectsByPrefix("Thrown"))
        {
            // Kept as the game has it: the spawn point does not mirror Offset.x by the facing.
            EXPECT_EQ(Get<Transform>(id).GetCombinedValues().Position, glm::vec3(130.0f, 240.0f, 1.0f));
            // Only A has a rigid body; B is checked for its position alone.
            if (auto* body = Engine::GetGameObject(id).GetComponent<Physics::RigidBody>())
            {
                EXPECT_EQ(body->Velocity, glm::vec2(-500.0f, 250.0f));
                // PreviousPosition is set to the spawn point as well, not left at the prefab's (5,
                // 5, 0).
                EXPECT_EQ(body->PreviousPosition, glm::vec3(130.0f, 240.0f, 1.0f));
            }
        }
    }

    TEST_F(SpawnObjectEffect, LobsOntoTheNearestBandWithItsOwnGravity)
    {
        const std::uint64_t owner = MakeCharacter({0.0f, 500.0f});
        // The far band is created first, so picking the band at x 1000 shows the nearest band wins
        // rather than the first one made.
        MakeBand({2000.0f, 200.0f}, "BandFar");
        MakeBand({1000.0f, 200.0f}); // bottom edge at y 100
        FX::SpawnObjectSettings settings;
        settings.Name = "Rocket";
        settings.Prefab = "Thing.json";
        settings.Offset = {0.0f, 0.0f, 0.0f};
        settings.TargetBand = true;
        Run("SpawnObject", owner, &settings);
        // h = |100 - 500| = 400, t = sqrt(|800 / (2 x -5000)|), vx = 1000 / t.
        const float t = std::sqrt(800.0f / 10000.0f);
        for (const std::uint64_t id : Engine::FindGameObjectsByPrefix("Rocket"))
            if (auto* body = Engine::GetGameObject(id).GetComponent<Physics::RigidBody>())
            {
                EXPECT_NEAR(body->Velocity.x, 1000.0f / t, 0.01f);
                EXPECT_EQ(body->Velocity.y, 0.0f);
            }
    }

    TEST_F(SpawnObjectEffect, PrefabNamesStayInsideThePrefabFolder)
    {
        const std::uint64_t owner = MakeCharacter({0.0f, 100.0f});
        // A real copy outside the Prefab folder means an escaping path would actually load and
        // spawn objects, making the check meaningful.
        std::filesystem::create_directories("levels");
        std::filesystem::copy_file("Prefab/Thing.json", "levels/Thing.json");
        FX::SpawnObjectSettings settings;
        settings.Name = "Escaped";
        // The three cases are a parent-directory escape, an absolute system path, and an absolute
        // path to the genuine prefab. All three must be refused.
        for (const std::string& prefab : std::vector<std::string>{"../levels/Thing.json", "/etc/passwd",
                                                                  (m_Root.Path() / "Prefab" / "Thing.json").string()})
        {
            settings.Prefab = prefab;
            // A fresh capture for each path keeps every path's error count separate: exactly one
            // message each.
            TestSupport::LogCapture log;
            Run("SpawnObject", owner, &settings);
            EXPECT_EQ(CountNamed("Escaped"), 0u) << prefab;
            EXPECT_EQ(log.Texts(2).size(), 1u) << prefab << ": " << log.All();
        }
    }

    TEST_F(AltEffect, OneTaserAtATimeWithItsSettingsAndMirroredCentre)
    {
        const std::uint64_t owner = MakeCharacter({100.0f, 100.0f});
        // With facing -1, the centre's x of 50 is subtracted from the owner's 100 and its y of 20
        // is added, giving the expected (50, 120, 0).
        Get<CharacterMovementController>(owner).Facing = -1;
        FX::UrbanTaserSettings settings;
        settings.Time = 2.0f;
        settings.ChainRadius = 300.0f;
        settings.ChainDecay = 0.5f;
        settings.MaxDistance = 700.0f;
        settings.DamagePerSecond = 30.0f;
        settings.MaxEnemiesAffected = 3;
        settings.Center = {50.0f, 20.0f};
        Run("UrbanTaser", owner, &settings);
        // A second call while the first taser object exists must not make another one.
        Run("UrbanTaser", owner, &settings);
        ASSERT_EQ(CountNamed("TaserObject"), 1u);
        const std::uint64_t taserObject = Engine::FindGameObjectByName("TaserObject");
        EXPECT_EQ(Get<Transform>(taserObject).GetCombinedValues().Position, glm::vec3(50.0f, 120.0f, 0.0f));
        const auto& taser = Get<FX::Taser>(taserObject);
        // The taser copies Time into TimeLeft and takes the other settings as given;
        // MaxEnemiesAffected becomes MaxEnemies.
        EXPECT_EQ(taser.TimeLeft, 2.0f);
        EXPECT_EQ(taser.ChainRadius, 300.0f);
        EXPECT_EQ(taser.MaxDistance, 700.0f);
        EXPECT_EQ(taser.DamagePerSecond, 30.0f);
        EXPECT_EQ(taser.MaxEnemies, 3);
        // Once its object is gone the next call makes a new one.
        Engine::GetGameObject(taserObject).SetDestroyFlag(true);
        Engine::BroadcastEvent(Engine::Events::CheckDestroy);
        Run("UrbanTaser", owner, &settings);
        EXPECT_EQ(CountNamed("TaserObject"), 1u);
        EXPECT_NE(Engine::FindGameObjectByName("TaserObject"), taserObject);
    }

    TEST_F(AltEffect, ElectrifyBuffsThePartnerOnceAndDrawsTheLink)
    {
        const std::uint64_t caster = MakeCharacter({0.0f, 100.0f});
        const std::uint64_t partner = MakeCharacter({300.0f, 100.0f});
        // Input indices 0 and 1 make the two characters partners. The caster buffs the other one
        // and gets no buff itself.
        Attach<Engine::CharacterInput>(caster, 0);
        Attach<Engine::CharacterInput>(partner, 1);
        FX::UrbanElectrifySettings settings;
        settings.Time = 3.0f;
        settings.DamageMultiplier = 2.0f;
        settings.KnockbackMultiplier = 1.5f;
        settings.SpeedMultiplier = 1.25f;
        settings.HealthRegain = 4.0f;
        settings.VFXOffset = {10.0f, 5.0f};
        // The queue is cleared first so that only this test's lines are counted.
        Graphics::DebugDraw::ClearQueue();
        Run("UrbanElectrify", caster, &settings);
        ASSERT_NE(Engine::GetGameObject(partner).GetComponent<FX::Buff>(), nullptr);
        EXPECT_EQ(Engine::GetGameObject(caster).GetComponent<FX::Buff>(), nullptr);
        FX::Buff& buff = Get<FX::Buff>(partner);
        EXPECT_EQ(buff.DamageMultiplier, 2.0f);
        EXPECT_EQ(buff.SpeedMultiplier, 1.25f);
        // The remaining time is shortened and Time raised to 9, so a renewal on the second call
        // would be visible.
        buff.TimeLeft = 0.5f;
        settings.Time = 9.0f;
        Run("UrbanElectrify", caster, &settings);
        EXPECT_EQ(Get<FX::Buff>(partner).TimeLeft, 0.5f) << "an existing buff is not renewed";
        const auto& queue = Graphics::DebugDraw::GetQueue();
        // One line is drawn per call, so the queue holds 2 even though the second call changed no
        // buff.
        ASSERT_EQ(queue.size(), 2u);
        const auto* line = dynamic_cast<const Graphics::DebugDraw::DebugLine*>(queue.front().get());
        ASSERT_NE(line, nullptr);
        // The line starts at the caster (0, 100) plus VFXOffset (10, 5), giving (10, 105), and
        // ends at the partner's position.
        EXPECT_EQ(line->Position, glm::vec2(10.0f, 105.0f));
        EXPECT_EQ(line->End, glm::vec2(300.0f, 100.0f));
        Graphics::DebugDraw::ClearQueue();
    }

    TEST_F(AltEffect, LureCountsOnlyEnemiesInsideTheRadius)
    {
        const std::uint64_t owner = MakeCharacter({0.0f, 100.0f});
        // Enemy 1 at x 5000 is outside the 1000 radius; the others lie 100, 200 and 300 away.
        const std::vector<std::uint64_t> enemies{MakeBody({100.0f, 100.0f}), MakeBody({5000.0f, 100.0f}),
                                                 MakeBody({200.0f, 100.0f}), MakeBody({-300.0f, 100.0f})};
        for (const std::uint64_t enemy : enemies)
            Attach<Engine::AI>(enemy, 100.0f, 50.0f, 25.0f, 5.0f, 2.0f, 1.0f);
        // The cap takes the first in-radius enemies in store order, so the expectations walk that
        // order rather than creation order.
        const std::vector<std::uint64_t> order = InStoreOrder(enemies);
        FX::BoomboxLureSettings settings;
        settings.Radius = 1000.0f;
        // A cap of 0 lures none, 2 lures two, and -1 means no cap, luring all three inside the
        // radius.
        for (const std::int32_t max : {0, 2, -1})
        {
            for (const std::uint64_t enemy : enemies)
            {
                // Each round resets the targets and aggro, so lures from an earlier round do not
                // count again.
                Get<Engine::AI>(enemy).TargetId = 0;
                Get<Engine::AI>(enemy).Aggro = true;
            }
            settings.MaxEnemies = max;
            Run("BoomboxLure", owner, &settings);
            std::size_t lured = 0;
            std::size_t expectedLured = 0;
            for (const std::uint64_t enemy : order)
            {
                const bool inside = enemy != enemies[1];
                const bool expected = inside && (max == -1 || expectedLured < static_cast<std::size_t>(max));
                expectedLured += expected;
                const Engine::AI& ai = Get<Engine::AI>(enemy);
                EXPECT_EQ(ai.TargetId == owner, expected) << "max " << max;
                // A lured enemy has Aggro cleared; every other enemy keeps Aggro true.
                EXPECT_EQ(ai.Aggro, !expected) << "max " << max;
                lured += ai.TargetId == owner;
            }
            EXPECT_EQ(lured, max == -1 ? 3u : static_cast<std::size_t>(max));
        }
    }

    TEST_F(AltEffect, StompMakesOneBoxPerSettingsWhileItLives)
    {
        const std::uint64_t owner = MakeCharacter({100.0f, 100.0f});
        FX::BoomboxStompSettings settings;
        // All five runs share one settings object, whose Spawned flag is what stops repeats.
        settings.Facing = 1;
        settings.TopSpeed = 1000.0f;
        settings.LifeTime = 0.5f;
        settings.Damage = 7.0f;
        settings.HalfSize = {50.0f, 40.0f};
        for (int frame = 0; frame < 5; ++frame)
            Run("BoomboxStomp", owner, &settings);
        ASSERT_EQ(CountNamed("Stomp Box"), 1u);
        EXPECT_TRUE(settings.Spawned);
        const std::uint64_t box = Engine::FindGameObjectByName("Stomp Box");
        const Engine::GameObject& object = Engine::GetGameObject(box);
        EXPECT_NE(object.GetComponent<Engine::Renderable>(), nullptr);
        // A GravityScalar of 0 keeps the box from falling.
        EXPECT_EQ(Body(box).GravityScalar, 0.0f);
        EXPECT_EQ(Get<Transform>(box).GetCombinedValues().Scale, glm::vec2(100.0f, 100.0f));
        const Engine::Combat& combat = Get<Engine::Combat>(box);
        ASSERT_TRUE(combat.HasCombo("Attack"));
        const auto& frame = combat.Combos.at("Attack").at(0).KeyFrames.at(0);
        // The key frame lasts LifeTime, and its single hitbox carries the settings' damage and is
        // owned by the box, not the stomper.
        EXPECT_EQ(frame.Duration, 0.5f);
        ASSERT_EQ(frame.Hitboxes.size(), 1u);
        EXPECT_EQ(frame.Hitboxes[0].Damage, 7.0f);
        EXPECT_EQ(frame.Hitboxes[0].OwnerId, box);
        // The box ends after its lifetime; then the same settings make a new one.
        for (int i = 0; i < 40; ++i)
            RunFrame(1.0f / 60.0f);
        // 40 frames at 1/60 s is about 0.67 s, past the 0.5 s lifetime.
        EXPECT_EQ(CountNamed("Stomp Box"), 0u);
        // Spawned is still true from the first box, yet a new box appears once that box is gone.
        Run("BoomboxStomp", owner, &settings);
        EXPECT_EQ(CountNamed("Stomp Box"), 1u);
    }

    TEST_F(AltEffect, MissingComponentsAreReportedInTheEnginesForm)
    {
        // The object has no components, and it is named so that the messages can quote it.
        const std::uint64_t bare = Engine::CreateGameObject();
        Engine::GetGameObject(bare).SetName("Bare");
        FX::UrbanQuickAttackSettings dash;
        FX::BoomboxLureSettings lure;
        FX::UrbanTaserSettings taser;
        TestSupport::LogCapture log;
        Run("UrbanQuickAttack", bare, &dash);
        Run("BoomboxLure", bare, &lure);
        Run("UrbanTaser", bare, &taser);
        // Each message gives the qualified effect name, the missing class as "class Engine::X",
        // and the object's name in quotes. The quick attack needs Combat; the lure and the taser
        // need Transform.
        EXPECT_EQ(log.Texts(2), (std::vector<std::string>{
                                    "Engine::AltEffects::UrbanQuickAttack(): Missing class Engine::Combat component on "
                                    "GameObject \"Bare\"",
                                    "Engine::AltEffects::BoomboxLure(): Missing class Engine::Transform component on "
                                    "GameObject \"Bare\"",
                                    "Engine::AltEffects::UrbanTaser(): Missing class Engine::Transform component on "
                                    "GameObject \"Bare\""}));
        // The taser object is created even though the owner has no Transform.
        EXPECT_EQ(CountNamed("TaserObject"), 1u) << "the taser object stays, without components";
    }
} // namespace
