/*
 * Gives each particle its own velocity, acceleration and angular rates at spawn and integrates
 * them on every update. Only the x and y of the position, and the rotation, are moved. For both
 * linear quantities the spawn hook turns a random amount and a random angle into a vector, so
 * speed and direction are drawn separately. The per-particle block is the only state, and the
 * settings are read only at spawn.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/Movement.h"

#include "Utility/Random.h"

#include <cmath>
#include <numbers>

namespace Graphics::ParticleComponents
{
    namespace
    {
        void Move(Particle& p, Movement::ParticleData& d, float dt)
        {
            // For example, velocity (10, 0), acceleration (0, -20) and dt 0.1 give velocity (10,
            // -2), then a move of (1, -0.2).
            d.Velocity += d.Acceleration * dt;
            p.Position.x += d.Velocity.x * dt;
            p.Position.y += d.Velocity.y * dt;
            d.AngularVelocity += d.AngularAcceleration * dt;
            p.Rotation += d.AngularVelocity * dt;
        }
    } // namespace

    void Movement::OnParticleSpawn(const ParticleSpawnContext& context)
    {
        ParticleData& d = *DataOf<ParticleData>(context);
        const float a = Utility::RandomFloat(MinSettings.AccelerationAmount, MaxSettings.AccelerationAmount);
        const float aAngle = Utility::RandomFloat(MinSettings.AccelerationAngle, MaxSettings.AccelerationAngle);
        // Polar to Cartesian: amount 25 at angle 0 gives (25, 0); at pi/2 it gives about (0, 25).
        d.Acceleration = {a * std::cos(aAngle), a * std::sin(aAngle)};
        const float v = Utility::RandomFloat(MinSettings.VelocityAmount, MaxSettings.VelocityAmount);
        const float vAngle = Utility::RandomFloat(MinSettings.VelocityAngle, MaxSettings.VelocityAngle);
        d.Velocity = {v * std::cos(vAngle), v * std::sin(vAngle)};
        // Angular values are drawn directly, in radians per second and radians per second squared.
        d.AngularAcceleration = Utility::RandomFloat(MinSettings.AngularAcceleration, MaxSettings.AngularAcceleration);
        d.AngularVelocity = Utility::RandomFloat(MinSettings.AngularVelocity, MaxSettings.AngularVelocity);
    }

    void Movement::OnParticleUpdate(const ParticleUpdateContext& context)
    {
        // Takes the same step as the batch path, so both paths give the same motion.
        Move(*context.Particle, *DataOf<ParticleData>(context), context.DeltaTime);
    }

    void Movement::OnParticlesUpdate(const ParticleBatchUpdateContext& batch)
    {
        const float dt = batch.DeltaTime;
        ForEachParticle<ParticleData>(batch, [dt](Particle& p, ParticleData& d, std::uint64_t) { Move(p, d, dt); });
    }
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::Movement::MinMaxSettings, "Movement::MinMaxSettings",
                      "struct Graphics::ParticleComponents::Movement::MinMaxSettings")
{
    // Angles are stored in radians. The editor shows them scaled by this factor into degrees,
    // which are the units the tooltips name.
    constexpr double degrees = 180.0 / std::numbers::pi;
    UTILITY_REFLECT_MEMBER("Acceleration Angle", AccelerationAngle)
        .Scale(degrees)
        .Tooltip("Angle that acceleration will be applied on.");
    UTILITY_REFLECT_MEMBER("Acceleration Amount", AccelerationAmount).Tooltip("Amount of acceleration (units/sec^2)");
    UTILITY_REFLECT_MEMBER("Velocity Angle", VelocityAngle).Scale(degrees).Tooltip("Angle of initial velocity.");
    UTILITY_REFLECT_MEMBER("Velocity Amount", VelocityAmount).Tooltip("Amount of initial velocity (units/sec)");
    UTILITY_REFLECT_MEMBER("Angular Velocity", AngularVelocity)
        .Scale(degrees)
        .Tooltip("Initial angular velocity (degrees/sec)");
    UTILITY_REFLECT_MEMBER("Angular Acceleration", AngularAcceleration)
        .Scale(degrees)
        .Tooltip("Anglar acceleration (degrees/sec^2)");
}

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::Movement, "Movement",
                      "class Graphics::ParticleComponents::Movement")
{
    UTILITY_REFLECT_MEMBER("MinSettings", MinSettings).Tooltip(Graphics::ParticleComponents::MinSettingsTooltip);
    UTILITY_REFLECT_MEMBER("MaxSettings", MaxSettings).Tooltip(Graphics::ParticleComponents::MaxSettingsTooltip);
}
