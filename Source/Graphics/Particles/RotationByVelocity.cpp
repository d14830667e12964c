/*
 * Turns each particle toward the velocity its Movement component keeps for it, plus an offset. The
 * offset is drawn per particle at spawn and stored in a one-float block. Both the single and the
 * batch update leave particles untouched when the emitter has no Movement data.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/RotationByVelocity.h"

#include "Graphics/Particles/Movement.h"
#include "Utility/Random.h"

#include <cmath>

namespace Graphics::ParticleComponents
{
    namespace
    {
        void Turn(Particle& p, const Movement::ParticleData& movement, float offset)
        {
            // atan2 gives radians from the +x axis in -π..π; a velocity of (0, 1) gives π/2 before
            // the offset is added.
            p.Rotation = std::atan2(movement.Velocity.y, movement.Velocity.x) + offset;
        }
    } // namespace

    // The offset is drawn once at spawn, so it stays fixed for the particle's whole life.
    void RotationByVelocity::OnParticleSpawn(const ParticleSpawnContext& context)
    {
        *DataOf<float>(context) = Utility::RandomFloat(MinSettings.RotationOffset, MaxSettings.RotationOffset);
    }

    void RotationByVelocity::OnParticleUpdate(const ParticleUpdateContext& context)
    {
        const auto* movement = Movement::DataOf<Movement::ParticleData>(context);
        if (!movement)
            return;
        Turn(*context.Particle, *movement, *DataOf<float>(context));
    }

    void RotationByVelocity::OnParticlesUpdate(const ParticleBatchUpdateContext& batch)
    {
        if (!batch.HasData(Movement::TypeIndex))
            return;
        // Index i addresses the same particle in this component's blocks and in Movement's, which
        // is how its velocity is found.
        ForEachParticle<float>(
            batch, [&batch](Particle& p, float offset, std::uint64_t i)
            { Turn(p, *static_cast<const Movement::ParticleData*>(batch.DataAt(Movement::TypeIndex, i)), offset); });
    }
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::RotationByVelocity::Settings, "RotationByVelocity::Settings",
                      "struct Graphics::ParticleComponents::RotationByVelocity::Settings")
{
    // 57.29578 is degrees per radian (180/π): the value is kept in radians and shown in degrees,
    // within one full turn.
    UTILITY_REFLECT_MEMBER("RotationOffset", RotationOffset)
        .Scale(57.29578)
        .Range(0.0, 6.283185307179586)
        .Tooltip("Offset in degrees. Use to correct textures that don't \"face\" right (0 degrees).");
}

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::RotationByVelocity, "RotationByVelocity",
                      "class Graphics::ParticleComponents::RotationByVelocity")
{
    UTILITY_REFLECT_MEMBER("MinSettings", MinSettings).Tooltip(Graphics::ParticleComponents::MinSettingsTooltip);
    UTILITY_REFLECT_MEMBER("MaxSettings", MaxSettings).Tooltip(Graphics::ParticleComponents::MaxSettingsTooltip);
}
