#pragma once
// The calling thread's CPU time, for benchmarks whose timed work runs on one thread: the wall
// clock would also count the time other processes held the core.
#include <time.h>

namespace Bench
{
    inline double ThreadSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
} // namespace Bench
