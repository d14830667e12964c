/*
 * Picks a spawn position for each new particle from random draws: semi-axes per axis, a radius
 * along each axis within them, an angle around the ellipse, a rotation of the whole ellipse and a
 * depth. The position is relative to the emitter, which adds its own position after all spawn
 * hooks have run.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/EllipseSpawner.h"

#include "Utility/Random.h"

#include <cmath>
#include <numbers>

namespace Graphics::ParticleComponents
{
    void EllipseSpawner::OnParticleSpawn(const ParticleSpawnContext& context)
    {
        const float sx = Utility::RandomFloat(MinSettings.Size.x, MaxSettings.Size.x);
        const float sy = Utility::RandomFloat(MinSettings.Size.y, MaxSettings.Size.y);
        const float rx = Utility::RandomFloat(0.0f, sx);
        const float ry = Utility::RandomFloat(0.0f, sy);
        const float theta = Utility::RandomFloat(0.0f, 6.2831855f);
        const float depth = Utility::RandomFloat(MinSettings.Depth, MaxSettings.Depth);
        const float px = std::cos(theta) * rx;
        const float py = std::sin(theta) * ry;
        const float phi = Utility::RandomFloat(MinSettings.Rotation, MaxSettings.Rotation);
        // Rotates (px, py) by phi about the origin. For example, radii 150 and 50 at theta 0 give
        // (150, 0), and phi = pi/2 turns that into (0, 150).
        context.Particle->Position = {std::cos(phi) * px - std::sin(phi) * py, std::sin(phi) * px + std::cos(phi) * py,
                                      depth};
    }
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::EllipseSpawner::MinMaxSettings, "EllipseSpawner::MinMaxSettings",
                      "struct Graphics::ParticleComponents::EllipseSpawner::MinMaxSettings")
{
    UTILITY_REFLECT_MEMBER("Size", Size).Tooltip("Size of the ellipse.");
    UTILITY_REFLECT_MEMBER("Depth", Depth).Tooltip("Depth to spawn particles at.");
    // 57.29578 is 180/pi, the same degrees factor that Movement uses for its angles.
    UTILITY_REFLECT_MEMBER("Rotation", Rotation)
        .Scale(57.29578)
        .Range(0.0, 6.283185307179586)
        .Tooltip("Rotation of the ellipse.");
}

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::EllipseSpawner, "EllipseSpawner",
                      "class Graphics::ParticleComponents::EllipseSpawner")
{
    UTILITY_REFLECT_MEMBER("MinSettings", MinSettings).Tooltip(Graphics::ParticleComponents::MinSettingsTooltip);
    UTILITY_REFLECT_MEMBER("MaxSettings", MaxSettings).Tooltip(Graphics::ParticleComponents::MaxSettingsTooltip);
}
