/*
 * Implements the Health component: the reflection of its StatusIcon and HealthUIShake records, the
 * tuning console variables, the "win" and "lose" commands, and the damage, knock-back, init and
 * per-frame logic. The constructor registers Init and LogicUpdate handlers, and OnLogicUpdate
 * passes the frame time to Update. TakeDamage and Update share the run-time state. TakeDamage sets
 * the timers, health, WasHit, Dead and the capacitor charge. Update counts the timers down,
 * applies console overrides and regeneration, and on death runs the DeadBehaviors. Presentation
 * work (flash colour, health UI, capacitor, damage skins, recovery) is handed to HealthFeedback.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/Health.h"

#include "Audio/AudioEngine.h"
#include "Engine/GameObjectStore.h"
#include "Engine/ITelemetrySystem.h"
#include "Engine/Transform.h"
#include "Game/Audio/Speaker.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/AltEffects/Buff.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Cheats.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/DeathActions.h"
#include "Game/Gameplay/HealthFeedback.h"
#include "Game/Gameplay/Hitstop.h"
#include "Game/Level/LevelLoader.h"
#include "Game/UI/UIComponent.h"
#include "Game/World/Camera.h"
#include "Game/World/Renderable.h"
#include "Game/World/SpineAnimator.h"
#include "Input/Controllers.h"
#include "Physics/RigidBody.h"
#include "Utility/ClampLength.h"
#include "Utility/ConVar.h"
#include "Utility/ReflectBuilders.h"

#include <algorithm>
#include <iostream>
#include <limits>

UTILITY_REFLECT_CLASS(Engine::Health::StatusIcon, "Health::StatusIcon", "struct Engine::Health::StatusIcon")
{
    UTILITY_REFLECT_MEMBER("Health Threshold", Threshold).Tooltip("Health at which to switch to this status icon");
    UTILITY_REFLECT_MEMBER("Material", Material);
}

UTILITY_REFLECT_CLASS(Engine::Health::HealthUIShake, "Health::HealthUIShake", "struct Engine::Health::HealthUIShake")
{
    UTILITY_REFLECT_MEMBER("Path to Shake", PathToShake);
    UTILITY_REFLECT_MEMBER("Shake Time", ShakeTime).Min(0.0).Tooltip("Amount of seconds to shake the thing.");
    UTILITY_REFLECT_MEMBER("Shake Amplitude", ShakeAmplitude).Min(0.0).Tooltip("Bigness of the shakiness.");
}

// The lists the Health writer and reader convert, and the inspector edits, exist before the
// first frame like their element records.
UTILITY_REFLECT_BUILD_AT_STARTUP(std::vector<Engine::Health::StatusIcon>)
UTILITY_REFLECT_BUILD_AT_STARTUP(std::vector<Engine::Health::HealthUIShake>)

namespace Engine
{
    namespace
    {
        // Tuning read by the health update. The cheat variables the damage reads (one_hit_kill,
        // invulnerable, band_invulnerable) live in one unit with the other cheat items
        // (Engine::Cheats), where god_mode sets them together.
        Utility::ConVar damage_scale("damage_scale", "-1");
        // "-1" means no override: Update copies damage_scale and knockback_scale into each living
        // Health only when they differ from -1. It copies health_regain_players into objects with
        // a CharacterInput only when it is non-zero.
        Utility::ConVar knockback_scale("knockback_scale", "-1");
        Utility::ConVar health_regain_players("health_regain_players", "0");

        // The Health of the first object with exactly that name, or null.
        Health* FindHealth(std::string_view name)
        {
            // An id of 0 is treated as no match.
            const std::uint64_t id = FindGameObjectByName(name);
            return id ? GetGameObject(id).GetComponent<Health>() : nullptr;
        }

        // "win": the song timer and the boss die at their next update.
        void Win(const std::string&)
        {
            // Names that match no object, or an object without Health, are skipped.
            for (const char* name : {"SongTimer", "EvilCorp_Leader"})
                if (Health* health = FindHealth(name))
                    health->SetHealth(0.0f);
        }

        // "lose": the band's dead behaviours run once, whatever CallEveryFrame says.
        void Lose(const std::string&)
        {
            // With no band object, or no Health on it, the command does nothing.
            const std::uint64_t band = FindGameObjectByName("Band");
            Health* health = band ? GetGameObject(band).GetComponent<Health>() : nullptr;
            if (!health)
                return;
            // An action may change the list (or the component): run a copy, then look again.
            const std::vector<Health::DeadBehavior> actions = health->DeadBehaviors;
            for (const Health::DeadBehavior& action : actions)
                Engine::RunDeathAction(action.HandlerName, action.HandlerData, band);
            // The band is looked up again because the actions may have removed it. A DamageScale
            // of 0 makes later direct hits subtract nothing, until Update copies a damage_scale
            // override back in.
            if (GameObjectExists(band))
                if (Health* after = GetGameObject(band).GetComponent<Health>())
                    after->DamageScale = 0.0f;
        }

        Utility::ConCommand win("win", Utility::ConCommand::ArgsHandler(Win));
        Utility::ConCommand lose("lose", Utility::ConCommand::ArgsHandler(Lose));

        // Only values 0 through 5 reach the ScoreTracker; NONE or any other value raises nothing.
        bool IsStatCounter(std::int32_t stat) { return stat >= 0 && stat <= 5; }

        // The enemy turns on whoever hit it.
        void Aggravate(AI& ai, std::uint64_t attacker)
        {
            // The old path is dropped and the aggro timer restarts from its full duration, so each
            // hit during aggro extends it.
            ai.Aggro = true;
            ai.TargetId = attacker;
            ai.Path.clear();
            ai.PathIndex = 0;
            ai.AggroTimer.Remaining = ai.AggroTimer.Duration;
            ai.AggroTimer.Running = true;
            ai.AggroTimer.Ended = false;
        }
    } // namespace

    Health::Health(float maxHealth, std::int32_t team, float knockbackScale, float damageScale, float healthRegain)
        : MaxHealth(maxHealth), Team(team), KnockbackScale(knockbackScale), DamageScale(damageScale),
          HealthRegain(healthRegain), CurrentHealth(maxHealth)
    {
        // These two events are the only entry points besides the public calls: Init reads the base
        // colour, and LogicUpdate drives Update.
        AddEventHandler(Events::Init, [](Health& health, const Event& event) { health.OnInit(event); });
        AddEventHandler(Events::LogicUpdate, [](Health& health, const Event& event) { health.OnLogicUpdate(event); });
    }

    // Using max(MaxHealth, 0) keeps the clamp range valid: with MaxHealth -5, any value becomes 0.
    void Health::SetHealth(float health) { CurrentHealth = std::clamp(health, 0.0f, std::max(MaxHealth, 0.0f)); }

    void Health::TakeDamage(float damage, std::uint64_t attacker, float stunTime, float invulnerabilityTime,
                            bool knockDown)
    {
        // An OBJECT-team object, or one still immune, leaves every timer, sound and forward
        // untouched.
        if (Team == OBJECT || InvulnerabilityTimer > 0.0f)
            return;
        // Forward Damage naming this object, or a ring of forwarding objects, would pass the hit
        // round for ever: a hit that comes back while it is being forwarded is swallowed.
        if (m_Forwarding)
            return;
        // Both timers are scaled by StunTime: with the default 4 and stunTime 0.5, StunTimer
        // becomes 2 seconds. They are set before the cheat, dead and Combat checks below, so a hit
        // those checks ignore still resets them. A forwarded hit passes 0 for both, which clears
        // the target's timers.
        StunTimer = StunTime * stunTime;
        InvulnerabilityTimer = StunTime * invulnerabilityTime;

        const std::uint64_t ownerId = GetOwner();
        GameObject& object = GetGameObject(ownerId);
        if (AI* ai = object.GetComponent<AI>())
        {
            // Only AI objects that forward nothing are affected. They die at once, with no sound,
            // telemetry or aggro, and Update runs the death on its next call.
            if (Cheats::one_hit_kill.GetInt() != 0 && ForwardDamage.empty())
            {
                CurrentHealth = 0.0f;
                Dead = true;
                return;
            }
            Aggravate(*ai, attacker);
        }
        else
        {
            // Among non-AI objects, only the one named "Band" follows band_invulnerable; all
            // others follow invulnerable.
            const Utility::ConVar& cheat =
                object.GetName() == "Band" ? Cheats::band_invulnerable : Cheats::invulnerable;
            if (cheat.GetInt() != 0)
                return;
        }
        // A dead object takes no further health loss, sound or reaction.
        if (CurrentHealth <= 0.0f)
            return;
        if (Combat* combat = object.GetComponent<Combat>())
        {
            // Without super armour, the running combo is cancelled and Attacking is cleared, so
            // the hit interrupts the attack.
            if (combat->IsInvulnerable())
                return;
            if (!combat->HasSuperArmor())
            {
                combat->CurrentCombo = "None";
                combat->Attacking = false;
            }
        }
        // Telemetry records the raw damage, before DamageScale.
        if (ITelemetrySystem& telemetry = GetTelemetrySystem(); telemetry.IsEnabled())
            telemetry.RecordDamage(ownerId, attacker, damage);

        // This object's health is unchanged. The target gets the unscaled damage with no stun,
        // immunity or knock-down. The charge grows by the raw damage whenever a target is found,
        // even if the target ignores the hit. With threshold 5 and hits of 2, the charge goes 2,
        // 4, 6, and only the third hit turns danger on.
        if (!ForwardDamage.empty())
        {
            if (Health* target = FindHealth(ForwardDamage))
            {
                m_Forwarding = true;
                target->TakeDamage(damage, attacker, 0.0f, 0.0f, false);
                m_Forwarding = false;
                CapacitorCharge += damage;
                if (!BandDangerActive && CapacitorCharge >= DamageCapacitorThresholdUp)
                {
                    BandDangerActive = true;
                    HealthFeedback::SetBandDanger(ownerId, true);
                }
            }
        }
        else
        {
            // With damage 10 and DamageScale 0.5, 5 is taken and 5 is added to the stat. Health
            // may go below 0 here; it is clamped further down.
            const float taken = damage * DamageScale;
            CurrentHealth -= taken;
            if (IsStatCounter(OnTakeDamageStat))
                ScoreTracker::Get().AddDamage(OnTakeDamageStat, taken);
        }

        WasHit = true;
        // A hit from an id that no longer exists keeps the previous LastAttacker.
        const bool attackerExists = GameObjectExists(attacker);
        if (attackerExists)
            LastAttacker = attacker;

        // The sound goes by the hit's own damage, before this object's scale.
        const std::string& sound = damage >= HeavyThreshold    ? HeavySFX
                                   : damage >= MediumThreshold ? MediumSFX
                                                               : LightSFX;
        // With HeavyThreshold 20 and MediumThreshold 10, damage 15 plays MediumSFX and 5 plays
        // LightSFX. With both left at 0, any non-negative hit plays HeavySFX; LightThreshold is
        // not read here.
        AudioEngine::PlayEvent(ObjectSoundName(sound, object.GetId()));

        // The facing test needs this object's Transform, the attacker's Transform and the movement
        // controller; without any of them TakeDamage returns here.
        if (auto* animator = object.GetComponent<SpineAnimator>(); animator && attackerExists)
        {
            const Transform* own = object.GetComponent<Transform>();
            const Transform* theirs = GetGameObject(attacker).GetComponent<Transform>();
            const auto* movement = object.GetComponent<CharacterMovementController>();
            if (!own || !theirs || !movement)
                return;
            const float ownX = own->GetCombinedValues().Position.x;
            const float attackerX = theirs->GetCombinedValues().Position.x;
            // With own x 5, attacker x 2 and Facing -1, the object faces the attacker and plays
            // HitFront. Equal x values give HitBack. A knock-down reaction takes precedence only
            // when HasKnockDown is set.
            const bool facesAttacker =
                (ownX > attackerX && movement->Facing == -1) || (ownX < attackerX && movement->Facing == 1);
            const std::string& reaction = knockDown && HasKnockDown ? HitKnockDown : facesAttacker ? HitFront : HitBack;
            animator->PlayOnce(reaction, 1.0f);
        }
        if (attackerExists)
            if (AI* ai = object.GetComponent<AI>())
                Aggravate(*ai, attacker);
        if (UsesDamageSkins && object.GetComponent<SpineAnimator>())
            HealthFeedback::UpdateDamageSkin(ownerId);
        // Each DamageShakePaths entry whose path resolves in this object's UI gets its shake time
        // and amplitude; paths that do not resolve are ignored.
        if (const auto* ui = object.GetComponent<UI::UIComponent>())
            for (const HealthUIShake& shake : DamageShakePaths)
                if (UI::UIElement* element = Utility::UIPath::Resolve(shake.PathToShake.Path, *ui))
                {
                    element->ShakeTime = shake.ShakeTime;
                    element->ShakeAmplitude = shake.ShakeAmplitude;
                }

        // Fires only on the hit that crosses the threshold. With MaxHealth 100 and 25 percent, low
        // is 25, and a hit of 10 taking health from 30 to 20 fires. A later hit of 5 from 20 to 15
        // does not, since 5 + 15 is not above 25.
        const float low = BandLowPercentage * MaxHealth / 100.0f;
        if (damage + CurrentHealth > low && CurrentHealth <= low && object.GetName() == "Band")
        {
            Serialization::LoadLevelFromFile("prefab/Prefab_BandLow.json", false, false, nullptr);
            AudioEngine::PlayEvent("Band_Low");
        }
        // The next Update sees Dead and runs the death behaviours.
        if (CurrentHealth <= 0.0f)
        {
            CurrentHealth = 0.0f;
            Dead = true;
        }
    }

    void Health::KnockBack(glm::vec2 velocity)
    {
        // Super armour or invulnerability leaves the velocity as it was.
        const GameObject& object = GetGameObject(GetOwner());
        if (const Combat* combat = object.GetComponent<Combat>();
            combat && (combat->HasSuperArmor() || combat->IsInvulnerable()))
            return;
        auto* body = object.GetComponent<Physics::RigidBody>();
        if (!body)
        {
            std::cout << "The object being knocked back has no RigidBody!" << std::endl;
            return;
        }
        // With velocity (3, 4), scale 2 and body y velocity -1, the result is (6, 7). When
        // TerminalVelocity is positive, its length is then limited to TerminalVelocity.
        glm::vec2 v{velocity.x * KnockbackScale, body->Velocity.y + velocity.y * KnockbackScale};
        if (body->TerminalVelocity > 0.0f)
            v = Utility::ClampLength(v, 0.0f, body->TerminalVelocity);
        body->Velocity = v;
    }

    void Health::OnInit(const Event& /*event*/)
    {
        // If the object has both a Renderable and a SpineAnimator, the animator's colour wins
        // because it is read second.
        const GameObject& object = GetGameObject(GetOwner());
        if (const auto* renderable = object.GetComponent<Renderable>())
            BaseColor = renderable->Material.GetParam(Graphics::MaterialParams::ColorScalar);
        if (const auto* animator = object.GetComponent<SpineAnimator>())
            BaseColor = animator->Material.GetParam(Graphics::MaterialParams::ColorScalar);
        // Only objects with UsesDamageCapacitor hide the lights, scaling every object whose name
        // starts with "BandRed" to zero.
        if (!UsesDamageCapacitor)
            return;
        // The band's red danger lights start hidden.
        for (const std::uint64_t id : FindGameObjectsByPrefix("BandRed"))
            if (Transform* transform = GetGameObject(id).GetComponent<Transform>())
                transform->SetScale({0.0f, 0.0f});
    }

    void Health::OnLogicUpdate(const Event& event) { Update(event.Value); }

    void Health::Update(float seconds)
    {
        const std::uint64_t ownerId = GetOwner();
        const GameObject& object = GetGameObject(ownerId);
        // While the object has a Hitstop, the whole step is frozen: timers, regeneration and death
        // handling all wait.
        if (object.GetComponent<Hitstop>())
            return;
        // Restarts on the first update after Dead changes in either direction.
        if (Dead != WasDead)
            TimeSinceDeath = 0.0f;
        if (ReviveRequest && DeadBehaviors.size() >= 2)
            HealthFeedback::Recover(ownerId, seconds);
        if (UsesDamageCapacitor)
            HealthFeedback::UpdateCapacitor(ownerId, seconds);
        if (object.GetComponent<UI::UIComponent>())
            HealthFeedback::UpdateHealthUI(ownerId, seconds);
        // This catches health set to 0 without a hit, for example by SetHealth from the "win"
        // command or by negative regeneration.
        if (CurrentHealth <= 0.0f)
            Dead = true;

        if (Dead)
        {
            TimeSinceDeath += seconds;
            // WasDead becomes true at the end of this branch. So the death stat, once-only
            // actions, rumble and shake happen once per death, while CallEveryFrame actions run on
            // every dead update.
            const bool firstDeadUpdate = !WasDead;
            if (firstDeadUpdate && IsStatCounter(OnDeathStat))
                ScoreTracker::Get().Add(OnDeathStat, 1);
            // The actions may change this list, other objects' lists, or remove this component:
            // run a copy, and go on only while this object still has this component.
            const std::vector<DeadBehavior> actions = DeadBehaviors;
            for (const DeadBehavior& action : actions)
                if (firstDeadUpdate || action.CallEveryFrame)
                    Engine::RunDeathAction(action.HandlerName, action.HandlerData, ownerId);
            if (!GameObjectExists(ownerId) || GetGameObject(ownerId).GetComponent<Health>() != this)
                return;
            if (firstDeadUpdate)
            {
                // Rumble needs a non-zero strength, a positive time in milliseconds and a
                // controller slot of 0 or more.
                if (DeathControllerRumbleStrength != 0.0f && DeathControllerRumbleTime != 0)
                    if (const auto* input = object.GetComponent<CharacterInput>())
                        if (const std::int32_t slot = input->GetControllerIndex();
                            slot >= 0 && DeathControllerRumbleTime > 0)
                            Input::Rumble(slot, DeathControllerRumbleStrength,
                                          static_cast<std::uint32_t>(DeathControllerRumbleTime));
                if (DeathCameraShakeStrength != 0.0f && DeathCameraShakeTime != 0.0f)
                    ::Camera::Shake(DeathCameraShakeTime, DeathCameraShakeStrength);
            }
            WasDead = true;
            return;
        }

        // Clearing WasDead here means a later death after a revive counts as a first death again.
        WasDead = false;
        if (health_regain_players.GetFloat() != 0.0f && object.GetComponent<CharacterInput>())
            HealthRegain = health_regain_players.GetFloat();
        if (damage_scale.GetFloat() != -1.0f)
            DamageScale = damage_scale.GetFloat();
        if (knockback_scale.GetFloat() != -1.0f)
            KnockbackScale = knockback_scale.GetFloat();
        // WasHit stays true only from a hit until the next living update.
        WasHit = false;
        if (StunTimer > 0.0f)
            StunTimer = std::max(StunTimer - seconds, 0.0f);
        // FlashTimer is held at FlashDuration while immunity lasts, then counts down. With
        // immunity 2 and FlashDuration 1, it stays 1 for two seconds and reaches 0 one second
        // later.
        if (InvulnerabilityTimer > 0.0f)
        {
            InvulnerabilityTimer = std::clamp(InvulnerabilityTimer - seconds, 0.0f, std::numeric_limits<float>::max());
            FlashTimer = FlashDuration;
        }
        else
            FlashTimer = std::max(FlashTimer - seconds, 0.0f);
        // A Buff adds its rate only when HealthRegain is non-zero. With a rate of 2, a buff of 3
        // and 0.5 seconds, health rises 2.5, and SetHealth keeps the result within 0..MaxHealth.
        if (HealthRegain != 0.0f)
        {
            float rate = HealthRegain;
            if (const auto* buff = object.GetComponent<AltEffects::Buff>())
                rate += buff->HealthRegain;
            SetHealth(CurrentHealth + rate * seconds);
        }
        HealthFeedback::UpdateFlashColor(ownerId, seconds);
    }
} // namespace Engine

// Matches the extern template in Health.h, so the pool for Health is instantiated only in this
// unit.
template class Engine::ComponentPool<Engine::Health>;
