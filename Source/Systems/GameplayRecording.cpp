#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// Connects the character components' statistics and telemetry calls (Engine::GameplayHooks) to
// the score tracker and the telemetry system, once, during static initialisation.
#include "Engine/Components/GameplayHooks.h"
#include "Engine/ITelemetrySystem.h"
#include "Engine/ScoreTracker.h"

namespace
{
    void AddScore(std::int32_t counter, std::int32_t amount)
    {
        Engine::ScoreTracker::Get().Add(Engine::ScoreTracker::StatsType(counter), amount);
    }

    void RecordDamage(std::uint64_t victim, std::uint64_t attacker, float damage)
    {
        Engine::GetTelemetrySystem().RecordDamage(victim, attacker, damage);
    }

    void RecordCombo(std::uint64_t object, const std::string& combo, std::int32_t attackIndex)
    {
        Engine::GetTelemetrySystem().RecordCombo(object, combo, attackIndex);
    }

    [[maybe_unused]] const bool s_Installed = []
    {
        Engine::GameplayHooks& hooks = Engine::GetGameplayHooks();
        hooks.AddScore = &AddScore;
        hooks.RecordDamage = &RecordDamage;
        hooks.RecordCombo = &RecordCombo;
        return true;
    }();
} // namespace
