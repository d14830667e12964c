#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/ClampLength.h"

#include <glm/geometric.hpp>

namespace Utility
{
    glm::vec2 ClampLength(glm::vec2 v, float minimum, float maximum)
    {
        const float length = glm::length(v);
        // A zero vector has no direction to scale along.
        if (length == 0.0f)
            return v;
        if (length > maximum)
            return v * (maximum / length);
        if (length < minimum)
            return v * (minimum / length);
        return v;
    }
} // namespace Utility
