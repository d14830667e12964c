/*
 * Defines the frame clocks the loop writes each frame, and two float conversions of the step that
 * round at different points.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/FrameClock.h"

namespace Engine
{
    std::int64_t FrameTime = 0;
    std::int64_t TotalTime = 0;
    std::int32_t FrameCount = 0;

    float FrameSeconds() { return static_cast<float>(static_cast<double>(FrameTime) / 1e9); }

    float FrameSecondsFloat() { return static_cast<float>(FrameTime) / 1e9f; }
} // namespace Engine
