/*
 * Tests the Combat component in two parts. The first works on Combat values directly: deep copies
 * of key-frame effect settings, cloning into the component pool, constructor defaults, owners
 * passed down to attacks, key frames and hitboxes, and the queries on the current combo and
 * attack. The second runs attacks on characters in a gameplay world: picking a combo variant from
 * the character's state, carrying the attack index between combos, key-frame timing, hits with
 * knockback, stun and hit-stop, and holding an airborne attacker in place. Combos are named lists
 * of attacks, attacks are lists of key frames, and a key frame holds hitboxes and may own one
 * settings object.
 */
#include "Game/Gameplay/Combat.h"

#include "Common/GameplayFixture.h"
#include "Common/LogCapture.h"
#include "Engine/ComponentPool.h"
#include "Engine/GameObjectStore.h"
#include "Game/Gameplay/Bomb.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/Hitstop.h"
#include "Utility/ConVar.h"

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
        // The key frame takes ownership of the settings through a unique pointer, which the copy
        // tests below depend on.
        auto settings = std::make_unique<AltEffects::SpawnObjectSettings>();
        settings->Name = "Rocket";
        settings->Offset = {1.0f, 2.0f, 3.0f};
        // The last argument, 0, is the key frame's owner id; SetOwner and the character tests
        // supply real owners.
        KeyFrame keyFrame(0.5f, "Whoosh", false, true, false, "SpawnObject", std::move(settings), 0);
        // In the argument order the hit tests below rely on: half size (10, 5), offset (20, 0), 7
        // damage, knockback (100, 50), owner 0 and 0.1 s of hit-stop.
        keyFrame.AddHitbox(Hitbox({10.0f, 5.0f}, {20.0f, 0.0f}, 7.0f, {100.0f, 50.0f}, 0, 0.1f));
        Attack attack(0.4f, "Punch1", true, false, true);
        attack.AddKeyFrame(keyFrame);

        Combat combat;
        combat.AddCombo("Punches");
        combat.AddAttack("Punches", attack);
        return combat;
    }

    // Goes through at(), so a missing combo, attack or key frame throws instead of reading out of
    // range.
    KeyFrame& FirstKeyFrame(Combat& combat) { return combat.Combos.at("Punches").at(0).KeyFrames.at(0); }
} // namespace

TEST(Combat, CopiesOwnTheirKeyFrameSettings)
{
    Combat source = MakeCombat();
    // Elapsed is run-time state: the copy must start it at zero while the source keeps 0.3.
    FirstKeyFrame(source).Elapsed = 0.3f;

    Combat copy = source;
    KeyFrame& original = FirstKeyFrame(source);
    KeyFrame& copied = FirstKeyFrame(copy);
    ASSERT_NE(copied.Settings, nullptr);
    // A deep copy: the copy's settings are a separate object of the same dynamic type.
    EXPECT_NE(copied.Settings.get(), original.Settings.get());
    EXPECT_EQ(typeid(*copied.Settings), typeid(AltEffects::SpawnObjectSettings));
    EXPECT_EQ(copied.Elapsed, 0.0f);
    EXPECT_EQ(original.Elapsed, 0.3f);

    auto& copiedSettings = dynamic_cast<AltEffects::SpawnObjectSettings&>(*copied.Settings);
    EXPECT_EQ(copiedSettings.Name, "Rocket");
    EXPECT_EQ(copiedSettings.Offset, glm::vec3(1.0f, 2.0f, 3.0f));
    // Changing the copy leaves the source's name as it was, so the two share nothing.
    copiedSettings.Name = "Changed";
    EXPECT_EQ(dynamic_cast<AltEffects::SpawnObjectSettings&>(*original.Settings).Name, "Rocket");

    // Assignment copies deeply too, and a key frame without settings copies as none.
    KeyFrame plain(1.0f, "", true, false, false, "None", nullptr, 0);
    plain = original;
    ASSERT_NE(plain.Settings, nullptr);
    EXPECT_NE(plain.Settings.get(), original.Settings.get());
    KeyFrame none(1.0f, "", true, false, false, "None", nullptr, 0);
    // Copying a key frame with no settings gives no settings, not an empty object.
    EXPECT_EQ(KeyFrame(none).Settings, nullptr);
}

TEST(Combat, CloneIntoPoolIsIndependentOfItsSource)
{
    using Pool = Engine::ComponentPool<Combat>;
    // Create stores a fresh Combat and returns its index; CloneIntoPool gives the clone an index
    // of its own.
    const std::uint64_t index = Pool::Create(MakeCombat());
    const std::uint64_t cloneIndex = Pool::GetTyped(index)->CloneIntoPool();
    Combat& clone = *Pool::GetTyped(cloneIndex);
    Combat& source = *Pool::GetTyped(index);

    // A probe: had the clone shared its table with the source, the source's combo would now be
    // empty as well.
    clone.AddCombo("Punches"); // empties the clone's combo only
    EXPECT_TRUE(clone.Combos.at("Punches").empty());
    ASSERT_EQ(source.Combos.at("Punches").size(), 1u);
    EXPECT_NE(FirstKeyFrame(source).Settings, nullptr);

    // Both entries are destroyed so the pool is left as it was for other tests.
    Pool::Destroy(cloneIndex);
    Pool::Destroy(index);
}

TEST(Combat, EveryKeyFrameSettingsKindClonesAsItself)
{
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
    // For each kind of settings, Clone returns a new object of the same most-derived type.
    for (const auto& settings : kinds)
    {
        const std::unique_ptr<AltEffects::AltEffectSettings> clone = settings->Clone();
        EXPECT_EQ(typeid(*clone), typeid(*settings));
        EXPECT_NE(clone.get(), settings.get());
    }
    const auto stomp = std::make_unique<AltEffects::BoomboxStompSettings>();
    // A fresh stomp setting has no facing, is not spawned, and has no easing function name.
    EXPECT_EQ(stomp->Facing, 0);
    EXPECT_FALSE(stomp->Spawned);
    EXPECT_TRUE(stomp->EasingFunction.empty());
}

TEST(Combat, ConstructorsGiveTheirDefaults)
{
    const Hitbox hitbox({10.0f, 5.0f}, {1.0f, 2.0f}, 3.0f, {4.0f, 5.0f}, 9, 0.2f);
    // Half size (10, 5) becomes four corners, starting top-left and going counter-clockwise.
    EXPECT_THAT(hitbox.Points, testing::ElementsAre(glm::vec2(-10.0f, 5.0f), glm::vec2(-10.0f, -5.0f),
                                                    glm::vec2(10.0f, -5.0f), glm::vec2(10.0f, 5.0f)));
    // Defaults the constructor does not take: 0.75 s of invulnerability, 0.5 s of stun, no
    // knock-down, and zero rumble and camera shake, checked as pairs through their sums.
    EXPECT_EQ(hitbox.InvulnerabilityTime, 0.75f);
    EXPECT_EQ(hitbox.StunTime, 0.5f);
    EXPECT_FALSE(hitbox.KnockDown);
    EXPECT_EQ(hitbox.RumbleTimeUser + hitbox.RumbleTimeVictim, 0);
    EXPECT_EQ(hitbox.CameraShakeTime + hitbox.CameraShakeStrength, 0.0f);

    // With the trailing 3 the defaults are still no looping, a timescale of 1, key frame 0 and no
    // key frames.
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
    // Kicks was never added, so AddAttack logs, creates no combo and leaves Punches alone.
    combat.AddAttack("Kicks", Attack(0.1f, "Kick", false, true, true));
    EXPECT_THAT(log.Texts(0), testing::Contains("Combo: Kicks does not exist."));
    EXPECT_FALSE(combat.HasCombo("Kicks"));
    EXPECT_EQ(combat.Combos.size(), 1u);
}

TEST(Combat, SetOwnerReachesEveryAttackKeyFrameAndHitbox)
{
    Combat combat = MakeCombat();
    // A second attack with no key frames, to show that the owner reaches every attack, even an
    // empty one.
    combat.AddAttack("Punches", Attack(0.2f, "Punch2", true, true, true));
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
    const std::uint64_t owner = Engine::CreateGameObject();
    // The created object's id is a real owner; owner + 1000 names no object.
    KeyFrame existing(1.0f, "", true, false, false, "None", nullptr, owner);
    // The hitbox brings owner 99 of its own. AddHitbox replaces it with the key frame's owner only
    // when that owner exists as a game object.
    existing.AddHitbox(Hitbox({1.0f, 1.0f}, {}, 1.0f, {}, 99, 0.0f));
    KeyFrame missing(1.0f, "", true, false, false, "None", nullptr, owner + 1000);
    missing.AddHitbox(Hitbox({1.0f, 1.0f}, {}, 1.0f, {}, 99, 0.0f));
    // Objects are cleared only after the adds, so the owner was chosen inside AddHitbox, not when
    // it is read.
    Engine::ClearGameObjects();

    EXPECT_EQ(existing.Hitboxes.at(0).OwnerId, owner);
    EXPECT_EQ(missing.Hitboxes.at(0).OwnerId, 99u);
}

TEST(Combat, QueriesReadTheCurrentKeyFrameAndSurviveStaleIndices)
{
    Combat combat = MakeCombat();
    combat.CurrentCombo = "Punches";
    combat.AttackIndex = 0;
    combat.Attacking = true;
    // The key frame from MakeCombat has the flags false, true, false, which this test shows are
    // read as actionable, invulnerable and super armor.
    EXPECT_FALSE(combat.IsActionable());
    EXPECT_TRUE(combat.IsInvulnerable());
    EXPECT_FALSE(combat.HasSuperArmor());

    // An index that names no attack, or an attack without key frames, counts as finished.
    combat.AttackIndex = 5;
    EXPECT_TRUE(combat.IsActionable());
    EXPECT_FALSE(combat.IsInvulnerable());
    // Index 1 now names this attack, which has no key frames.
    combat.AddAttack("Punches", Attack(0.2f, "Empty", true, true, true));
    combat.AttackIndex = 1;
    EXPECT_TRUE(combat.IsActionable());
    EXPECT_FALSE(combat.HasSuperArmor());
    // A combo name missing from the table also counts as finished.
    combat.CurrentCombo = "Gone";
    EXPECT_TRUE(combat.IsActionable());
}

namespace
{
    // An attack of one key frame with the given flag.
    Attack OneFrame(bool actionable)
    {
        Attack attack(0.2f, "One", true, true, true);
        attack.AddKeyFrame(KeyFrame(1.0f, "", actionable, false, false, "None", nullptr, 0));
        return attack;
    }

    // The current combo's list found by name, as the kept answer must give it.
    const Combat::AttackList* LookUp(const Combat& combat)
    {
        const auto it = combat.Combos.find(combat.CurrentCombo);
        // Null stands for a missing combo, and FindCurrentList must give null in that case too.
        return it == combat.Combos.end() ? nullptr : &it->second;
    }
} // namespace

TEST(Combat, KeptCurrentListEqualsALookupAfterEveryChange)
{
    Combat combat;
    combat.AddCombo("Punches");
    combat.AddAttack("Punches", OneFrame(false));
    combat.CurrentCombo = "Punches";
    combat.AttackIndex = 0;
    combat.Attacking = true;
    Combat other;
    other.AddCombo("Punches");
    other.AddAttack("Punches", OneFrame(true));

    // Each step changes the combo table or the current name in a different way: erase and add
    // again, clear, copy assignment, move, and writes through at and []. After each step the kept
    // list must equal a fresh lookup, so a kept answer that was not refreshed would differ or give
    // the wrong actionable result.
    const struct
    {
        const char* change;
        void (*apply)(Combat&, Combat&);
        bool actionable;
    } steps[] = {
        {"start", [](Combat&, Combat&) {}, false},
        {"other combo, missing", [](Combat& c, Combat&) { c.CurrentCombo = "Kicks"; }, true},
        {"the missing combo is added",
         [](Combat& c, Combat&)
         {
             c.AddCombo("Kicks");
             c.AddAttack("Kicks", OneFrame(false));
         },
         false},
        {"erased and added again",
         [](Combat& c, Combat&)
         {
             c.Combos.erase("Kicks");
             c.AddCombo("Kicks");
             c.AddAttack("Kicks", OneFrame(true));
         },
         true},
        {"back to the first", [](Combat& c, Combat&) { c.CurrentCombo = "Punches"; }, false},
        {"table cleared", [](Combat& c, Combat&) { c.Combos.clear(); }, true},
        {"table assigned", [](Combat& c, Combat& o) { c.Combos = o.Combos; }, true},
        {"table moved in", [](Combat& c, Combat& o) { c.Combos = std::move(o.Combos); }, true},
        {"list replaced through at", [](Combat& c, Combat&) { c.Combos.at("Punches") = {OneFrame(false)}; }, false},
        {"combo replaced through []", [](Combat& c, Combat&) { c.Combos["Punches"] = {OneFrame(true)}; }, true},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.change);
        step.apply(combat, other);
        EXPECT_EQ(combat.FindCurrentList(), LookUp(combat));
        EXPECT_EQ(combat.IsActionable(), step.actionable);
        // A second question gives the same answer.
        EXPECT_EQ(combat.FindCurrentList(), LookUp(combat));
    }

    // Copies and moves answer from their own table.
    combat.Combos["Punches"] = {OneFrame(false)};
    ASSERT_FALSE(combat.IsActionable());
    const Combat copy = combat;
    EXPECT_EQ(copy.FindCurrentList(), LookUp(copy));
    // The copy's list lives in its own table, so its address differs from the source's.
    EXPECT_NE(copy.FindCurrentList(), combat.FindCurrentList());
    EXPECT_FALSE(copy.IsActionable());
    // After the move, the new Combat answers from the table it now holds.
    Combat moved = std::move(combat);
    EXPECT_EQ(moved.FindCurrentList(), LookUp(moved));
    EXPECT_FALSE(moved.IsActionable());
}

// Attacks running on characters: combo choice, key-frame timing, hitboxes, hit-stop.
namespace
{
    using Engine::Health;

    // One 60 Hz frame in seconds, used both as the Update step and to build key-frame durations.
    constexpr float k_Frame = 1.0f / 60.0f;

    // An attack of key frames of the durations; every key frame actionable or not, and with the
    // hitbox when given.
    Attack MakeAttack(std::initializer_list<float> durations, bool actionable = true, const Hitbox* hitbox = nullptr,
                      bool allowMovement = true)
    {
        // allowMovement goes to the attack's own flag; tests pass false to see MovementAllowed
        // cleared while the attack runs.
        Attack attack(1.0f, "Attack", true, allowMovement, true);
        for (const float duration : durations)
        {
            // Every key frame gets its own copy of the given hitbox.
            KeyFrame keyFrame(duration, "", actionable, false, false, "None", nullptr, 0);
            if (hitbox)
                keyFrame.AddHitbox(*hitbox);
            attack.AddKeyFrame(keyFrame);
        }
        return attack;
    }

    class AttackExecution : public TestSupport::GameplayFixture
    {
    protected:
        void SetUp() override
        {
            GameplayFixture::SetUp();
            // A wide platform, so the attacker and the victims placed near it stand on ground.
            MakePlatform(0.0f, 0.0f, {5000.0f, 50.0f});
            m_Attacker = MakeCharacter({100.0f, 100.0f});
        }
        void TearDown() override
        {
            // Resets combo_index, which one test sets, so that the forced index does not carry
            // into later tests.
            Utility::FindConVar("combo_index")->Set("-1");
            GameplayFixture::TearDown();
        }
        // The attacker's Combat, with the owner given again to attacks added since it was attached.
        Combat& Fighter()
        {
            Combat& combat = Get<Combat>(m_Attacker);
            combat.SetOwner(m_Attacker);
            return combat;
        }
        // Adds the combo with attacks, each of one actionable key frame of 0.1 s.
        void AddCombo(const std::string& name, int attacks)
        {
            // Each add goes through Fighter, so every new attack gets the owner.
            Fighter().AddCombo(name);
            for (int i = 0; i < attacks; ++i)
                Fighter().AddAttack(name, MakeAttack({0.1f}));
        }

        std::uint64_t m_Attacker = 0;
    };

    TEST_F(AttackExecution, ComboVariantFollowsTheCharactersState)
    {
        struct Case
        {
            const char* name;
            bool airborne;
            bool running;
            bool hasAir;
            bool hasRunning;
            const char* expected;
        };
        // Variant order: the air combo when airborne, otherwise the running combo when moving,
        // otherwise the plain name. A missing variant falls through to the next choice.
        const Case cases[] = {
            {"ground", false, false, true, true, "Punches"},
            {"air", true, false, true, true, "Air Punches"},
            {"air wins over running", true, true, true, true, "Air Punches"},
            {"running", false, true, true, true, "Running Punches"},
            {"air without an air combo, running", true, true, false, true, "Running Punches"},
            {"air without either", true, false, false, false, "Punches"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Each case starts from an empty table, no current combo and index -1.
            Fighter().Combos.clear();
            Fighter().CurrentCombo = "None";
            Fighter().AttackIndex = -1;
            AddCombo("Punches", 1);
            if (c.hasAir)
                AddCombo("Air Punches", 1);
            if (c.hasRunning)
                AddCombo("Running Punches", 1);
            // y = 600 lifts the attacker off the platform; y = 100 stands it on the platform.
            Place(m_Attacker, {100.0f, c.airborne ? 600.0f : 100.0f});
            // The movement controller's Moving flag is what counts as running.
            Get<CharacterMovementController>(m_Attacker).Moving = c.running;
            Fighter().StartAttack("Punches", false);
            EXPECT_EQ(Fighter().CurrentCombo, c.expected);
            EXPECT_TRUE(Fighter().Attacking);
        }
    }

    TEST_F(AttackExecution, AttackIndexCarriesOverBetweenCombosAndComboIndexForcesIt)
    {
        AddCombo("Punches", 3);
        AddCombo("Special 1", 3);
        AddCombo("Special 2", 2);
        std::vector<std::pair<std::string, std::int32_t>> starts;
        // The index advances by one on each start and carries across combo names: Punches 0, then
        // 1, then Special 1 at 2. Special 2 has only two attacks, so 3 wraps to 0, and Punches
        // then continues at 1.
        for (const char* name : {"Punches", "Punches", "Special 1", "Special 2", "Punches"})
        {
            Fighter().StartAttack(name, false);
            starts.emplace_back(Fighter().CurrentCombo, Fighter().AttackIndex);
        }
        EXPECT_THAT(starts, testing::ElementsAre(testing::Pair("Punches", 0), testing::Pair("Punches", 1),
                                                 testing::Pair("Special 1", 2), testing::Pair("Special 2", 0),
                                                 testing::Pair("Punches", 1)));
        // Forcing 2 starts Special 1 at its third attack. Special 2 has no attack at index 2, so
        // it starts at 0.
        Utility::FindConVar("combo_index")->Set("2");
        Fighter().StartAttack("Special 1", false);
        EXPECT_EQ(Fighter().AttackIndex, 2);
        Fighter().StartAttack("Special 2", false);
        EXPECT_EQ(Fighter().AttackIndex, 0) << "past the last attack";
        Fighter().StartAttack("Kicks", false);
        EXPECT_EQ(Fighter().CurrentCombo, "Special 2") << "an unknown combo starts nothing";
    }

    TEST_F(AttackExecution, StartWhileNotActionableNeedsForce)
    {
        Fighter().AddCombo("Punches");
        // The first attack has two non-actionable key frames and forbids movement; the second is
        // also not actionable but allows movement.
        Fighter().AddAttack("Punches", MakeAttack({0.1f, 0.1f}, false, nullptr, false));
        Fighter().AddAttack("Punches", MakeAttack({0.1f}, false));
        Fighter().StartAttack("Punches", false);
        EXPECT_FALSE(Get<CharacterMovementController>(m_Attacker).MovementAllowed);
        // One frame runs, so the first key frame's Elapsed becomes one frame.
        RunFrame();
        // Without force the start is refused while the attack is busy, and the index and elapsed
        // time stay as they were.
        Fighter().StartAttack("Punches", false);
        EXPECT_EQ(Fighter().AttackIndex, 0);
        EXPECT_FLOAT_EQ(Fighter().Combos.at("Punches")[0].KeyFrames[0].Elapsed, k_Frame);

        // With force the running attack is dropped: its key-frame index and elapsed time go back
        // to zero and the next attack starts.
        Fighter().StartAttack("Punches", true);
        EXPECT_EQ(Fighter().AttackIndex, 1);
        const Attack& abandoned = Fighter().Combos.at("Punches")[0];
        EXPECT_EQ(abandoned.CurrentKeyFrame, 0u);
        EXPECT_EQ(abandoned.KeyFrames[0].Elapsed, 0.0f);
        EXPECT_TRUE(Get<CharacterMovementController>(m_Attacker).MovementAllowed) << "the new attack allows it";
    }

    TEST_F(AttackExecution, KeyFramesRunForTheirDurationOneAfterAnother)
    {
        Fighter().AddCombo("Punches");
        Fighter().AddAttack("Punches", MakeAttack({0.0f, 2.5f * k_Frame}, false, nullptr, false));
        Fighter().StartAttack("Punches", false);
        const Attack& attack = Fighter().Combos.at("Punches")[0];
        std::vector<std::pair<std::uint32_t, bool>> frames;
        for (int i = 0; i < 4; ++i)
        {
            // Only the Combat update runs, not a whole world frame.
            Fighter().Update(k_Frame);
            frames.emplace_back(attack.CurrentKeyFrame, Fighter().Attacking);
        }
        // The zero-length key frame ends in its first frame; the next runs three frames (2.5
        // frames' time, no surplus carried over).
        EXPECT_THAT(frames, testing::ElementsAre(testing::Pair(1u, true), testing::Pair(1u, true),
                                                 testing::Pair(1u, true), testing::Pair(0u, false)));
        // When the attack ends, movement is allowed again and the combat is actionable.
        EXPECT_TRUE(Get<CharacterMovementController>(m_Attacker).MovementAllowed);
        EXPECT_TRUE(Fighter().IsActionable());
    }

    TEST_F(AttackExecution, AttackWithoutKeyFramesEndsAtOnce)
    {
        Fighter().AddCombo("Empty");
        Fighter().AddAttack("Empty", MakeAttack({}));
        Fighter().AddCombo("No attacks");
        // An attack with no key frames and a combo with no attacks both leave the fighter
        // actionable and not invulnerable, and one update ends the attack.
        for (const char* name : {"Empty", "No attacks"})
        {
            SCOPED_TRACE(name);
            Fighter().StartAttack(name, false);
            EXPECT_TRUE(Fighter().IsActionable());
            EXPECT_FALSE(Fighter().IsInvulnerable());
            Fighter().Update(k_Frame);
            EXPECT_FALSE(Fighter().Attacking);
        }
    }

    TEST_F(AttackExecution, HitboxHitsOnlyOtherTeamsThatAreNotImmune)
    {
        // Facing left at (100, 100): the box of half size 40 x 40 is centred at (50, 110).
        const Hitbox hitbox({40.0f, 40.0f}, {50.0f, 10.0f}, 10.0f, {300.0f, 200.0f}, 0, 0.1f);
        Fighter().AddCombo("Punches");
        Fighter().AddAttack("Punches", MakeAttack({1.0f}, false, &hitbox));
        // Facing left, so the hitbox offset and the knockback in x are mirrored.
        Get<CharacterMovementController>(m_Attacker).SetFacing(-1, true);

        enum Setup
        {
            OtherTeam,
            SameTeam,
            ObjectTeam,
            Immune,
            NoHealth,
            WithBomb,
        };
        struct Case
        {
            const char* name;
            Setup setup;
            bool hit;
            bool hitstop;
        };
        // Only a victim on another team that is not immune and has Health is hit. A victim
        // carrying a Bomb is hit, but no Hitstop is attached to either side.
        const Case cases[] = {
            {"other team", OtherTeam, true, true}, {"same team", SameTeam, false, false},
            {"object", ObjectTeam, false, false},  {"immune", Immune, false, false},
            {"no health", NoHealth, false, false}, {"bomb: no hit-stop", WithBomb, true, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Each victim is a BADGUYS character at (50, 100), inside the box.
            const std::uint64_t victim = MakeCharacter({50.0f, 100.0f}, Health::BADGUYS);
            Health& health = Get<Health>(victim);
            if (c.setup == SameTeam)
                health.Team = Health::GOODGUYS;
            if (c.setup == ObjectTeam)
                health.Team = Health::OBJECT;
            if (c.setup == Immune)
                health.InvulnerabilityTimer = 0.5f;
            // Clearing the Health slot leaves a character with no Health to damage.
            if (c.setup == NoHealth)
                Engine::GetGameObject(victim).SetComponent(Engine::ComponentPool<Health>::TypeId(), -1);
            if (c.setup == WithBomb)
                Attach<Engine::Bomb>(victim);
            // A starting velocity, so a miss shows up as this velocity left unchanged.
            Body(victim).Velocity = {50.0f, -100.0f};

            // A forced start restarts the punch in each case, even though the previous one may
            // still be running.
            Fighter().StartAttack("Punches", true);
            Fighter().Update(k_Frame);
            EXPECT_EQ(Fighter().HitLanded, c.hit);
            // On a hit, Hitstop goes on both the victim and the attacker; otherwise it goes on
            // neither.
            EXPECT_EQ(Engine::GetGameObject(victim).GetComponent<Engine::Hitstop>() != nullptr, c.hitstop);
            EXPECT_EQ(Engine::GetGameObject(m_Attacker).GetComponent<Engine::Hitstop>() != nullptr, c.hitstop);
            if (c.hit)
            {
                // 100 minus the hitbox's 10 damage.
                EXPECT_EQ(health.CurrentHealth, 90.0f);
                EXPECT_EQ(Body(victim).Velocity, glm::vec2(-300.0f, 100.0f)) << "x mirrored by the facing";
                EXPECT_EQ(health.StunTimer, 2.0f) << "0.5 s scaled by the victim's 4";
                EXPECT_EQ(health.InvulnerabilityTimer, 3.0f);
            }
            else if (c.setup != NoHealth)
            {
                EXPECT_EQ(health.CurrentHealth, 100.0f);
                EXPECT_EQ(Body(victim).Velocity, glm::vec2(50.0f, -100.0f));
            }
            // Each case removes its victim and the attacker's Hitstop, so the next case starts
            // without them.
            Engine::GetGameObject(victim).SetDestroyFlag(true);
            Engine::GetGameObject(m_Attacker).SetComponent(Engine::ComponentPool<Engine::Hitstop>::TypeId(), -1);
            Engine::RemoveDestroyedGameObjects();
        }
    }

    TEST_F(AttackExecution, HitstopFreezesBothUntilItRunsOut)
    {
        // 0.05 s of hit-stop and no knockback. The box centre at x = 150 lands on the victim.
        const Hitbox hitbox({40.0f, 40.0f}, {50.0f, 0.0f}, 10.0f, {0.0f, 0.0f}, 0, 0.05f);
        Fighter().AddCombo("Punches");
        // The key frame lasts 1.5 frames, so it needs two frames of progress to end.
        Fighter().AddAttack("Punches", MakeAttack({1.5f * k_Frame}, false, &hitbox));
        const std::uint64_t victim = MakeCharacter({150.0f, 100.0f}, Health::BADGUYS);
        Fighter().StartAttack("Punches", false);
        RunFrame();
        ASSERT_NE(Engine::GetGameObject(victim).GetComponent<Engine::Hitstop>(), nullptr);
        // Elapsed after the hitting frame; it must not change while the attacker is frozen.
        const float elapsed = Fighter().Combos.at("Punches")[0].KeyFrames[0].Elapsed;
        int frozenFrames = 0;
        // Counts frames until the attacker's Hitstop is gone. The cap of 10 keeps a freeze that
        // never ends from looping forever.
        while (Engine::GetGameObject(m_Attacker).GetComponent<Engine::Hitstop>() && frozenFrames < 10)
        {
            RunFrame();
            ++frozenFrames;
            if (Engine::GetGameObject(m_Attacker).GetComponent<Engine::Hitstop>())
            {
                EXPECT_EQ(Fighter().Combos.at("Punches")[0].KeyFrames[0].Elapsed, elapsed);
            }
        }
        EXPECT_GE(frozenFrames, 2) << "0.05 s at 60 frames per second";
        EXPECT_LT(frozenFrames, 10);
        // Both sides leave hit-stop together: the victim has none once the attacker's is gone.
        EXPECT_EQ(Engine::GetGameObject(victim).GetComponent<Engine::Hitstop>(), nullptr);
        // This frame supplies the rest of the 1.5-frame key frame.
        RunFrame();
        EXPECT_FALSE(Fighter().Attacking) << "the attack goes on after the freeze";
    }

    TEST_F(AttackExecution, LandedAirComboHoldsTheCharacterUntilTheAttackEnds)
    {
        // Attaching CharacterInput makes the attacker a player. Its analog mappings are cleared so
        // that no stick input moves it.
        Attach<Engine::CharacterInput>(m_Attacker).AnalogMappings.clear();
        // One damage and no hit-stop, so nothing freezes the updates counted below.
        const Hitbox hitbox({40.0f, 40.0f}, {50.0f, 0.0f}, 1.0f, {0.0f, 0.0f}, 0, 0.0f);
        Fighter().AddCombo("Kicks");
        Fighter().AddCombo("Air Kicks");
        Fighter().AddAttack("Air Kicks", MakeAttack({2.5f * k_Frame}, false, &hitbox));
        // High above the platform, so the start picks Air Kicks over Kicks.
        Place(m_Attacker, {100.0f, 1000.0f});
        // An enemy at the same height, inside the hitbox.
        MakeCharacter({150.0f, 1000.0f}, Health::BADGUYS);
        Fighter().StartAttack("Kicks", false);
        ASSERT_EQ(Fighter().CurrentCombo, "Air Kicks");
        // Falling at 500. After the hit the fall stops and gravity is zeroed, while x keeps its
        // 20.
        Body(m_Attacker).Velocity = {20.0f, -500.0f};
        Fighter().Update(k_Frame);
        EXPECT_EQ(Body(m_Attacker).Velocity, glm::vec2(20.0f, 0.0f));
        EXPECT_EQ(Body(m_Attacker).GravityScalar, 0.0f);
        // The 2.5-frame key frame ends on the third update.
        Fighter().Update(k_Frame);
        Fighter().Update(k_Frame);
        EXPECT_FALSE(Fighter().Attacking);
        EXPECT_EQ(Body(m_Attacker).GravityScalar, 0.0f) << "the frame the attack ends";
        // Gravity comes back one update after the attack ends, not on the same update.
        Fighter().Update(k_Frame);
        EXPECT_EQ(Body(m_Attacker).GravityScalar, 1.0f) << "a player's gravity returns the frame after";
    }
} // namespace
