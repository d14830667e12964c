#pragma once
// RectangleSpawner: places a new particle at a random point inside a randomly sized rectangle
// centred on the emitter, at a random depth. While the inspector shows its settings, the smallest
// and the largest rectangle are drawn round the owner object.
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

        // The inspector's hooks: the two rectangles in the debug draw, red for MinSettings and
        // green for MaxSettings, brighter while the settings are hovered.
        class EditorFns final : public Utility::IReflectionCallbacks
        {
        public:
            void OnInspect(void* object, bool hovered) const override;
        };

        void OnParticleSpawn(const ParticleSpawnContext& context) override;
        void OnParticlesUpdate(const ParticleBatchUpdateContext&) override {} // spawning only

        Settings MinSettings;
        Settings MaxSettings;
    };
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::RectangleSpawner)
UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::RectangleSpawner::Settings)
