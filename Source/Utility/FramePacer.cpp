/*
 * Runs the frame loop with an injected clock. Each pass times the frame from its start. When the
 * cap read after the frame is 1 or more, it then keeps checking the clock until 1/cap seconds have
 * passed, sleeping the remaining whole milliseconds between checks only while the timer resolution
 * was granted. The measured duration, clamped to kMaxStep, becomes the next frame's step.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/FramePacer.h"

#include "Platform/Win32/Win32.h"

#include <chrono>
#include <thread>

namespace Utility
{
    FramePacer::Clock FramePacer::SystemClock()
    {
        Clock clock;
        clock.now = []
        {
            // Starting frequency at 1 keeps the division defined should the query not write it.
            std::int64_t count = 0, frequency = 1;
            Win32::QueryPerformanceCounter(&count);
            Win32::QueryPerformanceFrequency(&frequency);
            // Whole seconds and remainder apart so no intermediate value overflows.
            return (count / frequency) * 1000000000LL + (count % frequency) * 1000000000LL / frequency;
        };
        clock.sleepMs = [](std::int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        return clock;
    }

    FramePacer::FramePacer(Clock clock, std::function<int()> readCap, bool timerResolutionGranted)
        : m_Clock(std::move(clock)), m_ReadCap(std::move(readCap)), m_TimerGranted(timerResolutionGranted)
    {
    }

    void FramePacer::Run(const std::function<bool(std::int64_t step)>& frame)
    {
        std::int64_t step = kFirstStep;
        bool running = true;
        while (running)
        {
            const std::int64_t frameStart = m_Clock.now();
            running = frame(step);
            const int cap = m_ReadCap ? m_ReadCap() : 0;
            std::int64_t elapsed = 0;
            if (cap < 1)
            {
                elapsed = m_Clock.now() - frameStart;
            }
            else
            {
                // Example: a cap of 60 gives 1e9 / 60 truncated, 16,666,666 ns.
                const std::int64_t target = static_cast<std::int64_t>(1.0 / double(cap) * 1000000000.0);
                for (;;)
                {
                    elapsed = m_Clock.now() - frameStart;
                    if (elapsed >= target)
                        break;
                    // The sleep rounds down: 2.5 ms left sleeps 2 ms, and under 1 ms left sleeps
                    // 0, so the loop spins on the clock.
                    if (m_TimerGranted)
                        m_Clock.sleepMs((target - elapsed) / 1000000);
                }
            }
            step = elapsed > kMaxStep ? kMaxStep : elapsed;
        }
    }
} // namespace Utility
