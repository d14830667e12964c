#pragma once
// What the particle code needs from the game object world above it, installed from the engine's
// side at start-up: the world position of an owner object, the engine's total time, and the
// debug-draw queue the components' inspector hooks draw their settings into. Until installed
// (tools, tests of the graphics layer) owners sit at the origin, time stands at 0 and debug
// shapes are dropped.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Graphics::ParticleEnvironment
{
    // The owner's combined Transform matrix applied to (0, 0, 0, 1); the origin without a Transform.
    using OwnerPositionFn = glm::vec3 (*)(std::uint64_t ownerId);
    // Seconds of scaled game time since start-up, shared by every emitter.
    using TotalSecondsFn = float (*)();
    // A box centred on a point with the given full width and height, and a line; in world units,
    // shown for `duration` seconds (at or below zero: one frame).
    using DebugBoxFn = void (*)(glm::vec2 centre, glm::vec2 size, const glm::vec4& color, float duration);
    using DebugLineFn = void (*)(glm::vec2 start, glm::vec2 end, const glm::vec4& color, float duration);

    void SetOwnerPosition(OwnerPositionFn function);
    void SetTotalSeconds(TotalSecondsFn function);
    void SetDebugDraw(DebugBoxFn box, DebugLineFn line);

    // Owner id 0 (not stamped yet) is the origin without asking.
    glm::vec3 OwnerPosition(std::uint64_t ownerId);
    float TotalSeconds();
    void DrawDebugBox(glm::vec2 centre, glm::vec2 size, const glm::vec4& color, float duration);
    void DrawDebugLine(glm::vec2 start, glm::vec2 end, const glm::vec4& color, float duration);
} // namespace Graphics::ParticleEnvironment
