/*
 * Each thread owns a default-seeded Mersenne twister, so every thread draws the same sequence
 * without locking.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/Random.h"

#include <algorithm>
#include <random>

namespace Utility
{
    namespace
    {
        std::mt19937& Generator()
        {
            thread_local std::mt19937 generator; // default seed 5489
            return generator;
        }
    } // namespace

    std::uint32_t RandomInt(std::uint32_t high)
    {
        if (high == 0)
            return 0;
        return std::uniform_int_distribution<std::uint32_t>(0, high)(Generator());
    }

    float RandomFloat(float a, float b)
    {
        if (a == b)
            return a;
        std::mt19937& generator = Generator();
        // Dividing a 32-bit draw by 2^32 aims at [0, 1), but float rounding turns draws near the
        // top into 1.0, so the result can equal high.
        const float unit = float(generator()) / 4294967296.0f;
        const float low = std::min(a, b);
        const float high = std::max(a, b);
        return low + (high - low) * unit;
    }
} // namespace Utility
