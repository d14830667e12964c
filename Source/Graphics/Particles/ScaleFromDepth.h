#pragma once
// ScaleFromDepth: sets a particle's size from its depth (z), on the line through a size at a
// near depth and a size at a far depth (not clamped: depths outside the range extend the line).
#include "Graphics/Particles/BaseParticleComponent.h"

#include <glm/vec2.hpp>

namespace Graphics::ParticleComponents
{
    class ScaleFromDepth final : public BaseParticleComponent<ScaleFromDepth>
    {
    public:
        struct Settings
        {
            float MinDepth = 0.0f;
            float MaxDepth = 100.0f;
            glm::vec2 MinScale{20.0f};
            glm::vec2 MaxScale{100.0f};
        };

        struct alignas(8) ParticleData
        {
            float MinDepth;
            float MaxDepth;
            glm::vec2 MinScale;
            glm::vec2 MaxScale;
        };

        ParticleDataInfo GetParticleDataInfo() const override { return {sizeof(ParticleData), alignof(ParticleData)}; }
        void OnParticleSpawn(const ParticleSpawnContext& context) override;
        void OnParticleUpdate(const ParticleUpdateContext& context) override;
        void OnParticlesUpdate(const ParticleBatchUpdateContext& batch) override;

        Settings MinSettings;
        Settings MaxSettings;
    };
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::ScaleFromDepth)
UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::ScaleFromDepth::Settings)
