#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/Collider.h"

#include <map>
#include <utility>

namespace Physics
{
    namespace
    {
        using namespace ColliderGroup;

        // Each unordered pair once, the smaller value first.
        const std::map<std::pair<int, int>, bool> s_GroupPairs = {
            {{DEFAULT_GROUP, DEFAULT_GROUP}, true},
            {{DEFAULT_GROUP, PLAYER}, true},
            {{DEFAULT_GROUP, ENEMY}, true},
            {{DEFAULT_GROUP, PLATFORM}, true},
            {{DEFAULT_GROUP, MOVING_PLATFORM}, true},
            {{DEFAULT_GROUP, BAND}, true},
            {{PLAYER, PLAYER}, false},
            {{PLAYER, ENEMY}, true},
            {{PLAYER, PLATFORM}, true},
            {{PLAYER, MOVING_PLATFORM}, true},
            {{PLAYER, BAND}, false},
            {{ENEMY, ENEMY}, false},
            {{ENEMY, PLATFORM}, true},
            {{ENEMY, MOVING_PLATFORM}, true},
            {{ENEMY, BAND}, false},
            {{PLATFORM, PLATFORM}, false},
            {{PLATFORM, MOVING_PLATFORM}, false},
            {{PLATFORM, BAND}, true},
            {{MOVING_PLATFORM, MOVING_PLATFORM}, false},
            {{MOVING_PLATFORM, BAND}, true},
            {{BAND, BAND}, false},
        };
    } // namespace

    bool Collider::CanCollide(int groupA, int groupB)
    {
        if (const auto it = s_GroupPairs.find({groupA, groupB}); it != s_GroupPairs.end())
            return it->second;
        if (const auto it = s_GroupPairs.find({groupB, groupA}); it != s_GroupPairs.end())
            return it->second;
        return false;
    }
} // namespace Physics
