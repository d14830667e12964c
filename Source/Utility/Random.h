#pragma once
#include <cstdint>

namespace Utility
{
    // A value between a and b (either order) from the calling thread's Mersenne twister, which
    // starts from the standard seed 5489 on every thread. a == b returns a without drawing.
    float RandomFloat(float a, float b);
    // A whole number in [0, high] from the same generator; 0 when high is 0.
    std::uint32_t RandomInt(std::uint32_t high);
} // namespace Utility
