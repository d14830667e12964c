#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/ComponentTypes.h"

#include "Engine/ComponentPool.h"
#include "Engine/Transform.h"

namespace Engine
{
    void RegisterComponentTypes()
    {
        static const bool registered = []
        {
            // In id order, with each type's update order. The gameplay, world, physics and audio
            // component types join this list at their ids as their units are built; as the list
            // must see every type, it then moves into the component library above the engine
            // core, which keeps only the declaration.
            ComponentPool<Transform>::Register(10);
            return true;
        }();
        (void)registered;
    }
} // namespace Engine
