#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/ScoreTracker.h"

#include "Utility/ReflectBuilders.h"

#include <algorithm>
#include <cmath>

UTILITY_REFLECT_ENUM(Engine::ScoreTracker::StatsType, "Engine::ScoreTracker::StatsType",
                     "enum Engine::ScoreTracker::StatsType", {"NONE", -1}, {"DAMAGE_DEALT", 0}, {"DEATHS", 1},
                     {"REVIVES", 2}, {"KILLS_CRASH", 3}, {"KILLS_MINICRASH", 4}, {"KILLS_HIHAT", 5})

namespace Engine
{
    // Joins the system list during static initialisation, at its fixed place.
    ScoreTracker ScoreTracker::s_Instance;

    ScoreTracker& ScoreTracker::Get() { return s_Instance; }

    void ScoreTracker::Add(StatsType stat, std::int32_t amount)
    {
        if (stat < 0 || stat >= k_CounterCount)
            return;
        // Wraps like the 32-bit counter it is rather than overflowing into undefined behaviour.
        Counters[std::size_t(stat)] = std::int32_t(std::uint32_t(Counters[std::size_t(stat)]) + std::uint32_t(amount));
    }

    void ScoreTracker::AddDamage(StatsType stat, float damage)
    {
        if (std::isnan(damage))
            return;
        constexpr float limit = 2147483520.0f; // the largest float below 2^31
        Add(stat, std::int32_t(std::clamp(std::trunc(damage), -limit, limit)));
    }

    void ScoreTracker::OnLevelUnload(std::string_view) { Counters.fill(0); }
} // namespace Engine
