#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Engine.h"

// Start-up, frame and shut-down gain their steps as the subsystems they call are built;
// until a frame has work to do the program ends after its first frame.
namespace Engine
{
    void Initialize() {}

    bool Update(std::int64_t)
    {
        return false;
    }

    void Shutdown() {}
}
