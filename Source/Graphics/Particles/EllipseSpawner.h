#pragma once
// EllipseSpawner: places a new particle at a random point inside a randomly sized, randomly
// rotated ellipse around the emitter, at a random depth. The radius is uniform per axis, so
// points gather toward the centre.
#include "Graphics/Particles/BaseParticleComponent.h"

#include <glm/vec2.hpp>

namespace Graphics::ParticleComponents
{
    class EllipseSpawner final : public BaseParticleComponent<EllipseSpawner>
    {
    public:
        struct MinMaxSettings
        {
            glm::vec2 Size{300.0f, 100.0f}; // semi-axes
            float Depth = 0.1f;
            float Rotation = 0.0f; // radians, about the emitter's origin
        };

        void OnParticleSpawn(const ParticleSpawnContext& context) override;
        void OnParticlesUpdate(const ParticleBatchUpdateContext&) override {} // spawning only

        MinMaxSettings MinSettings;
        MinMaxSettings MaxSettings;
    };
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::EllipseSpawner)
UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::EllipseSpawner::MinMaxSettings)
