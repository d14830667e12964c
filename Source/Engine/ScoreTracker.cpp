#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/ScoreTracker.h"

#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_ENUM(Engine::ScoreTracker::StatsType, "Engine::ScoreTracker::StatsType",
                     "enum Engine::ScoreTracker::StatsType", {"NONE", -1}, {"DAMAGE_DEALT", 0}, {"DEATHS", 1},
                     {"REVIVES", 2}, {"KILLS_CRASH", 3}, {"KILLS_MINICRASH", 4}, {"KILLS_HIHAT", 5})
