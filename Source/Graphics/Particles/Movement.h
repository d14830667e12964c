#pragma once
// Movement: every particle gets its own random initial velocity, acceleration, angular velocity
// and angular acceleration, and moves by semi-implicit Euler (velocity first). Other components
// read its per-particle block (RotationByVelocity, ParticleFloor), so the block's layout is fixed.
#include "Graphics/Particles/BaseParticleComponent.h"

#include <glm/vec2.hpp>

namespace Graphics::ParticleComponents
{
    class Movement final : public BaseParticleComponent<Movement>
    {
    public:
        // Angles in radians (0 along +x, pi/2 along +y); amounts in units/s and units/s^2.
        struct MinMaxSettings
        {
            float AccelerationAngle = 0.0f;
            float AccelerationAmount = 0.0f;
            float VelocityAngle = 0.0f;
            float VelocityAmount = 25.0f;
            float AngularVelocity = 0.0f;
            float AngularAcceleration = 0.0f;
        };

        struct alignas(8) ParticleData
        {
            glm::vec2 Velocity;
            glm::vec2 Acceleration;
            float AngularVelocity;
            float AngularAcceleration;
        };

        ParticleDataInfo GetParticleDataInfo() const override { return {sizeof(ParticleData), alignof(ParticleData)}; }
        void OnParticleSpawn(const ParticleSpawnContext& context) override;
        void OnParticleUpdate(const ParticleUpdateContext& context) override;
        void OnParticlesUpdate(const ParticleBatchUpdateContext& batch) override;

        MinMaxSettings MinSettings;
        MinMaxSettings MaxSettings;
    };
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::Movement)
UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::Movement::MinMaxSettings)
