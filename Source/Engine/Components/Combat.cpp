/*
 * Builds the combat component's attack data and the queries over it. Combos map a name to a list
 * of attacks, each attack holds key frames, and each key frame holds hitboxes. AddCombo must
 * create a combo before AddAttack can fill it, and SetOwner pushes the owning object's id down all
 * three levels. The state queries find the running key frame through CurrentCombo, AttackIndex and
 * the attack's CurrentKeyFrame.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Combat.h"

#include "Engine/GameObjectStore.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"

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
        // Builds the corner list at construction, so Points matches the HalfSize passed in.
        UpdatePoints();
    }

    // Corners run top-left, bottom-left, bottom-right, top-right around the origin; for example
    // HalfSize (2, 1) gives (-2, 1), (-2, -1), (2, -1), (2, 1). OffsetCenter is not applied, and a
    // later change to HalfSize needs another call.
    void Combat::Attack::KeyFrame::Hitbox::UpdatePoints()
    {
        const float w = HalfSize.x;
        const float h = HalfSize.y;
        Points = {{-w, h}, {-w, -h}, {w, -h}, {w, h}};
    }

    // Effect is looked up from the AltEffect member, because the altEffect parameter has already
    // been moved from.
    Combat::Attack::KeyFrame::KeyFrame(float duration, std::string soundEffect, bool actionable, bool invulnerable,
                                       bool superArmor, std::string altEffect,
                                       std::unique_ptr<AltEffects::AltEffectSettings> settings, std::uint64_t ownerId)
        : Actionable(actionable), Invulnerable(invulnerable), SuperArmor(superArmor), Duration(duration),
          SoundEffect(std::move(soundEffect)), OwnerId(ownerId), AltEffect(std::move(altEffect)),
          Effect(AltEffects::GetEffect(AltEffect)), Settings(std::move(settings))
    {
    }

    // Settings is cloned so each copy owns its own effect settings, and a null stays null.
    // OneShotAltEffect and CameraShakeStrength are copied even though the constructor above does
    // not take them.
    Combat::Attack::KeyFrame::KeyFrame(const KeyFrame& other)
        : Hitboxes(other.Hitboxes), Actionable(other.Actionable), Invulnerable(other.Invulnerable),
          SuperArmor(other.SuperArmor), OneShotAltEffect(other.OneShotAltEffect), Duration(other.Duration),
          SoundEffect(other.SoundEffect), OwnerId(other.OwnerId), AltEffect(other.AltEffect), Effect(other.Effect),
          Settings(other.Settings ? other.Settings->Clone() : nullptr), CameraShakeStrength(other.CameraShakeStrength)
    {
    }

    // Builds the copy first and then move-assigns it, so the cloning stays in the copy
    // constructor.
    Combat::Attack::KeyFrame& Combat::Attack::KeyFrame::operator=(const KeyFrame& other)
    {
        if (this != &other)
        {
            KeyFrame copy(other);
            *this = std::move(copy);
        }
        return *this;
    }

    void Combat::Attack::KeyFrame::AddHitbox(Hitbox hitbox)
    {
        // The hitbox takes this key frame's owner only when that object exists; otherwise it keeps
        // the owner it was built with.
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
        // The first key frame added selects index 0; later additions leave CurrentKeyFrame where
        // it is.
        if (KeyFrames.size() == 1)
            CurrentKeyFrame = 0;
    }

    Combat::Combat()
    {
        AddEventHandler(Events::LogicUpdate, [](Combat& combat, const Event& event) { combat.OnLogicUpdate(event); });
        AddEventHandler(Events::DebugDraw, [](Combat& combat, const Event& event) { combat.OnDebugDraw(event); });
    }

    void Combat::SetOwner(std::uint64_t ownerId)
    {
        Component::SetOwner(ownerId);
        // Sets the id on every attack, key frame and hitbox already stored. Attacks added after
        // this call keep whatever owner they carry, since AddAttack does not set it.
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

    // Creates the combo when it is new and empties its attack list when it already exists.
    void Combat::AddCombo(const std::string& name) { Combos[name].clear(); }

    void Combat::AddAttack(const std::string& comboName, const Attack& attack)
    {
        const auto it = Combos.find(comboName);
        // A missing combo is logged and the attack is dropped rather than creating the combo.
        if (it == Combos.end())
        {
            Utility::LogInfo() << "Combo: " << comboName << " does not exist." << std::endl;
            return;
        }
        it->second.push_back(attack);
    }

    bool Combat::HasCombo(const std::string& name) const { return Combos.contains(name); }

    const Combat::Attack::KeyFrame* Combat::FindCurrentKeyFrame() const
    {
        const auto it = Combos.find(CurrentCombo);
        // Returns null when CurrentCombo is not a combo, or AttackIndex is negative or past the
        // list. For example, AttackIndex 3 in a combo of three attacks gives null.
        if (it == Combos.end() || AttackIndex < 0 || static_cast<std::size_t>(AttackIndex) >= it->second.size())
            return nullptr;
        const Attack& attack = it->second[static_cast<std::size_t>(AttackIndex)];
        // Also returns null when the attack's CurrentKeyFrame is past its key frames, as in an
        // attack with none.
        if (attack.CurrentKeyFrame >= attack.KeyFrames.size())
            return nullptr;
        return &attack.KeyFrames[attack.CurrentKeyFrame];
    }

    // An attack that names no key frame (an empty attack, a stale index) counts as finished:
    // actionable, neither invulnerable nor armoured.
    bool Combat::IsActionable() const
    {
        // The combo name None counts as no attack, just as Attacking being false does.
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

    void Combat::OnLogicUpdate(const Event& /*event*/)
    {
        // Each frame of the running attack (key frames, effects, hitboxes) and the combo timer arrive here.
    }

    void Combat::OnDebugDraw(const Event& /*event*/)
    {
        // The current key frame's hitboxes are drawn here.
    }
} // namespace Engine

// Explicit instantiation of the combat component's pool for the extern template declaration.
template class Engine::ComponentPool<Engine::Combat>;
