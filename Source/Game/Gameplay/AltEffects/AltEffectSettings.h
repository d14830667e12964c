#pragma once
// The settings records of the special-ability effects. A key frame owns at most one, through a
// std::unique_ptr to the base; its kind is its dynamic type, found with a checked downcast.
// Every record is value-initialised when made by default (numbers 0, flags false, texts empty,
// vectors zero) and copies field by field. Clone makes a copy of the record's own kind, so a
// copied key frame owns a settings record of its own.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Engine::AltEffects
{
    class AltEffectSettings
    {
    public:
        virtual ~AltEffectSettings() = default;
        virtual std::unique_ptr<AltEffectSettings> Clone() const = 0;

    protected:
        AltEffectSettings() = default;
        AltEffectSettings(const AltEffectSettings&) = default;
        AltEffectSettings& operator=(const AltEffectSettings&) = default;
    };

    // Every concrete kind clones as itself.
    template <class Derived> class AltEffectSettingsOf : public AltEffectSettings
    {
    public:
        std::unique_ptr<AltEffectSettings> Clone() const override
        {
            return std::make_unique<Derived>(static_cast<const Derived&>(*this));
        }
    };

    struct ForcedMoveSettings : AltEffectSettingsOf<ForcedMoveSettings>
    {
        float SpeedPercentage = 0.0f; // fraction of full input, times the facing
        bool Sliding = false;
    };

    struct ForcedJumpSettings : AltEffectSettingsOf<ForcedJumpSettings>
    {
        float JumpForce = 0.0f; // fraction of the controller's maximum jump force
    };

    struct AdvanceComboSettings : AltEffectSettingsOf<AdvanceComboSettings>
    {
    };

    struct SpawnObjectSettings : AltEffectSettingsOf<SpawnObjectSettings>
    {
        glm::vec3 Offset{0.0f};
        std::string Name;   // given to each spawned object
        std::string Prefab; // file name inside "prefab/"
        glm::vec2 Velocity{0.0f};
        bool TargetBand = false;
        bool IsLaser = false;
    };

    struct UrbanQuickAttackSettings : AltEffectSettingsOf<UrbanQuickAttackSettings>
    {
        float TopSpeed = 0.0f;
        std::string EasingFunction;
    };

    struct UrbanElectrifySettings : AltEffectSettingsOf<UrbanElectrifySettings>
    {
        float Time = 0.0f; // seconds
        float DamageMultiplier = 0.0f;
        float KnockbackMultiplier = 0.0f;
        float SpeedMultiplier = 0.0f;
        float HealthRegain = 0.0f; // per second
        glm::vec2 VFXOffset{0.0f};
    };

    struct UrbanTaserSettings : AltEffectSettingsOf<UrbanTaserSettings>
    {
        float Time = 0.0f; // seconds
        float ChainRadius = 0.0f;
        float ChainDecay = 0.0f;
        float MaxDistance = 0.0f;
        float DamagePerSecond = 0.0f;
        std::int32_t MaxEnemiesAffected = 0; // negative means no limit
        glm::vec2 Center{0.0f};
    };

    struct BoomboxLureSettings : AltEffectSettingsOf<BoomboxLureSettings>
    {
        float Radius = 0.0f;
        std::int32_t MaxEnemies = 0; // -1 means no limit
    };

    struct BoomboxStompSettings : AltEffectSettingsOf<BoomboxStompSettings>
    {
        std::int32_t Facing = 0; // 1 right, -1 left
        float TopSpeed = 0.0f;
        float LifeTime = 0.0f; // seconds
        float Damage = 0.0f;
        glm::vec2 Knockback{0.0f};
        glm::vec2 Offset{0.0f};
        glm::vec2 HalfSize{0.0f};
        std::string EasingFunction;
        std::string SoundEffect;
        // Set once a box was made from these settings; never saved.
        bool Spawned = false;
    };
} // namespace Engine::AltEffects
