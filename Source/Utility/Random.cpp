#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/Random.h"

#include <algorithm>
#include <random>

namespace Utility
{
    float RandomFloat(float a, float b)
    {
        if (a == b)
            return a;
        thread_local std::mt19937 generator; // default seed 5489
        const float unit = float(generator()) / 4294967296.0f;
        const float low = std::min(a, b);
        const float high = std::max(a, b);
        return low + (high - low) * unit;
    }
} // namespace Utility
