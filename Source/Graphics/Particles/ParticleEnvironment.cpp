/*
 * Keeps each engine-side hook as a file-local function pointer that stays null until its setter
 * runs. Each query forwards to its hook when one is set. Otherwise it falls back to a harmless
 * default: the origin, zero time, or a dropped debug shape.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/ParticleEnvironment.h"

namespace Graphics::ParticleEnvironment
{
    namespace
    {
        OwnerPositionFn s_OwnerPosition = nullptr;
        TotalSecondsFn s_TotalSeconds = nullptr;
        DebugBoxFn s_DebugBox = nullptr;
        DebugLineFn s_DebugLine = nullptr;
    } // namespace

    void SetOwnerPosition(OwnerPositionFn function) { s_OwnerPosition = function; }
    void SetTotalSeconds(TotalSecondsFn function) { s_TotalSeconds = function; }
    // Box and line hooks are installed together; passing null for either makes that shape kind
    // silently dropped again.
    void SetDebugDraw(DebugBoxFn box, DebugLineFn line)
    {
        s_DebugBox = box;
        s_DebugLine = line;
    }

    glm::vec3 OwnerPosition(std::uint64_t ownerId)
    {
        if (ownerId == 0 || !s_OwnerPosition)
            return glm::vec3(0.0f);
        return s_OwnerPosition(ownerId);
    }

    // Without a hook every caller sees the same frozen time of 0.
    float TotalSeconds() { return s_TotalSeconds ? s_TotalSeconds() : 0.0f; }

    void DrawDebugBox(glm::vec2 centre, glm::vec2 size, const glm::vec4& color, float duration)
    {
        if (s_DebugBox)
            s_DebugBox(centre, size, color, duration);
    }

    void DrawDebugLine(glm::vec2 start, glm::vec2 end, const glm::vec4& color, float duration)
    {
        if (s_DebugLine)
            s_DebugLine(start, end, color, duration);
    }
} // namespace Graphics::ParticleEnvironment
