#pragma once
// TextureAnimation: advances a particle's texture frame, either at a random frame rate from a
// random start frame, or spread over its life across the texture's frames. How a frame value
// maps onto the texture (looping, clamping, blending) is the Particle material's business.
#include "Graphics/Particles/BaseParticleComponent.h"

namespace Graphics::ParticleComponents
{
    class TextureAnimation final : public BaseParticleComponent<TextureAnimation>
    {
    public:
        enum class AnimateMode : std::uint8_t
        {
            Framerate = 0,
            OverLifetime = 1,
        };

        struct RandomizedSettings
        {
            float StartFrame = 0.0f;
            float Framerate = 1.0f; // frames per second
        };

        ParticleDataInfo GetParticleDataInfo() const override { return {sizeof(float), alignof(float)}; }
        void OnParticleSpawn(const ParticleSpawnContext& context) override;
        void OnParticleUpdate(const ParticleUpdateContext& context) override;
        void OnParticlesUpdate(const ParticleBatchUpdateContext& batch) override;

        // JSON key "AnimateMode"; the member cannot share the nested type's name.
        AnimateMode Mode = AnimateMode::Framerate;
        RandomizedSettings MinSettings;
        RandomizedSettings MaxSettings;

    private:
        void Animate(Particle& p, float framerate, float frameCount, float dt) const;
    };
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::TextureAnimation)
UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::TextureAnimation::AnimateMode)
UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::TextureAnimation::RandomizedSettings)
