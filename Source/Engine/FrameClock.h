#pragma once
// The frame clocks: written by the engine loop at the start and end of every frame, read by
// everything below it (physics, components) that needs the current step. Main thread only.
#include <cstdint>

namespace Engine
{
    // The current frame's step after the time scale, in nanoseconds.
    extern std::int64_t FrameTime;
    // Sum of all scaled frame steps since start-up, in nanoseconds.
    extern std::int64_t TotalTime;
    // Completed frames; incremented as the last step of every frame.
    extern std::int32_t FrameCount;

    // FrameTime in seconds, divided in double and rounded once to float.
    float FrameSeconds();
    // FrameTime in seconds as the loop hands it to the logic events: rounded to float first and
    // divided in float. Above 2^24 ns (about 16.8 ms) it may differ from FrameSeconds() in the
    // last bit; the logic events, the camera and the debug-draw ageing have always had this value.
    float FrameSecondsFloat();
} // namespace Engine
