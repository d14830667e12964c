#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/FrameClock.h"

namespace Engine
{
    std::int64_t FrameTime = 0;
    std::int64_t TotalTime = 0;
    std::int32_t FrameCount = 0;
} // namespace Engine
