/*
 * Runs a character's attacks: it builds combos of attacks and timed key frames, starts and chains
 * attacks, advances the running key frame each frame and resolves hitboxes into damage on other
 * objects. StartAttack goes through SelectCombo and then PlayAttackAnimation. Each "LogicUpdate"
 * goes through Update, then KeyFrame::Execute, then Hitbox::Hit, and ends in the victim's Health.
 * All of these share the component's CurrentCombo, AttackIndex, Attacking, HitLanded and
 * ComboTimer. They reach the current attack through FindCurrentList, whose cached list pointer is
 * reused only while the combo table's stamp and the combo name are unchanged.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/Combat.h"

#include "Audio/AudioEngine.h"
#include "Engine/GameObjectStore.h"
#include "Engine/ITelemetrySystem.h"
#include "Engine/Transform.h"
#include "Game/Audio/Speaker.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/AltEffects/Buff.h"
#include "Game/Gameplay/Bomb.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Hitstop.h"
#include "Game/World/Camera.h"
#include "Game/World/SpineAnimator.h"
#include "Game/World/VFXEmitter.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Input/Controllers.h"
#include "Physics/Casts.h"
#include "Physics/RigidBody.h"
#include "Utility/ClampLength.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace Engine
{
    namespace
    {
        // While not -1, every attack start uses this attack index instead of the next one.
        Utility::ConVar combo_index("combo_index", "-1");
    } // namespace

    Combat::Attack::KeyFrame::Hitbox::Hitbox(glm::vec2 halfSize, glm::vec2 offsetCenter, float damage,
                                             glm::vec2 knockback, std::uint64_t ownerId, float hitstop)
        : HalfSize(halfSize), OffsetCenter(offsetCenter), Damage(damage), Knockback(knockback), OwnerId(ownerId),
          Hitstop(hitstop)
    {
        // Points must match HalfSize, because Hit casts Points while the debug draw uses HalfSize.
        // Changing HalfSize later needs another UpdatePoints call. For example, half size (2, 1)
        // gives corners (-2, 1), (-2, -1), (2, -1), (2, 1).
        UpdatePoints();
    }

    void Combat::Attack::KeyFrame::Hitbox::UpdatePoints()
    {
        const float w = HalfSize.x;
        const float h = HalfSize.y;
        // The four corners go around the rectangle in turn, starting top-left and going down the
        // left side.
        Points = {{-w, h}, {-w, -h}, {w, -h}, {w, h}};
    }

    Combat::Attack::KeyFrame::KeyFrame(float duration, std::string soundEffect, bool actionable, bool invulnerable,
                                       bool superArmor, std::string altEffect,
                                       std::unique_ptr<AltEffects::AltEffectSettings> settings, std::uint64_t ownerId)
        : Actionable(actionable), Invulnerable(invulnerable), SuperArmor(superArmor), Duration(duration),
          SoundEffect(std::move(soundEffect)), OwnerId(ownerId), AltEffect(std::move(altEffect)),
          Effect(AltEffects::GetEffect(AltEffect)), Settings(std::move(settings))
    {
    }

    // Elapsed is left out of this list, so it takes its default of 0. Adding it here would make
    // copies resume mid key frame.
    Combat::Attack::KeyFrame::KeyFrame(const KeyFrame& other)
        : Hitboxes(other.Hitboxes), Actionable(other.Actionable), Invulnerable(other.Invulnerable),
          SuperArmor(other.SuperArmor), OneShotAltEffect(other.OneShotAltEffect), Duration(other.Duration),
          SoundEffect(other.SoundEffect), OwnerId(other.OwnerId), AltEffect(other.AltEffect), Effect(other.Effect),
          Settings(other.Settings ? other.Settings->Clone() : nullptr), CameraShakeStrength(other.CameraShakeStrength)
    {
    }

    Combat::Attack::KeyFrame& Combat::Attack::KeyFrame::operator=(const KeyFrame& other)
    {
        if (this != &other)
        {
            // Copy first, then move-assign with the defaulted move. If cloning the settings
            // throws, *this is left untouched.
            KeyFrame copy(other);
            *this = std::move(copy);
        }
        return *this;
    }

    void Combat::Attack::KeyFrame::AddHitbox(Hitbox hitbox)
    {
        // When the key frame's owner object does not exist, the hitbox keeps whatever owner id it
        // came with.
        if (GameObjectExists(OwnerId))
            hitbox.OwnerId = OwnerId;
        Hitboxes.push_back(std::move(hitbox));
    }

    Combat::Attack::Attack(float comboWindow, std::string animation, bool resetComboTimer, bool allowMovement,
                           bool allowInput, std::uint64_t ownerId)
        : ComboWindow(comboWindow), ResetComboTimer(resetComboTimer), AllowMovement(allowMovement),
          AllowInput(allowInput), OwnerId(ownerId), Animation(std::move(animation))
    {
    }

    void Combat::Attack::AddKeyFrame(const KeyFrame& keyFrame)
    {
        KeyFrames.push_back(keyFrame);
        // Only the first key frame resets the index. Later additions leave a running index where
        // it is.
        if (KeyFrames.size() == 1)
            CurrentKeyFrame = 0;
    }

    Combat::Combat()
    {
        // The handlers forward to member functions, so all per-frame work goes through Update and
        // OnDebugDraw.
        AddEventHandler(Events::LogicUpdate, [](Combat& combat, const Event& event) { combat.OnLogicUpdate(event); });
        AddEventHandler(Events::DebugDraw, [](Combat& combat, const Event&) { combat.OnDebugDraw(); });
    }

    void Combat::SetOwner(std::uint64_t ownerId)
    {
        // The base records the owner first. Then every attack, key frame and hitbox gets the same
        // id, so Execute and Hit find this character.
        Component::SetOwner(ownerId);
        for (auto& [name, attacks] : Combos)
            for (Attack& attack : attacks)
            {
                attack.OwnerId = ownerId;
                for (Attack::KeyFrame& keyFrame : attack.KeyFrames)
                {
                    keyFrame.OwnerId = attack.OwnerId;
                    for (Attack::KeyFrame::Hitbox& hitbox : keyFrame.Hitboxes)
                        hitbox.OwnerId = keyFrame.OwnerId;
                }
            }
    }

    // Goes through the table's operator[], which gives the table a new stamp even when the combo
    // already existed.
    void Combat::AddCombo(const std::string& name) { Combos[name].clear(); }

    void Combat::AddAttack(const std::string& comboName, const Attack& attack)
    {
        const auto it = Combos.find(comboName);
        if (it == Combos.end())
        {
            Utility::LogInfo() << "Combo: " << comboName << " does not exist." << std::endl;
            return;
        }
        // The stored copy keeps the attack's own owner id. Only a later SetOwner call replaces it
        // with this component's owner.
        it->second.push_back(attack);
    }

    bool Combat::HasCombo(const std::string& name) const { return Combos.contains(name); }

    std::uint64_t Combat::ComboTable::NextStamp()
    {
        // Levels are read on loader threads too: two tables must never draw the same stamp.
        static std::atomic<std::uint64_t> s_Stamp = 0;
        // fetch_add returns the old value, so the first stamp is 1 and 0 is never issued. That
        // keeps the cache's initial stamp 0 from matching a real table. Relaxed ordering is enough
        // because only uniqueness is needed.
        return s_Stamp.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    void Combat::ComboTable::Touch() { m_Stamp = NextStamp(); }

    Combat::ComboTable& Combat::ComboTable::operator=(const ComboTable& other)
    {
        // The target gets a new stamp, so its cached answers are refreshed. The source is const
        // and keeps its stamp.
        Touched() = other.m_Map;
        return *this;
    }

    Combat::ComboTable& Combat::ComboTable::operator=(ComboTable&& other) noexcept
    {
        // Both tables get new stamps, because both maps changed: the target took the map and the
        // source was emptied.
        Touched() = std::move(other.m_Map);
        other.Touch();
        return *this;
    }

    const Combat::AttackList* Combat::FindCurrentList() const
    {
        // Refreshes when the table changed (any non-const call) or the combo name changed. For
        // example, AddAttack through the non-const find changes the stamp, so the next call looks
        // "Light" up again.
        if (m_CurrentList.Stamp != Combos.Stamp() || m_CurrentList.Combo != CurrentCombo)
        {
            const auto it = Combos.find(CurrentCombo);
            m_CurrentList.List = it == Combos.end() ? nullptr : &it->second;
            m_CurrentList.Combo = CurrentCombo;
            m_CurrentList.Stamp = Combos.Stamp();
        }
        return m_CurrentList.List;
    }

    Combat::Attack* Combat::FindCurrentAttack()
    {
        // The list is this component's own (only the const table calls found it).
        auto* list = const_cast<AttackList*>(FindCurrentList());
        // AttackIndex -1, the "None" state, fails here, so no attack is current.
        if (!list || AttackIndex < 0 || static_cast<std::size_t>(AttackIndex) >= list->size())
            return nullptr;
        return &(*list)[static_cast<std::size_t>(AttackIndex)];
    }

    const Combat::Attack* Combat::FindCurrentAttack() const { return const_cast<Combat*>(this)->FindCurrentAttack(); }

    Combat::Attack::KeyFrame* Combat::FindCurrentKeyFrame()
    {
        Attack* attack = FindCurrentAttack();
        // A CurrentKeyFrame past the end, such as an attack with no key frames, gives null rather
        // than an out-of-range access.
        if (!attack || attack->CurrentKeyFrame >= attack->KeyFrames.size())
            return nullptr;
        return &attack->KeyFrames[attack->CurrentKeyFrame];
    }

    const Combat::Attack::KeyFrame* Combat::FindCurrentKeyFrame() const
    {
        return const_cast<Combat*>(this)->FindCurrentKeyFrame();
    }

    // An attack that names no key frame (an empty attack, a stale index) counts as finished:
    // actionable, neither invulnerable nor armoured.
    bool Combat::IsActionable() const
    {
        // "None" is the name the combo timer falls back to, so no attack is treated as running.
        if (!Attacking || CurrentCombo == "None")
            return true;
        const Attack::KeyFrame* keyFrame = FindCurrentKeyFrame();
        return !keyFrame || keyFrame->Actionable;
    }

    bool Combat::IsInvulnerable() const
    {
        if (!Attacking)
            return false;
        const Attack::KeyFrame* keyFrame = FindCurrentKeyFrame();
        return keyFrame && keyFrame->Invulnerable;
    }

    bool Combat::HasSuperArmor() const
    {
        if (!Attacking)
            return false;
        const Attack::KeyFrame* keyFrame = FindCurrentKeyFrame();
        return keyFrame && keyFrame->SuperArmor;
    }

    void Combat::StartAttack(const std::string& name, bool force)
    {
        const std::uint64_t ownerId = GetOwner();
        const GameObject& object = GetGameObject(ownerId);
        // Dead characters never start an attack.
        if (const Health* health = object.GetComponent<Health>(); health && health->Dead)
            return;
        // HitLanded is cleared on every start attempt by characters without an AI, even before the
        // combo is checked. AI characters keep the flag.
        if (!object.GetComponent<AI>())
            HitLanded = false;
        if (!HasCombo(name))
            return;
        // Recorded before the actionable check, so blocked attempts count too, with the index of
        // the previous attack.
        if (ITelemetrySystem& telemetry = GetTelemetrySystem(); telemetry.IsEnabled())
            telemetry.RecordCombo(ownerId, name, AttackIndex);
        if (!IsActionable() && !force)
            return;
        // The abandoned attack starts from its first key frame next time.
        if (Attack* attack = FindCurrentAttack())
        {
            // This must happen before SelectCombo changes CurrentCombo and AttackIndex, since
            // afterwards these lookups name the new attack.
            if (Attack::KeyFrame* keyFrame = FindCurrentKeyFrame())
                keyFrame->Elapsed = 0.0f;
            attack->CurrentKeyFrame = 0;
        }
        SelectCombo(name);
        // The override replaces the index SelectCombo chose. An out-of-range value falls back to 0
        // just below; for example, 5 in a three-attack combo becomes 0.
        if (const int forced = combo_index.GetInt(); forced != -1)
            AttackIndex = forced;
        if (!FindCurrentAttack())
            AttackIndex = 0;
        PlayAttackAnimation();
        // The first key frame's shake starts here, because Update only shakes key frames entered
        // after another one.
        if (const Attack::KeyFrame* keyFrame = FindCurrentKeyFrame(); keyFrame && keyFrame->CameraShakeStrength != 0.0f)
            ::Camera::Shake(keyFrame->Duration, keyFrame->CameraShakeStrength);
        if (const Attack* attack = FindCurrentAttack())
        {
            if (auto* movement = object.GetComponent<CharacterMovementController>())
                movement->MovementAllowed = attack->AllowMovement;
            if (auto* input = object.GetComponent<CharacterInput>())
                input->InputAllowed = attack->AllowInput;
        }
        // Set last, so the lookups above ran with the previous Attacking value.
        Attacking = true;
        Utility::LogInfo() << "The current combo is " << CurrentCombo << "[" << AttackIndex << "]" << std::endl;
    }

    void Combat::SelectCombo(const std::string& name)
    {
        auto* movement = GetGameObject(GetOwner()).GetComponent<CharacterMovementController>();
        const std::string air = "Air " + name;
        const std::string running = "Running " + name;
        // Air takes priority over running, and both need a movement controller. For example, an
        // airborne "Light" with an "Air Light" combo picks "Air Light". Running is picked only
        // when there is no air pick, the character is moving and "Running Light" exists.
        if (movement && HasCombo(air) && !movement->IsGrounded(CharacterMovementController::GroundMask))
            CurrentCombo = air;
        else if (movement && movement->Moving && HasCombo(running))
            CurrentCombo = running;
        else
            CurrentCombo = name;
        // The index carries over between combos: a chain continues in the next combo started.
        ++AttackIndex;
        // Wraps the chain. With three attacks, index 2 becomes 3 and then 0; -1 (no combo) becomes
        // 0.
        if (!FindCurrentAttack())
            AttackIndex = 0;
        // The combo timer is only refilled by attacks that ask for it. Others leave the remaining
        // window running.
        if (const Attack* attack = FindCurrentAttack(); attack && attack->ResetComboTimer)
            ComboTimer = attack->ComboWindow;
    }

    void Combat::PlayAttackAnimation()
    {
        auto* animator = GetGameObject(GetOwner()).GetComponent<SpineAnimator>();
        const Attack* attack = FindCurrentAttack();
        if (!animator || !attack)
            return;
        // A looping attack animation replaces the default loop outright at the attack's timescale.
        if (attack->LoopingAnimation)
            animator->PlayLooping(attack->Animation, true, attack->AnimationTimescale);
        else
        {
            // A copy: playing may change the animator's default.
            const std::string defaultAnimation = animator->GetDefaultAnimation();
            // The default loop is set at timescale 1 before the one-shot plays at the attack's
            // timescale.
            animator->PlayLooping(defaultAnimation, true, 1.0f);
            animator->PlayOnce(attack->Animation, attack->AnimationTimescale);
        }
    }

    void Combat::EndAttack()
    {
        const GameObject& object = GetGameObject(GetOwner());
        if (auto* animator = object.GetComponent<SpineAnimator>())
            animator->PlayLooping({}, true, 1.0f);
        Attacking = false;
        if (auto* movement = object.GetComponent<CharacterMovementController>())
            movement->MovementAllowed = true;
        if (auto* input = object.GetComponent<CharacterInput>())
            input->InputAllowed = true;
    }

    void Combat::OnLogicUpdate(const Event& event) { Update(event.Value); }

    void Combat::Update(float frameTime)
    {
        const std::uint64_t ownerId = GetOwner();
        const GameObject& object = GetGameObject(ownerId);
        // While a hit-stop component is on the owner, nothing advances: not the key frame, not the
        // air hold, not the combo timer.
        if (object.GetComponent<Hitstop>())
            return;
        auto* body = Engine::FindComponentOrReport<Physics::RigidBody>(object, "Engine::Combat::Update");
        if (!body)
            return;

        bool ended = false;
        if (Attacking)
        {
            Attack* attack = FindCurrentAttack();
            Attack::KeyFrame* keyFrame = FindCurrentKeyFrame();
            // An attack without key frames (or one the index no longer names) has nothing to run.
            const float f = keyFrame ? keyFrame->Execute(frameTime) : 0.0f;
            if (f >= 0.0f)
            {
                if (attack)
                    ++attack->CurrentKeyFrame;
                // Going past the last key frame rewinds the attack to its first key frame and ends
                // it.
                if (!attack || attack->CurrentKeyFrame >= attack->KeyFrames.size())
                {
                    if (attack)
                        attack->CurrentKeyFrame = 0;
                    EndAttack();
                    ended = true;
                }
                else
                {
                    Attack::KeyFrame& next = attack->KeyFrames[attack->CurrentKeyFrame];
                    // Takes the value Execute returned, which is 0 on this path.
                    next.Elapsed = f;
                    AudioEngine::PlayEvent(ObjectSoundName(next.SoundEffect, object.GetId()));
                    if (next.CameraShakeStrength != 0.0f)
                        ::Camera::Shake(next.Duration - f, next.CameraShakeStrength);
                }
            }
            // Applies only to combos whose current name has the "Air " prefix, and only after a
            // hit in this attack.
            if (!ended && HitLanded && CurrentCombo.starts_with("Air "))
            {
                // A landed air combo holds the character where it hit.
                body->GravityScalar = 0.0f;
                glm::vec2 v{body->Velocity.x, 0.0f};
                // A non-positive TerminalVelocity means no clamp, so the horizontal speed is kept.
                if (body->TerminalVelocity > 0.0f)
                    v = Utility::ClampLength(v, 0.0f, body->TerminalVelocity);
                body->Velocity = v;
            }
        }
        // The attack ended this frame only when ended is set, and EndAttack already restored
        // movement and input then. So this runs on the frames after that.
        if (!ended && !Attacking)
        {
            if (auto* movement = object.GetComponent<CharacterMovementController>())
                movement->MovementAllowed = true;
            if (auto* input = object.GetComponent<CharacterInput>())
            {
                input->InputAllowed = true;
                // Gravity is restored only for characters with a CharacterInput.
                body->GravityScalar = 1.0f;
            }
        }
        if (ComboTimer > 0.0f)
        {
            ComboTimer -= frameTime;
            // The reset happens only when the timer crosses zero while no attack runs. If an
            // attack is running at that moment, the timer stays at or below zero and this branch
            // is not entered again.
            if (ComboTimer <= 0.0f && !Attacking)
            {
                CurrentCombo = "None";
                AttackIndex = -1;
                ComboTimer = 0.0f;
            }
        }
    }

    float Combat::Attack::KeyFrame::Execute(float frameTime)
    {
        // A one-shot effect runs only while Elapsed is 0, which is the first frame of the key
        // frame.
        if (Effect && !(OneShotAltEffect && Elapsed != 0.0f))
            Effect(OwnerId, frameTime, Settings.get());
        Combat* combat = FindComponent<Combat>(OwnerId);
        // The effect may have moved the combat on, for example by starting another attack. This
        // key frame then stops: no hitboxes, no time added.
        if (combat && combat->FindCurrentKeyFrame() != this)
            return -1.0f;

        bool anyHit = false;
        // Every hitbox is tested on every frame of the key frame. Repeat hits are kept off only by
        // the victim's invulnerability timer, which Hit checks.
        for (const Hitbox& hitbox : Hitboxes)
        {
            if (!hitbox.Hit())
                continue;
            anyHit = true;
            if (hitbox.CameraShakeStrength != 0.0f && hitbox.CameraShakeTime != 0.0f)
                ::Camera::Shake(hitbox.CameraShakeTime, hitbox.CameraShakeStrength);
            // User rumble needs a strength, a positive time and a controller slot of 0 or more on
            // the attacker.
            if (hitbox.RumbleStrengthUser != 0.0f && hitbox.RumbleTimeUser != 0 && GameObjectExists(OwnerId))
                if (const auto* input = GetGameObject(OwnerId).GetComponent<CharacterInput>())
                    if (const std::int32_t slot = input->GetControllerIndex(); slot >= 0 && hitbox.RumbleTimeUser > 0)
                        Input::Rumble(slot, hitbox.RumbleStrengthUser,
                                      static_cast<std::uint32_t>(hitbox.RumbleTimeUser));
        }
        if (anyHit)
        {
            // Without a combat, the frame counts as unfinished and Elapsed is not advanced.
            if (!combat)
            {
                LogMissingComponent("Engine::Combat::Attack::KeyFrame::Execute", Combat::TypeName, OwnerId);
                return -1.0f;
            }
            combat->HitLanded = true;
        }
        Elapsed += frameTime;
        // For example, with Duration 0.25 and frame time 0.125: the first frame returns -1 and the
        // second returns 0 and resets Elapsed.
        if (Elapsed >= Duration)
        {
            Elapsed = 0.0f;
            return 0.0f;
        }
        return -1.0f;
    }

    bool Combat::Attack::KeyFrame::Hitbox::Hit() const
    {
        // Defaults when the owner lacks parts: no team, the origin, facing right and unscaled
        // damage and knock-back.
        std::int32_t team = Health::NoTeam;
        glm::vec2 position{0.0f};
        float facing = 1.0f;
        float damageMultiplier = 1.0f;
        float knockbackMultiplier = 1.0f;
        const bool ownerExists = GameObjectExists(OwnerId);
        if (!ownerExists)
            Utility::LogInfo() << "This Combat does not currently have a parent's team, meaning it will attack anyone."
                               << std::endl;
        else
        {
            const GameObject& owner = GetGameObject(OwnerId);
            if (const Health* health = owner.GetComponent<Health>())
                team = health->Team;
            else
                Utility::LogInfo() << "This attacker has no team, so it can attack anyone." << std::endl;
            if (const Transform* transform = owner.GetComponent<Transform>())
                position = glm::vec2(transform->GetCombinedValues().Position);
            else
                Utility::LogInfo() << "This attacker doesn't have a transform, it will attack from 0, 0." << std::endl;
            if (const auto* movement = owner.GetComponent<CharacterMovementController>())
                facing = static_cast<float>(movement->Facing);
            else
                Utility::LogInfo() << "This attacker doesn't have a movement controller, so we can't use facing"
                                   << std::endl;
            if (const auto* buff = owner.GetComponent<AltEffects::Buff>())
            {
                damageMultiplier = buff->DamageMultiplier;
                knockbackMultiplier = buff->KnockbackMultiplier;
            }
        }

        // Only x is mirrored. For example, offset (3, 1), facing -1 and position (10, 0) give the
        // centre (7, 1).
        const glm::vec2 centre{facing * OffsetCenter.x + position.x, position.y + OffsetCenter.y};
        Physics::HitList hits;
        // No objects under the rectangle means no hit and none of the effects below.
        if (!Physics::PolygonCast(centre, Points, &hits, -1))
            return false;

        bool result = false;
        for (const std::uint64_t victimId : hits)
        {
            if (!GameObjectExists(victimId))
                continue;
            GameObject& victim = GetGameObject(victimId);
            Health* health = victim.GetComponent<Health>();
            // Objects without Health, with a running invulnerability timer, on the attacker's team
            // or on the OBJECT team are passed over.
            if (!health || health->InvulnerabilityTimer != 0.0f || health->Team == team ||
                health->Team == Health::OBJECT)
                continue;
            if (const auto* input = victim.GetComponent<CharacterInput>())
                if (const std::int32_t slot = input->GetControllerIndex(); slot >= 0)
                    Input::Rumble(slot, RumbleStrengthVictim,
                                  static_cast<std::uint32_t>(std::max<std::int32_t>(RumbleTimeVictim, 0)));
            if (VFXEmitter* emitter = FindComponent<VFXEmitter>(OwnerId))
                emitter->CreateGenericHitObject({centre.x, centre.y, 9.0f}, Damage);
            // Counts as a hit from here on, whether or not hit-stop applies.
            result = true;
            if (Hitstop > 0.0f && !victim.GetComponent<Bomb>())
            {
                // Victim and attacker each get a new Hitstop component from its pool with this
                // duration. Bomb victims never do.
                for (const std::uint64_t frozen : {victimId, OwnerId})
                    if (GameObjectExists(frozen))
                    {
                        const std::uint64_t slot = ComponentPool<Engine::Hitstop>::Create(Hitstop);
                        GetGameObject(frozen).SetComponent(ComponentPool<Engine::Hitstop>::TypeId(),
                                                           static_cast<std::int64_t>(slot));
                    }
            }
            // Damage is scaled by the attacker's buff multiplier. Stun, invulnerability and
            // knock-down pass through unscaled.
            health->TakeDamage(Damage * damageMultiplier, OwnerId, StunTime, InvulnerabilityTime, KnockDown);
            // The damage may have ended the victim's Health (an action of its death).
            if (Health* after = FindComponent<Health>(victimId))
                after->KnockBack({facing * Knockback.x * knockbackMultiplier, Knockback.y * knockbackMultiplier});
        }
        return result;
    }

    void Combat::OnDebugDraw()
    {
        const GameObject& object = GetGameObject(GetOwner());
        const auto* transform = Engine::FindComponentOrReport<Transform>(object, "Engine::Combat::OnDebugDraw");
        if (!transform)
            return;
        const auto* movement =
            Engine::FindComponentOrReport<CharacterMovementController>(object, "Engine::Combat::OnDebugDraw");
        // Draws only while an attack is running under a real combo name.
        if (!movement || CurrentCombo == "None" || !Attacking)
            return;
        const Attack::KeyFrame* keyFrame = FindCurrentKeyFrame();
        if (!keyFrame)
            return;
        const glm::vec2 position(transform->GetCombinedValues().Position);
        // Uses the same mirrored centre as Hit, and draws at full size, twice HalfSize, in
        // magenta.
        for (const Attack::KeyFrame::Hitbox& hitbox : keyFrame->Hitboxes)
            Graphics::DebugDraw::DrawBox({hitbox.OffsetCenter.x * static_cast<float>(movement->Facing) + position.x,
                                          position.y + hitbox.OffsetCenter.y},
                                         2.0f * hitbox.HalfSize, {1.0f, 0.0f, 1.0f, 1.0f}, -1.0f);
    }
} // namespace Engine

// This explicit instantiation matches the extern template declaration in the header, so the pool
// code is compiled once, here.
template class Engine::ComponentPool<Engine::Combat>;
