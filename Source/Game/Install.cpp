/*
 * Runs both start-up registrations in order: the component types first, then the level-switch
 * request entry.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Install.h"

#include "Game/ComponentTypes.h"
#include "Game/Level/LevelRequests.h"

namespace Game
{
    void Install()
    {
        Engine::RegisterComponentTypes();
        Serialization::InstallLevelRequests();
    }
} // namespace Game
