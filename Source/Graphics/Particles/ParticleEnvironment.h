#pragma once
// What the particle code needs from the game object world above it, installed from the engine's
// side at start-up: the world position of an owner object and the engine's total time. Until
// installed (tools, tests of the graphics layer) owners sit at the origin and time stands at 0.
#include <glm/vec3.hpp>

#include <cstdint>

namespace Graphics::ParticleEnvironment
{
    // The owner's combined Transform matrix applied to (0, 0, 0, 1); the origin without a Transform.
    using OwnerPositionFn = glm::vec3 (*)(std::uint64_t ownerId);
    // Seconds of scaled game time since start-up, shared by every emitter.
    using TotalSecondsFn = float (*)();

    void SetOwnerPosition(OwnerPositionFn function);
    void SetTotalSeconds(TotalSecondsFn function);

    // Owner id 0 (not stamped yet) is the origin without asking.
    glm::vec3 OwnerPosition(std::uint64_t ownerId);
    float TotalSeconds();
} // namespace Graphics::ParticleEnvironment
