/*
 * Checks Combat and its nested Attack, KeyFrame and Hitbox types. It covers deep copies of a key
 * frame's polymorphic effect settings through copy construction, assignment, CloneIntoPool and
 * each settings kind's Clone. It also covers constructor defaults, the log line for a missing
 * combo, how SetOwner and AddHitbox pass owner ids down, and the state queries on the current key
 * frame. MakeCombat builds the small combat most tests start from, and FirstKeyFrame reaches into
 * it by combo name and index.
 */
#include "Engine/Components/Combat.h"

#include "Common/LogCapture.h"
#include "Engine/ComponentPool.h"
#include "Engine/GameObjectStore.h"

#include <gmock/gmock.h>

#include <typeinfo>

using Engine::Combat;
using Attack = Combat::Attack;
using KeyFrame = Combat::Attack::KeyFrame;
using Hitbox = Combat::Attack::KeyFrame::Hitbox;
namespace AltEffects = Engine::AltEffects;

namespace
{
    // One combo "Punches" of one attack with one key frame that owns SpawnObject settings and one
    // hitbox.
    Combat MakeCombat()
    {
        // The settings live on the heap behind a unique_ptr and are moved into the key frame, so
        // the copy tests can compare object identity.
        auto settings = std::make_unique<AltEffects::SpawnObjectSettings>();
        settings->Name = "Rocket";
        settings->Offset = {1.0f, 2.0f, 3.0f};
        KeyFrame keyFrame(0.5f, "Whoosh", false, true, false, "SpawnObject", std::move(settings), 0);
        keyFrame.AddHitbox(Hitbox({10.0f, 5.0f}, {20.0f, 0.0f}, 7.0f, {100.0f, 50.0f}, 0, 0.1f));
        Attack attack(0.4f, "Punch1", true, false, true);
        attack.AddKeyFrame(keyFrame);

        Combat combat;
        combat.AddCombo("Punches");
        combat.AddAttack("Punches", attack);
        return combat;
    }

    // at() throws if the combo, attack or key frame is missing, so a broken setup fails at this
    // point.
    KeyFrame& FirstKeyFrame(Combat& combat) { return combat.Combos.at("Punches").at(0).KeyFrames.at(0); }
} // namespace

TEST(Combat, CopiesOwnTheirKeyFrameSettings)
{
    Combat source = MakeCombat();
    // Elapsed is changed on the source only, so the copy can show that progress is not carried
    // over.
    FirstKeyFrame(source).Elapsed = 0.3f;

    // Copy construction clones the settings: the pointers differ, the dynamic type is kept and
    // Elapsed starts again at zero.
    Combat copy = source;
    KeyFrame& original = FirstKeyFrame(source);
    KeyFrame& copied = FirstKeyFrame(copy);
    ASSERT_NE(copied.Settings, nullptr);
    EXPECT_NE(copied.Settings.get(), original.Settings.get());
    EXPECT_EQ(typeid(*copied.Settings), typeid(AltEffects::SpawnObjectSettings));
    EXPECT_EQ(copied.Elapsed, 0.0f);
    EXPECT_EQ(original.Elapsed, 0.3f);

    // dynamic_cast on a reference throws std::bad_cast if the clone lost its SpawnObjectSettings
    // type.
    auto& copiedSettings = dynamic_cast<AltEffects::SpawnObjectSettings&>(*copied.Settings);
    EXPECT_EQ(copiedSettings.Name, "Rocket");
    EXPECT_EQ(copiedSettings.Offset, glm::vec3(1.0f, 2.0f, 3.0f));
    // Changing the copy's Name and then reading the original's shows that the two settings objects
    // are independent.
    copiedSettings.Name = "Changed";
    EXPECT_EQ(dynamic_cast<AltEffects::SpawnObjectSettings&>(*original.Settings).Name, "Rocket");

    // Assignment copies deeply too, and a key frame without settings copies as none.
    KeyFrame plain(1.0f, "", true, false, false, "None", nullptr, 0);
    plain = original;
    ASSERT_NE(plain.Settings, nullptr);
    EXPECT_NE(plain.Settings.get(), original.Settings.get());
    KeyFrame none(1.0f, "", true, false, false, "None", nullptr, 0);
    // A key frame with null Settings copies to one that is also null.
    EXPECT_EQ(KeyFrame(none).Settings, nullptr);
}

TEST(Combat, CloneIntoPoolIsIndependentOfItsSource)
{
    using Pool = Engine::ComponentPool<Combat>;
    // Create takes the Combat by value. Both this entry and its clone are destroyed at the end of
    // the test.
    const std::uint64_t index = Pool::Create(MakeCombat());
    const std::uint64_t cloneIndex = Pool::GetTyped(index)->CloneIntoPool();
    Combat& clone = *Pool::GetTyped(cloneIndex);
    Combat& source = *Pool::GetTyped(index);

    clone.AddCombo("Punches"); // empties the clone's combo only
    EXPECT_TRUE(clone.Combos.at("Punches").empty());
    ASSERT_EQ(source.Combos.at("Punches").size(), 1u);
    EXPECT_NE(FirstKeyFrame(source).Settings, nullptr);

    Pool::Destroy(cloneIndex);
    Pool::Destroy(index);
}

TEST(Combat, EveryKeyFrameSettingsKindClonesAsItself)
{
    // The settings are held through the base type so that Clone is called virtually. Each clone
    // must report the same dynamic type as its source and be a new object.
    std::vector<std::unique_ptr<AltEffects::AltEffectSettings>> kinds;
    kinds.push_back(std::make_unique<AltEffects::ForcedMoveSettings>());
    kinds.push_back(std::make_unique<AltEffects::ForcedJumpSettings>());
    kinds.push_back(std::make_unique<AltEffects::AdvanceComboSettings>());
    kinds.push_back(std::make_unique<AltEffects::SpawnObjectSettings>());
    kinds.push_back(std::make_unique<AltEffects::UrbanQuickAttackSettings>());
    kinds.push_back(std::make_unique<AltEffects::UrbanElectrifySettings>());
    kinds.push_back(std::make_unique<AltEffects::UrbanTaserSettings>());
    kinds.push_back(std::make_unique<AltEffects::BoomboxLureSettings>());
    kinds.push_back(std::make_unique<AltEffects::BoomboxStompSettings>());
    for (const auto& settings : kinds)
    {
        const std::unique_ptr<AltEffects::AltEffectSettings> clone = settings->Clone();
        EXPECT_EQ(typeid(*clone), typeid(*settings));
        EXPECT_NE(clone.get(), settings.get());
    }
    // BoomboxStompSettings starts with facing 0, not spawned and with no easing name.
    const auto stomp = std::make_unique<AltEffects::BoomboxStompSettings>();
    EXPECT_EQ(stomp->Facing, 0);
    EXPECT_FALSE(stomp->Spawned);
    EXPECT_TRUE(stomp->EasingFunction.empty());
}

TEST(Combat, ConstructorsGiveTheirDefaults)
{
    const Hitbox hitbox({10.0f, 5.0f}, {1.0f, 2.0f}, 3.0f, {4.0f, 5.0f}, 9, 0.2f);
    // The first argument acts as half extents. {10, 5} gives corners at x = ±10 and y = ±5, listed
    // from (-10, 5) counter-clockwise when y points up.
    EXPECT_THAT(hitbox.Points, testing::ElementsAre(glm::vec2(-10.0f, 5.0f), glm::vec2(-10.0f, -5.0f),
                                                    glm::vec2(10.0f, -5.0f), glm::vec2(10.0f, 5.0f)));
    EXPECT_EQ(hitbox.InvulnerabilityTime, 0.75f);
    EXPECT_EQ(hitbox.StunTime, 0.5f);
    EXPECT_FALSE(hitbox.KnockDown);
    EXPECT_EQ(hitbox.RumbleTimeUser + hitbox.RumbleTimeVictim, 0);
    EXPECT_EQ(hitbox.CameraShakeTime + hitbox.CameraShakeStrength, 0.0f);

    const Attack attack(0.4f, "Punch1", true, false, true, 3);
    EXPECT_FALSE(attack.LoopingAnimation);
    EXPECT_EQ(attack.AnimationTimescale, 1.0f);
    EXPECT_EQ(attack.CurrentKeyFrame, 0u);
    EXPECT_TRUE(attack.KeyFrames.empty());

    // An effect name that is not in the effect table (letter case counts) gives the "None" effect.
    const KeyFrame none(1.0f, "", true, false, false, "None", nullptr, 0);
    const KeyFrame unknown(1.0f, "", true, false, false, "forcedmove", nullptr, 0);
    EXPECT_EQ(unknown.Effect, none.Effect);
    EXPECT_FALSE(none.OneShotAltEffect);
    EXPECT_EQ(none.CameraShakeStrength, 0.0f);
}

TEST(Combat, AddingToAMissingComboLogsAndChangesNothing)
{
    Combat combat = MakeCombat();
    TestSupport::LogCapture log;
    // Kicks was never added, so AddAttack only logs. LogCapture records the log lines written
    // while it is in scope.
    combat.AddAttack("Kicks", Attack(0.1f, "Kick", false, true, true));
    EXPECT_THAT(log.Texts(0), testing::Contains("Combo: Kicks does not exist."));
    EXPECT_FALSE(combat.HasCombo("Kicks"));
    EXPECT_EQ(combat.Combos.size(), 1u);
}

TEST(Combat, SetOwnerReachesEveryAttackKeyFrameAndHitbox)
{
    Combat combat = MakeCombat();
    combat.AddAttack("Punches", Attack(0.2f, "Punch2", true, true, true));
    // SetOwner reaches down three levels. Punch2 has no key frames, so for it only the attack's
    // own OwnerId is checked.
    combat.SetOwner(7);
    EXPECT_EQ(combat.GetOwner(), 7u);
    for (const Attack& attack : combat.Combos.at("Punches"))
    {
        EXPECT_EQ(attack.OwnerId, 7u);
        for (const KeyFrame& keyFrame : attack.KeyFrames)
        {
            EXPECT_EQ(keyFrame.OwnerId, 7u);
            for (const Hitbox& hitbox : keyFrame.Hitboxes)
                EXPECT_EQ(hitbox.OwnerId, 7u);
        }
    }
}

TEST(Combat, HitboxTakesTheKeyFrameOwnerOnlyWhenItExists)
{
    // The owner is a real game object. owner + 1000 names no object in this test.
    const std::uint64_t owner = Engine::CreateGameObject();
    KeyFrame existing(1.0f, "", true, false, false, "None", nullptr, owner);
    existing.AddHitbox(Hitbox({1.0f, 1.0f}, {}, 1.0f, {}, 99, 0.0f));
    KeyFrame missing(1.0f, "", true, false, false, "None", nullptr, owner + 1000);
    missing.AddHitbox(Hitbox({1.0f, 1.0f}, {}, 1.0f, {}, 99, 0.0f));
    // The objects are cleared only after both hitboxes are added, so the ids read below were fixed
    // when AddHitbox ran.
    Engine::ClearGameObjects();

    EXPECT_EQ(existing.Hitboxes.at(0).OwnerId, owner);
    // The key frame's owner did not exist, so the hitbox kept its own id of 99.
    EXPECT_EQ(missing.Hitboxes.at(0).OwnerId, 99u);
}

TEST(Combat, QueriesReadTheCurrentKeyFrameAndSurviveStaleIndices)
{
    Combat combat = MakeCombat();
    combat.CurrentCombo = "Punches";
    combat.AttackIndex = 0;
    combat.Attacking = true;
    // While attack 0 is running, the queries read its current key frame: not actionable,
    // invulnerable, no super armor.
    EXPECT_FALSE(combat.IsActionable());
    EXPECT_TRUE(combat.IsInvulnerable());
    EXPECT_FALSE(combat.HasSuperArmor());

    // An index that names no attack, or an attack without key frames, counts as finished.
    combat.AttackIndex = 5;
    EXPECT_TRUE(combat.IsActionable());
    EXPECT_FALSE(combat.IsInvulnerable());
    // Empty has no key frames, so index 1 names an attack that has nothing to read.
    combat.AddAttack("Punches", Attack(0.2f, "Empty", true, true, true));
    combat.AttackIndex = 1;
    EXPECT_TRUE(combat.IsActionable());
    EXPECT_FALSE(combat.HasSuperArmor());
    // A current combo name that is not in Combos also counts as finished rather than throwing.
    combat.CurrentCombo = "Gone";
    EXPECT_TRUE(combat.IsActionable());
}
