#pragma once
#include <glm/vec2.hpp>

namespace Utility
{
    // v scaled to the length maximum when it is longer, else to minimum when it is shorter, else
    // v unchanged. A zero vector stays zero.
    glm::vec2 ClampLength(glm::vec2 v, float minimum, float maximum);
} // namespace Utility
