#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Health.h"

#include "Utility/ConVar.h"
#include "Utility/ReflectBuilders.h"

#include <algorithm>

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
        Utility::ConVar knockback_scale("knockback_scale", "-1");
        Utility::ConVar health_regain_players("health_regain_players", "0");
        // The commands "win" and "lose" join here with the damage and the dead behaviours.
    } // namespace

    Health::Health(float maxHealth, std::int32_t team, float knockbackScale, float damageScale, float healthRegain)
        : MaxHealth(maxHealth), Team(team), KnockbackScale(knockbackScale), DamageScale(damageScale),
          HealthRegain(healthRegain), CurrentHealth(maxHealth)
    {
        AddEventHandler(Events::Init, [](Health& health, const Event& event) { health.OnInit(event); });
        AddEventHandler(Events::LogicUpdate, [](Health& health, const Event& event) { health.OnLogicUpdate(event); });
    }

    void Health::SetHealth(float health) { CurrentHealth = std::clamp(health, 0.0f, std::max(MaxHealth, 0.0f)); }

    void Health::OnInit(const Event& /*event*/)
    {
        // The base colour from the Renderable or SpineAnimator material, and the hidden band
        // danger lights, arrive here.
    }

    void Health::OnLogicUpdate(const Event& /*event*/)
    {
        // Each frame's regeneration, timers, capacitor, health bar, colour and death loop arrive here.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Health>;
