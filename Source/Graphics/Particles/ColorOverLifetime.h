#pragma once
// ColorOverLifetime: every particle gets a random start and end colour and blends linearly from
// one to the other over its life. It replaces the colour, so it decides over ColorKeyframes.
#include "Graphics/Particles/BaseParticleComponent.h"

#include <glm/vec4.hpp>

namespace Graphics::ParticleComponents
{
    class ColorOverLifetime final : public BaseParticleComponent<ColorOverLifetime>
    {
    public:
        struct RandomizedSettings
        {
            glm::vec4 StartColor{1.0f};
            glm::vec4 EndColor{0.0f};
        };

        struct alignas(16) ParticleData
        {
            glm::vec4 StartColor;
            glm::vec4 EndColor;
        };

        // A colour between lo and hi: u = 0 draws each component on its own, u = 1 moves all
        // four together along the line from lo to hi (five draws in either case).
        static glm::vec4 DrawColor(const glm::vec4& lo, const glm::vec4& hi, float uniformity);

        ParticleDataInfo GetParticleDataInfo() const override { return {sizeof(ParticleData), alignof(ParticleData)}; }
        void OnParticleSpawn(const ParticleSpawnContext& context) override;
        void OnParticleUpdate(const ParticleUpdateContext& context) override;
        void OnParticlesUpdate(const ParticleBatchUpdateContext& batch) override;

        float RandomizationUniformity = 0.0f;
        RandomizedSettings MinSettings;
        RandomizedSettings MaxSettings;
    };
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::ColorOverLifetime)
UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::ColorOverLifetime::RandomizedSettings)
