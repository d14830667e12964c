#pragma once
// The frame loop's pacing: the first frame gets 16,666,666 ns; each later step is the measured
// duration of the previous frame (frame call plus the wait for the cap), at most 100,000,000 ns.
// With a cap of 1 or more frames per second each frame lasts at least 1/cap seconds, sleeping in
// whole milliseconds while the 1 ms timer resolution is granted and re-checking the clock for
// the rest. The clock and sleep are injected so tests can drive the loop with a fake clock.
#include <cstdint>
#include <functional>

namespace Utility
{
    class FramePacer
    {
    public:
        static constexpr std::int64_t kFirstStep = 16666666;
        static constexpr std::int64_t kMaxStep = 100000000;

        struct Clock
        {
            std::function<std::int64_t()> now;            // monotonic nanoseconds
            std::function<void(std::int64_t ms)> sleepMs; // whole milliseconds
        };

        // The high-resolution counter and a real sleep.
        static Clock SystemClock();

        FramePacer(Clock clock, std::function<int()> readCap, bool timerResolutionGranted);

        // Calls frame(step) until it returns false; the wait for the cap also follows the last frame.
        void Run(const std::function<bool(std::int64_t step)>& frame);

    private:
        Clock m_Clock;
        std::function<int()> m_ReadCap;
        bool m_TimerGranted;
    };
} // namespace Utility
