#pragma once
// The set-up of the benchmarks that run the game on the repository's data folder: without a
// display SDL's offscreen driver (Mesa's software GL) and the dummy audio driver, unless the
// environment names others, and the data folder as the working folder.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace Bench
{
    // False, with the reason on standard error, when the data folder cannot be entered.
    inline bool EnterSampleData(const char* benchName)
    {
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!std::getenv("SDL_AUDIODRIVER"))
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (chdir(RC_SAMPLE_DATA) == 0)
            return true;
        std::fprintf(stderr, "%s: cannot enter the data folder %s\n", benchName, RC_SAMPLE_DATA);
        return false;
    }
} // namespace Bench
