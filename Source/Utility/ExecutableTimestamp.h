#pragma once
// The build timestamp: the newest compile date and time of all source units.
// Every .cpp file starts with UTILITY_UNIT_TIMESTAMP(); as its first static object, so the
// stamps are recorded during static initialisation on the main thread and only read afterwards.
#include <cstdint>
#include <string>
#include <string_view>

namespace Utility
{
    class ExecutableTimestamp
    {
    public:
        // date: "Mmm dd yyyy" (11 characters, day padded with a blank); time: "hh:mm:ss".
        ExecutableTimestamp(std::string_view date, std::string_view time);

        static const std::string& GetBuildTimestamp();
        // Seconds since the epoch of the newest stamp recorded so far (0 before any).
        static std::int64_t GetBuildTime();
    };
} // namespace Utility

#define UTILITY_UNIT_TIMESTAMP()                                                                                       \
    namespace                                                                                                          \
    {                                                                                                                  \
        [[maybe_unused]] const ::Utility::ExecutableTimestamp s_UnitTimestamp(__DATE__, __TIME__);                     \
    }
