#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/ParticleEnvironment.h"

namespace Graphics::ParticleEnvironment
{
    namespace
    {
        OwnerPositionFn s_OwnerPosition = nullptr;
        TotalSecondsFn s_TotalSeconds = nullptr;
    } // namespace

    void SetOwnerPosition(OwnerPositionFn function) { s_OwnerPosition = function; }
    void SetTotalSeconds(TotalSecondsFn function) { s_TotalSeconds = function; }

    glm::vec3 OwnerPosition(std::uint64_t ownerId)
    {
        if (ownerId == 0 || !s_OwnerPosition)
            return glm::vec3(0.0f);
        return s_OwnerPosition(ownerId);
    }

    float TotalSeconds() { return s_TotalSeconds ? s_TotalSeconds() : 0.0f; }
} // namespace Graphics::ParticleEnvironment
