#pragma once
// Engine::Health: lets an object be hurt and die. Holds its health and team, takes damage and
// knock-back from hits, stuns the object and makes it briefly immune after a hit, plays hit
// sounds and reactions, switches damage skins, regenerates, drives the health bar, status icons,
// colour flashing and the damage capacitor, and when health reaches 0 runs its dead behaviours.
//
// Settings are the members that level files carry; the run-time state follows them. Copies are
// member-wise (every text and list is duplicated). Main thread only.
#include "Engine/BaseComponent.h"
#include "Engine/ScoreTracker.h"
#include "Engine/UIPath.h"
#include "Graphics/Materials/Material.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine
{
    class Health : public BaseComponent<Health>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Health";

        // Team numbers. Hitboxes do not hit their own side; an OBJECT is never damaged.
        enum TeamValue : std::int32_t
        {
            NoTeam = 0,
            GOODGUYS = 1,
            BADGUYS = 2,
            OBJECT = 3,
        };

        struct StatusIcon
        {
            float Threshold = 0.0f;      // percent of MaxHealth
            Graphics::Material Material; // the icon shown below the threshold
        };

        // A UI element shaken on damage, death, revive or permanent death.
        struct HealthUIShake
        {
            Utility::UIPath PathToShake;
            float ShakeTime = 0.0f; // seconds
            float ShakeAmplitude = 0.0f;
        };

        // One on-death action, by name, with its argument text.
        struct DeadBehavior
        {
            std::string HandlerName;
            std::string HandlerData;
            bool CallEveryFrame = false;
        };

        // Health starts at maxHealth; every other member at its default below.
        Health(float maxHealth, std::int32_t team, float knockbackScale = 1.0f, float damageScale = 1.0f,
               float healthRegain = 0.0f);

        // A hit: damage by team, immunity and cheats, stun and immunity times (scaled by StunTime),
        // hit sound and reaction, death when health reaches 0. Forward Damage sends the damage on.
        void TakeDamage(float damage, std::uint64_t attacker, float stunTime, float invulnerabilityTime,
                        bool knockDown);
        // Replaces the horizontal and adds to the vertical velocity, scaled by KnockbackScale;
        // nothing while the running key frame has super armour or is invulnerable.
        void KnockBack(glm::vec2 velocity);
        // The per-frame step ("LogicUpdate"): timers, regeneration, death and the dead behaviours.
        void Update(float seconds);

        // Clamps to 0..MaxHealth. Dead is left alone: the next update sets it when health is 0.
        void SetHealth(float health);

        std::string GetMedHealthSkin() const { return MedHealthSkin; }
        std::string GetLowHealthSkin() const { return LowHealthSkin; }
        const std::string& GetStatusIconPath() const { return StatusIconPath; }
        const std::vector<StatusIcon>& GetStatusIcons() const { return StatusIcons; }
        bool GetUseStatusIcons() const { return UseStatusIcons; }
        const std::string& GetHealthBarPath() const { return HealthBarPath; }
        void SetFullHealthSkin(std::string skin) { FullHealthSkin = std::move(skin); }
        void SetMedHealthSkin(std::string skin) { MedHealthSkin = std::move(skin); }
        void SetLowHealthSkin(std::string skin) { LowHealthSkin = std::move(skin); }
        void SetForwardDamage(std::string name) { ForwardDamage = std::move(name); }
        void SetStatusIconPath(std::string path) { StatusIconPath = std::move(path); }

        // Settings.
        float MaxHealth;
        std::int32_t Team; // a TeamValue
        float KnockbackScale;
        float StunTime = 4.0f; // multiplies the stun and immunity times of every hit
        float DamageScale;
        float HealthRegain; // health per second, may be negative
        float HeavyThreshold = 0.0f;
        std::string HeavySFX;
        float MediumThreshold = 0.0f;
        std::string MediumSFX;
        float LightThreshold = 0.0f;
        std::string LightSFX;
        std::string HitFront; // hit-reaction animations
        std::string HitBack;
        std::string HitKnockDown;
        bool HasKnockDown = false;
        float DeathTimer = 0.0f;          // seconds
        float FullHealthThreshold = 0.0f; // percent
        std::string FullHealthSkin;
        float LowHealthThreshold = 0.0f; // percent
        std::string MedHealthSkin;
        std::string LowHealthSkin;
        bool UsesDamageSkins = false;
        glm::vec4 FlashColorA{1.0f, 0.0f, 0.0f, 1.0f};
        glm::vec4 FlashColorB{1.0f, 0.5f, 0.5f, 1.0f};
        glm::vec3 RecoveryOffset{0.0f}; // x mirrored by the facing
        std::string DeathSFX;
        std::string AvengeSFX;
        std::string ReviveSFX;
        float DamageCapacitorReduction = 0.001f;
        float DamageCapacitorThresholdUp = 5.0f;
        float DamageCapacitorThresholdDown = 1.0f;
        bool UsesDamageCapacitor = false;
        float DamageCapacitorProximitySpeed = 0.0f;
        float BandLowPercentage = 0.0f;
        float DeathControllerRumbleStrength = 0.0f;
        std::int32_t DeathControllerRumbleTime = 0; // milliseconds
        float DeathCameraShakeStrength = 0.0f;
        float DeathCameraShakeTime = 0.0f; // seconds
        std::string ForwardDamage;         // object that takes this object's damage instead
        bool UseStatusIcons = false;
        std::string StatusIconPath;
        std::vector<StatusIcon> StatusIcons;
        // Statistics counters raised on death, revive and damage (NONE raises none).
        ScoreTracker::StatsType OnDeathStat = ScoreTracker::NONE;
        ScoreTracker::StatsType OnReviveStat = ScoreTracker::NONE;
        ScoreTracker::StatsType OnTakeDamageStat = ScoreTracker::NONE;
        std::vector<HealthUIShake> DamageShakePaths;
        std::vector<HealthUIShake> DeathShakePaths;
        std::vector<HealthUIShake> ReviveShakePaths;
        std::vector<HealthUIShake> PermaDeathShakePaths;
        glm::vec4 DeathColor{0.0f};
        std::vector<DeadBehavior> DeadBehaviors; // in order
        std::string HealthBarPath = "HealthBar";

        // Run-time state, never saved.
        float CurrentHealth;
        float InvulnerabilityTimer = 0.0f; // seconds during which damage is ignored
        bool Dead = false;
        bool WasDead = false;
        bool WasHit = false;
        float StunTimer = 0.0f; // seconds
        float TimeSinceDeath = 0.0f;
        float CapacitorCharge = 0.0f;
        bool BandDangerActive = false;
        std::uint64_t LastAttacker = 0;
        bool ReviveRequest = false;
        float FlashTimer = 0.0f;
        float FlashDuration = 1.0f; // seconds
        float FlashSpeed = 20.0f;
        glm::vec4 BaseColor{1.0f};

    private:
        bool m_Forwarding = false; // a hit is being passed on to the Forward Damage object

        // "Init": the base colour from the object's materials, the band danger lights hidden.
        void OnInit(const Event& event);
        // "LogicUpdate" with the frame time: regeneration, timers, feedback and death.
        void OnLogicUpdate(const Event& event);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::Health::StatusIcon)
UTILITY_REFLECT_DECLARE(Engine::Health::HealthUIShake)

extern template class Engine::ComponentPool<Engine::Health>;
