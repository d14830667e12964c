/*
 * Converts Engine::Combat components to and from JSON. SerializeCombat walks the combos in name
 * order, then each attack, key frame and hitbox, writing through JsonOut. DeserializeCombat builds
 * a new component by the reverse walk, adding combos, attacks, frames and boxes in array order. A
 * key frame's alt-effect settings are written according to the settings object's dynamic type, but
 * read back according to the frame's "AltEffect" name, so the name and the settings object must
 * agree for a round trip. Readers send bad input to Fail, naming the key involved.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// JSON form of Engine::Combat: combos of attacks, their key frames with the effect settings and
// the hitboxes.
#include "Game/Gameplay/AltEffects/AltEffectSettings.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Level/ComponentJson.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Serialization
{
    using namespace JsonIn;
    namespace FX = Engine::AltEffects;

    namespace
    {
        using Attack = Engine::Combat::Attack;
        using KeyFrame = Attack::KeyFrame;
        using Hitbox = KeyFrame::Hitbox;

        // A millisecond count stored signed: written as an unsigned integer, read back within range.
        std::int32_t ReadMilliseconds(const JsonValue& object, std::string_view key)
        {
            // An absent key reads as 0. Example: 250 comes back as 250, while 3000000000 is above
            // 2147483647 and goes to Fail, so the cast below never sees a value that would turn
            // negative.
            const std::uint32_t value = Uint(object, key, 0);
            if (value > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
                Fail(key, "is too large");
            return static_cast<std::int32_t>(value);
        }

        void WriteHitbox(const Hitbox& box, JsonOut& out)
        {
            out.StartObject();
            out.MemberVec2("OffsetCenter", box.OffsetCenter);
            out.MemberVec2("HalfSize", box.HalfSize);
            out.MemberNumber("Damage", box.Damage);
            out.MemberVec2("Knockback", box.Knockback);
            out.MemberNumber("Hitstop", box.Hitstop);
            // The member is unsigned, so negative rumble times are written as 0: a stored -5 reads
            // back as 0, not -5. The victim time below does the same.
            out.MemberUint("Rumble Time User", static_cast<std::uint32_t>(std::max(box.RumbleTimeUser, 0)));
            out.MemberNumber("Rumble Strength User", box.RumbleStrengthUser);
            out.MemberUint("Rumble Time Victim", static_cast<std::uint32_t>(std::max(box.RumbleTimeVictim, 0)));
            out.MemberNumber("Rumble Strength Victim", box.RumbleStrengthVictim);
            out.MemberNumber("Camera Shake Time", box.CameraShakeTime);
            out.MemberNumber("Camera Shake Strength", box.CameraShakeStrength);
            out.MemberNumber("Invulnerability Time", box.InvulnerabilityTime);
            out.MemberNumber("Stun Time", box.StunTime);
            out.MemberBool("Knock Down", box.KnockDown);
            out.EndObject();
        }

        Hitbox ReadHitbox(const JsonValue& v)
        {
            // Checks that the value is an object, naming it by the "Hitboxes" array it came from.
            AsObject(v, "Hitboxes");
            const glm::vec2 offset = RequiredVec2(v, "OffsetCenter");
            const glm::vec2 halfSize = RequiredVec2(v, "HalfSize");
            const float damage = Number0(v, "Damage");
            const glm::vec2 knockback = RequiredVec2(v, "Knockback");
            // The constructor takes the half size before the offset, the reverse of the order they
            // are read in, and takes the Hitstop last.
            Hitbox box(halfSize, offset, damage, knockback, 0, Number0(v, "Hitstop"));
            box.RumbleTimeUser = ReadMilliseconds(v, "Rumble Time User");
            box.RumbleStrengthUser = Number0(v, "Rumble Strength User");
            box.RumbleTimeVictim = ReadMilliseconds(v, "Rumble Time Victim");
            box.RumbleStrengthVictim = Number0(v, "Rumble Strength Victim");
            box.CameraShakeTime = Number0(v, "Camera Shake Time");
            box.CameraShakeStrength = Number0(v, "Camera Shake Strength");
            // The two victim values come only together with "Stun Time".
            if (Has(v, "Stun Time"))
            {
                // Without "Stun Time", these three fields keep the values the constructor gave
                // them. WriteHitbox always writes "Stun Time", so files it produces always take
                // this branch.
                box.InvulnerabilityTime = Number0(v, "Invulnerability Time");
                box.StunTime = Number0(v, "Stun Time");
                box.KnockDown = Bool(v, "Knock Down");
            }
            return box;
        }

        void WriteKeyFrame(const KeyFrame& frame, JsonOut& out)
        {
            out.StartObject();
            out.MemberNumber("Duration", frame.Duration);
            out.MemberBool("Actionable", frame.Actionable);
            out.MemberBool("Invulnerable", frame.Invulnerable);
            out.MemberBool("SuperArmor", frame.SuperArmor);
            out.MemberString("SoundEffect", frame.SoundEffect);
            out.MemberBool("OneShotAltEffect", frame.OneShotAltEffect);
            out.MemberNumber("Camera Shake Strength", frame.CameraShakeStrength);
            out.MemberString("AltEffect", frame.AltEffect);
            out.Key("AltEffectSettings");
            // A frame with no settings passes nullptr, which SerializeAltEffectSettings writes as
            // {"None": null}.
            SerializeAltEffectSettings(frame.Settings.get(), out);
            out.Key("Hitboxes");
            out.StartArray();
            for (const Hitbox& box : frame.Hitboxes)
                WriteHitbox(box, out);
            out.EndArray();
            out.EndObject();
        }

        KeyFrame ReadKeyFrame(const JsonValue& v)
        {
            AsObject(v, "KeyFrames");
            const float duration = Number0(v, "Duration");
            std::string sound = RequiredString(v, "SoundEffect");
            const bool actionable = Bool(v, "Actionable");
            const bool invulnerable = Bool(v, "Invulnerable");
            const bool superArmor = Bool(v, "SuperArmor");
            const bool oneShot = Bool(v, "OneShotAltEffect");
            const float shake = Number0(v, "Camera Shake Strength");
            // Without an "AltEffect" key the name becomes "None", which
            // DeserializeAltEffectSettings maps to no settings.
            std::string effect = Has(v, "AltEffect") ? RequiredString(v, "AltEffect") : std::string("None");
            std::unique_ptr<FX::AltEffectSettings> settings;
            // Settings are read only when an "AltEffectSettings" object exists. Their class is
            // picked by the effect name read above, not by the keys inside, so the name has to be
            // known first.
            if (const JsonValue* settingsValue = OptionalObject(v, "AltEffectSettings"))
                settings = DeserializeAltEffectSettings(effect, *settingsValue);
            KeyFrame frame(duration, std::move(sound), actionable, invulnerable, superArmor, std::move(effect),
                           std::move(settings), 0);
            frame.CameraShakeStrength = shake;
            frame.OneShotAltEffect = oneShot;
            // Hitboxes are added in array order. A missing or non-array "Hitboxes" adds none here.
            if (const JsonValue* boxes = OptionalArray(v, "Hitboxes"))
                for (const JsonValue& box : boxes->GetArray())
                    frame.AddHitbox(ReadHitbox(box));
            return frame;
        }

        // Writes the attack's fields and then its key frames in vector order, the same order
        // ReadAttack adds them back in.
        void WriteAttack(const Attack& attack, JsonOut& out)
        {
            out.StartObject();
            out.MemberNumber("ComboWindow", attack.ComboWindow);
            out.MemberString("Animation", attack.Animation);
            out.MemberBool("ResetComboTimer", attack.ResetComboTimer);
            out.MemberBool("AllowMovement", attack.AllowMovement);
            out.MemberBool("AllowInput", attack.AllowInput);
            out.MemberBool("LoopingAnimation", attack.LoopingAnimation);
            out.MemberNumber("AnimationTimescale", attack.AnimationTimescale);
            out.Key("KeyFrames");
            out.StartArray();
            for (const KeyFrame& frame : attack.KeyFrames)
                WriteKeyFrame(frame, out);
            out.EndArray();
            out.EndObject();
        }

        Attack ReadAttack(const JsonValue& v)
        {
            AsObject(v, "attack");
            const float window = Number0(v, "ComboWindow");
            std::string animation = RequiredString(v, "Animation");
            const bool resetTimer = Bool(v, "ResetComboTimer");
            // AllowMovement and AllowInput default to true when absent. ResetComboTimer and
            // LoopingAnimation go straight through Bool, with no fallback written here.
            const bool allowMovement = Has(v, "AllowMovement") ? Bool(v, "AllowMovement") : true;
            const bool allowInput = Has(v, "AllowInput") ? Bool(v, "AllowInput") : true;
            Attack attack(window, std::move(animation), resetTimer, allowMovement, allowInput);
            attack.LoopingAnimation = Bool(v, "LoopingAnimation");
            // Without "AnimationTimescale", the value set by the Attack constructor stays.
            if (const auto timescale = OptionalNumber(v, "AnimationTimescale"))
                attack.AnimationTimescale = *timescale;
            if (const JsonValue* frames = OptionalArray(v, "KeyFrames"))
                for (const JsonValue& frame : frames->GetArray())
                    attack.AddKeyFrame(ReadKeyFrame(frame));
            return attack;
        }
    } // namespace

    // Picks a branch by the settings object's dynamic type, the first matching cast winning, and
    // writes only that type's fields inside one object. Example: a ForcedJumpSettings with
    // JumpForce 8 gives {"JumpForce": 8}, while nullptr matches no cast and gives {"None": null}.
    void SerializeAltEffectSettings(const FX::AltEffectSettings* settings, JsonOut& out)
    {
        out.StartObject();
        if (const auto* s = dynamic_cast<const FX::ForcedMoveSettings*>(settings))
        {
            out.MemberNumber("SpeedPercentage", s->SpeedPercentage);
            out.MemberBool("Sliding", s->Sliding);
        }
        else if (const auto* s = dynamic_cast<const FX::ForcedJumpSettings*>(settings))
            out.MemberNumber("JumpForce", s->JumpForce);
        else if (const auto* s = dynamic_cast<const FX::SpawnObjectSettings*>(settings))
        {
            out.MemberVec3("Offset", s->Offset);
            out.MemberString("Name", s->Name);
            out.MemberString("Prefab", s->Prefab);
            out.MemberVec2("Velocity", s->Velocity);
            out.MemberBool("TargetBand", s->TargetBand);
            out.MemberBool("IsLaser", s->IsLaser);
        }
        else if (dynamic_cast<const FX::AdvanceComboSettings*>(settings))
        {
            // No fields.
        }
        else if (const auto* s = dynamic_cast<const FX::UrbanQuickAttackSettings*>(settings))
        {
            out.MemberNumber("TopSpeed", s->TopSpeed);
            out.MemberString("EasingFunction", s->EasingFunction);
        }
        else if (const auto* s = dynamic_cast<const FX::UrbanElectrifySettings*>(settings))
        {
            out.MemberNumber("Time", s->Time);
            out.MemberNumber("Damage Multiplier", s->DamageMultiplier);
            out.MemberNumber("Knockback Multiplier", s->KnockbackMultiplier);
            out.MemberNumber("Speed Multiplier", s->SpeedMultiplier);
            out.MemberNumber("Health Regain", s->HealthRegain);
            out.MemberVec2("VFX Offset", s->VFXOffset);
        }
        else if (const auto* s = dynamic_cast<const FX::UrbanTaserSettings*>(settings))
        {
            out.MemberNumber("Time", s->Time);
            out.MemberNumber("Chain Radius", s->ChainRadius);
            out.MemberNumber("Chain Decay", s->ChainDecay);
            out.MemberNumber("Damage Per Second", s->DamagePerSecond);
            out.MemberNumber("Max Distance", s->MaxDistance);
            out.MemberVec2("Center", s->Center);
            // Kept so that a saved taser chains as many enemies as the editor set.
            out.MemberInt("Max Enemies Affected", s->MaxEnemiesAffected);
        }
        else if (const auto* s = dynamic_cast<const FX::BoomboxLureSettings*>(settings))
        {
            out.MemberNumber("Radius", s->Radius);
            out.MemberInt("MaxEnemies", s->MaxEnemies);
        }
        else if (const auto* s = dynamic_cast<const FX::BoomboxStompSettings*>(settings))
        {
            // Facing is written as an integer, and the reader takes it back with Int and a default
            // of 0.
            out.MemberInt("Facing", s->Facing);
            out.MemberNumber("TopSpeed", s->TopSpeed);
            out.MemberNumber("LifeTime", s->LifeTime);
            out.MemberNumber("Damage", s->Damage);
            out.MemberVec2("Knockback", s->Knockback);
            out.MemberVec2("Offset", s->Offset);
            out.MemberVec2("HalfSize", s->HalfSize);
            out.MemberString("EasingFunction", s->EasingFunction);
            out.MemberString("SoundEffect", s->SoundEffect);
        }
        else
        {
            // Reached for nullptr and for any settings type not listed above.
            // DeserializeAltEffectSettings never reads this key.
            out.Key("None");
            out.Null();
        }
        out.EndObject();
    }

    // Builds the settings class named by effect from the object's keys and returns it in an owning
    // pointer. Names with no settings, such as "None", give nullptr.
    std::unique_ptr<FX::AltEffectSettings> DeserializeAltEffectSettings(std::string_view effect, const JsonValue& v)
    {
        if (effect == "ForcedMove")
        {
            auto s = std::make_unique<FX::ForcedMoveSettings>();
            s->SpeedPercentage = Number0(v, "SpeedPercentage");
            s->Sliding = Bool(v, "Sliding");
            return s;
        }
        if (effect == "ForcedJump")
        {
            auto s = std::make_unique<FX::ForcedJumpSettings>();
            s->JumpForce = Number0(v, "JumpForce");
            return s;
        }
        if (effect == "SpawnObject")
        {
            auto s = std::make_unique<FX::SpawnObjectSettings>();
            // Name, Offset, Velocity and Prefab use the Required readers, while the two flags go
            // through Bool.
            s->Name = RequiredString(v, "Name");
            s->Offset = RequiredVec3(v, "Offset");
            s->Velocity = RequiredVec2(v, "Velocity");
            s->Prefab = RequiredString(v, "Prefab");
            s->TargetBand = Bool(v, "TargetBand");
            s->IsLaser = Bool(v, "IsLaser");
            return s;
        }
        if (effect == "UrbanQuickAttack")
        {
            auto s = std::make_unique<FX::UrbanQuickAttackSettings>();
            s->TopSpeed = Number0(v, "TopSpeed");
            s->EasingFunction = RequiredString(v, "EasingFunction");
            return s;
        }
        if (effect == "UrbanElectrify")
        {
            auto s = std::make_unique<FX::UrbanElectrifySettings>();
            s->Time = Number0(v, "Time");
            s->DamageMultiplier = Number0(v, "Damage Multiplier");
            s->KnockbackMultiplier = Number0(v, "Knockback Multiplier");
            s->SpeedMultiplier = Number0(v, "Speed Multiplier");
            s->HealthRegain = Number0(v, "Health Regain");
            s->VFXOffset = RequiredVec2(v, "VFX Offset");
            return s;
        }
        if (effect == "UrbanTaser")
        {
            auto s = std::make_unique<FX::UrbanTaserSettings>();
            s->Time = Number0(v, "Time");
            s->ChainRadius = Number0(v, "Chain Radius");
            s->ChainDecay = Number0(v, "Chain Decay");
            s->DamagePerSecond = Number0(v, "Damage Per Second");
            s->MaxDistance = Number0(v, "Max Distance");
            s->Center = RequiredVec2(v, "Center");
            // Files without the key chain without limit, as the taser treats a negative count.
            s->MaxEnemiesAffected = Int(v, "Max Enemies Affected", -1);
            return s;
        }
        if (effect == "BoomboxLure")
        {
            auto s = std::make_unique<FX::BoomboxLureSettings>();
            s->Radius = Number0(v, "Radius");
            // A missing "MaxEnemies" reads as 0, unlike the taser's default of -1 above.
            s->MaxEnemies = Int(v, "MaxEnemies", 0);
            return s;
        }
        if (effect == "BoomboxStomp")
        {
            auto s = std::make_unique<FX::BoomboxStompSettings>();
            s->Facing = Int(v, "Facing", 0);
            s->TopSpeed = Number0(v, "TopSpeed");
            s->LifeTime = Number0(v, "LifeTime");
            s->Damage = Number0(v, "Damage");
            s->Knockback = RequiredVec2(v, "Knockback");
            s->Offset = RequiredVec2(v, "Offset");
            s->HalfSize = RequiredVec2(v, "HalfSize");
            s->EasingFunction = RequiredString(v, "EasingFunction");
            s->SoundEffect = RequiredString(v, "SoundEffect");
            // Spawned is not stored in the file, so every read starts it as false.
            s->Spawned = false;
            return s;
        }
        // "AdvanceCombo" reads no settings, and neither does any other name.
        return nullptr;
    }

    // Writes a "Combat" key followed by its object, so the caller must already have an object
    // open.
    void SerializeCombat(const Engine::Combat& combat, JsonOut& out)
    {
        out.Key("Combat");
        out.StartObject();
        out.Key("Combos");
        out.StartObject();
        // By name, so that the same component always gives the same text.
        std::vector<const std::string*> names;
        // The pointers refer to the map's own keys. They stay valid because combat is const for
        // the whole call.
        for (const auto& [name, attacks] : combat.Combos)
            names.push_back(&name);
        // Example: combos "Light", "Heavy" and "Air" are written as Air, Heavy, Light, whatever
        // order the map iterates in.
        std::sort(names.begin(), names.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
        for (const std::string* name : names)
        {
            out.Key(*name);
            out.StartArray();
            // Each name is looked up again with at(). It is found every time, because the name
            // came from this same map.
            for (const Attack& attack : combat.Combos.at(*name))
                WriteAttack(attack, out);
            out.EndArray();
        }
        out.EndObject();
        out.EndObject();
    }

    // Creates a new Combat and fills it; the ReadContext is not used. The value Keep returns
    // becomes the result.
    std::int64_t DeserializeCombat(const JsonValue& v, const ReadContext&)
    {
        NewComponent<Engine::Combat> combat;
        if (const JsonValue* combos = OptionalObject(v, "Combos"))
            for (const auto& combo : combos->GetObject())
            {
                // Built with the explicit length, so a name holding a NUL character is kept whole.
                const std::string name(combo.name.GetString(), combo.name.GetStringLength());
                // A combo whose value is not an array goes to Fail under the combo's name, before
                // anything is added for it.
                if (!combo.value.IsArray())
                    Fail(name, "is not an array of attacks");
                // The combo is added before its attacks, so an empty array still leaves a named,
                // empty combo.
                combat->AddCombo(name);
                for (const JsonValue& attack : combo.value.GetArray())
                    combat->AddAttack(name, ReadAttack(attack));
            }
        return combat.Keep();
    }
} // namespace Serialization
