#pragma once
// The engine's three entry points, driven by the process entry's frame loop (main thread).
#include <cstdint>

namespace Engine
{
    void Initialize();
    // Runs one frame with the given step in nanoseconds; false when the program should end.
    bool Update(std::int64_t frameStepNs);
    void Shutdown();
}
