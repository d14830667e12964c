#pragma once
// SineMovement: puts every particle on a three-axis sine oscillation around the world origin,
// driven by the engine's total time, with per-particle phases, frequencies and magnitudes, an
// optional even spread of phases over the live particles, and a sine swing of its angle. The
// position it writes replaces whatever spawners and Movement gave the particle.
#include "Graphics/Particles/BaseParticleComponent.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Graphics::ParticleComponents
{
    class SineMovement final : public BaseParticleComponent<SineMovement>
    {
    public:
        // Also the per-particle block: the values drawn for one particle.
        struct Settings
        {
            alignas(16) glm::vec3 StartOffset{0.0f}; // phase, in cycles
            alignas(16) glm::vec3 Frequency{1.0f};   // cycles per second
            alignas(16) glm::vec3 Magnitude{50.0f};  // amplitude, world units
            glm::vec2 ScaleMagnitudeByDepth{0.0f};   // x and y amplitude factor at the top of the z swing
            float AngleFrequency = 1.0f;
            float AngleMagnitude = 0.0f; // radians
            float AngleStartOffset = 0.0f;
            float AngleBase = 1.5707964f; // radians
        };

        // A link names the component whose draw a component copies (0 x, 1 y, 2 z). Values
        // outside 0..2 are clamped; a link to the component itself or to one drawn after it
        // draws its own value, so nothing is ever read before it is written.
        static int Link(int link, int component);

        ParticleDataInfo GetParticleDataInfo() const override { return {sizeof(Settings), alignof(Settings)}; }
        // Reads the engine's total time once for the whole pass: every particle shares it.
        void PreUpdate(const EmitterUpdateContext& context) override;
        void OnParticleSpawn(const ParticleSpawnContext& context) override;
        void OnParticleUpdate(const ParticleUpdateContext& context) override;
        void OnParticlesUpdate(const ParticleBatchUpdateContext& batch) override;

        Settings MinSettings;
        Settings MaxSettings;
        glm::ivec3 StartOffsetLink{0, 1, 2};
        glm::ivec3 FrequencyLink{0, 1, 2};
        glm::ivec3 MagnitudeLink{0, 1, 2};
        glm::bvec3 EvenlySpaceParticles{false};

    private:
        // Places the particle of that ordinal among `live` and sets its angle.
        void Swing(Particle& p, const Settings& d, std::uint64_t ordinal, std::uint64_t live) const;

        float m_Time = 0.0f; // seconds, as of the last PreUpdate
    };
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::SineMovement)
UTILITY_REFLECT_DECLARE(Graphics::ParticleComponents::SineMovement::Settings)
