#pragma once
namespace Utility
{
    // A value between a and b (either order) from the calling thread's Mersenne twister, which
    // starts from the standard seed 5489 on every thread. a == b returns a without drawing.
    float RandomFloat(float a, float b);
} // namespace Utility
