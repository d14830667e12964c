#pragma once
// Engine::ScoreTracker: the match statistics. StatsType names the counters that components add
// to (Health counts deaths, revives and damage by it); NONE counts nothing. Stored in files by
// name ("KILLS_CRASH"). The counters and the tracking system arrive with the engine systems.
#include "Utility/ReflectTypeInfo.h"

#include <cstdint>

namespace Engine
{
    class ScoreTracker
    {
    public:
        enum StatsType : std::int32_t
        {
            NONE = -1,
            DAMAGE_DEALT = 0,
            DEATHS = 1,
            REVIVES = 2,
            KILLS_CRASH = 3,
            KILLS_MINICRASH = 4,
            KILLS_HIHAT = 5,
        };
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::ScoreTracker::StatsType)
