#pragma once
// RectangleSpawner: places a new particle at a random point inside a randomly sized rectangle
// centred on the emitter, at a random depth.
#include "Graphics/Particles/BaseParticleComponent.h"

#include <glm/vec2.hpp>

namespace Graphics::ParticleComponents
{
    class RectangleSpawner final : public BaseParticleComponent<RectangleSpawner>
    {
    public:
        struct Settings
        {
            float Depth = 0.1f;
            glm::vec2 Size{100.0f}; // half-extents
        };

        void OnParticleSpawn(const ParticleSpawnContext& context) override;
        void OnParticlesUpdate(const ParticleBatchUpdateContext&) override {} // spawning only

        Settings MinSettings;
        Settings MaxSettings;
    };
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::RectangleSpawner)
UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::RectangleSpawner::Settings)
