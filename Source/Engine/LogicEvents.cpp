/*
 * Runs one logic step by broadcasting three events in a fixed order, all with the same step value.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/LogicEvents.h"

#include "Engine/EngineEvents.h"
#include "Engine/EventDispatch.h"

namespace Engine
{
    void BroadcastLogicEvents(float seconds, void (*afterLogicUpdate)())
    {
        BroadcastEventWithValue(Events::PreLogicUpdate, seconds);
        BroadcastEventWithValue(Events::LogicUpdate, seconds);
        // A null callback goes straight on to "PostLogicUpdate".
        if (afterLogicUpdate)
            afterLogicUpdate();
        BroadcastEventWithValue(Events::PostLogicUpdate, seconds);
    }
} // namespace Engine
