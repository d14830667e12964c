#pragma once
// RotationByVelocity: turns every particle to face the direction of its Movement velocity, plus
// a random per-particle offset. Without a Movement component it changes nothing.
#include "Graphics/Particles/BaseParticleComponent.h"

namespace Graphics::ParticleComponents
{
    class RotationByVelocity final : public BaseParticleComponent<RotationByVelocity>
    {
    public:
        struct Settings
        {
            float RotationOffset = 0.0f; // radians, added to the velocity's direction
        };

        ParticleDataInfo GetParticleDataInfo() const override { return {sizeof(float), alignof(float)}; }
        void OnParticleSpawn(const ParticleSpawnContext& context) override;
        void OnParticleUpdate(const ParticleUpdateContext& context) override;
        void OnParticlesUpdate(const ParticleBatchUpdateContext& batch) override;

        Settings MinSettings;
        Settings MaxSettings;
    };
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::RotationByVelocity)
UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::RotationByVelocity::Settings)
